// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/app_state.h"
#include "storage/notice.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

const std::string kMarker = "tessera_boardお知らせ：";
// "新版\r\n公開\r\n" in code page 932.
const std::string kLoggedSjis = "\x90\x56\x94\xC5\r\n\x8C\xF6\x8A\x4A\r\n";

class NoticeLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tb-notice-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    state_.AppFolder = folder_.string() + "/";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }
  fs::path LogPath() const { return folder_ / "InfoLog.txt"; }
  void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  NoticeDecision Decide(const std::string& page) {
    state_.NoticeText = page;
    return DecideNotice(state_);
  }

  fs::path folder_;
  AppState state_;
};

TEST_F(NoticeLogTest, WithoutALogEveryNoticeIsNew) {
  const NoticeDecision decision = Decide("<p>" + kMarker + " 新版<BR>公開</p>\r\n");
  EXPECT_TRUE(decision.found);
  EXPECT_TRUE(decision.is_new);
  EXPECT_EQ(decision.log, NoticeLogRead::Missing);
  EXPECT_EQ(state_.NoticeText, "新版\r\n公開</p>\r\n");
  EXPECT_EQ(state_.AbortFlag, 0);
}

TEST_F(NoticeLogTest, APageWithoutTheMarkerLeavesEverythingAlone) {
  ASSERT_TRUE(fs::create_directory(LogPath()));  // would fail to read, were it read
  const NoticeDecision decision = Decide("<html>お知らせはありません</html>");
  EXPECT_FALSE(decision.found);
  EXPECT_FALSE(decision.is_new);
  EXPECT_EQ(state_.NoticeText, "<html>お知らせはありません</html>");
  EXPECT_EQ(state_.AbortFlag, 0);
}

TEST_F(NoticeLogTest, AConfirmedNoticeIsKnownAndAChangedOneIsNew) {
  WriteBytes(LogPath(), "\x8C\xC3\x82\xA2\r\n\r\n" + kLoggedSjis);  // an older notice first
  NoticeDecision decision = Decide(kMarker + "新版<BR>公開");
  EXPECT_EQ(decision.log, NoticeLogRead::Read);
  EXPECT_FALSE(decision.is_new);
  EXPECT_EQ(state_.NoticeLog, "古い\r\n\r\n新版\r\n公開\r\n");

  decision = Decide(kMarker + "新版<BR>公關");  // one character different
  EXPECT_TRUE(decision.is_new);
}

TEST_F(NoticeLogTest, AnEmptyLogHoldsNothing) {
  WriteBytes(LogPath(), "");
  state_.NoticeLog = "kept";
  const NoticeDecision decision = Decide(kMarker + "新版");
  EXPECT_EQ(decision.log, NoticeLogRead::Empty);
  EXPECT_TRUE(decision.is_new);
  EXPECT_EQ(state_.NoticeLog, "kept");
}

TEST_F(NoticeLogTest, AnUnreadableLogSetsAbortAndTheNoticeIsNew) {
  ASSERT_TRUE(fs::create_directory(LogPath()));
  state_.NoticeLog = "kept";
  const NoticeDecision decision = Decide(kMarker + "新版");
  EXPECT_EQ(decision.log, NoticeLogRead::Failed);
  EXPECT_TRUE(decision.is_new);
  EXPECT_EQ(state_.AbortFlag, 1);
  EXPECT_EQ(state_.NoticeLog, "kept");
}

TEST_F(NoticeLogTest, ALogWithoutReadPermissionFails) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  WriteBytes(LogPath(), kLoggedSjis);
  fs::permissions(LogPath(), fs::perms::none);
  EXPECT_EQ(ReadNoticeLog(state_), NoticeLogRead::Failed);
  EXPECT_EQ(state_.AbortFlag, 1);
}

// A confirmed notice is added at the end; what the log held is never rewritten.
TEST_F(NoticeLogTest, AppendsTheEntryInCodePage932AndKeepsWhatWasThere) {
  EXPECT_TRUE(AppendNoticeLog(state_, "新版\r\n公開\r\n"));
  EXPECT_EQ(ReadBytes(LogPath()), kLoggedSjis);
  EXPECT_TRUE(AppendNoticeLog(state_, "①\r\n"));
  EXPECT_EQ(ReadBytes(LogPath()), kLoggedSjis + "\x87\x40\r\n");

  // Edited by hand, without a break at its end: the new entry still starts a line.
  WriteBytes(LogPath(), "\x8C\xC3\x82\xA2");
  EXPECT_TRUE(AppendNoticeLog(state_, "新版\r\n"));
  EXPECT_EQ(ReadBytes(LogPath()), "\x8C\xC3\x82\xA2\r\n\x90\x56\x94\xC5\r\n");
  EXPECT_FALSE(Decide(kMarker + "新版").is_new);
}

TEST_F(NoticeLogTest, ANoticeWithCharactersTheLogCannotHoldIsKnownOnceConfirmed) {
  // "é" is written as "?"; the notice read back from the log must still count as confirmed.
  Decide(kMarker + "Café ①");
  ASSERT_TRUE(AppendNoticeLog(state_, state_.NoticeText + "\r\n"));
  state_ = AppState{};
  state_.AppFolder = folder_.string() + "/";
  EXPECT_FALSE(Decide(kMarker + "Café ①").is_new);
  EXPECT_TRUE(Decide(kMarker + "Cafe ①").is_new);
}

