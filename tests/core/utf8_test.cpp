// SPDX-License-Identifier: GPL-3.0-or-later
// The one UTF-8 decoder: what counts as a character, and what a malformed byte becomes.
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
namespace {

TEST(Utf8, SequencesAreTakenOnlyWhenWellFormed) {
  struct Case {
    std::string text;
    size_t length;
  };
  const std::vector<Case> cases = {
      {"a", 1},
      {"\xC3\xA9", 2},          // é
      {"\xE9\x9B\xA3", 3},      // 難
      {"\xF0\x9F\x98\x80", 4},  // an emoji
      {"\xC0\xAF", 0},          // overlong '/'
      {"\xE0\x80\xAF", 0},      // overlong '/'
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
      {"\xE9\x9B", 0},          // cut short
      {"\x80", 0},              // a lone continuation byte
      {"\xE9"
       "a"
       "\xA3",
       0},  // broken by an ASCII byte
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8SequenceLength(c.text), c.length) << c.text;
}

TEST(Utf8, CodePointsCountsAndTheWayBack) {
  const std::string mixed = "難易度7 \xC0\xAF!";
  EXPECT_EQ(ToCodePoints(mixed), std::u32string(U"難易度7 \uFFFD\uFFFD!"));
  EXPECT_EQ(CharacterCount(mixed), 8u);
  EXPECT_EQ(CharacterCount("/home/ユーザー/"), 11u);
  EXPECT_EQ(ToUtf8(ToCodePoints("お知らせ😀")), "お知らせ😀");
}

}  // namespace
}  // namespace tb
