// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the real sound files through a sound server of the test's own (PulseAudio with a null
// sink, whose monitor the test records), and with no server at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/media_control.h"
#include "platform/sound_file.h"
#include "platform/sounds.h"
#include "tests/support/spawn.h"

extern char** environ;

namespace tb {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The folder the build puts the program's sound files in, ending in "/".
const std::string kSoundFolder = TB_SOUND_FOLDER;

class QtApp : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "sound_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QCoreApplication(argc, argv);
  }
  void TearDown() override { delete app_; }

 private:
  QCoreApplication* app_ = nullptr;
};
const auto* const kQtApp = ::testing::AddGlobalTestEnvironment(new QtApp);

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// By bytes, so that a name that is not UTF-8 is made as it is.
void CopyFileBytes(const std::string& from, const std::string& to) {
  std::error_code error;
  ASSERT_TRUE(std::filesystem::copy_file(from, to, error)) << to << ": " << error.message();
}

// A folder made and removed by bytes (QTemporaryDir cannot remove a name that is not UTF-8).
struct TempFolder {
  TempFolder() {
    path = (std::filesystem::temp_directory_path() / "tb-sounds-XXXXXX").string();
    if (mkdtemp(path.data()) == nullptr) path.clear();
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string path;
};

// Points libpulse at `server` (an address) for as long as it lives.
class ServerAddress {
 public:
  // NOLINTBEGIN(concurrency-mt-unsafe): set and put back before the program's threads start
  explicit ServerAddress(const std::string& server) {
    if (const char* old = std::getenv("PULSE_SERVER")) old_ = old;
    setenv("PULSE_SERVER", server.c_str(), 1);
  }
  ~ServerAddress() {
    if (old_) {
      setenv("PULSE_SERVER", old_->c_str(), 1);
    } else {
      unsetenv("PULSE_SERVER");
    }
  }
  // NOLINTEND(concurrency-mt-unsafe)

 private:
  std::optional<std::string> old_;
};

// A PulseAudio server of the test's own on a socket in a temporary folder, playing into a null
// sink; nothing reaches a speaker, and the machine's own server (if any) is left alone.
class PrivateServer {
 public:
  // Without a sink the server has no device to play on.
  explicit PrivateServer(bool withSink = true) : withSink_(withSink) { Start(); }
  ~PrivateServer() { Stop(); }
  bool running() const { return pid_ > 0; }
  std::string address() const { return "unix:" + socket_; }

  void Start() {
    const std::string program = QStandardPaths::findExecutable("pulseaudio").toStdString();
    if (program.empty() || !dir_.isValid()) return;
    const std::string root = dir_.path().toStdString();
    socket_ = root + "/native";
    std::vector<std::string> args = {
        program,
        "-n",
        "--daemonize=no",
        "--use-pid-file=no",
        "--exit-idle-time=-1",
        "--log-target=file:" + root + "/log",
        "-L",
        "module-native-protocol-unix auth-anonymous=1 socket=" + socket_};
    if (withSink_) {
      args.push_back("-L");
      args.push_back("module-null-sink sink_name=tb_test rate=44100 channels=1");
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0 &&
          entry.rfind("PULSE_", 0) != 0 && entry.rfind("DBUS_", 0) != 0) {
        env.push_back(entry);
      }
    }
    env.push_back("HOME=" + root);
    env.push_back("XDG_RUNTIME_DIR=" + root);
    env.push_back("XDG_CONFIG_HOME=" + root);
    env.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
    pid_ = tb::testing::SpawnQuietly(args, env);
    if (pid_ <= 0) return;
    // Ready once a client can connect (and, with a sink, play).
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
      pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 1};
      int error = 0;
      if (pa_simple* probe = pa_simple_new(address().c_str(), "probe", PA_STREAM_PLAYBACK, nullptr,
                                           "probe", &format, nullptr, nullptr, &error)) {
        pa_simple_free(probe);
        return;
      }
      if (!withSink_ && error == PA_ERR_NOENTITY) return;  // connected, and no device: ready
      std::this_thread::sleep_for(milliseconds(20));
    }
    ADD_FAILURE() << "the test's sound server did not come up: " << Contents(root + "/log");
    Stop();
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    std::filesystem::remove(socket_);
  }

 private:
  bool withSink_;
  QTemporaryDir dir_;
  std::string socket_;
  pid_t pid_ = -1;
};

