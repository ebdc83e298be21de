// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/utf8.h"

namespace tb {

// Converts between UTF-8 and code points, with Utf8SequenceLength deciding what is well-formed.
// ToCodePoints and CharacterCount both walk the text by its result and step one byte past a
// malformed start, so their counts agree.
size_t Utf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  char32_t min = 0;
  if (lead < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, and 80..BF are continuation bytes, so none of them
  // may lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  // The shifted mask keeps the lead's payload bits: E3 81 82 goes from 3 to 0xC1 to 0x3042.
  char32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // The lead byte alone lets some bad forms through: E0 80 80 decodes to 0, below min, and F4 90
  // 80 80 to 0x110000.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

namespace {

// The code point of a sequence Utf8SequenceLength accepted.
char32_t Decode(std::string_view text, size_t length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // The mask below would cut a bit from ASCII: 0x41 & 0x3F is 1.
  if (length == 1) return byte(0);
  char32_t code = byte(0) & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) code = (code << 6) | (byte(i) & 0x3F);
  return code;
}

}  // namespace

std::u32string ToCodePoints(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    const size_t length = Utf8SequenceLength(rest);
    if (length == 0) {
      out.push_back(0xFFFD);
      // Skipping a single byte keeps what follows a broken sequence: E3 81 41 gives two U+FFFD,
      // then A.
      ++i;
      continue;
    }
    out.push_back(Decode(rest, length));
    i += length;
  }
  return out;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

size_t CharacterCount(std::string_view text) {
  size_t n = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t length = Utf8SequenceLength(text.substr(i));
    i += length == 0 ? 1 : length;
    ++n;
  }
  return n;
}

}  // namespace tb
