// SPDX-License-Identifier: GPL-3.0-or-later
// The media-control command strings. Any string parses without breaking its promises, and the
// open commands OpenSounds builds bring any folder name, quotes, blanks and the word alias
// included, to the player whole, with their aliases.
// Input: a command string, which is also taken as the data folder's name.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/media_command.h"
#include "platform/sounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  const tb::MediaCommand any = tb::ParseMediaCommand(input);
  using Verb = tb::MediaCommand::Verb;
  if (any.verb == Verb::Open) TB_FUZZ_CHECK(!any.path.empty() && !any.alias.empty());
  if (any.verb != Verb::Open) TB_FUZZ_CHECK(any.path.empty());
  if (any.fromMs) TB_FUZZ_CHECK(any.verb == Verb::Play && *any.fromMs >= 0);
  if (any.verb == Verb::Unknown) TB_FUZZ_CHECK(any.alias.empty());

  tb::RecordingMediaControl media;
  tb::OpenSounds(media, input);
  TB_FUZZ_CHECK(media.commands().size() == 2);
  const char* const files[] = {"sound1.mp3", "sound2.mp3"};
  const char* const aliases[] = {"WAVdata2", "WAVdata3"};
  for (size_t k = 0; k < 2; ++k) {
    const tb::MediaCommand open = tb::ParseMediaCommand(media.commands()[k]);
    TB_FUZZ_CHECK(open.verb == Verb::Open);
    TB_FUZZ_CHECK(open.path == input + files[k]);
    TB_FUZZ_CHECK(open.alias == aliases[k]);
  }
  return 0;
}
