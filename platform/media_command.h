// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The media-control command strings, split into their parts. No Qt, so that the parsing can be
// fuzzed on its own:
//   open "<path>" alias NAME     play NAME [from MS]     stop NAME     close NAME
#include <optional>
#include <string>

namespace tb {

// Verbs and keywords are matched case-insensitively; the path keeps its bytes as written.
struct MediaCommand {
  enum class Verb { Unknown, Open, Play, Stop, Close };
  Verb verb = Verb::Unknown;
  std::string alias;                // as written
  std::string path;                 // open only
  std::optional<long long> fromMs;  // play only
};

// A quoted path runs from the first double quote to the last one, so a folder name with quotes,
// blanks or the word alias in it still comes through whole; what follows the last quote holds
// the alias. An unquoted path is one word.
MediaCommand ParseMediaCommand(const std::string& command);

}  // namespace tb
