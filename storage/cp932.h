// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text conversions through glibc iconv. The program keeps text as UTF-8; its files are in code
// page 932 ("CP932": Shift_JIS with the NEC and IBM extensions, such as ①, that plain
// "SHIFT_JIS" refuses).
#include <string>
#include <string_view>

namespace tb {

// Decodes `bytes` from the character set named `charset` (any name iconv knows, letter case
// ignored) into UTF-8. A byte sequence that does not decode becomes U+FFFD and decoding goes on
// after it. Returns false, leaving `out` empty, when iconv does not know the character set.
bool DecodeToUtf8(std::string_view bytes, const char* charset, std::string& out);

// Code page 932 to UTF-8; undecodable bytes become U+FFFD.
std::string Cp932ToUtf8(std::string_view bytes);

// UTF-8 to code page 932; a character code page 932 lacks, and each byte of malformed UTF-8,
// becomes "?".
std::string Utf8ToCp932(std::string_view text);

}  // namespace tb
