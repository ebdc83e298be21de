// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "storage/cp932.h"

namespace tb {
namespace {

struct Pair {
  const char* utf8;
  const char* cp932;
};

// Characters of each kind code page 932 holds: ASCII (backslash and tilde stay themselves),
// JIS X 0208, half-width katakana, NEC row 13 and the IBM extensions.
TEST(Cp932, ConvertsBothWays) {
  const Pair pairs[] = {
      {"abc\\~", "abc\\~"},
      {"新版", "\x90\x56\x94\xC5"},
      {"お知らせ：", "\x82\xA8\x92\x6D\x82\xE7\x82\xB9\x81\x46"},
      {"ｱ", "\xB1"},
      {"①", "\x87\x40"},
      {"髙", "\xFB\xFC"},
      {"\r\n", "\r\n"},
      {"", ""},
  };
  for (const Pair& pair : pairs) {
    EXPECT_EQ(Cp932ToUtf8(pair.cp932), pair.utf8) << pair.utf8;
    EXPECT_EQ(Utf8ToCp932(pair.utf8), pair.cp932) << pair.utf8;
  }
}

TEST(Cp932, UndecodableBytesBecomeReplacementAndDecodingGoesOn) {
  EXPECT_EQ(Cp932ToUtf8("a\xA0"
                        "b"),
            "a\uFFFDb");
  EXPECT_EQ(Cp932ToUtf8("\x90\x56\x81"), "新\uFFFD");  // cut inside a double-byte character
  EXPECT_EQ(Cp932ToUtf8("\x81\x20x"), "\uFFFD x");
}

TEST(Cp932, CharactersItLacksBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp932("café😀!"),
            "caf?"
            "?!");
  EXPECT_EQ(Utf8ToCp932("a\xFF"
                        "b"),
            "a?b");                                                   // malformed UTF-8
  EXPECT_EQ(Utf8ToCp932("\xE6\x96"), "?");                            // cut inside a character
  EXPECT_EQ(Utf8ToCp932("新\xED\xA0\x80版"), "\x90\x56???\x94\xC5");  // a surrogate half
}

TEST(Cp932, LongTextsConvertWhole) {
  std::string utf8;
  std::string cp932;
  for (int i = 0; i < 5000; ++i) {
    utf8 += "新①a";
    cp932 +=
        "\x90\x56\x87\x40"
        "a";
  }
  EXPECT_EQ(Utf8ToCp932(utf8), cp932);
  EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
}

TEST(DecodeToUtf8, KnownAndUnknownCharsets) {
  std::string out;
  EXPECT_TRUE(DecodeToUtf8("caf\xE9", "iso-8859-1", out));
  EXPECT_EQ(out, "café");
  EXPECT_TRUE(DecodeToUtf8("\xA4\xAA", "EUC-JP", out));
  EXPECT_EQ(out, "お");
  EXPECT_TRUE(DecodeToUtf8("ok\xC3", "utf-8", out));
  EXPECT_EQ(out, "ok\uFFFD");
  EXPECT_FALSE(DecodeToUtf8("text", "no-such-charset", out));
  EXPECT_EQ(out, "");
}

// Found by fuzzing: iconv's UTF-8 decoder passed code points beyond U+10FFFF through.
TEST(DecodeToUtf8, GivesWellFormedUtf8ForBytesBeyondUnicode) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  const Case cases[] = {
      {"a\xF4\x90\x80\x80z", "a\uFFFD\uFFFD\uFFFD\uFFFDz"},  // U+110000
      {"\xF6\x82\x81\x82", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF8\x88\x80\x80\x80!", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD!"},  // a five-byte form
      {"\xF4\x8F\xBF\xBF", "\U0010FFFF"},                            // the last code point stays
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_TRUE(DecodeToUtf8(c.bytes, "UTF-8", out));
    EXPECT_EQ(out, c.text) << c.bytes;
  }
}

}  // namespace
}  // namespace tb
