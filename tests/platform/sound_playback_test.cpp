// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the real sound files through Qt Multimedia, on a machine that may have no audio device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAudioOutput>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/media_control.h"
#include "platform/sounds.h"

namespace tb {
namespace {

// The folder the build puts the program's sound files in, ending in "/".
const std::string kSoundFolder = TB_SOUND_FOLDER;

class QtApp : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PreferGStreamerMedia();
    static int argc = 1;
    static char name[] = "sound_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QGuiApplication(argc, argv);
  }
  void TearDown() override { delete app_; }

 private:
  QGuiApplication* app_ = nullptr;
};
const auto* const kQtApp = ::testing::AddGlobalTestEnvironment(new QtApp);

constexpr int kLoadMs = 5000;  // loading takes well under a second here
constexpr int kPlayMs = 5000;  // the longer sound lasts about one

bool Settled(QMediaPlayer::MediaStatus status) {
  return status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia;
}

// Waits until the player has loaded its file or given up on it.
void WaitUntilSettled(const QMediaPlayer& player) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return Settled(player.mediaStatus()); }, kLoadMs))
      << "still loading " << player.source().toLocalFile().toStdString();
}

bool PlaysToItsEnd(const QMediaPlayer& player) {
  return QTest::qWaitFor([&] { return player.mediaStatus() == QMediaPlayer::EndOfMedia; }, kPlayMs);
}

void CopyFile(const std::string& from, const QString& to) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(from), to)) << to.toStdString();
}

// By bytes, so that a name that is not UTF-8 is made as it is.
void CopyFileBytes(const std::string& from, const std::string& to) {
  std::error_code error;
  ASSERT_TRUE(std::filesystem::copy_file(from, to, error)) << to << ": " << error.message();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class SoundPlayback : public ::testing::Test {
 protected:
  QMediaPlayer& Solved() { return Existing("WAVdata2"); }
  QMediaPlayer& Hover() { return Existing("WAVdata3"); }
  QMediaPlayer& Existing(const char* alias) {
    QMediaPlayer* player = media_.Player(alias);
    if (player == nullptr) throw std::runtime_error(std::string("no alias ") + alias);
    return *player;
  }

  QtMediaControl media_;
};

TEST_F(SoundPlayback, RealSoundsDecodeAndPlayToTheirEnd) {
  QElapsedTimer clock;
  clock.start();
  OpenSounds(media_, kSoundFolder);
  const qint64 sentAfter = clock.elapsed();
  WaitUntilSettled(Solved());
  WaitUntilSettled(Hover());
  std::printf("[ info ] open commands returned after %lld ms, both loaded after %lld ms\n",
              static_cast<long long>(sentAfter), static_cast<long long>(clock.elapsed()));
  for (QMediaPlayer* player : {&Solved(), &Hover()}) {
    EXPECT_EQ(player->mediaStatus(), QMediaPlayer::LoadedMedia);
    EXPECT_EQ(player->error(), QMediaPlayer::NoError) << player->errorString().toStdString();
  }
  // A chime of about a second and a tick far shorter than the gap between two cells' hovers.
  EXPECT_GE(Solved().duration(), 700);
  EXPECT_LE(Solved().duration(), 1500);
  EXPECT_GT(Hover().duration(), 0);
  EXPECT_LE(Hover().duration(), 150);

  clock.restart();
  PlaySolvedSound(media_);
  EXPECT_EQ(Solved().playbackState(), QMediaPlayer::PlayingState);
  EXPECT_TRUE(PlaysToItsEnd(Solved()));
  std::printf("[ info ] solved sound ended %lld ms after play\n",
              static_cast<long long>(clock.elapsed()));
  clock.restart();
  PlayHoverSound(media_);
  EXPECT_TRUE(PlaysToItsEnd(Hover()));
  std::printf("[ info ] hover sound ended %lld ms after play\n",
              static_cast<long long>(clock.elapsed()));
  for (QMediaPlayer* player : {&Solved(), &Hover()}) {
    EXPECT_EQ(player->error(), QMediaPlayer::NoError) << player->errorString().toStdString();
  }
}

TEST_F(SoundPlayback, PlayingAgainRestartsFromTheBeginning) {
  OpenSounds(media_, kSoundFolder);
  // Played before loading has finished: it starts once the file is ready.
  PlaySolvedSound(media_);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Solved().position() >= 300; }, kPlayMs));
  PlaySolvedSound(media_);  // a second correct answer check while it still sounds
  EXPECT_LT(Solved().position(), 300);
  EXPECT_EQ(Solved().playbackState(), QMediaPlayer::PlayingState);
  EXPECT_TRUE(PlaysToItsEnd(Solved()));

  PlaySolvedSound(media_);  // and once more after it has ended
  EXPECT_EQ(Solved().playbackState(), QMediaPlayer::PlayingState);
  EXPECT_TRUE(PlaysToItsEnd(Solved()));

  // Sweeping across five cells: each start cuts off the one before.
  for (int cell = 0; cell < 5; ++cell) {
    PlayHoverSound(media_);
    EXPECT_EQ(Hover().playbackState(), QMediaPlayer::PlayingState);
    QTest::qWait(20);
  }
  EXPECT_TRUE(PlaysToItsEnd(Hover()));
  EXPECT_EQ(Hover().error(), QMediaPlayer::NoError);
}

