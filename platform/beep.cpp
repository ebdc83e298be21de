// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/beep.h"

#include <QApplication>

namespace tb {
void Beep() { QApplication::beep(); }
}  // namespace tb
