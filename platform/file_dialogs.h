// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Qt open and save dialogs.
#include <memory>
#include <optional>
#include <string>

#include "core/file_dialogs.h"
#include "platform/dialog_parent.h"

namespace tb {

// The real dialogs, shown over the window SetParent names.
class QtFileDialogs : public FileDialogs {
 public:
  virtual void SetParent(DialogParent parent) = 0;
};

std::unique_ptr<QtFileDialogs> MakeQtFileDialogs();

}  // namespace tb