TEST_F(SoundPlayback, StopSoundsSilencesAPlayingSound) {
  OpenSounds(media_, kSoundFolder);
  WaitUntilSettled(Solved());
  PlaySolvedSound(media_);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Solved().position() >= 100; }, kPlayMs));
  StopSounds(media_);
  EXPECT_EQ(Solved().playbackState(), QMediaPlayer::StoppedState);
  QTest::qWait(1200);  // longer than the rest of the chime
  EXPECT_EQ(Solved().playbackState(), QMediaPlayer::StoppedState);
  EXPECT_NE(Solved().mediaStatus(), QMediaPlayer::EndOfMedia);
  EXPECT_EQ(Solved().error(), QMediaPlayer::NoError);
}

TEST_F(SoundPlayback, CloseSoundsEndsBothAliases) {
  OpenSounds(media_, kSoundFolder);
  PlaySolvedSound(media_);
  CloseSounds(media_);
  EXPECT_EQ(media_.Player("WAVdata2"), nullptr);
  EXPECT_EQ(media_.Player("WAVdata3"), nullptr);
  PlaySolvedSound(media_);  // ignored: the alias is gone
  PlayHoverSound(media_);
  EXPECT_EQ(media_.Player("WAVdata2"), nullptr);

  OpenSounds(media_, kSoundFolder);  // the aliases can be opened again
  WaitUntilSettled(Solved());
  EXPECT_EQ(Solved().mediaStatus(), QMediaPlayer::LoadedMedia);
}

TEST_F(SoundPlayback, FolderWithBlanksAndJapaneseLoads) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString folder = temp.path() + "/テッセラ 効果音 フォルダ/";
  ASSERT_TRUE(QDir().mkpath(folder));
  CopyFile(kSoundFolder + "sound1.mp3", folder + "sound1.mp3");
  CopyFile(kSoundFolder + "sound2.mp3", folder + "sound2.mp3");

  OpenSounds(media_, folder.toStdString());
  WaitUntilSettled(Solved());
  WaitUntilSettled(Hover());
  EXPECT_EQ(Solved().mediaStatus(), QMediaPlayer::LoadedMedia);
  EXPECT_EQ(Hover().mediaStatus(), QMediaPlayer::LoadedMedia);
  PlayHoverSound(media_);
  EXPECT_TRUE(PlaysToItsEnd(Hover()));
}

