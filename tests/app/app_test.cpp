// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the real program: scripted answers, a second copy, SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/instance_guard.h"
#include "tests/platform/loopback.h"
#include "tests/support/spawn.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Process {
  pid_t pid = -1;
  std::string errPath;
  std::string Stderr() const { return Contents(errPath); }
};

// Under AddressSanitizer, stacks unwound in full: the fast unwinder stops inside third-party
// libraries (GStreamer's PulseAudio client, Qt's Wayland client) before the frame that the leak
// suppressions name. Nothing otherwise.
std::vector<std::string> FullStacks() {
  const char* options = std::getenv("ASAN_OPTIONS");
  if (options == nullptr) return {};
  return {std::string("ASAN_OPTIONS=") + options + ":fast_unwind_on_malloc=0"};
}

// Starts the program on `folder`; answers: the scripted answers, or nullopt for real boxes. It
// reports on standard error when its window shows and when a box comes up. `environment`:
// "NAME=value" sets a variable, "-NAME" removes it.
Process Start(const std::string& folder, const std::optional<std::string>& answers,
              const std::string& errName, const std::vector<std::string>& environment = {}) {
  Process run;
  run.errPath = folder + "/" + errName;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, run.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env;
  const auto overridden = [&](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    if (name == "TESSERA_BOARD_ANSWERS=") return true;
    for (const std::string& change : environment) {
      if (change == "-" + name.substr(0, name.size() - 1) ||
          change.substr(0, change.find('=') + 1) == name) {
        return true;
      }
    }
    return false;
  };
  for (char** e = environ; *e != nullptr; ++e) {
    if (!overridden(*e)) env.emplace_back(*e);
  }
  if (answers) env.push_back("TESSERA_BOARD_ANSWERS=" + *answers);
  env.push_back("TESSERA_BOARD_REPORT_SHOWN=1");
  if (!overridden("QT_QPA_PLATFORM=")) env.push_back("QT_QPA_PLATFORM=offscreen");
  for (const std::string& change : environment) {
    if (change.rfind('-', 0) != 0) env.push_back(change);
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = TB_PROGRAM, option = "--folder", dir = folder;
  char* argv[] = {program.data(), option.data(), dir.data(), nullptr};
  EXPECT_EQ(posix_spawn(&run.pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// Exit status, or -1 when it did not end within the time.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A copy that hangs is not left behind.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Waits until the program has written `line` on standard error; false after ten seconds.
bool WaitForStderr(const Process& run, const std::string& line) {
  for (int k = 0; k < 500; ++k) {
    if (run.Stderr().find(line) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct TempFolder {
  TempFolder() {
    char name[] = "/tmp/tb_app_XXXXXX";
    path = mkdtemp(name);
    std::ofstream(path + "/tessera_board.dat", std::ios::binary) << std::string(81, '0') << "\r\n"
                                                                 << std::string(81, 'f');
  }
  ~TempFolder() { fs::remove_all(path); }
  std::string path;
};

bool WaitForLock(const std::string& folder) {
  const std::string lock = tb::InstanceGuard::LockPath(folder + "/");
  for (int k = 0; k < 250; ++k) {
    if (fs::exists(lock)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Settings far from the defaults, so that a file written from unread settings shows.
constexpr const char* kSeededSettings = "1#0#1#1#1#1#5#1#9#8#7#6#5#4#3#2#1#1#1@";

TEST(Program, SigtermEndsItAsAtShutdownWritingTheSettings) {
  TempFolder folder;
  std::ofstream(folder.path + "/AppData.dat", std::ios::binary)
      << "0#0#1#1#1#1#5#1#9#8#7#6#5#4#3#2#1#0#1@";
  Process run = Start(folder.path, "no", "first.err");
  ASSERT_TRUE(WaitForStderr(run, "tessera_board: shown")) << run.Stderr();
  // Written between the start-up's read and the shutdown: the shutdown writes it again.
  std::ofstream(folder.path + "/AppData.dat", std::ios::binary) << "stale";
  kill(run.pid, SIGTERM);
  EXPECT_EQ(WaitFor(run.pid, std::chrono::seconds(10)), 0);
  // No question at a shutdown, and the settings file holds what was read.
  EXPECT_EQ(run.Stderr().find("終了しますか"), std::string::npos) << run.Stderr();
  EXPECT_EQ(Contents(folder.path + "/AppData.dat"), "0#0#1#1#1#1#5#1#9#8#7#6#5#4#3#2#1#0#1@");
}

TEST(Program, SigtermDuringTheNoticeFetchLeavesTheSettingsAlone) {
  TempFolder folder;
  std::ofstream(folder.path + "/AppData.dat", std::ios::binary) << kSeededSettings;
  // A server that takes the request and never answers.
  int port = 0;
  const int listener = tb::testing::ListenOnLoopback("127.0.0.1", port);
  ASSERT_GE(listener, 0);
  std::ofstream(folder.path + "/NoticeServer.txt") << "127.0.0.1:" << port;
  Process run = Start(folder.path, "", "run.err");
  // Waits until the request is in, giving up after ten seconds.
  const std::atomic<bool> never{false};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string head;
  int peer = -1;
  if (tb::testing::WaitReadable(listener, never, until)) {
    peer = accept(listener, nullptr, nullptr);
    tb::testing::ReadRequestHead(peer, never, head, until);
  }
  EXPECT_NE(head.find("GET /tessera_board/"), std::string::npos) << head;
  kill(run.pid, SIGTERM);
  EXPECT_EQ(WaitFor(run.pid, std::chrono::seconds(10)), 0);
  if (peer >= 0) close(peer);
  close(listener);
  EXPECT_EQ(Contents(folder.path + "/AppData.dat"), kSeededSettings);
  EXPECT_EQ(Contents(folder.path + "/tessera_board.dat"),
            std::string(81, '0') + "\r\n" + std::string(81, 'f'));
}

TEST(Program, ASecondCopyIsRefusedAndLeavesTheSettingsAlone) {
  TempFolder folder;
  Process first = Start(folder.path, "", "first.err");
  ASSERT_TRUE(WaitForStderr(first, "tessera_board: shown")) << first.Stderr();
  Process second = Start(folder.path, "", "second.err");
  EXPECT_EQ(WaitFor(second.pid, std::chrono::seconds(10)), 0);
  EXPECT_NE(
      second.Stderr().find("tessera_board: warning: tessera_boardはすでに起動しています。 -> ok"),
      std::string::npos)
      << second.Stderr();
  EXPECT_FALSE(fs::exists(folder.path + "/AppData.dat"));
  kill(first.pid, SIGTERM);
  EXPECT_EQ(WaitFor(first.pid, std::chrono::seconds(10)), 0);
}

// Copies on one folder, each with its own runtime folder or none: the later copy is refused
// whatever the mix, and the earlier one's files stay its own.
TEST(Program, ASecondCopyOnTheFolderIsRefusedWhateverItsRuntimeFolder) {
  TempFolder places;
  for (const char* name : {"run", "other", "open", "theirs"}) {
    ASSERT_TRUE(fs::create_directory(places.path + "/" + name));
  }
  fs::permissions(places.path + "/run", fs::perms::owner_all);
  fs::permissions(places.path + "/other", fs::perms::owner_all);
  fs::permissions(places.path + "/open", fs::perms::all);
  if (geteuid() == 0) {
    ASSERT_EQ(chown((places.path + "/theirs").c_str(), 65534, 65534), 0);
  }
  const struct {
    const char* name;
    std::string setting;
  } runtimes[] = {
      {"set", "XDG_RUNTIME_DIR=" + places.path + "/run"},
      {"unset", "-XDG_RUNTIME_DIR"},
      {"other", "XDG_RUNTIME_DIR=" + places.path + "/other"},
      {"relative", "XDG_RUNTIME_DIR=run"},
      {"hostile", "XDG_RUNTIME_DIR=" + places.path + (geteuid() == 0 ? "/theirs" : "/open")},
  };
  for (const auto& first : runtimes) {
    TempFolder folder;
    std::vector<std::string> env = FullStacks();
    env.push_back(first.setting);
    Process running = Start(folder.path, "", "first.err", env);
    ASSERT_TRUE(WaitForStderr(running, "tessera_board: shown")) << first.name << running.Stderr();
    for (const auto& second : runtimes) {
      SCOPED_TRACE(std::string(first.name) + " then " + second.name);
      env.back() = second.setting;
      Process refused = Start(folder.path, "", "second.err", env);
      EXPECT_EQ(WaitFor(refused.pid, std::chrono::seconds(10)), 0);
      EXPECT_NE(refused.Stderr().find("tessera_boardはすでに起動しています。 -> ok"),
                std::string::npos)
          << refused.Stderr();
      EXPECT_FALSE(fs::exists(folder.path + "/AppData.dat"));
    }
    kill(running.pid, SIGTERM);
    EXPECT_EQ(WaitFor(running.pid, std::chrono::seconds(10)), 0);
    EXPECT_TRUE(fs::exists(folder.path + "/AppData.dat"));
    EXPECT_FALSE(fs::exists(folder.path + "/" + tb::kFolderLockName));
  }
}

// Nobody may be at the screen at a shutdown: the board that could not be saved is told on
// standard error, one line naming the file and why.
TEST(Program, AShutdownThatCannotSaveTheBoardSaysWhichFileAndWhy) {
  TempFolder folder;
  fs::remove(folder.path + "/tessera_board.dat");
  fs::create_directory(folder.path + "/tessera_board.dat");
  Process run = Start(folder.path, "ok,no", "run.err");
  ASSERT_TRUE(WaitForStderr(run, "tessera_board: shown")) << run.Stderr();
  kill(run.pid, SIGTERM);
  EXPECT_EQ(WaitFor(run.pid, std::chrono::seconds(10)), 0);
  const std::string line = "tessera_board: the board could not be saved to " + folder.path +
                           "/tessera_board.dat: Is a directory\n";
  const std::string said = run.Stderr();
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find("could not be saved", said.find(line) + line.size()), std::string::npos);
}

// Termination signals in a flood, from the moment the copy holds its lock or once its window
// shows, until it has gone: it ends as one shutdown does, status 0, with its lock released and its
// files written.
TEST(Program, AFloodOfSigtermsEndsItAsOneShutdownAndReleasesTheLock) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "once shown" : "from the lock on");
    TempFolder folder;
    Process run = Start(folder.path, "", "run.err");
    if (shown) {
      ASSERT_TRUE(WaitForStderr(run, "tessera_board: shown")) << run.Stderr();
    } else {
      ASSERT_TRUE(WaitForLock(folder.path));
    }
    int sent = 0, status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(run.pid, &status, WNOHANG)) == 0 && sent < 200000) {
      kill(run.pid, SIGTERM);
      ++sent;
    }
    if (ended == 0) ended = waitpid(run.pid, &status, 0);
    ASSERT_EQ(ended, run.pid);
    EXPECT_GE(sent, 2000);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_FALSE(fs::exists(folder.path + "/" + tb::kFolderLockName));
    if (shown) {
      EXPECT_TRUE(fs::exists(folder.path + "/AppData.dat"));
    }
  }
}

TEST(Program, CloseQuestionIsAnsweredFromTheList) {
  TempFolder folder;
  // A missing quick save: the read error, then "終了しますか？" answered yes ends the program.
  fs::remove(folder.path + "/tessera_board.dat");
  Process run = Start(folder.path, "ok,yes", "run.err");
  EXPECT_EQ(WaitFor(run.pid, std::chrono::seconds(10)), 0);
  const std::string err = run.Stderr();
  EXPECT_NE(err.find("tessera_board: exclamation: ファイルを読み込みエラーです -> ok"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("tessera_board: question: 終了しますか？ -> yes"), std::string::npos) << err;
}

// A shutdown while a start-up box waits for its OK ends the program at once, with the file rules
// of a shutdown at that point: settings written only once they were read, the quick save never.
TEST(Program, ASignalWhileAStartUpBoxIsUpClosesTheBoxAndEndsTheProgram) {
  // A settings file the program would write back without its second line.
  const std::string settings = std::string(kSeededSettings) + "\r\nsecond line";
  struct Case {
    const char* name;
    const char* box;
    int signal;
    bool settingsWritten;
  };
  const Case cases[] = {
      {"second copy", "tessera_boardはすでに起動しています。", SIGTERM, false},
      {"notice server unreachable", "サーバーにアクセス出来ませんでした。", SIGHUP, false},
      {"quick save missing", "ファイルを読み込みエラーです", SIGTERM, true},
      {"quick save missing, Ctrl+C", "ファイルを読み込みエラーです", SIGINT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    std::ofstream(folder.path + "/AppData.dat", std::ios::binary) << settings;
    Process first;
    if (std::string(c.name) == "second copy") {
      first = Start(folder.path, "", "first.err");
      ASSERT_TRUE(WaitForStderr(first, "tessera_board: shown")) << first.Stderr();
    } else if (std::string(c.name) == "notice server unreachable") {
      std::ofstream(folder.path + "/NoticeServer.txt") << "127.0.0.1:1";
    } else {
      fs::remove(folder.path + "/tessera_board.dat");
    }
    Process run = Start(folder.path, std::nullopt, "run.err");
    ASSERT_TRUE(WaitForStderr(run, "tessera_board: box: ")) << run.Stderr();
    EXPECT_NE(run.Stderr().find(c.box), std::string::npos) << run.Stderr();
    kill(run.pid, c.signal);
    EXPECT_EQ(WaitFor(run.pid, std::chrono::seconds(10)), 0) << run.Stderr();
    EXPECT_EQ(Contents(folder.path + "/AppData.dat") == settings, !c.settingsWritten);
    if (std::string(c.name).rfind("quick save missing", 0) == 0) {
      EXPECT_FALSE(fs::exists(folder.path + "/tessera_board.dat"));
    }
    EXPECT_EQ(run.Stderr().find("tessera_board: shown"), std::string::npos) << run.Stderr();
    if (first.pid > 0) {
      kill(first.pid, SIGTERM);
      EXPECT_EQ(WaitFor(first.pid, std::chrono::seconds(10)), 0);
    }
  }
}

// Named pipes as both sound files: nothing ever writes to them, so whoever opens one for reading
// waits for good. Start-up finishes in silence and a SIGTERM still ends the program.
TEST(Program, NamedPipesAsTheSoundFilesLeaveStartUpToFinish) {
  TempFolder folder;
  for (const char* name : {"sound1.mp3", "sound2.mp3"}) {
    ASSERT_EQ(mkfifo((folder.path + "/" + name).c_str(), 0600), 0) << name;
  }
  Process run = Start(folder.path, "", "run.err");
  const bool shown = WaitForStderr(run, "tessera_board: shown");
  kill(run.pid, SIGTERM);
  EXPECT_TRUE(shown) << run.Stderr();
  // A copy stuck in open() ignores the signal too; WaitFor kills it and says -1.
  EXPECT_EQ(WaitFor(run.pid, std::chrono::seconds(10)), 0) << run.Stderr();
  EXPECT_TRUE(fs::exists(folder.path + "/AppData.dat"));
}

// Whatever the machine lacks for sound, the program starts, runs silent and ends as asked: no
// sound server (as every test here runs), media settings that once made the old player crash,
// broken or missing sound files.
TEST(Program, NoSoundServerAndBrokenSoundFilesLeaveItSilentAndWorking) {
  struct Case {
    const char* name;
    const char* solved;  // contents of sound1.mp3; nullptr: no file
    const char* hover;
  };
  const std::string real1 = Contents(std::string(TB_SOUND_FOLDER) + "sound1.mp3");
  const std::string real2 = Contents(std::string(TB_SOUND_FOLDER) + "sound2.mp3");
  ASSERT_FALSE(real1.empty());
  const Case cases[] = {
      {"the real sounds", real1.c_str(), real2.c_str()},
      {"no sound files", nullptr, nullptr},
      {"empty and broken files", "", "ID3 not an mp3 at all"},
  };
  // No plugin at all and no media backend: what once crashed or aborted the program.
  // NOLINTBEGIN(concurrency-mt-unsafe): the tests run on one thread
  setenv("GST_PLUGIN_SYSTEM_PATH_1_0", "", 1);
  setenv("GST_PLUGIN_PATH_1_0", "", 1);
  setenv("QT_MEDIA_BACKEND", "none", 1);
  // NOLINTEND(concurrency-mt-unsafe)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    if (c.solved != nullptr) std::ofstream(folder.path + "/sound1.mp3") << c.solved;
    if (c.hover != nullptr) std::ofstream(folder.path + "/sound2.mp3") << c.hover;
    Process run = Start(folder.path, "", "run.err");
    const bool shown = WaitForStderr(run, "tessera_board: shown");
    // Time for the sounds to be opened after the first frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(run.pid, SIGTERM);
    EXPECT_TRUE(shown) << run.Stderr();
    EXPECT_EQ(WaitFor(run.pid, std::chrono::seconds(10)), 0) << run.Stderr();
    EXPECT_TRUE(fs::exists(folder.path + "/AppData.dat"));
  }
  // NOLINTBEGIN(concurrency-mt-unsafe): the tests run on one thread
  unsetenv("GST_PLUGIN_SYSTEM_PATH_1_0");
  unsetenv("GST_PLUGIN_PATH_1_0");
  unsetenv("QT_MEDIA_BACKEND");
  // NOLINTEND(concurrency-mt-unsafe)
}

TEST(Program, ABadCommandLineEndsWithStatus2AndQtsOwnOptionsAreLeftToQt) {
  struct Case {
    const char* arguments;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"--bogus", 2, "Unknown option 'bogus'."},
      {"--folder", 2, "Missing value after '--folder'."},
      {"stray", 2, "Unexpected argument 'stray'."},
      {"-platform offscreen --version", 0, "tessera_board "},
      {"--platform offscreen -style=fusion --help", 0, "--notice-server"},
      {"--folder ''", 2, "The folder given with --folder is empty."},
      {"--folder=", 2, "The folder given with --folder is empty."},
      {"--folder @/missing", 2, "There is no folder '@/missing'."},
      {"--folder @/tessera_board.dat", 2, "'@/tessera_board.dat' is not a folder."},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string out = folder.path + "/out.txt";
    // "@" stands for the test's folder.
    std::string arguments = c.arguments, said = c.said;
    for (std::string* text : {&arguments, &said}) {
      for (size_t at; (at = text->find('@')) != std::string::npos;) {
        text->replace(at, 1, folder.path);
      }
    }
    const std::string command =
        std::string(TB_PROGRAM) + " " + arguments + " > " + out + " 2>&1 < /dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_NE(Contents(out).find(said), std::string::npos) << Contents(out);
  }
  EXPECT_FALSE(fs::exists(folder.path + "/missing"));
}

// No display, or a window system that is not there: one line saying what is wrong, status 1 (2
// when -platform named it), no abort and no core file, nothing written.
TEST(Program, NoDisplayOrNoSuchWindowSystemIsOneLineAndStatus1Or2) {
  struct Case {
    const char* name;
    const char* environment;  // for env(1)
    const char* arguments;
    int status;
    const char* line;  // how the line begins
  };
  const char* const none = "-u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE";
  const Case cases[] = {
      {"a display that is not there", none, "-display :999", 1,
       "tessera_board: the window system \"xcb\" cannot be used: could not connect to display "
       ":999\n"},
      {"no display at all", none, "", 1, "tessera_board: the window system \"xcb\" cannot be used"},
      {"-platform of no platform", none, "-platform nosuchplatform", 2,
       "tessera_board: there is no window system \"nosuchplatform\" (there are: "},
      {"QT_QPA_PLATFORM of no platform", "QT_QPA_PLATFORM=nosuchplatform", "", 1,
       "tessera_board: there is no window system \"nosuchplatform\" (there are: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string err = folder.path + "/err.txt";
    const std::string command = std::string("ulimit -c 0; env ") + c.environment + " " +
                                TB_PROGRAM + " " + c.arguments + " --folder " + folder.path +
                                " 2> " + err + " > /dev/null < /dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    const std::string said = Contents(err);
    EXPECT_EQ(said.rfind(c.line, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path)) ++entries;
    EXPECT_EQ(entries, 2);  // the quick save and err.txt
  }
}

// A folder whose name is not UTF-8 is the folder the files go to, byte for byte.
TEST(Program, AFolderNameThatIsNotUtf8IsUsedAsItIs) {
  TempFolder parent;
  const std::string odd = parent.path + "/\xff\xfe-\x82\xa0";
  ASSERT_TRUE(fs::create_directory(odd));
  std::ofstream(odd + "/tessera_board.dat", std::ios::binary) << std::string(81, '0') << "\r\n"
                                                              << std::string(81, 'f');
  Process run = Start(odd, "", "run.err");
  ASSERT_TRUE(WaitForStderr(run, "tessera_board: shown")) << run.Stderr();
  kill(run.pid, SIGTERM);
  EXPECT_EQ(WaitFor(run.pid, std::chrono::seconds(10)), 0);
  EXPECT_TRUE(fs::exists(odd + "/AppData.dat"));
  // Nothing went to a folder of a converted name.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(parent.path)) ++entries;
  EXPECT_EQ(entries, 2);  // the odd folder and the quick save of the TempFolder itself
}

TEST(Program, HelpListsTheOptions) {
  TempFolder folder;
  const std::string out = folder.path + "/help.txt";
  const std::string command = std::string(TB_PROGRAM) + " --help > " + out + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  // Started by its full path, it still names itself.
  EXPECT_EQ(text.rfind("Usage: tessera_board [options]\n", 0), 0u) << text;
  EXPECT_NE(text.find("--folder"), std::string::npos);
  EXPECT_NE(text.find("--notice-server"), std::string::npos);
}

}  // namespace

namespace {

TEST(Program, ANoticeServerSettingOfNoFormIsSkippedWithOneLineSayingWhy) {
  TempFolder folder;
  std::ofstream(folder.path + "/NoticeServer.txt") << "not a host!";
  Process run = Start(folder.path, "ok", "run.err");
  ASSERT_TRUE(WaitForStderr(run, "tessera_board: shown")) << run.Stderr();
  kill(run.pid, SIGTERM);
  EXPECT_EQ(WaitFor(run.pid, std::chrono::seconds(10)), 0);
  const std::string said = run.Stderr();
  const std::string line = "tessera_board: " + folder.path +
                           "/NoticeServer.txt: 'not a host!' is neither HOST[:PORT] nor an "
                           "http:// or https:// address; no notice is fetched.\n";
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find("NoticeServer.txt", said.find(line) + line.size()), std::string::npos)
      << "one line only";
  // No splash, no notice box: the step was skipped.
  EXPECT_EQ(said.find("サーバー"), std::string::npos) << said;
}

TEST(Program, ANoticeServerThatCannotBeReachedIsToldAndStartUpGoesOn) {
  TempFolder folder;
  // Port 1 on loopback: nothing listens there.
  std::ofstream(folder.path + "/NoticeServer.txt") << "127.0.0.1:1";
  Process run = Start(folder.path, "ok", "run.err");
  ASSERT_TRUE(WaitForLock(folder.path));
  for (int k = 0; k < 250 && run.Stderr().find("サーバーにアクセス") == std::string::npos; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(run.Stderr().find("tessera_board: information: サーバーにアクセス出来ませんでした。"),
            std::string::npos)
      << run.Stderr();
  kill(run.pid, SIGTERM);
  EXPECT_EQ(WaitFor(run.pid, std::chrono::seconds(10)), 0);
  EXPECT_TRUE(fs::exists(folder.path + "/AppData.dat"));
}

// A Wayland compositor of its own with no screen (Weston's headless back end), for the copies on
// a display whose windows no client can list.
class Compositor {
 public:
  Compositor(const std::string& runtime, const std::string& socket)
      : socket_(runtime + "/" + socket) {
    pid_ = tb::testing::SpawnQuietly({"weston", "--backend=headless-backend.so", "--no-config",
                                      "--idle-time=0", "--socket=" + socket},
                                     {"XDG_RUNTIME_DIR=" + runtime, "PATH=/usr/bin:/bin"});
    for (int k = 0; pid_ > 0 && k < 500 && !fs::exists(socket_); ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~Compositor() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    WaitFor(pid_, std::chrono::seconds(10));
  }
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;
  bool Ready() const { return pid_ > 0 && fs::exists(socket_); }
  const std::string& socket() const { return socket_; }

 private:
  std::string socket_;
  pid_t pid_ = -1;
};

bool HasQtWaylandPlugin() {
  for (const char* dir :
       {"/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms", "/usr/lib/qt6/plugins/platforms"}) {
    if (fs::exists(std::string(dir) + "/libqwayland-generic.so")) return true;
  }
  return false;
}

// No client can list a Wayland compositor's windows: the copies on one compositor are counted
// all the same, whatever name reaches its socket, and a second copy on another folder is refused
// with the message of any second copy. A copy on another compositor is on another display.
TEST(Program, OnWaylandASecondCopyOnAnotherFolderIsRefused) {
  if (!HasQtWaylandPlugin()) GTEST_SKIP() << "no Qt Wayland platform plugin (qt6-wayland)";
  TempFolder runtime, a, b, c, d;
  fs::permissions(runtime.path, fs::perms::owner_all);
  Compositor one(runtime.path, "tb-wayland-1");
  if (!one.Ready()) GTEST_SKIP() << "no headless Wayland compositor (weston)";
  Compositor two(runtime.path, "tb-wayland-2");
  ASSERT_TRUE(two.Ready());
  // On a compositor, with the runtime folder and the display given; more settings after it.
  const auto wayland = [&](std::vector<std::string> settings) {
    std::vector<std::string> env = FullStacks();
    env.insert(env.end(), {"QT_QPA_PLATFORM=wayland", "-DISPLAY"});
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
  };
  const std::vector<std::string> onOne =
      wayland({"XDG_RUNTIME_DIR=" + runtime.path, "WAYLAND_DISPLAY=tb-wayland-1"});
  constexpr const char* kRefused =
      "tessera_board: warning: tessera_boardはすでに起動しています。 -> ok";

  Process first = Start(a.path, "", "run.err", onOne);
  ASSERT_TRUE(WaitForStderr(first, "tessera_board: shown")) << first.Stderr();
  Process second = Start(b.path, "", "run.err", onOne);
  EXPECT_EQ(WaitFor(second.pid, std::chrono::seconds(10)), 0);
  EXPECT_NE(second.Stderr().find(kRefused), std::string::npos) << second.Stderr();
  EXPECT_FALSE(fs::exists(b.path + "/AppData.dat"));
  // The same socket by its full name, with no runtime folder set.
  Process spelled = Start(c.path, "", "run.err",
                          wayland({"-XDG_RUNTIME_DIR", "WAYLAND_DISPLAY=" + one.socket()}));
  EXPECT_EQ(WaitFor(spelled.pid, std::chrono::seconds(10)), 0);
  EXPECT_NE(spelled.Stderr().find(kRefused), std::string::npos) << spelled.Stderr();

  Process elsewhere =
      Start(d.path, "", "run.err",
            wayland({"XDG_RUNTIME_DIR=" + runtime.path, "WAYLAND_DISPLAY=tb-wayland-2"}));
  EXPECT_TRUE(WaitForStderr(elsewhere, "tessera_board: shown")) << elsewhere.Stderr();
  kill(elsewhere.pid, SIGTERM);
  EXPECT_EQ(WaitFor(elsewhere.pid, std::chrono::seconds(10)), 0);

  // Once the first has ended, a copy on another folder starts.
  kill(first.pid, SIGTERM);
  EXPECT_EQ(WaitFor(first.pid, std::chrono::seconds(10)), 0);
  Process after = Start(b.path, "", "after.err", onOne);
  EXPECT_TRUE(WaitForStderr(after, "tessera_board: shown")) << after.Stderr();
  kill(after.pid, SIGTERM);
  EXPECT_EQ(WaitFor(after.pid, std::chrono::seconds(10)), 0);
}

}  // namespace
