// SPDX-License-Identifier: GPL-3.0-or-later
// Real message boxes and file dialogs, wired to the window as the program wires them, come up
// over the main window: its children, transient for it, so centred on it and out of the task bar.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "harness.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"

namespace tb::testing {
namespace {

// Runs `step` on the modal window of the given kind once it is up.
template <class Window>
void WhenUp(std::function<void(Window*)> step) {
  QTimer::singleShot(20, [step] {
    if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget())) {
      step(window);
    } else {
      WhenUp<Window>(step);
    }
  });
}

class DialogsOverTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    h.WriteFile("tessera_board.dat", Harness::EmptyBoardText());
    h.services = std::make_unique<Services>(*boxes, *dialogs, h.yield, h.random);
    h.services->programFolder = h.folder;
    h.window = std::make_unique<MainWindow>(h.state, h.board, *h.services);
    const DialogParent over = [this] { return h.window->DialogParentWindow(); };
    boxes->SetParent(over);
    dialogs->SetParent(over);
    ASSERT_TRUE(h.window->StartUp());
    ASSERT_TRUE(h.window->isVisible());
  }
  void TearDown() override {
    h.state.ExitWithoutAsking = 1;
    h.window->close();
  }

  std::unique_ptr<QtMessageBoxes> boxes = MakeQtMessageBoxes();
  std::unique_ptr<QtFileDialogs> dialogs = MakeQtFileDialogs();
  Harness h;
};

TEST_F(DialogsOverTheWindow, TheCloseQuestion) {
  QWidget* parent = nullptr;
  QWindow* transientFor = nullptr;
  QString text;
  WhenUp<QMessageBox>([&](QMessageBox* box) {
    parent = box->parentWidget();
    transientFor = box->windowHandle()->transientParent();
    text = box->text();
    box->button(QMessageBox::No)->click();
  });
  h.window->close();
  EXPECT_EQ(text, QStringLiteral("tessera_boardを終了しますか？"));
  EXPECT_FALSE(h.window->finished());
  EXPECT_EQ(parent, h.window.get());
  EXPECT_EQ(transientFor, h.window->windowHandle());
}

TEST_F(DialogsOverTheWindow, TheOpenDialog) {
  QWidget* parent = nullptr;
  QWindow* transientFor = nullptr;
  WhenUp<QFileDialog>([&](QFileDialog* dialog) {
    parent = dialog->parentWidget();
    transientFor = dialog->windowHandle()->transientParent();
    dialog->reject();
  });
  QTest::mouseClick(h.Find<QPushButton>("Command6"), Qt::LeftButton);
  EXPECT_EQ(parent, h.window.get());
  EXPECT_EQ(transientFor, h.window->windowHandle());
}

}  // namespace
}  // namespace tb::testing
