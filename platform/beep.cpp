#include "platform/beep.h"

#include <QApplication>

namespace tb {
void Beep() { QApplication::beep(); }
}  // namespace tb