TEST_F(NoticeLogTest, AFailedWriteLeavesTheOldLog) {
  WriteBytes(LogPath(), kLoggedSjis);
  state_.AppFolder = folder_.string() + "/missing/";
  EXPECT_FALSE(AppendNoticeLog(state_, "new\r\n"));
  state_.AppFolder = folder_.string() + "/";
  EXPECT_EQ(ReadBytes(LogPath()), kLoggedSjis);
  // Nothing that is not a plain file is written to.
  fs::remove(LogPath());
  ASSERT_EQ(mkfifo(LogPath().c_str(), 0600), 0);
  EXPECT_FALSE(AppendNoticeLog(state_, "new\r\n"));
}

// The log holds entries, each a notice and its CR LF: a notice counts as known only as a whole
// entry, never as the end or the middle of another notice's line.
TEST(IsNoticeInLog, ComparesWholeEntries) {
  struct Case {
    const char* log;
    const char* notice;
    bool known;
  };
  const Case cases[] = {
      {"旧新版\r\n", "新版", false},
      {"新版です\r\n", "新版", false},
      {"古い\r\n\r\n旧新版\r\n", "新版", false},
      {"新版\r\n", "新版", true},
      {"古い\r\n\r\n新版\r\n", "新版", true},
      {"新版\r\n\r\n古い\r\n", "新版\r\n", true},
      {"新版", "新版", true},  // the last entry without its break
      {"新版\r\n公開\r\n", "新版\r\n公開", true},
      {"x新版\r\n公開\r\n", "新版\r\n公開", false},
      {"新版\r\n公開する\r\n", "新版\r\n公開", false},
      {"新版\n", "新版", false},  // a line feed alone is no entry's end
      {"", "新版", false},
      {"Caf? ①\r\n", "Café ①", true},  // as the log file stores it
      {"旧Caf? ①\r\n", "Café ①", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNoticeInLog(c.notice, c.log), c.known) << c.log << " / " << c.notice;
  }
}

TEST_F(NoticeLogTest, ANoticeThatEndsAnOlderOneIsNew) {
  WriteBytes(LogPath(), "\x8B\x8C\x90\x56\x94\xC5\r\n");  // 旧新版
  EXPECT_TRUE(Decide(kMarker + "新版").is_new);
}

// A log grown far beyond any notice's size: only its last mebibyte is read, from a line start,
// and a confirmed notice is added without the rest being read or written again.
TEST_F(NoticeLogTest, ALargeLogIsReadFromItsEndAndOnlyAddedTo) {
  const std::string first = "\x8D\xC5\x8F\x89\r\n\r\n";  // 最初 and an empty line
  std::string log = first;
  for (int n = 0; log.size() < (std::size_t{8} << 20); ++n) {
    log += "notice " + std::to_string(n) + " " + std::string(n % 300, 'x') + "\r\n";
  }
  log += kLoggedSjis;
  WriteBytes(LogPath(), log);

  NoticeDecision decision = Decide(kMarker + "新版<BR>公開");
  EXPECT_EQ(decision.log, NoticeLogRead::Read);
  EXPECT_FALSE(decision.is_new);
  EXPECT_LE(state_.NoticeLog.size(), kNoticeLogReadLimit);
  EXPECT_TRUE(state_.NoticeLog.starts_with("notice ")) << state_.NoticeLog.substr(0, 40);
  EXPECT_TRUE(state_.NoticeLog.ends_with("新版\r\n公開\r\n"));
  // Confirmed long ago, beyond the part read: shown once more.
  EXPECT_TRUE(Decide(kMarker + "最初").is_new);
  ASSERT_TRUE(AppendNoticeLog(state_, state_.NoticeText + "\r\n"));
  EXPECT_EQ(ReadBytes(LogPath()), log + "\x8D\xC5\x8F\x89\r\n");
  EXPECT_FALSE(Decide(kMarker + "最初").is_new);
}

// A sparse file of many gigabytes costs no more than a mebibyte's read.
TEST_F(NoticeLogTest, AHugeSparseLogIsReadOnlyAsFarAsTheLimit) {
  WriteBytes(LogPath(), "");
  std::error_code error;
  fs::resize_file(LogPath(), std::uintmax_t{64} << 30, error);
  if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
  const NoticeDecision decision = Decide(kMarker + "新版");
  EXPECT_EQ(decision.log, NoticeLogRead::Read);
  EXPECT_TRUE(decision.is_new);
  EXPECT_LE(state_.NoticeLog.size(), kNoticeLogReadLimit);
}

TEST_F(NoticeLogTest, ServerSettingIsTheFirstLineOfItsFileUnlessGivenOnTheCommandLine) {
  const std::string app = state_.AppFolder;
  EXPECT_EQ(ReadNoticeServerFile(app), "");
  WriteBytes(folder_ / "NoticeServer.txt", "\xEF\xBB\xBF  notice.example.org:8080 \r\nother\r\n");
  EXPECT_EQ(ReadNoticeServerFile(app), "notice.example.org:8080");
  EXPECT_EQ(NoticeServerSetting(app, std::nullopt), "notice.example.org:8080");
  EXPECT_EQ(NoticeServerSetting(app, std::string("127.0.0.1:9")), "127.0.0.1:9");
  EXPECT_EQ(NoticeServerSetting(app, std::string("")), "");
  WriteBytes(folder_ / "NoticeServer.txt", "\nexample.org");
  EXPECT_EQ(ReadNoticeServerFile(app), "");
}

}  // namespace
}  // namespace tb
