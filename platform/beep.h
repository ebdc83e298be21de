// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system beep (a bell on X11; nothing on the offscreen platform).
namespace tb {
void Beep();
}  // namespace tb