// Records the null sink's monitor in 5 ms blocks: when the server played sound, and when not.
class Monitor {
 public:
  explicit Monitor(const std::string& server) {
    pa_sample_spec format{PA_SAMPLE_S16NE, kRate, 1};
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<uint32_t>(-1);
    buffer.fragsize = kBlock * sizeof(int16_t);
    int error = 0;
    simple_ = pa_simple_new(server.c_str(), "monitor", PA_STREAM_RECORD, "tb_test.monitor",
                            "monitor", &format, nullptr, &buffer, &error);
    if (simple_ == nullptr) return;
    thread_ = std::thread([this] {
      int16_t block[kBlock];
      while (!stop_) {
        int error = 0;
        if (pa_simple_read(simple_, block, sizeof block, &error) < 0) break;
        int peak = 0;
        for (int16_t s : block) peak = std::max(peak, std::abs(static_cast<int>(s)));
        std::lock_guard<std::mutex> lock(mutex_);
        blocks_.push_back({Clock::now(), peak});
      }
    });
  }
  ~Monitor() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (simple_ != nullptr) pa_simple_free(simple_);
  }
  bool recording() const { return simple_ != nullptr; }
  // The server renders ahead in large blocks until a low latency is asked for; the recording
  // follows the sound closely once its blocks come one by one.
  bool Steady() const {
    return QTest::qWaitFor(
        [&] {
          std::lock_guard<std::mutex> lock(mutex_);
          if (blocks_.size() < 40) return false;
          const auto& last = blocks_.back().at;
          const auto& earlier = blocks_[blocks_.size() - 40].at;
          return Clock::now() - last < milliseconds(30) && last - earlier > milliseconds(150);
        },
        5000);
  }

  // When sound was heard first after `from`, if it was.
  std::optional<Clock::time_point> FirstSoundAfter(Clock::time_point from) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Block& b : blocks_) {
      if (b.at > from && b.peak > kQuiet) return b.at;
    }
    return std::nullopt;
  }
  // When sound was heard last, if ever.
  std::optional<Clock::time_point> LastSound() const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
      if (it->peak > kQuiet) return it->at;
    }
    return std::nullopt;
  }
  // The longest stretch without sound between `from` and `to`.
  Clock::duration LongestSilence(Clock::time_point from, Clock::time_point to) const {
    std::lock_guard<std::mutex> lock(mutex_);
    Clock::time_point last = from;
    Clock::duration longest{};
    for (const Block& b : blocks_) {
      if (b.at < from || b.at > to || b.peak <= kQuiet) continue;
      longest = std::max(longest, b.at - last);
      last = b.at;
    }
    return std::max(longest, to - last);
  }
  // Waits until sound is heard after `from`.
  bool HearsSoundAfter(Clock::time_point from, int ms = 3000) const {
    return QTest::qWaitFor([&] { return FirstSoundAfter(from).has_value(); }, ms);
  }
  // Waits until `ms` of silence have passed; false when the sound goes on past `limitMs`.
  bool FallsSilentFor(int ms, int limitMs = 5000) const {
    return QTest::qWaitFor(
        [&] {
          const auto last = LastSound();
          return !last || Clock::now() - *last > milliseconds(ms);
        },
        limitMs);
  }

 private:
  static constexpr unsigned kRate = 44100;
  static constexpr size_t kBlock = kRate / 200;
  static constexpr int kQuiet = 60;  // the tick peaks near 6,000; silence is 0
  struct Block {
    Clock::time_point at;
    int peak;
  };
  pa_simple* simple_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<Block> blocks_;
};

long long Ms(Clock::duration d) { return std::chrono::duration_cast<milliseconds>(d).count(); }

