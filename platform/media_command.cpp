// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media_command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

namespace tb {
namespace {

// Splits one command string into a MediaCommand. ParseMediaCommand takes the first word as the
// verb and hands the rest either to ParseOpen, where the path has quoting rules of its own, or to
// SplitWords for the other verbs. The verb field is filled in last, so a command that fails
// part-way still reads as Unknown. Nothing is kept between calls.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits on blanks; a double-quoted run is one word without its quotes, blanks included.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::string word;
    // A quote counts only at the start of a word: ab"c d" splits into ab"c and d".
    if (text[i] == '"') {
      size_t end = text.find('"', i + 1);
      // An unclosed quote takes all the rest, so "a b without its end is the one word a b.
      if (end == std::string_view::npos) end = text.size();
      word = text.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < text.size() && !IsBlank(text[i])) word += text[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

// The whole word has to be a number of zero or more: 250 passes, while 12ms, -5, an empty word and
// a value too large for long long give nullopt.
std::optional<long long> ParseNumber(const std::string& word) {
  long long value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value < 0) return std::nullopt;
  return value;
}

// open <path> alias NAME [further flags]
MediaCommand ParseOpen(std::string_view rest) {
  MediaCommand parsed;
  size_t start = 0;
  while (start < rest.size() && IsBlank(rest[start])) ++start;
  if (start >= rest.size()) return parsed;
  std::string path;
  std::string_view flags;
  if (rest[start] == '"') {
    // The commands put only "alias NAME" after the path, never a quote, so the last quote is the
    // path's own.
    const size_t close = rest.rfind('"');
    if (close == start) return parsed;  // unclosed
    path = rest.substr(start + 1, close - start - 1);
    flags = rest.substr(close + 1);
  } else {
    size_t end = start;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    path = rest.substr(start, end - start);
    flags = rest.substr(end);
  }
  const std::vector<std::string> words = SplitWords(flags);
  std::string alias;
  // Stops one short of the end, so a last word "alias" with no name after it sets nothing. The
  // first "alias" wins.
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (Lower(words[i]) == "alias") {
      alias = words[i + 1];
      break;
    }
  }
  if (alias.empty() || path.empty()) return parsed;  // an unknown command, with nothing set
  parsed.alias = std::move(alias);
  parsed.path = std::move(path);
  parsed.verb = MediaCommand::Verb::Open;
  return parsed;
}

}  // namespace

MediaCommand ParseMediaCommand(const std::string& command) {
  std::string_view text(command);
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  size_t end = start;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  const std::string verb = Lower(text.substr(start, end - start));
  if (verb == "open") return ParseOpen(text.substr(end));

  MediaCommand parsed;
  const std::vector<std::string> words = SplitWords(text.substr(end));
  if (words.empty()) return parsed;
  if (verb == "play") {
    // play NAME [from MS] [to MS] [notify|wait|...]; only "from" matters here.
    for (size_t i = 1; i + 1 < words.size(); ++i) {
      // The search starts at 1 because words[0] is the alias, even when it is spelled "from". A
      // closing "from" without a value is passed over and the sound still plays.
      if (Lower(words[i]) == "from") {
        parsed.fromMs = ParseNumber(words[i + 1]);
        // A bad number drops the whole play command: the alias is still empty and the verb still
        // Unknown here.
        if (!parsed.fromMs) return parsed;
        break;
      }
    }
    parsed.alias = words[0];
    parsed.verb = MediaCommand::Verb::Play;
  } else if (verb == "stop" || verb == "close") {
    parsed.alias = words[0];
    parsed.verb = verb == "stop" ? MediaCommand::Verb::Stop : MediaCommand::Verb::Close;
  }
  return parsed;
}

}  // namespace tb
