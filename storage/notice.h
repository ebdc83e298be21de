// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notice of the maker's page: decoding the fetched page, cutting the notice out of it,
// judging it against the notice log, the log file itself, and the notice-server setting.
// No Qt; all text is UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_state.h"

namespace tb {

// What announces the notice on the page: 18 characters, the last a full-width colon.
inline constexpr std::string_view kNoticeMarker = "tessera_boardお知らせ：";
// How many characters after the marker are looked at.
inline constexpr size_t kNoticeMaxCharacters = 500;
// The page's path on the notice server.
inline constexpr std::string_view kNoticePagePath = "/tessera_board/";
inline constexpr std::string_view kNoticeLogName = "InfoLog.txt";
inline constexpr std::string_view kNoticeServerFileName = "NoticeServer.txt";

// True for the names under which servers declare code page 932 or plain Shift_JIS
// ("Shift_JIS", "windows-31j", "CP932", "x-sjis"...), letter case ignored.
bool IsShiftJisCharset(std::string_view charset);

// The text of a fetched page from its raw body and the character set its reply declared (empty
// when none), in this order:
// 1. the body decoded by the declared set (UTF-8 when none is declared; empty when the set is
//    unknown);
// 2. that text is empty: the body read as code page 932;
// 3. that text contains "???": that text;
// 4. a set other than Shift_JIS / code page 932 was declared: that text, since reading such a
//    page as code page 932 would garble it;
// 5. otherwise the body read as code page 932, or the text of 1 when that is empty.
std::string DecodeNoticePage(std::string_view body, std::string_view declared_charset);

// The notice in `page`: nothing when the marker (letter case ignored) is missing or nothing but
// blanks follows it. Otherwise the at most 500 characters after the marker, blanks trimmed from
// both ends; "<BR>", "<br>", "<BR />", "<br />" become line feeds; every CR becomes LF and every
// LF becomes CR LF; at the first empty line the text is cut after its first CR LF.
std::optional<std::string> CutNotice(std::string_view page);

// A notice is known when the log holds it as a whole entry: from the log's start or right after
// a line break, and followed by the CR LF that ends every entry (or by the log's end). A notice
// that only ends another notice's line ("旧新版" holds "新版") is not known. The log has no
// other structure, so a notice that makes up whole lines of a longer one counts as known too.
// The notice is also looked for as the log file stores it (code page 932 lacks some
// characters, which are written as "?").
bool IsNoticeInLog(std::string_view notice, std::string_view log);

// AppFolder + "InfoLog.txt".
std::string NoticeLogPath(const AppState& state);

// How much of the log is read: its last mebibyte. A notice is at most 500 characters, so that
// holds the last few hundred notices confirmed (a notice from before them that comes back is
// shown again, once), and a log that grew without end, or grows while it is read, costs
// milliseconds and a mebibyte, not the program's start.
inline constexpr std::size_t kNoticeLogReadLimit = std::size_t{1} << 20;

enum class NoticeLogRead : uint8_t {
  Missing,  // no log file: NoticeLog unchanged
  Empty,    // a 0-byte file: NoticeLog unchanged
  Read,     // NoticeLog is the file's text (its last kNoticeLogReadLimit bytes, from a line start)
  Failed,   // there but unreadable (a folder, no permission...): AbortFlag set, NoticeLog unchanged
};

// Reads the log file, code page 932, into NoticeLog. Shows nothing: the caller tells the user
// about a failure.
NoticeLogRead ReadNoticeLog(AppState& state);

// Adds one entry (a confirmed notice and its CR LF) at the end of the log file, in code page
// 932, making the file when there is none; what the file held stays as it was. A write that
// fails part-way is taken back. Callers ignore the result; it is there for tests.
bool AppendNoticeLog(const AppState& state, std::string_view entry);

struct NoticeDecision {
  bool found = false;  // the page held a notice; NoticeText is now that notice
  bool is_new = false;
  NoticeLogRead log = NoticeLogRead::Missing;  // how the log read went (when found)
};

// Cuts the notice out of NoticeText (the whole page) and judges it against the log: new when the
// log file is missing or unreadable or does not hold it. Without a notice NoticeText is left as
// it was.
NoticeDecision DecideNotice(AppState& state);

// The notice-server setting: the first line of AppFolder + "NoticeServer.txt", blanks trimmed;
// empty when the file is missing or unreadable.
std::string ReadNoticeServerFile(const std::string& app_folder);

// The setting in force: a value given on the command line (even an empty one, which switches
// the notice step off) wins over the file.
std::string NoticeServerSetting(const std::string& app_folder,
                                const std::optional<std::string>& command_line_value);

// The page address for a setting: a host with an optional port ("example.org",
// "127.0.0.1:8080", "[::1]:8080") gives "http://<host>/tessera_board/"; a base address
// beginning with http:// or https:// gets "/tessera_board/" appended. Empty when the setting is
// empty or not of these forms: the notice step is then skipped.
std::string NoticePageAddress(std::string_view setting);

}  // namespace tb
