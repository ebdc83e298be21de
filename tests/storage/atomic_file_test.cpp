// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace tb {
namespace {

using testing::FileSizeLimit;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

using Names = std::vector<std::string>;

TEST(AtomicWrite, CreatesTheFileWithExactlyTheContentAndNothingElse) {
  TempFolder folder;
  // The length is given because construction from a plain literal would stop at the zero byte and
  // keep four of the six bytes. The line ending and the zero byte show that content is written as
  // raw bytes.
  const std::string content("a\r\nb\0c", 6);
  ASSERT_TRUE(WriteFileAtomically(folder.File("x.dat"), content));
  EXPECT_EQ(ReadBytes(folder.File("x.dat")), content);
  EXPECT_EQ(folder.Names(), Names{"x.dat"});
}

TEST(AtomicWrite, ReplacesALongerFileWhole) {
  TempFolder folder;
  // The old file is much longer than the new content, so overwriting it in place without
  // truncation would leave a tail of old bytes.
  WriteBytes(folder.File("x.dat"), std::string(1000, 'o'));
  ASSERT_TRUE(WriteFileAtomically(folder.File("x.dat"), "new"));
  EXPECT_EQ(ReadBytes(folder.File("x.dat")), "new");
  EXPECT_EQ(folder.Names(), Names{"x.dat"});
}

TEST(AtomicWrite, EmptyContentGivesAnEmptyFile) {
  TempFolder folder;
  WriteBytes(folder.File("x.dat"), "old");
  ASSERT_TRUE(WriteFileAtomically(folder.File("x.dat"), ""));
  EXPECT_EQ(FileLength(folder.File("x.dat")).length, 0u);
}

// The data-loss case: the disk gives out in the middle of the write.
TEST(AtomicWrite, WriteFailingPartWayKeepsThePreviousFileAndLeavesNoTemporary) {
  TempFolder folder;
  const std::string previous(164, 'p');
  WriteBytes(folder.File("x.dat"), previous);
  {
    // The limit of 100 bytes lies below the 164 to be written, so the failure comes after the
    // write could have begun. The inner scope ends the limit before the folder is examined.
    FileSizeLimit limit(100);
    EXPECT_FALSE(WriteFileAtomically(folder.File("x.dat"), std::string(164, 'n')));
  }
  EXPECT_EQ(ReadBytes(folder.File("x.dat")), previous);
  EXPECT_EQ(folder.Names(), Names{"x.dat"});
}

TEST(AtomicWrite, ADirectoryInTheWayIsNotReplaced) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File("x.dat"));
  // A file inside shows that the directory survives with its contents, not merely that something
  // of that name still exists.
  WriteBytes(folder.File("x.dat") + "/inside", "kept");
  EXPECT_FALSE(WriteFileAtomically(folder.File("x.dat"), "content"));
  EXPECT_EQ(ReadBytes(folder.File("x.dat") + "/inside"), "kept");
  EXPECT_EQ(folder.Names(), Names{"x.dat"});
}

// Renaming over them would swap the node for a plain file.
TEST(AtomicWrite, DevicesAndPipesAreNotReplaced) {
  TempFolder folder;
  ASSERT_EQ(mkfifo(folder.File("pipe").c_str(), 0666), 0);
  EXPECT_FALSE(WriteFileAtomically(folder.File("pipe"), "content"));
  EXPECT_EQ(FileLength(folder.File("pipe")).kind, FileKind::NotRegular);
  EXPECT_EQ(folder.Names(), Names{"pipe"});
  EXPECT_FALSE(WriteFileAtomically("/dev/null", "content"));
  EXPECT_EQ(FileLength("/dev/null").kind, FileKind::NotRegular);
}

TEST(AtomicWrite, FailsWhereNoFileCanBeCreated) {
  TempFolder folder;
  WriteBytes(folder.File("plain"), "kept");
  // Four ways to have no usable place: a plain file used as a folder, a folder that does not
  // exist, a file system that refuses new files, and an empty path.
  for (const std::string& path : {folder.File("plain") + "/x.dat", folder.File("none/x.dat"),
                                  std::string("/proc/tb-storage-test.dat"), std::string()}) {
    EXPECT_FALSE(WriteFileAtomically(path, "content")) << path;
  }
  EXPECT_EQ(ReadBytes(folder.File("plain")), "kept");
  EXPECT_EQ(folder.Names(), Names{"plain"});
}

