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

TEST_F(NoticeLogTest, WritesTheWholeLogInCodePage932WithoutAFinalBreak) {
  WriteBytes(LogPath(), std::string(300, 'x'));
  state_.NoticeLog = "新版\r\n公開\r\n";
  EXPECT_TRUE(WriteNoticeLog(state_));
  EXPECT_EQ(ReadBytes(LogPath()), kLoggedSjis);

  state_.NoticeLog = "①";
  EXPECT_TRUE(WriteNoticeLog(state_));
  EXPECT_EQ(ReadBytes(LogPath()), "\x87\x40");
}

TEST_F(NoticeLogTest, ANoticeWithCharactersTheLogCannotHoldIsKnownOnceConfirmed) {
  // "é" is written as "?"; the notice read back from the log must still count as confirmed.
  Decide(kMarker + "Café ①");
  state_.NoticeLog += state_.NoticeText + "\r\n";
  ASSERT_TRUE(WriteNoticeLog(state_));
  state_ = AppState{};
  state_.AppFolder = folder_.string() + "/";
  EXPECT_FALSE(Decide(kMarker + "Café ①").is_new);
  EXPECT_TRUE(Decide(kMarker + "Cafe ①").is_new);
}

TEST_F(NoticeLogTest, AFailedWriteLeavesTheOldLog) {
  WriteBytes(LogPath(), kLoggedSjis);
  state_.AppFolder = folder_.string() + "/missing/";
  state_.NoticeLog = "new";
  EXPECT_FALSE(WriteNoticeLog(state_));
  state_.AppFolder = folder_.string() + "/";
  EXPECT_EQ(ReadBytes(LogPath()), kLoggedSjis);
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
