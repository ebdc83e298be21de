// The answer check command.
#include "ui/main_window.h"

namespace tb {

void MainWindow::Command4Click() { play_.OnAnswerCheck(); }

}  // namespace tb
