// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in the program's language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt_texts.h"

namespace tb {
namespace {

TEST(JapaneseQtTexts, MessageBoxButtonsSpeakJapanese) {
  int argc = 1;
  char name[] = "platform_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  const auto texts = InstallJapaneseQtTexts(app);
  ASSERT_NE(texts, nullptr) << "Qt's Japanese translation (qt6-translations-l10n) is missing";
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), "はい(&Y)");
  EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), "いいえ(&N)");
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), "キャンセル");
}

}  // namespace
}  // namespace tb
