// SPDX-License-Identifier: GPL-3.0-or-later
// The notice page as the fetch hands it over: decoding by a declared charset, cutting the notice
// out (ShowNoticeIfNew's cutting) and judging it against the log. A notice once confirmed must be
// known at the next start.
// Input: the declared charset up to the first LF, then the body up to the first NUL, then the
// bytes of an earlier notice log.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "storage/notice.h"

namespace {

// Code points of well-formed UTF-8.
size_t CodePoints(std::string_view text) {
  size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

void CheckNotice(const std::string& notice) {
  TB_FUZZ_CHECK(tb::fuzz::IsUtf8(notice));
  TB_FUZZ_CHECK(!notice.empty() && notice.front() != ' ');
  // At most 500 characters, each line break now two.
  TB_FUZZ_CHECK(CodePoints(notice) <= 2 * tb::kNoticeMaxCharacters);
  TB_FUZZ_CHECK(notice.find("\r\n\r\n") == std::string::npos);
  for (size_t i = 0; i < notice.size(); ++i) {
    if (notice[i] == '\r') TB_FUZZ_CHECK(i + 1 < notice.size() && notice[i + 1] == '\n');
    if (notice[i] == '\n') TB_FUZZ_CHECK(i > 0 && notice[i - 1] == '\r');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tb::fuzz::Folder folder;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t lf = input.find('\n');
  const std::string_view charset = lf == std::string_view::npos ? "" : input.substr(0, lf);
  std::string_view body = lf == std::string_view::npos ? input : input.substr(lf + 1);
  std::string_view old_log;
  if (const size_t nul = body.find('\0'); nul != std::string_view::npos) {
    old_log = body.substr(nul + 1);
    body = body.substr(0, nul);
  }

  const std::string page = tb::DecodeNoticePage(body, charset);
  TB_FUZZ_CHECK(tb::fuzz::IsUtf8(page));
  // The raw bytes too, as a page that never went through a decoder.
  if (const auto raw = tb::CutNotice(input)) CheckNotice(*raw);

  const std::string log_path = folder.File(tb::kNoticeLogName);
  std::remove(log_path.c_str());
  if (!old_log.empty()) tb::fuzz::WriteFile(log_path, old_log);

  tb::AppState first;
  first.AppFolder = folder.folder();
  first.NoticeText = page;
  const tb::NoticeDecision decision = tb::DecideNotice(first);
  TB_FUZZ_CHECK(decision.found == tb::CutNotice(page).has_value());
  if (!decision.found) {
    TB_FUZZ_CHECK(first.NoticeText == page);
    return 0;
  }
  CheckNotice(first.NoticeText);
  TB_FUZZ_CHECK(decision.log != tb::NoticeLogRead::Failed);
  if (!decision.is_new) return 0;

  // Confirmed and closed: the next start with the same page shows nothing.
  const std::string entry = first.NoticeText + "\r\n";
  TB_FUZZ_CHECK(tb::AppendNoticeLog(first, entry));
  tb::AppState next;
  next.AppFolder = folder.folder();
  next.NoticeText = page;
  const tb::NoticeDecision again = tb::DecideNotice(next);
  TB_FUZZ_CHECK(again.found && again.log == tb::NoticeLogRead::Read);
  TB_FUZZ_CHECK(!again.is_new);
  return 0;
}
