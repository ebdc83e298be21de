// Starts the real program: scripted answers, a second copy, SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/instance_guard.h"
#include "tests/platform/loopback.h"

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

Process Start(const std::string& folder, const std::string& answers, const std::string& errName) {
  Process run;
  run.errPath = folder + "/" + errName;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, run.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("TESSERA_BOARD_ANSWERS=", 0) != 0) env.emplace_back(*e);
  }
  env.push_back("TESSERA_BOARD_ANSWERS=" + answers);
  env.push_back("QT_QPA_PLATFORM=offscreen");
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
  ASSERT_TRUE(WaitForLock(folder.path));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_EQ(waitpid(run.pid, nullptr, WNOHANG), 0) << run.Stderr();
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
  ASSERT_TRUE(WaitForLock(folder.path));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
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
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string out = folder.path + "/out.txt";
    const std::string command =
        std::string(TB_PROGRAM) + " " + c.arguments + " > " + out + " 2>&1 < /dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_NE(Contents(out).find(c.said), std::string::npos) << Contents(out);
  }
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

}  // namespace
