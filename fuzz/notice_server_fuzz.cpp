// SPDX-License-Identifier: GPL-3.0-or-later
// The notice-server setting: NoticeServer.txt of any bytes, and any setting text (the file's line
// or a command-line value) turned into the page's address by its host check. An address, when
// there is one, is an http or https address of the page whose host and port pass the check, with
// nothing in it that could change where the request goes; given back as a setting without its
// page path, it names the same page.
// Input: the bytes of NoticeServer.txt, which are also tried as a command-line value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "storage/notice.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void CheckAuthority(std::string_view authority) {
  TB_FUZZ_CHECK(!authority.empty());
  std::string_view port;
  if (authority.front() == '[') {
    const size_t close = authority.find(']');
    TB_FUZZ_CHECK(close != std::string_view::npos && close > 1);
    const std::string_view rest = authority.substr(close + 1);
    TB_FUZZ_CHECK(rest.empty() || rest.front() == ':');
    if (!rest.empty()) port = rest.substr(1);
  } else {
    const size_t colon = authority.find(':');
    TB_FUZZ_CHECK(colon != 0);
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    TB_FUZZ_CHECK(port.find(':') == std::string_view::npos);
  }
  if (authority.find(':') == std::string_view::npos) return;
  if (authority.front() == '[' && authority.back() == ']') return;
  TB_FUZZ_CHECK(!port.empty() && port.size() <= 5);
  int number = 0;
  for (const char c : port) {
    TB_FUZZ_CHECK(c >= '0' && c <= '9');
    number = number * 10 + (c - '0');
  }
  TB_FUZZ_CHECK(number >= 1 && number <= 65535);
}

void CheckAddress(const std::string& setting) {
  const std::string address = tb::NoticePageAddress(setting);
  if (address.empty()) return;
  const std::string_view text(address);
  std::string_view scheme;
  if (text.starts_with("http://")) scheme = "http://";
  if (text.starts_with("https://")) scheme = "https://";
  TB_FUZZ_CHECK(!scheme.empty());
  TB_FUZZ_CHECK(text.ends_with(tb::kNoticePagePath));
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    TB_FUZZ_CHECK(byte > ' ' && byte != 0x7F && c != '?' && c != '#' && c != '\\' && c != '@');
  }
  const std::string_view rest = text.substr(scheme.size());
  CheckAuthority(rest.substr(0, rest.find('/')));
  const std::string base(text.substr(0, text.size() - tb::kNoticePagePath.size()));
  TB_FUZZ_CHECK(tb::NoticePageAddress(base) == address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tb::fuzz::Folder folder;
  const std::string input(reinterpret_cast<const char*>(data), size);
  tb::fuzz::WriteFile(folder.File(tb::kNoticeServerFileName), input);

  const std::string from_file = tb::ReadNoticeServerFile(folder.folder());
  TB_FUZZ_CHECK(from_file.size() <= 2048);
  TB_FUZZ_CHECK(from_file.find_first_of("\r\n") == std::string::npos);
  TB_FUZZ_CHECK(from_file.empty() || (!IsBlank(from_file.front()) && !IsBlank(from_file.back())));
  TB_FUZZ_CHECK(input.find(from_file) != std::string::npos);
  TB_FUZZ_CHECK(tb::NoticeServerSetting(folder.folder(), std::nullopt) == from_file);

  const std::string given = tb::NoticeServerSetting(folder.folder(), input);
  TB_FUZZ_CHECK(input.find(given) != std::string::npos);
  TB_FUZZ_CHECK(given.empty() || (!IsBlank(given.front()) && !IsBlank(given.back())));

  CheckAddress(from_file);
  CheckAddress(given);
  return 0;
}
