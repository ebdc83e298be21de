#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tb
