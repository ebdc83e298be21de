// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/memo_rules.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

// Checks how ApplyMemoKey edits a memo, which keeps up to eight different digits in the order
// typed. Key codes 0 to 8 stand for digits 1 to 9, so '9' becomes 8; the memo returned by one call
// is fed to the next.
int DigitKey(char digit) { return digit - '1'; }

TEST(MemoRules, EightDigitsThenOldestDroppedRepeatIgnoredDelAndBs) {
  std::string memo;
  for (char d : std::string("12345678")) memo = ApplyMemoKey(memo, DigitKey(d));
  EXPECT_EQ(memo, "12345678");
  memo = ApplyMemoKey(memo, DigitKey('9'));
  EXPECT_EQ(memo, "23456789");
  memo = ApplyMemoKey(memo, DigitKey('5'));
  EXPECT_EQ(memo, "23456789");
  // Del takes the oldest digit, at the front; BackSpace takes the newest, at the end.
  memo = ApplyMemoKey(memo, kKeyDel);
  EXPECT_EQ(memo, "3456789");
  memo = ApplyMemoKey(memo, kKeyBackSpace);
  EXPECT_EQ(memo, "345678");
}

struct MemoCase {
  const char* memo;
  int key;
  const char* expected;
};

class MemoKeys : public testing::TestWithParam<MemoCase> {};

TEST_P(MemoKeys, GiveTheMemo) {
  EXPECT_EQ(ApplyMemoKey(GetParam().memo, GetParam().key), GetParam().expected);
}

// With "98765432", key 0 drops the 9 and appends 1, but key 2 is digit 3, already present, so even
// a full memo loses nothing. The close key leaves the memo as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoKeys,
    testing::Values(MemoCase{"", 0, "1"}, MemoCase{"", 8, "9"}, MemoCase{"31", 1, "312"},
                    MemoCase{"31", 0, "31"}, MemoCase{"", kKeyDel, ""},
                    MemoCase{"", kKeyBackSpace, ""}, MemoCase{"7", kKeyDel, ""},
                    MemoCase{"7", kKeyBackSpace, ""}, MemoCase{"97", kKeyDel, "7"},
                    MemoCase{"97", kKeyBackSpace, "9"}, MemoCase{"1234567", 8, "12345679"},
                    MemoCase{"98765432", 0, "87654321"}, MemoCase{"98765432", 2, "98765432"},
                    MemoCase{"123", kKeyClose, "123"}));

}  // namespace
}  // namespace tb
