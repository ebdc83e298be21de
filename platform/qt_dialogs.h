#pragma once
// The real message boxes and file dialogs. Each comes up over the window that the program names
// as it comes up: centred on that window, and without a task-bar entry of its own.
#include <functional>
#include <memory>

#include "platform/file_dialogs.h"
#include "platform/message_box.h"

class QWidget;

namespace tb {

// Asked as each box or dialog comes up; nullptr (or none set): centred on the screen.
using DialogParent = std::function<QWidget*()>;

class QtMessageBoxes : public MessageBoxes {
 public:
  virtual void SetParent(DialogParent parent) = 0;
};

// `onShow`, when set, runs as each box comes up (for tools that wait for one).
std::unique_ptr<QtMessageBoxes> MakeQtMessageBoxes(
    std::function<void(const ShownMessage&)> onShow = nullptr);

class QtFileDialogs : public FileDialogs {
 public:
  virtual void SetParent(DialogParent parent) = 0;
};

std::unique_ptr<QtFileDialogs> MakeQtFileDialogs();

}  // namespace tb
