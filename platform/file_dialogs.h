// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Qt open and save dialogs.
#include <memory>
#include <optional>
#include <string>

#include "core/file_dialogs.h"

namespace tb {

std::unique_ptr<FileDialogs> MakeQtFileDialogs();

}  // namespace tb
