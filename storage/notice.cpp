// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/notice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>

#include "core/utf8.h"
#include "storage/atomic_file.h"
#include "storage/cp932.h"

namespace tb {
namespace {

char32_t FoldAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Folding changes no lengths, so a position found in the folded text is also valid in the
// original. CutNotice depends on this.
std::u32string Folded(std::u32string text) {
  for (char32_t& c : text) c = FoldAscii(c);
  return text;
}

// One pass from left to right that does not search the inserted text again, so "\n" can be
// replaced by "\r\n" without end trouble. `from` must not be empty: the search position would stop
// moving and the loop would not finish.
void ReplaceAll(std::u32string& text, std::u32string_view from, std::u32string_view to) {
  std::u32string out;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(from, start);
    if (at == std::u32string::npos) break;
    out.append(text, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  out.append(text, start);
  text = std::move(out);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal is given no end for `b` and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldAscii(x) == FoldAscii(y);
         });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The result is a view into the caller's bytes and is valid only as long as they are.
std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Only plain charset names reach iconv, so a declaration cannot smuggle in iconv's own
// suffixes such as "//IGNORE".
bool IsPlainCharsetName(std::string_view name) {
  return !name.empty() && name.size() <= 40 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
  });
}

// Accepts a host name or a bracketed address, each with an optional port, such as "[::1]:8080" or
// "host:80". An address with colons needs the brackets: "::1" alone is split at its first colon,
// leaving an empty host, and is refused.
bool IsHostAndPort(std::string_view text) {
  std::string_view host = text;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    const std::string_view inner = text.substr(1, close - 1);
    if (!std::all_of(inner.begin(), inner.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                 c == ':' || c == '.';
        })) {
      return false;
    }
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    if (!rest.empty()) port = rest.substr(1);
    // A colon with nothing after it is refused here, because further down an empty port means that
    // none was given.
    if (!rest.empty() && port.empty()) return false;
  } else {
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (host.empty() || host.front() == '.' || host.front() == '-' ||
        !std::all_of(host.begin(), host.end(), [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.';
        })) {
      return false;
    }
  }
  if (port.empty()) return true;
  // Five digits at most keep std::stoi within range; the largest value it can meet is 99999.
  // "70000" then fails the range test, while "00080" passes as 80.
  if (port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const int number = std::stoi(std::string(port));
  return number >= 1 && number <= 65535;
}

// The notice stands in the log as a whole entry: at the start or after a line break, and
// followed by a line break or the end.
bool HoldsAsEntry(std::string_view log, std::string_view notice) {
  // An empty search text is found at any position, so an empty notice would count as logged in an
  // empty log.
  if (notice.empty()) return false;
  // A hit inside a longer line does not end the search. For the notice "ab" in "abc\r\nab", the
  // hit at 0 is followed by "c" and fails; the one at 5 follows a line break, reaches the end and
  // counts.
  for (size_t at = log.find(notice); at != std::string_view::npos; at = log.find(notice, at + 1)) {
    const bool starts = at == 0 || (at >= 2 && log.substr(at - 2, 2) == "\r\n");
    const size_t end = at + notice.size();
    const bool ends = end == log.size() || log.substr(end, 2) == "\r\n";
    if (starts && ends) return true;
  }
  return false;
}

