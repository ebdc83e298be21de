// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/message_box.h"

namespace tb {
namespace {

TEST(ScriptedMessageBoxes, AnswersFromTheListThenCancelOrOk) {
  ScriptedMessageBoxes boxes(ScriptedMessageBoxes::ParseList("yes, no,bogus"), false);
  EXPECT_TRUE(boxes.AskYes("first"));
  EXPECT_FALSE(boxes.AskYes("second"));
  EXPECT_EQ(boxes.Show(MessageIcon::Question, "third", MessageButtons::YesNoCancel),
            MessageAnswer::Cancel);
  EXPECT_EQ(boxes.Show(MessageIcon::Question, "fourth", MessageButtons::YesNoCancel),
            MessageAnswer::Cancel);
  EXPECT_EQ(boxes.Inform("done"), MessageAnswer::Ok);
  ASSERT_EQ(boxes.shown().size(), 5u);
  EXPECT_EQ(boxes.shown()[4].icon, MessageIcon::Information);
  EXPECT_EQ(boxes.shown()[1].text, "second");
}

TEST(ScriptedMessageBoxes, ABoxClosedWhileUpIsCancelled) {
  ScriptedMessageBoxes boxes({MessageAnswer::Yes, MessageAnswer::Yes}, false);
  boxes.onShow = [&](const ShownMessage& m) {
    if (m.text == "first") boxes.CloseOpen();
  };
  EXPECT_FALSE(boxes.AskYes("first"));
  EXPECT_TRUE(boxes.AskYes("second"));
}

TEST(QtMessageBoxes, CloseOpenEndsTheQuestionBeingShownAsCancel) {
  int argc = 1;
  char name[] = "platform_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  const auto boxes = MakeQtMessageBoxes();
  bool wasUp = false;
  QTimer::singleShot(50, &app, [&] {
    wasUp = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
    boxes->CloseOpen();
  });
  EXPECT_EQ(boxes->Show(MessageIcon::Question, "tessera_boardを終了しますか？",
                        MessageButtons::YesNoCancel),
            MessageAnswer::Cancel);
  EXPECT_TRUE(wasUp);
  boxes->CloseOpen();  // none up: nothing happens
}

}  // namespace
}  // namespace tb