// Every test of real playback: the test's own server, its address given to libpulse, and the
// recording of what it plays.
class SoundPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.running()) GTEST_SKIP() << "no pulseaudio to run (scripts/setup.sh test)";
    address_.emplace(server_.address());
    monitor_.emplace(server_.address());
    ASSERT_TRUE(monitor_->recording());
    ASSERT_TRUE(monitor_->Steady());
  }
  PulseMediaControl::Status Status(PulseMediaControl& media, const char* alias) const {
    const auto status = media.StatusOf(alias);
    EXPECT_TRUE(status.has_value()) << alias;
    return status.value_or(PulseMediaControl::Status{});
  }
  bool WaitConnected(PulseMediaControl& media, const char* alias) const {
    return QTest::qWaitFor([&] { return Status(media, alias).connected; }, 5000);
  }
  bool WaitEnded(PulseMediaControl& media, const char* alias) const {
    return QTest::qWaitFor([&] { return !Status(media, alias).playing; }, 5000);
  }

  PrivateServer server_;
  std::optional<ServerAddress> address_;
  std::optional<Monitor> monitor_;
};

TEST_F(SoundPlayback, RealSoundsDecodeAndPlayToTheirEnd) {
  PulseMediaControl media;
  QElapsedTimer clock;
  clock.start();
  OpenSounds(media, kSoundFolder);
  const qint64 openedAfter = clock.elapsed();
  ASSERT_TRUE(WaitConnected(media, "WAVdata2"));
  ASSERT_TRUE(WaitConnected(media, "WAVdata3"));
  std::printf("[ info ] open commands returned after %lld ms, both streams ready after %lld ms\n",
              static_cast<long long>(openedAfter), static_cast<long long>(clock.elapsed()));
  // A chime of about a second and a tick far shorter than the gap between two cells' hovers.
  const auto solved = Status(media, "WAVdata2");
  const auto hover = Status(media, "WAVdata3");
  EXPECT_EQ(solved.rate, 44100u);
  EXPECT_GE(solved.frames, 44100 * 7 / 10);
  EXPECT_LE(solved.frames, 44100 * 3 / 2);
  EXPECT_GT(hover.frames, 0);
  EXPECT_LE(hover.frames, 44100 * 15 / 100);

  ASSERT_TRUE(monitor_->FallsSilentFor(100));
  auto start = Clock::now();
  PlaySolvedSound(media);
  EXPECT_TRUE(Status(media, "WAVdata2").playing);
  ASSERT_TRUE(monitor_->HearsSoundAfter(start));
  ASSERT_TRUE(WaitEnded(media, "WAVdata2"));
  ASSERT_TRUE(monitor_->FallsSilentFor(100));
  const auto heard = *monitor_->LastSound() - *monitor_->FirstSoundAfter(start);
  std::printf("[ info ] solved sound: first heard %lld ms after play, heard for %lld ms\n",
              Ms(*monitor_->FirstSoundAfter(start) - start), Ms(heard));
  EXPECT_GE(Ms(heard), 500);  // its quiet tail falls below the threshold
  EXPECT_LE(Ms(heard), 1500);

  start = Clock::now();
  PlayHoverSound(media);
  ASSERT_TRUE(monitor_->HearsSoundAfter(start));
  std::printf("[ info ] hover sound first heard %lld ms after play\n",
              Ms(*monitor_->FirstSoundAfter(start) - start));
  ASSERT_TRUE(WaitEnded(media, "WAVdata3"));
  EXPECT_EQ(Status(media, "WAVdata3").plays, 1);
}