// The log's last kNoticeLogReadLimit bytes, and never more even while the file grows. When the
// read starts inside the file, it begins after the first line break: an entry cut in two is no
// entry, and code page 932 never has a line feed inside a character.
bool ReadLogTail(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // The type is tested on the open descriptor, so it holds for the file that is read even if the
  // path has changed since FileLength looked at it.
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const off_t limit = static_cast<off_t>(kNoticeLogReadLimit);
  const off_t start = ok && info.st_size > limit ? info.st_size - limit : 0;
  bytes.clear();
  char chunk[65536];
  while (ok && bytes.size() < kNoticeLogReadLimit) {
    const size_t want = std::min(sizeof chunk, kNoticeLogReadLimit - bytes.size());
    // Reads at explicit offsets from `start`: with a limit of 100 and a file of 130 bytes, reading
    // begins at 30, and after a short read of 40 it goes on at 70.
    const ssize_t got = pread(fd, chunk, want, start + static_cast<off_t>(bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
  }
  close(fd);
  if (ok && start > 0) {
    const size_t line_feed = bytes.find('\n');
    // Without a line feed the whole tail is a piece of one line, so nothing is kept and the read
    // still succeeds with empty bytes.
    bytes.erase(0, line_feed == std::string::npos ? bytes.size() : line_feed + 1);
  }
  return ok;
}

bool WriteWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure; otherwise the loop could repeat without progress.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

bool IsShiftJisCharset(std::string_view charset) {
  static constexpr std::array<std::string_view, 12> kNames = {
      "shift_jis",   "shift-jis", "sjis",         "x-sjis",     "ms_kanji", "csshiftjis",
      "windows-31j", "cp932",     "cswindows31j", "x-ms-cp932", "ms932",    "windows-932"};
  return std::any_of(kNames.begin(), kNames.end(),
                     [&](std::string_view name) { return EqualsIgnoringCase(charset, name); });
}

std::string DecodeNoticePage(std::string_view body, std::string_view declared_charset) {
  const bool shift_jis = IsShiftJisCharset(declared_charset);
  std::string text;
  bool decoded = false;
  if (declared_charset.empty()) {
    decoded = DecodeToUtf8(body, "UTF-8", text);
  } else if (shift_jis) {
    decoded = DecodeToUtf8(body, "CP932", text);
  } else if (IsPlainCharsetName(declared_charset)) {
    // The view need not end in a NUL, which iconv_open requires, hence the copy.
    decoded = DecodeToUtf8(body, std::string(declared_charset).c_str(), text);
  }
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a byte-order mark is no text

  // Reached with an empty body, a refused or unknown charset name, or a body that was only a
  // byte-order mark.
  if (text.empty()) return Cp932ToUtf8(body);
  if (text.find("???") != std::string::npos) return text;
  if (decoded && !declared_charset.empty() && !shift_jis) return text;
  std::string raw = Cp932ToUtf8(body);
  // Falls back to the first reading when the code page 932 conversion yields nothing.
  return raw.empty() ? text : raw;
}

// Works on code points so that kNoticeMaxCharacters counts characters and the cut cannot fall
// inside a UTF-8 sequence.
std::optional<std::string> CutNotice(std::string_view page) {
  const std::u32string marker = Folded(ToCodePoints(kNoticeMarker));
  std::u32string text = ToCodePoints(page);
  const size_t at = Folded(text).find(marker);
  if (at == std::u32string::npos) return std::nullopt;

  // The limit applies to the page's own characters, leading spaces and tags included. The line
  // break replacements come later, so the result may be longer than the limit.
  text = text.substr(at + marker.size(), kNoticeMaxCharacters);
  const size_t first = text.find_first_not_of(U' ');
  if (first == std::u32string::npos) return std::nullopt;  // nothing to show
  // `first` exists, so find_last_not_of finds something too: "  Hi  " has first 2 and last 3,
  // which gives a length of 2. Only spaces are trimmed; tabs and line breaks stay.
  text = text.substr(first, text.find_last_not_of(U' ') - first + 1);

  ReplaceAll(text, U"<BR>", U"\n");
  ReplaceAll(text, U"<br>", U"\n");
  ReplaceAll(text, U"<BR />", U"\n");
  ReplaceAll(text, U"<br />", U"\n");
  // CR has to become LF before LF becomes CR LF; in the other order the CRs just inserted would be
  // replaced again.
  ReplaceAll(text, U"\r", U"\n");
  ReplaceAll(text, U"\n", U"\r\n");
  const size_t empty_line = text.find(U"\r\n\r\n");
  // The notice ends at the first empty line and keeps one break: "a<BR><BR>b" has become
  // "a\r\n\r\nb", the match is at 1, and 3 characters remain. A CR LF in the page has turned into
  // two breaks by now, so it ends the notice as well.
  if (empty_line != std::u32string::npos) text.resize(empty_line + 2);
  return ToUtf8(text);
}

bool IsNoticeInLog(std::string_view notice, std::string_view log) {
  if (HoldsAsEntry(log, notice)) return true;
  // AppendNoticeLog stores "?" for characters code page 932 lacks, so such a notice never matches
  // its own entry directly. The round trip gives the form it has when read back.
  const std::string as_stored = Cp932ToUtf8(Utf8ToCp932(notice));
  return as_stored != notice && HoldsAsEntry(log, as_stored);
}

std::string NoticeLogPath(const AppState& state) {
  return state.AppFolder + std::string(kNoticeLogName);
}

NoticeLogRead ReadNoticeLog(AppState& state) {
  const std::string path = NoticeLogPath(state);
  const FileLengthResult file = FileLength(path);
  // NoticeLog is replaced only after a successful read; Missing, Empty and Failed leave what it
  // held.
  if (file.kind == FileKind::Missing) return NoticeLogRead::Missing;
  if (file.kind == FileKind::Regular && file.length == 0) return NoticeLogRead::Empty;
  std::string bytes;
  if (file.kind != FileKind::Regular || !ReadLogTail(path, bytes)) {
    state.AbortFlag = 1;
    return NoticeLogRead::Failed;
  }
  state.NoticeLog = Cp932ToUtf8(bytes);
  return NoticeLogRead::Read;
}

bool AppendNoticeLog(const AppState& state, std::string_view entry) {
  const std::string path = NoticeLogPath(state);
  // O_NONBLOCK: a pipe in the log's place must not hold the window's thread.
  const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const off_t before = info.st_size;
  if (ok) {
    std::string bytes = Utf8ToCp932(entry);
    // A log that does not end in a line break (edited by hand) would run into the new entry,
    // which then is no entry of its own.
    char last[2] = {};
    // This check is why the log is opened for reading too. A one-byte log cannot end in the pair,
    // and a lone LF is not enough; both get a separator. For a log "abc" and an entry "N", the
    // bytes written are "\r\nN"; an empty log gets "N" alone.
    if (before > 0 && !(before >= 2 && pread(fd, last, 2, before - 2) == 2 && last[0] == '\r' &&
                        last[1] == '\n')) {
      bytes.insert(0, "\r\n");
    }
    ok = WriteWhole(fd, bytes) && fsync(fd) == 0;
    // Half an entry would stand in the log for good: what was written goes again.
    if (!ok && ftruncate(fd, before) == 0) fsync(fd);
  }
  // close comes first in the expression so that it runs after a failure too.
  return (close(fd) == 0) && ok;
}

NoticeDecision DecideNotice(AppState& state) {
  NoticeDecision decision;
  std::optional<std::string> notice = CutNotice(state.NoticeText);
  if (!notice) return decision;
  decision.found = true;
  // The cut notice takes the page's place in NoticeText, so another decision needs the page put
  // there again.
  state.NoticeText = std::move(*notice);
  decision.log = ReadNoticeLog(state);
  switch (decision.log) {
    case NoticeLogRead::Missing:
    case NoticeLogRead::Failed:
      // Without a readable log nothing shows that the notice was seen before, so it counts as new.
      decision.is_new = true;
      break;
    case NoticeLogRead::Empty:
    case NoticeLogRead::Read:
      decision.is_new = !IsNoticeInLog(state.NoticeText, state.NoticeLog);
      break;
  }
  return decision;
}

std::string ReadNoticeServerFile(const std::string& app_folder) {
  const std::string path = app_folder + std::string(kNoticeServerFileName);
  // Tested before opening, since opening a pipe for reading could wait for a writer.
  if (FileLength(path).kind != FileKind::Regular) return {};
  std::ifstream in(path, std::ios::binary);
  std::string line;
  char c = 0;
  while (line.size() < 2048 && in.get(c) && c != '\r' && c != '\n') line.push_back(c);
  // A byte-order mark left in place would become part of the host, and IsHostAndPort would refuse
  // it.
  if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
  return std::string(TrimBlanks(line));
}

std::string NoticeServerSetting(const std::string& app_folder,
                                const std::optional<std::string>& command_line_value) {
  // A value given on the command line wins even when it is blank: the result is then empty and the
  // file is not consulted, and NoticePageAddress makes no address from it.
  if (command_line_value) return std::string(TrimBlanks(*command_line_value));
  return ReadNoticeServerFile(app_folder);
}

std::string NoticePageAddress(std::string_view setting) {
  setting = TrimBlanks(setting);
  if (setting.empty()) return {};
  std::string_view scheme;
  if (StartsWithIgnoringCase(setting, "http://")) {
    scheme = "http://";
  } else if (StartsWithIgnoringCase(setting, "https://")) {
    scheme = "https://";
  }
  if (scheme.empty()) {
    return IsHostAndPort(setting) ? "http://" + std::string(setting) + std::string(kNoticePagePath)
                                  : std::string();
  }
  std::string_view rest = setting.substr(scheme.size());
  // A '?' or '#' would make the appended page path part of a query or fragment, and '@' would turn
  // what precedes it into user information. The cast keeps non-ASCII bytes from being negative and
  // so counting as control characters; in the host they are still refused below.
  if (std::any_of(rest.begin(), rest.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == 0x7F || c == '?' || c == '#' ||
               c == '\\' || c == '@';
      })) {
    return {};
  }
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  // Without a slash, find returns npos and the whole rest is the authority.
  const std::string_view authority = rest.substr(0, rest.find('/'));
  if (!IsHostAndPort(authority)) return {};
  return std::string(scheme) + std::string(rest) + std::string(kNoticePagePath);
}

}  // namespace tb
