// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8, decoded in one place: the notice rules, the CP932 conversion and the path-length limits
// all count and cut the same characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace tb {

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is malformed
// (overlong forms, surrogates and code points past U+10FFFF included).
size_t Utf8SequenceLength(std::string_view text);

// The code points of `text`; each byte that starts no well-formed sequence becomes U+FFFD.
std::u32string ToCodePoints(std::string_view text);

std::string ToUtf8(std::u32string_view text);

// Characters as ToCodePoints counts them: a Japanese folder name counts one per letter.
size_t CharacterCount(std::string_view text);

}  // namespace tb