TEST_F(SoundPlayback, PlayingAgainRestartsFromTheBeginning) {
  PulseMediaControl media;
  OpenSounds(media, kSoundFolder);
  // Played before the stream is ready: it starts once it is.
  const auto start = Clock::now();
  PlaySolvedSound(media);
  ASSERT_TRUE(monitor_->HearsSoundAfter(start));
  QTest::qWait(400);
  PlaySolvedSound(media);  // a second correct answer check while it still sounds
  EXPECT_TRUE(Status(media, "WAVdata2").playing);
  ASSERT_TRUE(WaitEnded(media, "WAVdata2"));
  ASSERT_TRUE(monitor_->FallsSilentFor(100));
  // Heard from the first start through a whole second chime.
  const auto heard = *monitor_->LastSound() - *monitor_->FirstSoundAfter(start);
  EXPECT_GE(Ms(heard), 400 + 500) << Ms(heard);
  EXPECT_EQ(Status(media, "WAVdata2").plays, 2);

  const auto again = Clock::now();
  PlaySolvedSound(media);  // and once more after it has ended
  EXPECT_TRUE(monitor_->HearsSoundAfter(again));
  ASSERT_TRUE(WaitEnded(media, "WAVdata2"));

  // Sweeping across five cells: each start cuts off the one before, and the last plays out.
  ASSERT_TRUE(WaitConnected(media, "WAVdata3"));
  const auto sweep = Clock::now();
  for (int cell = 0; cell < 5; ++cell) {
    PlayHoverSound(media);
    EXPECT_TRUE(Status(media, "WAVdata3").playing);
    QTest::qWait(20);
  }
  ASSERT_TRUE(WaitEnded(media, "WAVdata3"));
  EXPECT_TRUE(monitor_->FirstSoundAfter(sweep).has_value());
  EXPECT_EQ(Status(media, "WAVdata3").plays, 5);
}

TEST_F(SoundPlayback, HoverPlayedAgainAndAgainIsHeardEachTimeAndStopSilencesIt) {
  PulseMediaControl media;
  OpenSounds(media, kSoundFolder);
  ASSERT_TRUE(WaitConnected(media, "WAVdata3"));
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(monitor_->FallsSilentFor(30));
    const auto start = Clock::now();
    PlayHoverSound(media);
    EXPECT_TRUE(monitor_->HearsSoundAfter(start, 1000));
    if (i % 2 == 1) {  // half of them cut off at once
      StopSounds(media);
      EXPECT_FALSE(Status(media, "WAVdata3").playing);
    }
    ASSERT_TRUE(WaitEnded(media, "WAVdata3"));
  }
}

TEST_F(SoundPlayback, StopSoundsSilencesAPlayingSound) {
  PulseMediaControl media;
  OpenSounds(media, kSoundFolder);
  ASSERT_TRUE(WaitConnected(media, "WAVdata2"));
  const auto start = Clock::now();
  PlaySolvedSound(media);
  ASSERT_TRUE(monitor_->HearsSoundAfter(start));
  QTest::qWait(100);
  const auto stopped = Clock::now();
  StopSounds(media);
  EXPECT_FALSE(Status(media, "WAVdata2").playing);
  ASSERT_TRUE(monitor_->FallsSilentFor(150));
  // Cut off well before the rest of the chime: what was already on its way, no more.
  EXPECT_LT(Ms(*monitor_->LastSound() - stopped), 200);
  QTest::qWait(1000);  // longer than the rest of the chime
  EXPECT_FALSE(monitor_->FirstSoundAfter(stopped + milliseconds(300)).has_value());
}

// The samples come from the window's thread; a step that holds it for a while must not leave
// the server without them.
TEST_F(SoundPlayback, ASoundPlaysOnWhileTheWindowsThreadIsHeld) {
  PulseMediaControl media;
  OpenSounds(media, kSoundFolder);
  ASSERT_TRUE(WaitConnected(media, "WAVdata2"));
  const auto start = Clock::now();
  PlaySolvedSound(media);
  ASSERT_TRUE(monitor_->HearsSoundAfter(start));
  const auto held = Clock::now();
  std::this_thread::sleep_for(milliseconds(500));  // no event runs meanwhile
  ASSERT_TRUE(WaitEnded(media, "WAVdata2"));
  EXPECT_LT(Ms(monitor_->LongestSilence(held, held + milliseconds(450))), 50);
}

