// SPDX-License-Identifier: GPL-3.0-or-later
// The real save dialog, answered with a name and the Return key as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "platform/file_dialogs.h"

namespace tb {
namespace {

// Runs `step` on the modal window of the given kind once it is up; the looking stops when
// `context` goes.
template <class Window>
void WhenUp(QObject* context, std::function<void(Window*)> step) {
  QTimer::singleShot(20, context, [context, step] {
    if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget())) {
      step(window);
    } else {
      WhenUp<Window>(context, step);
    }
  });
}

void TypeName(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  // Set, not typed: typing would open the name completer's popup, which takes the Return.
  edit->setText(name);
  QTest::keyClick(edit, Qt::Key_Return);
}

class SaveDialogTest : public ::testing::Test {
 protected:
  int argc_ = 1;
  char name_[16] = "platform_tests";
  char* argv_[2] = {name_, nullptr};
  QApplication app_{argc_, argv_};
  QTemporaryDir folder_;
  std::unique_ptr<FileDialogs> dialogs_ = MakeQtFileDialogs();
};

TEST_F(SaveDialogTest, ANameInAnExistingFolderIsReturnedWithoutAnExtension) {
  const QString path = folder_.filePath(QStringLiteral("board"));
  WhenUp<QFileDialog>(&app_, [&](QFileDialog* dialog) { TypeName(dialog, path); });
  EXPECT_EQ(dialogs_->GetSaveFile("DATファイル(*.dat)|*.dat;*.dat"), path.toStdString());
}

TEST_F(SaveDialogTest, AFolderThatDoesNotExistIsRefusedAndTheDialogStays) {
  const QString path = folder_.filePath(QStringLiteral("missing/board.dat"));
  QString warning;
  bool stillOpen = false;
  WhenUp<QFileDialog>(&app_, [&](QFileDialog* dialog) {
    WhenUp<QMessageBox>(dialog, [&, dialog](QMessageBox* box) {
      warning = box->text();
      box->accept();
      QTimer::singleShot(20, [&, dialog] {
        stillOpen = dialog->isVisible();
        dialog->reject();
      });
    });
    TypeName(dialog, path);
  });
  EXPECT_EQ(dialogs_->GetSaveFile("DATファイル(*.dat)|*.dat;*.dat"), std::nullopt);
  EXPECT_TRUE(warning.contains(folder_.filePath(QStringLiteral("missing"))))
      << warning.toStdString();
  EXPECT_TRUE(stillOpen);
}

}  // namespace
}  // namespace tb
