// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "storage/notice.h"

namespace tb {
namespace {

// Checks how a notice is taken out of a web page and how the address of that page is formed.
// DecodeNoticePage turns the raw body into UTF-8 by the declared charset, with IsShiftJisCharset
// knowing the names for code page 932. CutNotice then works on the decoded text, since it looks
// for a UTF-8 marker and counts characters. NoticePageAddress builds the address from a user's
// setting and gives an empty string when it cannot.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The colon is the full-width one; the cases show that a half-width colon does not match, while
// the letter case of the ASCII part does not matter.
const std::string kMarker = "tessera_boardお知らせ：";

// An empty optional means that the page has no notice, which includes a marker with nothing but
// blanks after it.
struct CutCase {
  const char* name;
  std::string page;
  std::optional<std::string> notice;
};

// The notice ends at the first empty line, and the break before that line is kept. Two tags in a
// row make such a line, and so does a tag followed by LF. A CR LF pair in the page also ends the
// notice, while CR or LF alone gives one break and the text goes on. Trimming removes blanks but
// not a break at the end.
TEST(CutNotice, CasesOfThePage) {
  const CutCase cases[] = {
      {"leading blank and <BR>", "<p>" + kMarker + " 新版<BR>公開", "新版\r\n公開"},
      {"blanks trimmed at both ends", kMarker + "  新版  ", "新版"},
      {"marker in other letter case", "TESSERA_Boardお知らせ：告知", "告知"},
      {"no marker", "<html>新版公開</html>", std::nullopt},
      {"half-width colon is no marker", "tessera_boardお知らせ:告知", std::nullopt},
      {"only blanks after the marker", "x" + kMarker + "   ", std::nullopt},
      {"nothing after the marker", kMarker, std::nullopt},
      {"the first marker counts", kMarker + "一" + kMarker + "二", "一" + kMarker + "二"},
      {"<br />", kMarker + "a<br />b<br />c", "a\r\nb\r\nc"},
      {"all four tags", kMarker + "a<BR>b<br>c<BR />d<br />e", "a\r\nb\r\nc\r\nd\r\ne"},
      {"other tag spellings stay", kMarker + "a<Br>b<br/>c<BR/>d", "a<Br>b<br/>c<BR/>d"},
      {"empty line from two tags", kMarker + "一行目<BR><BR>見えない", "一行目\r\n"},
      {"CR LF after the notice", kMarker + "告知です\r\n<p>ほか</p>", "告知です\r\n"},
      {"LF alone is one line break", kMarker + "a\nb", "a\r\nb"},
      {"CR alone is one line break", kMarker + "a\rb", "a\r\nb"},
      {"tag then LF is an empty line", kMarker + "a<br>\nb", "a\r\n"},
      {"trailing tag kept", kMarker + "a<BR>", "a\r\n"},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(CutNotice(c.page), c.notice) << c.name;
  }
}

// In the last check 120 repeats of five characters make 600; the limit keeps 500, which is 100
// whole repeats. Each then grows to a letter and two break characters.
TEST(CutNotice, LooksAtFiveHundredCharactersAfterTheMarker) {
  // Characters, not bytes: each of these is three bytes in UTF-8.
  EXPECT_EQ(CutNotice(kMarker + Repeat("あ", 600)), Repeat("あ", 500));
  EXPECT_EQ(CutNotice(kMarker + Repeat("a", 500) + "b"), Repeat("a", 500));
  // The blank at the end of the 500 is trimmed; a tag cut by the limit stays as it is.
  EXPECT_EQ(CutNotice(kMarker + Repeat("a", 499) + " b"), Repeat("a", 499));
  // 498 letters leave room for two more characters, so only the start of the tag remains and it no
  // longer counts as a line break.
  EXPECT_EQ(CutNotice(kMarker + Repeat("a", 498) + "<BR>b"), Repeat("a", 498) + "<B");
  // Line breaks made from tags come after the limit: the 500 are counted on the page.
  EXPECT_EQ(CutNotice(kMarker + Repeat("a<BR>", 120)), Repeat("a\r\n", 100));
}

struct DecodeCase {
  const char* name;
  std::string body;
  std::string charset;
  std::string text;
};

// "新版①" in code page 932; ① is beyond plain Shift_JIS.
const std::string kSjis = "\x90\x56\x94\xC5\x87\x40";

// A known declared charset wins, and an unknown one falls back to code page 932 instead of
// failing. The body that begins with three question marks is read as UTF-8: 0x90 and 0x94 become
// replacement characters, 0x56 is V, the pair C5 87 is U+0147 and 0x40 is the at sign.
TEST(DecodeNoticePage, DecodingOrder) {
  const DecodeCase cases[] = {
      {"Shift_JIS without a declaration", kSjis, "", "新版①"},
      {"declared Shift_JIS", kSjis, "Shift_JIS", "新版①"},
      {"declared windows-31j", kSjis, "windows-31j", "新版①"},
      {"declared UTF-8 is taken as declared", "新版①", "UTF-8", "新版①"},
      {"declared utf-8 in lower case", "告知", "utf-8", "告知"},
      {"declared ISO-8859-1", "caf\xE9", "iso-8859-1", "café"},
      {"declared UTF-8 with a byte-order mark",
       "\xEF\xBB\xBF"
       "ok",
       "utf-8", "ok"},
      {"an unknown charset reads code page 932", kSjis, "x-unknown", "新版①"},
      {"iconv suffixes are no charset", kSjis, "utf-8//IGNORE", "新版①"},
      {"\"???\" keeps the first reading", "???" + kSjis, "", "???\uFFFDV\uFFFD\u0147@"},
      {"empty body", "", "", ""},
      {"ASCII without a declaration", "plain", "", "plain"},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(DecodeNoticePage(c.body, c.charset), c.text) << c.name;
  }
}

TEST(DecodeNoticePage, UndeclaredUtf8IsReadAsCodePage932) {
  // Without a declaration the page is taken for code page 932, so UTF-8 comes out garbled.
  EXPECT_NE(DecodeNoticePage("新版", ""), "新版");
}

// Letter case is ignored, and a hyphen may stand for the underscore. The whole name has to match,
// since shift_jisx0213 begins like an accepted name but is another charset. The empty name is no
// match either, although DecodeNoticePage reads an undeclared page as code page 932.
TEST(IsShiftJisCharset, Names) {
  for (const char* name : {"Shift_JIS", "shift-jis", "SJIS", "x-sjis", "CP932", "Windows-31J"}) {
    EXPECT_TRUE(IsShiftJisCharset(name)) << name;
  }
  for (const char* name : {"", "utf-8", "euc-jp", "iso-2022-jp", "shift_jisx0213"}) {
    EXPECT_FALSE(IsShiftJisCharset(name)) << name;
  }
}

// A bare host gets http, and may carry a port but no path; a path is kept only when the setting
// names its scheme. A slash at the end is not doubled. Ports 0 and 70000 lie outside 1 to 65535,
// and a user name, a query or another scheme is refused.
TEST(NoticePageAddress, Settings) {
  const std::pair<const char*, const char*> cases[] = {
      {"example.org", "http://example.org/tessera_board/"},
      {"127.0.0.1:8080", "http://127.0.0.1:8080/tessera_board/"},
      {"  notice.example.org  ", "http://notice.example.org/tessera_board/"},
      {"[::1]:8080", "http://[::1]:8080/tessera_board/"},
      {"http://example.org", "http://example.org/tessera_board/"},
      {"https://example.org/", "https://example.org/tessera_board/"},
      {"HTTPS://example.org:8443/sub/", "https://example.org:8443/sub/tessera_board/"},
      {"", ""},
      {"example.org:0", ""},
      {"example.org:70000", ""},
      {"example.org:", ""},
      {"ftp://example.org", ""},
      {"exa mple.org", ""},
      {"example.org/path", ""},
      {"http://", ""},
      {"http://user@evil.example", ""},
      {"http://example.org/?q=1", ""},
  };
  for (const auto& [setting, address] : cases) {
    EXPECT_EQ(NoticePageAddress(setting), address) << setting;
  }
}

}  // namespace
}  // namespace tb
