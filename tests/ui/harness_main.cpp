// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the widget tests: headless, with the program's fonts.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/fonts.h"
#include "ui/look.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  tb::UseLayoutDpi();
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tessera_board"));
  tb::UseProgramLook(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