// Folder names that a command string could break on: quotes, the word alias, bytes that are not
// UTF-8.
TEST_F(SoundPlayback, AFolderNameWithQuotesReachesThePlayer) {
  // Made and removed by bytes: QTemporaryDir cannot remove a name that is not UTF-8.
  std::string top = (std::filesystem::temp_directory_path() / "tb-sounds-XXXXXX").string();
  ASSERT_NE(mkdtemp(top.data()), nullptr);
  struct Remove {
    std::string path;
    ~Remove() { std::filesystem::remove_all(path); }
  } remove{top};
  for (const std::string name : {"a\"b", "x\" alias WAVdata3 \"y", "\"\"", "\xFF\xFE\"\x82"}) {
    SCOPED_TRACE(name);
    const std::string folder = top + "/" + name + "/";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    CopyFileBytes(kSoundFolder + "sound1.mp3", folder + "sound1.mp3");
    CopyFileBytes(kSoundFolder + "sound2.mp3", folder + "sound2.mp3");
    QtMediaControl media;
    OpenSounds(media, folder);
    QMediaPlayer& solved = *media.Player("WAVdata2");
    QMediaPlayer& hover = *media.Player("WAVdata3");
    WaitUntilSettled(solved);
    WaitUntilSettled(hover);
    EXPECT_EQ(solved.mediaStatus(), QMediaPlayer::LoadedMedia);
    EXPECT_EQ(hover.mediaStatus(), QMediaPlayer::LoadedMedia);
    EXPECT_GE(solved.duration(), 700);  // the chime, not the tick
    EXPECT_LE(hover.duration(), 150);
    CloseSounds(media);
  }
}

