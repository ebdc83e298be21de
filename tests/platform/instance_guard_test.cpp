// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instance_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>

namespace tb {
namespace {

// Each test gets its own runtime folder, so its locks meet no one else's.
class InstanceGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid() && folderA_.isValid() && folderB_.isValid());
    savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    hadRuntime_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
  }
  void TearDown() override {
    if (hadRuntime_) {
      qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    } else {
      qunsetenv("XDG_RUNTIME_DIR");
    }
  }
  std::string A() const { return folderA_.path().toStdString() + "/"; }
  std::string B() const { return folderB_.path().toStdString() + "/"; }
  QStringList RuntimeEntries() const {
    return QDir(runtime_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  QTemporaryDir runtime_, folderA_, folderB_;
  QByteArray savedRuntime_;
  bool hadRuntime_ = false;
};

TEST_F(InstanceGuardTest, SecondCopyInTheSameFolderIsRefusedUntilTheFirstEnds) {
  auto first = InstanceGuard::TryAcquire(A());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Holds());
  EXPECT_EQ(InstanceGuard::TryAcquire(A()), nullptr);

  first.reset();
  auto next = InstanceGuard::TryAcquire(A());
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->Holds());
}

TEST_F(InstanceGuardTest, OtherSpellingsOfTheFolderAreTheSameProgram) {
  const std::string link = runtime_.path().toStdString() + "/link";
  std::filesystem::create_directory_symlink(folderA_.path().toStdString(), link);
  const std::string plain = folderA_.path().toStdString();
  auto first = InstanceGuard::TryAcquire(A());
  ASSERT_NE(first, nullptr);
  for (const std::string& spelling : {plain, plain + "/.", plain + "//", link + "/"}) {
    EXPECT_EQ(InstanceGuard::TryAcquire(spelling), nullptr) << spelling;
  }
}

TEST_F(InstanceGuardTest, CopiesInDifferentFoldersBothStart) {
  auto a = InstanceGuard::TryAcquire(A());
  auto b = InstanceGuard::TryAcquire(B());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(a->Holds());
  EXPECT_TRUE(b->Holds());
}

TEST_F(InstanceGuardTest, LockStaysOutOfTheProgramFolderAndGoesWithTheCopy) {
  auto guard = InstanceGuard::TryAcquire(A());
  ASSERT_NE(guard, nullptr);
  EXPECT_TRUE(
      QDir(folderA_.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  const std::string path = InstanceGuard::LockPath(A());
  EXPECT_EQ(path.rfind(runtime_.path().toStdString() + "/", 0), 0u) << path;
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
  guard.reset();
  EXPECT_TRUE(RuntimeEntries().isEmpty()) << RuntimeEntries().join(",").toStdString();
}

TEST_F(InstanceGuardTest, WithoutARuntimeFolderTheLockGoesToAPrivateTmpFolder) {
  qunsetenv("XDG_RUNTIME_DIR");
  const std::string dir = "/tmp/tessera_board-" + std::to_string(getuid());
  const std::string path = InstanceGuard::LockPath(A());
  EXPECT_EQ(path.rfind(dir + "/", 0), 0u) << path;
  auto first = InstanceGuard::TryAcquire(A());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Holds());
  EXPECT_EQ(InstanceGuard::TryAcquire(A()), nullptr);
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Someone got /tmp/tessera_board-<uid> first (the test's own /tmp stands in for the real one):
// the lock goes into the program folder, and it holds there against a second copy, also against
// one whose own environment offers a runtime folder.
TEST_F(InstanceGuardTest, AHostileTmpFolderMovesTheLockIntoTheProgramFolder) {
  const char* const kinds[] = {"a file", "a link to a folder", "a folder open to all",
                               "another user's folder"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    QTemporaryDir tmp, other;
    ASSERT_TRUE(tmp.isValid() && other.isValid());
    const std::string taken =
        tmp.path().toStdString() + "/tessera_board-" + std::to_string(getuid());
    const std::string what = kind;
    if (what == "a file") {
      QFile file(QString::fromStdString(taken));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    } else if (what == "a link to a folder") {
      ASSERT_EQ(symlink(other.path().toStdString().c_str(), taken.c_str()), 0);
    } else {
      ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
      if (what == "a folder open to all") {
        ASSERT_EQ(chmod(taken.c_str(), 0777), 0);
      } else if (getuid() != 0) {
        continue;  // only root can give a folder away
      } else {
        ASSERT_EQ(chown(taken.c_str(), 65534, 65534), 0);
      }
    }
    LockPlaces places;
    places.runtimeDir.clear();
    places.tmpDir = tmp.path().toStdString();
    const std::string inFolder = A() + kFolderLockName;
    EXPECT_EQ(InstanceGuard::LockPath(A(), places), inFolder);

    auto first = InstanceGuard::TryAcquire(A(), places);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Holds());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(inFolder)));
    EXPECT_EQ(InstanceGuard::TryAcquire(A(), places), nullptr);
    EXPECT_EQ(InstanceGuard::TryAcquire(A()), nullptr);  // the runtime folder of the fixture
    EXPECT_TRUE(RuntimeEntries().isEmpty()) << RuntimeEntries().join(",").toStdString();

    first.reset();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(inFolder)));
    auto next = InstanceGuard::TryAcquire(A(), places);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->Holds());
    // What was planted is left as it was.
    struct stat st;
    EXPECT_EQ(lstat(taken.c_str(), &st), 0);
  }
}

// Not even a file can be made in the program folder: the folder itself is locked.
TEST_F(InstanceGuardTest, WithNowhereToMakeALockFileTheFolderItselfIsLocked) {
  ASSERT_EQ(mkdir((A() + kFolderLockName).c_str(), 0700), 0);
  LockPlaces places;
  places.runtimeDir.clear();
  places.tmpDir.clear();
  auto first = InstanceGuard::TryAcquire(A(), places);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Holds());
  EXPECT_EQ(InstanceGuard::TryAcquire(A(), places), nullptr);
  EXPECT_NE(InstanceGuard::TryAcquire(B(), places), nullptr);
  first.reset();
  EXPECT_NE(InstanceGuard::TryAcquire(A(), places), nullptr);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(A() + kFolderLockName)).isDir());
}

// A copy that is killed never gets to release anything: the system must.
TEST_F(InstanceGuardTest, KilledCopyDoesNotBlockTheNextStart) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    auto guard = InstanceGuard::TryAcquire(A());
    const char held = guard != nullptr && guard->Holds() ? '1' : '0';
    if (write(ready[1], &held, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  EXPECT_EQ(held, '1');
  EXPECT_EQ(InstanceGuard::TryAcquire(A()), nullptr);

  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto next = InstanceGuard::TryAcquire(A());
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->Holds());
}

}  // namespace
}  // namespace tb
