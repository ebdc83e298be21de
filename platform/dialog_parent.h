// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window a message box or file dialog comes up over: it is centred on that window and has no
// task-bar entry of its own.
#include <functional>

class QWidget;

namespace tb {

// Asked as each box or dialog comes up; nullptr (or none set): centred on the screen.
using DialogParent = std::function<QWidget*()>;

}  // namespace tb