TEST_F(SoundPlayback, CloseSoundsEndsBothAliasesAndTheyCanBeOpenedAgain) {
  PulseMediaControl media;
  OpenSounds(media, kSoundFolder);
  ASSERT_TRUE(WaitConnected(media, "WAVdata2"));
  PlaySolvedSound(media);
  CloseSounds(media);
  EXPECT_FALSE(media.StatusOf("WAVdata2").has_value());
  EXPECT_FALSE(media.StatusOf("WAVdata3").has_value());
  QTest::qWait(200);  // what was on its way when the stream went
  ASSERT_TRUE(monitor_->FallsSilentFor(150));
  const auto closed = Clock::now();
  PlaySolvedSound(media);  // ignored: the alias is gone
  PlayHoverSound(media);
  QTest::qWait(300);
  EXPECT_FALSE(monitor_->FirstSoundAfter(closed).has_value());

  OpenSounds(media, kSoundFolder);
  ASSERT_TRUE(WaitConnected(media, "WAVdata2"));
  const auto reopened = Clock::now();
  PlaySolvedSound(media);
  EXPECT_TRUE(monitor_->HearsSoundAfter(reopened));
}

// The server killed while a sound plays, then started again: no crash, silence meanwhile, and
// a play after it is back is heard.
TEST_F(SoundPlayback, AServerThatGoesAwayAndComesBackIsFoundAgain) {
  PulseMediaControl media;
  OpenSounds(media, kSoundFolder);
  ASSERT_TRUE(WaitConnected(media, "WAVdata2"));
  PlaySolvedSound(media);
  QTest::qWait(100);
  monitor_.reset();
  server_.Stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Status(media, "WAVdata2").connected; }, 5000));
  for (int i = 0; i < 5; ++i) {
    PlaySolvedSound(media);
    PlayHoverSound(media);
    StopSounds(media);
  }
  EXPECT_FALSE(Status(media, "WAVdata2").connected);

  server_.Start();
  ASSERT_TRUE(server_.running());
  monitor_.emplace(server_.address());
  ASSERT_TRUE(monitor_->recording());
  ASSERT_TRUE(monitor_->Steady());
  QTest::qWait(1100);  // past the pause between two tries
  const auto start = Clock::now();
  PlayHoverSound(media);
  EXPECT_TRUE(monitor_->HearsSoundAfter(start));
  EXPECT_TRUE(WaitConnected(media, "WAVdata2"));
}

TEST_F(SoundPlayback, UnknownCommandsAndAliasesAreIgnored) {
  PulseMediaControl media;
  OpenSounds(media, kSoundFolder);
  const auto before = Status(media, "WAVdata2");
  for (const char* command : {"", "   ", "bogus WAVdata2", "play nosuch from 0", "stop nosuch",
                              "close nosuch", "play WAVdata2 from soon", "open \"/nowhere/x.mp3\"",
                              "open \"/nowhere/x.mp3\" alias all"}) {
    media.SendCommand(command);
  }
  // An alias in use keeps its file.
  media.SendCommand("open \"" + kSoundFolder + "sound2.mp3\" alias WAVdata2");
  EXPECT_EQ(Status(media, "WAVdata2").frames, before.frames);
  EXPECT_FALSE(media.StatusOf("all").has_value());
  EXPECT_FALSE(Status(media, "WAVdata2").playing);

  // Aliases are matched regardless of case.
  ASSERT_TRUE(WaitConnected(media, "wavdata2"));
  media.SendCommand("PLAY wavdata2 FROM 0");
  EXPECT_TRUE(Status(media, "WAVdata2").playing);
  media.SendCommand("stop all");
  EXPECT_FALSE(Status(media, "WAVdata2").playing);
  // From a point past the end: nothing to hear, and the play is over at once.
  media.SendCommand("play WAVdata2 from 60000");
  EXPECT_TRUE(WaitEnded(media, "WAVdata2"));
  media.SendCommand("close all");
  EXPECT_FALSE(media.StatusOf("WAVdata2").has_value());
  EXPECT_FALSE(media.StatusOf("WAVdata3").has_value());
}