TEST(AtomicWrite, AFileWithoutWritePermissionIsNotReplaced) {
  // Permission bits do not hold root back, so the refusal expected below could not be observed.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempFolder folder;
  WriteBytes(folder.File("x.dat"), "kept");
  chmod(folder.File("x.dat").c_str(), 0444);
  // A rename needs write permission on the folder, not on the file it replaces, so the file's own
  // read-only mode has to be respected separately.
  EXPECT_FALSE(WriteFileAtomically(folder.File("x.dat"), "new"));
  EXPECT_EQ(ReadBytes(folder.File("x.dat")), "kept");
}

TEST(AtomicWrite, ReplacedFileKeepsItsMode) {
  TempFolder folder;
  WriteBytes(folder.File("x.dat"), "old");
  // A file put in place by renaming brings its own mode along, so the old one must be carried
  // over. Otherwise a file closed to other users could become readable to them after a save.
  chmod(folder.File("x.dat").c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomically(folder.File("x.dat"), "new"));
  struct stat info {};
  ASSERT_EQ(stat(folder.File("x.dat").c_str(), &info), 0);
  // The mask drops the file type bits that stat reports in the same field and leaves the
  // permission bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(AtomicWrite, WritesThroughASymbolicLink) {
  TempFolder folder;
  WriteBytes(folder.File("target.dat"), "old");
  // The link's target is relative, so it is resolved from the folder holding the link and not from
  // the working folder.
  std::filesystem::create_symlink("target.dat", folder.File("link.dat"));
  ASSERT_TRUE(WriteFileAtomically(folder.File("link.dat"), "new"));
  // Renaming onto the link's own path would have replaced the link with a plain file and left the
  // target old.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.dat")));
  EXPECT_EQ(ReadBytes(folder.File("target.dat")), "new");
}

// The temporary name must not grow with the target's: a name at the system's limit still works.
TEST(AtomicWrite, TargetNameOfMaximumLengthWorks) {
  TempFolder folder;
  // 255 bytes is the usual limit for one name on Linux file systems, so adding even one character
  // to it for a temporary would fail.
  const std::string name(255, 'n');
  ASSERT_TRUE(WriteFileAtomically(folder.File(name), "content"));
  EXPECT_EQ(ReadBytes(folder.File(name)), "content");
}

TEST(AtomicWrite, RelativePathLandsInTheWorkingFolder) {
  TempFolder folder;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const bool ok = WriteFileAtomically("x.dat", "content");
  // The working folder belongs to the whole process. It is put back before the assertion, since a
  // failed ASSERT returns at once and would leave later tests running in the wrong place.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ReadBytes(folder.File("x.dat")), "content");
}

// Names planted beforehand, the ones older copies would have taken next and links among them:
// the write still goes through, and nothing planted is written to or followed.
TEST(AtomicWrite, PlantedTemporaryNamesDoNotStopAWrite) {
  TempFolder folder;
  TempFolder elsewhere;
  Names planted;
  for (int n = 0; n < 100; ++n) {
    // The names carry this process's own id and the counters 0 to 99, so they could collide with a
    // scheme that counts up from zero.
    const std::string name = ".tb-" + std::to_string(getpid()) + "-" + std::to_string(n) + ".tmp";
    if (n % 2 == 0) {
      WriteBytes(folder.File(name), "planted");
    } else {
      // Odd numbers become links to files that do not exist. Opening one for writing in the
      // ordinary way would create its target, which the check that the other folder is empty would
      // reveal.
      std::filesystem::create_symlink(elsewhere.File(name), folder.File(name));
    }
    planted.push_back(name);
  }
  ASSERT_TRUE(WriteFileAtomically(folder.File("AppData.dat"), "settings"));
  // The second write meets an existing target as well as the planted names, so both creating and
  // replacing are covered.
  ASSERT_TRUE(WriteFileAtomically(folder.File("AppData.dat"), "settings again"));
  EXPECT_EQ(ReadBytes(folder.File("AppData.dat")), "settings again");
  Names expected = planted;
  expected.push_back("AppData.dat");
  // Sorting is needed because the planted names were added in numeric order, while as text "-10"
  // comes before "-2".
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.Names(), expected);
  EXPECT_EQ(ReadBytes(folder.File(planted[0])), "planted");
  EXPECT_TRUE(elsewhere.Names().empty());
}