// Tells whether anything opened the named pipe for reading, and lets such an opener go on
// (a reader waits in open() until a writer comes), so that the test ends either way.
class PipeWatch {
 public:
  explicit PipeWatch(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
      while (!stop_) {
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {  // only succeeds while someone has it open for reading
          opened_ = true;
          close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~PipeWatch() {
    stop_ = true;
    thread_.join();
  }
  bool opened() const { return opened_; }

 private:
  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::thread thread_;
};

// A named pipe, a folder or a device as the solved sound: never opened, silence, and the hover
// sound beside it still plays. Found here: the backend opened a named pipe itself and waited in
// open() for good.
TEST_F(SoundPlayback, NonRegularFilesGiveSilenceWithoutBeingOpened) {
  const char* const kinds[] = {"named pipe", "folder", "link to /dev/zero"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string folder = temp.path().toStdString() + "/";
    const std::string solvedPath = folder + "sound1.mp3";
    const std::string what = kind;
    if (what == "named pipe") {
      ASSERT_EQ(mkfifo(solvedPath.c_str(), 0600), 0);
    } else if (what == "folder") {
      ASSERT_EQ(mkdir(solvedPath.c_str(), 0700), 0);
    } else {
      ASSERT_EQ(symlink("/dev/zero", solvedPath.c_str()), 0);
    }
    CopyFileBytes(kSoundFolder + "sound2.mp3", folder + "sound2.mp3");
    std::optional<PipeWatch> watch;
    if (what == "named pipe") watch.emplace(solvedPath);

    QtMediaControl media;
    OpenSounds(media, folder);
    QMediaPlayer& solved = *media.Player("WAVdata2");
    QMediaPlayer& hover = *media.Player("WAVdata3");
    WaitUntilSettled(solved);
    EXPECT_EQ(solved.mediaStatus(), QMediaPlayer::InvalidMedia);
    PlaySolvedSound(media);
    EXPECT_EQ(solved.playbackState(), QMediaPlayer::StoppedState);
    PlayHoverSound(media);
    EXPECT_TRUE(PlaysToItsEnd(hover));
    CloseSounds(media);
    if (watch) {
      EXPECT_FALSE(watch->opened());
    }
  }
}

struct BrokenFileCase {
  const char* name;
  QByteArray content;  // null: no file at all
};

// A broken solved sound stays silent, never blocks, and the hover sound beside it still plays.
TEST_F(SoundPlayback, MissingOrBrokenFileGivesSilence) {
  QByteArray garbage;
  for (int i = 0; i < 4096; ++i) garbage.append(static_cast<char>((i * 7919 + 13) % 251));
  const BrokenFileCase cases[] = {
      {"missing", QByteArray()},
      {"empty", QByteArray("")},
      {"garbage", garbage},
      {"text", QByteArray("ID3 this is not an mp3 at all\n")},
  };
  for (const BrokenFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.path() + "/";
    if (!c.content.isNull()) WriteFile(folder + "sound1.mp3", c.content);
    CopyFile(kSoundFolder + "sound2.mp3", folder + "sound2.mp3");

    QtMediaControl media;
    OpenSounds(media, folder.toStdString());
    QMediaPlayer& solved = *media.Player("WAVdata2");
    QMediaPlayer& hover = *media.Player("WAVdata3");
    WaitUntilSettled(solved);
    EXPECT_EQ(solved.mediaStatus(), QMediaPlayer::InvalidMedia);

    // A stalled player would hold the window for a second per command; these return at once.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i) {
      PlaySolvedSound(media);
      StopSounds(media);
    }
    PlaySolvedSound(media);
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(solved.playbackState(), QMediaPlayer::StoppedState);

    PlayHoverSound(media);
    EXPECT_TRUE(PlaysToItsEnd(hover));
    EXPECT_EQ(hover.error(), QMediaPlayer::NoError);

    clock.restart();
    CloseSounds(media);
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(media.Player("WAVdata2"), nullptr);
  }
}

TEST_F(SoundPlayback, PlayRightAfterOpeningAMissingFileStaysHarmless) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  OpenSounds(media_, temp.path().toStdString() + "/");
  PlaySolvedSound(media_);
  PlayHoverSound(media_);
  WaitUntilSettled(Solved());
  WaitUntilSettled(Hover());
  EXPECT_EQ(Solved().mediaStatus(), QMediaPlayer::InvalidMedia);
  QElapsedTimer clock;
  clock.start();
  PlaySolvedSound(media_);
  PlayHoverSound(media_);
  StopSounds(media_);
  CloseSounds(media_);
  EXPECT_LT(clock.elapsed(), 500);
}

TEST_F(SoundPlayback, UnknownCommandsAndAliasesAreIgnored) {
  OpenSounds(media_, kSoundFolder);
  const QUrl solvedSource = Solved().source();
  for (const char* command : {"", "   ", "bogus WAVdata2", "play nosuch from 0", "stop nosuch",
                              "close nosuch", "play WAVdata2 from soon", "open \"/nowhere/x.mp3\"",
                              "open \"/nowhere/x.mp3\" alias all"}) {
    media_.SendCommand(command);
  }
  // An alias in use keeps its file.
  media_.SendCommand("open \"" + kSoundFolder + "sound2.mp3\" alias WAVdata2");
  EXPECT_EQ(Solved().source(), solvedSource);
  EXPECT_EQ(media_.Player("all"), nullptr);
  EXPECT_EQ(Solved().playbackState(), QMediaPlayer::StoppedState);

  // Aliases are matched regardless of case.
  EXPECT_EQ(media_.Player("wavdata2"), &Solved());
  media_.SendCommand("PLAY wavdata2 FROM 0");
  EXPECT_EQ(Solved().playbackState(), QMediaPlayer::PlayingState);
  media_.SendCommand("stop all");
  EXPECT_EQ(Solved().playbackState(), QMediaPlayer::StoppedState);
  media_.SendCommand("close all");
  EXPECT_EQ(media_.Player("WAVdata2"), nullptr);
  EXPECT_EQ(media_.Player("WAVdata3"), nullptr);
}

}  // namespace
}  // namespace tb
