// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/media_command.h"
#include "platform/sounds.h"

namespace tb {
namespace {

struct OperationCase {
  const char* name;
  std::function<void(MediaControl&)> run;
  std::vector<std::string> commands;
};

TEST(SoundCommands, EachOperationSendsItsCommandsInOrder) {
  const std::string folder = "/opt/テッセラ ボード/";
  const std::vector<OperationCase> cases = {
      {"OpenSounds",
       [&](MediaControl& m) { OpenSounds(m, folder); },
       {"open \"/opt/テッセラ ボード/sound1.mp3\" alias WAVdata2",
        "open \"/opt/テッセラ ボード/sound2.mp3\" alias WAVdata3"}},
      {"PlaySolvedSound", PlaySolvedSound, {"stop WAVdata2", "play WAVdata2 from 0"}},
      {"PlayHoverSound", PlayHoverSound, {"stop WAVdata3", "play WAVdata3 from 0"}},
      {"StopSounds", StopSounds, {"stop WAVdata2", "stop WAVdata3"}},
      {"CloseSounds",
       CloseSounds,
       {"stop WAVdata2", "close WAVdata2", "stop WAVdata3", "close WAVdata3"}},
  };
  for (const OperationCase& c : cases) {
    RecordingMediaControl media;
    c.run(media);
    EXPECT_EQ(media.commands(), c.commands) << c.name;
  }
}

struct ParseCase {
  const char* text;
  MediaCommand::Verb verb;
  const char* alias;
  const char* path;
  std::optional<long long> fromMs;
};

TEST(ParseMediaCommand, SplitsTheCommandStrings) {
  using V = MediaCommand::Verb;
  const std::vector<ParseCase> cases = {
      {"open \"/opt/テッセラ ボード/sound1.mp3\" alias WAVdata2", V::Open, "WAVdata2",
       "/opt/テッセラ ボード/sound1.mp3", std::nullopt},
      {"OPEN \"/a.mp3\" ALIAS Foo type mpegvideo", V::Open, "Foo", "/a.mp3", std::nullopt},
      {"  open   /plain/a.mp3   alias   A  ", V::Open, "A", "/plain/a.mp3", std::nullopt},
      {"open \"/a b/c d.mp3\"alias X", V::Open, "X", "/a b/c d.mp3", std::nullopt},
      {"open \"/a.mp3\"", V::Unknown, "", "", std::nullopt},
      {"open \"/a.mp3\" alias", V::Unknown, "", "", std::nullopt},
      {"open \"\" alias A", V::Unknown, "", "", std::nullopt},
      {"open \"/a b.mp3 alias X", V::Unknown, "", "", std::nullopt},  // unclosed quote
      {"play WAVdata2 from 0", V::Play, "WAVdata2", "", 0},
      {"Play  WAVdata2\tFROM 1500 notify", V::Play, "WAVdata2", "", 1500},
      {"play WAVdata2", V::Play, "WAVdata2", "", std::nullopt},
      {"play WAVdata2 from", V::Play, "WAVdata2", "", std::nullopt},
      {"play WAVdata2 from x", V::Unknown, "", "", std::nullopt},
      {"play WAVdata2 from -5", V::Unknown, "", "", std::nullopt},
      {"stop WAVdata3", V::Stop, "WAVdata3", "", std::nullopt},
      {"close WAVdata3", V::Close, "WAVdata3", "", std::nullopt},
      {"close all", V::Close, "all", "", std::nullopt},
      {"stop", V::Unknown, "", "", std::nullopt},
      {"", V::Unknown, "", "", std::nullopt},
      {"rewind WAVdata2", V::Unknown, "", "", std::nullopt},
      // The path runs to the last quote: quotes, blanks and "alias" inside it stay in it.
      {"open \"/d/a\"b/sound1.mp3\" alias WAVdata2", V::Open, "WAVdata2", "/d/a\"b/sound1.mp3",
       std::nullopt},
      {"open \"/d/\"\"/sound1.mp3\" alias WAVdata2", V::Open, "WAVdata2", "/d/\"\"/sound1.mp3",
       std::nullopt},
      {"open \"/d/x\" alias Evil \"y/sound1.mp3\" alias WAVdata2", V::Open, "WAVdata2",
       "/d/x\" alias Evil \"y/sound1.mp3", std::nullopt},
      {"open \"/d/end\"\" alias A", V::Open, "A", "/d/end\"", std::nullopt},
      {"open \"/d/\"alias X", V::Open, "X", "/d/", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    const MediaCommand parsed = ParseMediaCommand(c.text);
    EXPECT_EQ(parsed.verb, c.verb) << c.text;
    // An unknown command carries nothing the player could act on.
    EXPECT_EQ(parsed.alias, c.alias) << c.text;
    EXPECT_EQ(parsed.path, c.path) << c.text;
    EXPECT_EQ(parsed.fromMs, c.fromMs) << c.text;
  }
}

// Whatever the folder is called, the open command brings its path to the player whole.
TEST(SoundCommands, AnyFolderNameComesThroughTheOpenCommands) {
  const std::vector<std::string> folders = {
      "/home/u/a\"b/",         "/home/u/\"/",
      "/home/u/x\" alias Y/",  "/home/u/\" alias WAVdata9 \"/",
      "/home/u/ends in \"\"/", "/home/u/tab\tand\nline/",
      "/home/u/\xFF\xFE\"/",
  };
  for (const std::string& folder : folders) {
    RecordingMediaControl media;
    OpenSounds(media, folder);
    ASSERT_EQ(media.commands().size(), 2u);
    const MediaCommand solved = ParseMediaCommand(media.commands()[0]);
    const MediaCommand hover = ParseMediaCommand(media.commands()[1]);
    EXPECT_EQ(solved.verb, MediaCommand::Verb::Open) << folder;
    EXPECT_EQ(solved.path, folder + "sound1.mp3");
    EXPECT_EQ(solved.alias, "WAVdata2") << folder;
    EXPECT_EQ(hover.path, folder + "sound2.mp3");
    EXPECT_EQ(hover.alias, "WAVdata3") << folder;
  }
}

}  // namespace
}  // namespace tb