// What a copy killed in the middle of a write leaves: its temporary files go, anything else of a
// similar name stays.
TEST(LeftoverTemporaries, OnlyThePlainFilesOfTheProgramsOwnNamesAreRemoved) {
  TempFolder folder;
  TempFolder elsewhere;
  WriteBytes(elsewhere.File("target"), "kept");
  // Two forms count as the program's own: two numbers joined by a dash, or exactly twelve
  // characters drawn from lower-case letters and digits.
  const Names gone = {".tb-4242-0.tmp", ".tb-1-17.tmp", ".tb-0a1b2c3d4e5f.tmp",
                      ".tb-zzzzzzzzzzzz.tmp"};
  // Each near miss breaks one detail, such as an absent number, a trailing tilde, no leading dot,
  // upper-case letters, eight or thirteen characters instead of twelve, or a third number.
  const Names kept = {"AppData.dat",      ".tb-4242-.tmp",         ".tb--1.tmp",
                      ".tb-4242-0.tmp~",  "tb-4242-0.tmp",         ".tb-0A1B2C3D4E5F.tmp",
                      ".tb-0a1b2c3d.tmp", ".tb-0a1b2c3d4e5f6.tmp", ".tb-1-2-3.tmp"};
  for (const std::string& name : gone) WriteBytes(folder.File(name), "left over");
  for (const std::string& name : kept) WriteBytes(folder.File(name), "kept");
  // The directory and the link have matching names, so only their kind can spare them.
  std::filesystem::create_directory(folder.File(".tb-7-7.tmp"));
  std::filesystem::create_symlink(elsewhere.File("target"), folder.File(".tb-8-8.tmp"));

  // The result counts the files removed, here four; entries that were passed over do not add to
  // it.
  EXPECT_EQ(RemoveLeftoverTemporaries(folder.path()), static_cast<int>(gone.size()));
  Names expected = kept;
  expected.push_back(".tb-7-7.tmp");
  expected.push_back(".tb-8-8.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.Names(), expected);
  EXPECT_EQ(ReadBytes(elsewhere.File("target")), "kept");
  // A folder that does not exist counts as nothing to remove, not as an error.
  EXPECT_EQ(RemoveLeftoverTemporaries(folder.File("missing")), 0);
}

TEST(FileLength, TellsMissingNotRegularAndSize) {
  TempFolder folder;
  WriteBytes(folder.File("five"), "12345");
  WriteBytes(folder.File("empty"), "");
  std::filesystem::create_directory(folder.File("dir"));
  std::filesystem::create_symlink("five", folder.File("link"));
  struct Case {
    std::string path;
    FileKind kind;
    // Stays 0 for everything that is not a regular file, so a length of 0 means an empty file only
    // together with the kind Regular.
    uint64_t length;
  };
  // The link reports the 5 bytes of its target, so links are followed. A path that runs through a
  // plain file counts as missing, just like an absent name or an empty path.
  for (const Case& c :
       {Case{folder.File("five"), FileKind::Regular, 5},
        Case{folder.File("empty"), FileKind::Regular, 0},
        Case{folder.File("link"), FileKind::Regular, 5},
        Case{folder.File("dir"), FileKind::NotRegular, 0},
        Case{"/dev/null", FileKind::NotRegular, 0}, Case{folder.File("none"), FileKind::Missing, 0},
        Case{folder.File("five") + "/x", FileKind::Missing, 0}, Case{"", FileKind::Missing, 0}}) {
    const FileLengthResult r = FileLength(c.path);
    EXPECT_EQ(r.kind, c.kind) << c.path;
    EXPECT_EQ(r.length, c.length) << c.path;
  }
}

// Past 4 GiB a 32-bit length would wrap round to 164.
TEST(FileLength, HugeFileLengthIsExact) {
  TempFolder folder;
  // The 1 is widened before the shift, because shifting a 32-bit int by 32 places is undefined.
  // The sum is 4294967460.
  const uint64_t length = (uint64_t{1} << 32) + 164;
  testing::MakeSparseFile(folder.File("big"), length);
  EXPECT_EQ(FileLength(folder.File("big")).length, length);
}

}  // namespace
}  // namespace tb