// Folder names that a command string could break on: blanks, Japanese, quotes, the word alias,
// bytes that are not UTF-8.
TEST(SoundFiles, AnyFolderNameReachesTheFiles) {
  TempFolder top;
  ASSERT_FALSE(top.path.empty());
  for (const std::string name :
       {"テッセラ 効果音 フォルダ", "a\"b", "x\" alias WAVdata3 \"y", "\"\"", "\xFF\xFE\"\x82"}) {
    SCOPED_TRACE(name);
    const std::string folder = top.path + "/" + name + "/";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    CopyFileBytes(kSoundFolder + "sound1.mp3", folder + "sound1.mp3");
    CopyFileBytes(kSoundFolder + "sound2.mp3", folder + "sound2.mp3");
    PulseMediaControl media;
    OpenSounds(media, folder);
    const auto solved = media.StatusOf("WAVdata2");
    const auto hover = media.StatusOf("WAVdata3");
    ASSERT_TRUE(solved && hover);
    EXPECT_TRUE(solved->decoded);
    EXPECT_GE(solved->frames, 44100 * 7 / 10);  // the chime, not the tick
    EXPECT_TRUE(hover->decoded);
    EXPECT_LE(hover->frames, 44100 * 15 / 100);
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
        std::this_thread::sleep_for(milliseconds(20));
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

struct BrokenFileCase {
  const char* name;
  std::optional<std::string> content;  // nothing: no file at all
  const char* kind = "file";           // or "named pipe", "folder", "link to /dev/zero"
};

// A missing, broken or non-regular solved sound: silent, never opened when it is not a regular
// file, every command returns at once, and the hover sound beside it still plays. Run with the
// test's server where there is one, else with none.
TEST(SoundFiles, BrokenOrOddFilesGiveSilenceAndTheOtherSoundStillPlays) {
  PrivateServer server;
  std::optional<ServerAddress> address;
  if (server.running()) address.emplace(server.address());
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
  const std::string chime = Contents(kSoundFolder + "sound1.mp3");
  const BrokenFileCase cases[] = {
      {"missing", std::nullopt},
      {"empty", std::string()},
      {"garbage", garbage},
      {"text", std::string("ID3 this is not an mp3 at all\n")},
      {"only the tag of a real file", chime.substr(0, 10)},
      {"named pipe", std::nullopt, "named pipe"},
      {"folder", std::nullopt, "folder"},
      {"link to /dev/zero", std::nullopt, "link to /dev/zero"},
  };
  for (const BrokenFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string folder = temp.path().toStdString() + "/";
    const std::string solvedPath = folder + "sound1.mp3";
    const std::string kind = c.kind;
    std::optional<PipeWatch> watch;
    if (kind == "named pipe") {
      ASSERT_EQ(mkfifo(solvedPath.c_str(), 0600), 0);
      watch.emplace(solvedPath);
    } else if (kind == "folder") {
      ASSERT_EQ(mkdir(solvedPath.c_str(), 0700), 0);
    } else if (kind == "link to /dev/zero") {
      ASSERT_EQ(symlink("/dev/zero", solvedPath.c_str()), 0);
    } else if (c.content) {
      WriteBytes(solvedPath, *c.content);
    }
    CopyFileBytes(kSoundFolder + "sound2.mp3", folder + "sound2.mp3");

    PulseMediaControl media;
    QElapsedTimer clock;
    clock.start();
    OpenSounds(media, folder);
    for (int i = 0; i < 5; ++i) {
      PlaySolvedSound(media);
      StopSounds(media);
    }
    PlaySolvedSound(media);
    EXPECT_LT(clock.elapsed(), 500);
    const auto solved = media.StatusOf("WAVdata2");
    ASSERT_TRUE(solved.has_value());
    EXPECT_FALSE(solved->decoded);
    EXPECT_FALSE(solved->playing);
    EXPECT_EQ(solved->plays, 0);
    EXPECT_TRUE(media.StatusOf("WAVdata3")->decoded);
    if (server.running()) {
      PlayHoverSound(media);
      EXPECT_TRUE(QTest::qWaitFor([&] { return media.StatusOf("WAVdata3")->plays == 1; }, 5000));
    }
    clock.restart();
    CloseSounds(media);
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_FALSE(media.StatusOf("WAVdata2").has_value());
    if (watch) {
      EXPECT_FALSE(watch->opened());
    }
  }
}

// Every play and stop, twenty times over, with the events between them run.
void PlayEverythingAgainAndAgain(MediaControl& media) {
  for (int i = 0; i < 20; ++i) {
    PlayHoverSound(media);
    PlaySolvedSound(media);
    StopSounds(media);
    QCoreApplication::processEvents();
  }
}

// No sound server at all (and none started for the program): every command returns at once, in
// silence, the files are still decoded and nothing is left running.
TEST(SoundFiles, NoSoundServerIsSilence) {
  QTemporaryDir nowhere;
  ASSERT_TRUE(nowhere.isValid());
  ServerAddress address("unix:" + nowhere.path().toStdString() + "/no-server-here");
  PulseMediaControl media;
  QElapsedTimer clock;
  clock.start();
  OpenSounds(media, kSoundFolder);
  PlayEverythingAgainAndAgain(media);
  QTest::qWait(200);
  PlayHoverSound(media);
  EXPECT_LT(clock.elapsed(), 1000);
  const auto hover = media.StatusOf("WAVdata3");
  ASSERT_TRUE(hover.has_value());
  EXPECT_TRUE(hover->decoded);
  EXPECT_FALSE(hover->connected);
  EXPECT_EQ(hover->plays, 0);
  CloseSounds(media);
}

// A sound server without any device to play on: the streams are refused, every command
// returns at once in silence, and a later play tries again without harm.
TEST(SoundFiles, AServerWithNoDeviceIsSilence) {
  PrivateServer server(false);
  if (!server.running()) GTEST_SKIP() << "no pulseaudio to run (scripts/setup.sh test)";
  ServerAddress address(server.address());
  PulseMediaControl media;
  OpenSounds(media, kSoundFolder);
  QTest::qWait(300);  // time for the streams to be refused
  QElapsedTimer clock;
  clock.start();
  PlayEverythingAgainAndAgain(media);
  EXPECT_LT(clock.elapsed(), 1000);
  QTest::qWait(200);
  for (const char* alias : {"WAVdata2", "WAVdata3"}) {
    const auto status = media.StatusOf(alias);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->decoded) << alias;
    EXPECT_FALSE(status->connected) << alias;
    EXPECT_FALSE(status->playing) << alias;
    EXPECT_EQ(status->plays, 0) << alias;
  }
  CloseSounds(media);
}

TEST(DecodeMp3, TheBuiltSoundsAndTheirLimits) {
  const std::string chime = Contents(kSoundFolder + "sound1.mp3");
  const std::string tick = Contents(kSoundFolder + "sound2.mp3");
  const auto solved = DecodeMp3(chime, 60);
  ASSERT_TRUE(solved.has_value());
  EXPECT_EQ(solved->rate, 44100u);
  EXPECT_EQ(solved->channels, 1u);
  EXPECT_NEAR(static_cast<double>(solved->frames()), 44100.0, 44100 * 0.1);
  const auto hover = DecodeMp3(tick, 60);
  ASSERT_TRUE(hover.has_value());
  EXPECT_LE(hover->frames(), 44100u * 15 / 100);
  // Frames that carry sound, not silence.
  EXPECT_GT(*std::max_element(hover->samples.begin(), hover->samples.end()), 1000);

  // Three chimes in a row, about three seconds: only the first two are kept.
  const auto three = DecodeMp3(chime + chime + chime, 2);
  ASSERT_TRUE(three.has_value());
  EXPECT_EQ(three->frames(), 2u * 44100);
  // A file cut off in the middle gives what it holds.
  const auto half = DecodeMp3(chime.substr(0, chime.size() / 2), 60);
  ASSERT_TRUE(half.has_value());
  EXPECT_LT(half->frames(), solved->frames());
  EXPECT_GT(half->frames(), solved->frames() / 4);
}

TEST(ReadSoundFile, ReadsARegularFileUpToTheLimit) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const std::string path = temp.path().toStdString() + "/a.mp3";
  WriteBytes(path, std::string(1000, 'x'));
  EXPECT_EQ(ReadSoundFile(path, 1000), std::string(1000, 'x'));
  EXPECT_FALSE(ReadSoundFile(path, 999).has_value());
  EXPECT_FALSE(ReadSoundFile(path + ".missing", 1000).has_value());
  EXPECT_FALSE(ReadSoundFile(temp.path().toStdString(), 1000).has_value());  // a folder
}

}  // namespace
}  // namespace tb
