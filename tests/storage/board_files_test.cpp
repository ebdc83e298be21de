// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/board_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/board.h"
#include "storage/board_text.h"
#include "temp_folder.h"

namespace tb {
namespace {

using testing::FileSizeLimit;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

using Names = std::vector<std::string>;

// Exercises the board's file storage on real files in a temporary folder: WritePuzzleFile and
// ReadPuzzleFile work on CurrentFilePath, WriteQuickSave and ReadQuickSave on a fixed name in
// AppFolder. Both kinds of file hold the same 164 bytes: 81 digits, CR LF and 81 letters t or f.
// Reads check the length, split the lines and hand them back through AppState, which also carries
// ErrorFlag, IsBusy and the stop flags. WriteQuickSave takes its text from the state and not from
// a board, so BuildBoardText has to run first. Yield hooks let the tests look in while a call
// runs.
const std::string kDigits = [] {
  std::string s;
  // 7 and 10 share no factor, so the line runs 0741852963 and repeats. Neighbouring digits differ,
  // so a dropped or shifted character changes the text.
  for (int i = 0; i < 81; ++i) s += static_cast<char>('0' + (i * 7) % 10);
  return s;
}();
const std::string kFixed = [] {
  std::string s;
  // Cells 0, 3, 6 and so on up to 78 are fixed, 27 in all, so the line begins with t and ends with
  // f.
  for (int i = 0; i < 81; ++i) s += i % 3 == 0 ? 't' : 'f';
  return s;
}();
// 81 + 2 + 81 = 164 bytes, with no line break after the second line; ReadCases shows that adding
// one makes 166 and is refused.
const std::string kEmptyBoardFile = std::string(81, '0') + "\r\n" + std::string(81, 'f');

// Records IsBusy at every yield, and can raise a stop flag once a read is under way.
class WatchingYield final : public YieldHook {
 public:
  // Keeps a reference, so the AppState must outlive the hook and be the same one that is passed to
  // the call under test.
  explicit WatchingYield(AppState& state) : state_(state) {}
  void Yield() override {
    busy.push_back(state_.IsBusy);
    // Raising the flag before the call would not do: ReadPuzzleFile clears an AbortFlag left from
    // earlier, as ReadPuzzleFileCases shows.
    if (state_.IsBusy && stop != nullptr) *stop = 1;
  }
  std::vector<Flag> busy;
  // Null means watch only. Once set it stays set, so one hook can stop several reads in turn.
  Flag* stop = nullptr;

 private:
  AppState& state_;
};

// Google Test builds a new fixture for each test, so no files or flags carry over from one test to
// the next.
class BoardFiles : public ::testing::Test {
 protected:
  BoardFiles() { state.AppFolder = folder.folder(); }
  // Must match the name that WriteQuickSave uses; QuickSaveRoundTrip pins it through the folder
  // listing.
  std::string QuickFile() const { return folder.File("tessera_board.dat"); }

  TempFolder folder;
  AppState state;
  NoYield no_yield;
};

// Uses the first and last cells, where an index off by one would show. The memo sits on the
// unfixed cell 1, because fixing a cell empties its memo.
Board SampleBoard() {
  Board board;
  board.SetDigit(0, 5);
  board.SetFixed(0, true);
  board.SetDigit(1, 3);
  board.SetMemo(1, "68");
  board.SetDigit(80, 9);
  board.SetFixed(80, true);
  return board;
}

// The expected 82 yields are one more than the 81 that BuildBoardText makes for the cells.
// ErrorFlag starts at 1 to show that a successful puzzle write resets it.
TEST_F(BoardFiles, EmptyBoardIsWrittenAsExactly164Bytes) {
  state.CurrentFilePath = folder.File("empty.dat");
  state.ErrorFlag = 1;
  WatchingYield yield(state);
  EXPECT_TRUE(WritePuzzleFile(Board{}, state, yield));
  EXPECT_EQ(ReadBytes(state.CurrentFilePath), kEmptyBoardFile);
  EXPECT_EQ(kEmptyBoardFile.size(), 164u);
  EXPECT_EQ(state.ErrorFlag, 0);
  EXPECT_EQ(state.IsBusy, 0);
  // Busy through the yields, so that no command starts meanwhile.
  EXPECT_EQ(yield.busy, std::vector<Flag>(82, 1));
}

TEST_F(BoardFiles, PuzzleFileRoundTrip) {
  state.CurrentFilePath = folder.File("puzzle.dat");
  ASSERT_TRUE(WritePuzzleFile(SampleBoard(), state, no_yield));
  const std::string bytes = ReadBytes(state.CurrentFilePath);
  EXPECT_EQ(bytes.substr(0, 2), "53");
  // The second line starts at offset 83, after 81 digits and the two bytes of CR LF.
  EXPECT_EQ(bytes.substr(83, 2), "tf");
  EXPECT_EQ(bytes, state.DigitsText + "\r\n" + state.FixedText);

  // A separate AppState makes sure that the lines compared below came from the file and not from
  // what the write left in memory.
  AppState reader;
  reader.CurrentFilePath = state.CurrentFilePath;
  EXPECT_EQ(ReadPuzzleFile(reader, no_yield), ReadOutcome::Ok);
  EXPECT_EQ(reader.FileDigitsText, state.DigitsText);
  EXPECT_EQ(reader.FileFixedText, state.FixedText);
  EXPECT_TRUE(IsBoardText(reader.FileDigitsText, reader.FileFixedText));

  // ReadPuzzleFile delivers into FileDigitsText and FileFixedText, while ApplyBoardText reads
  // DigitsText and FixedText, so the lines must be copied across. ReadQuickSave fills the latter
  // pair itself.
  reader.DigitsText = reader.FileDigitsText;
  reader.FixedText = reader.FileFixedText;
  Board board;
  ASSERT_TRUE(ApplyBoardText(board, reader, no_yield, {}).ok);
  const Board sample = SampleBoard();
  for (int cell = 0; cell < kCellCount; ++cell) {
    EXPECT_EQ(board[cell].Digit, sample[cell].Digit) << cell;
    EXPECT_EQ(board[cell].Fixed, sample[cell].Fixed) << cell;
  }
  EXPECT_EQ(board[1].Memo, "");  // memos are not part of a board file
}

TEST_F(BoardFiles, QuickSaveRoundTrip) {
  BuildBoardText(SampleBoard(), state, no_yield);
  const std::string digits = state.DigitsText, fixed = state.FixedText;
  ASSERT_TRUE(WriteQuickSave(state));
  EXPECT_EQ(ReadBytes(QuickFile()), digits + "\r\n" + fixed);
  EXPECT_EQ(folder.Names(), Names{"tessera_board.dat"});

  // Emptied first, so that a read that delivered nothing could not pass on the text left from the
  // save.
  state.DigitsText.clear();
  state.FixedText.clear();
  EXPECT_EQ(ReadQuickSave(state, no_yield), ReadOutcome::Ok);
  EXPECT_EQ(state.DigitsText, digits);
  EXPECT_EQ(state.FixedText, fixed);
  EXPECT_EQ(state.QuickRestoreRejected, 0);
  EXPECT_EQ(state.ErrorFlag, 0);
}

TEST_F(BoardFiles, PuzzleFileNameIsTakenAsGivenAndReplacesAnOldFile) {
  state.CurrentFilePath = folder.File("puzzle");
  // 500 bytes is longer than the 164 written, so a write over the old file without cutting it
  // short would leave x characters at the end. The name has no extension, and none may be added.
  WriteBytes(state.CurrentFilePath, std::string(500, 'x'));
  ASSERT_TRUE(WritePuzzleFile(Board{}, state, no_yield));
  EXPECT_EQ(ReadBytes(state.CurrentFilePath), kEmptyBoardFile);
  EXPECT_EQ(folder.Names(), Names{"puzzle"});
}

TEST_F(BoardFiles, PathOfTheLongestAcceptedLengthWorks) {
  const std::string prefix = folder.folder();
  // The sizes are unsigned, so a prefix that is too long would wrap the subtraction below. With
  // this margin the name has at least seven p characters before the four of the extension.
  ASSERT_LT(prefix.size(), kMaxPuzzlePathLength - 10);
  state.CurrentFilePath =
      prefix + std::string(kMaxPuzzlePathLength - prefix.size() - 4, 'p') + ".dat";
  ASSERT_EQ(state.CurrentFilePath.size(), kMaxPuzzlePathLength);
  ASSERT_TRUE(WritePuzzleFile(SampleBoard(), state, no_yield));
  EXPECT_EQ(ReadPuzzleFile(state, no_yield), ReadOutcome::Ok);
  EXPECT_EQ(state.FileDigitsText, state.DigitsText);
}

std::string Repeat(const std::string& part, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += part;
  return s;
}

// What each reader makes of a file's bytes.
struct ReadCase {
  const char* name;
  std::string bytes;
  ReadOutcome puzzle;  // ReadPuzzleFile's outcome; its lines are checked only when Ok
  std::string digits, fixed;
  ReadOutcome quick;  // ReadQuickSave's outcome on the same bytes
};

// The two readers agree on length and line splitting, and differ in the alphabet: ReadPuzzleFile
// returns whatever two lines it finds, so its caller has to run IsBoardText, while ReadQuickSave
// makes that test itself and answers Rejected.
std::vector<ReadCase> ReadCases() {
  const std::string crlf = "\r\n";
  // Only the first of the 81 letters changes, which shows that one wrong character is enough for a
  // rejection.
  const std::string upper_t = "T" + kFixed.substr(1);
  // Two bytes replace two digits, so the line keeps its 81 bytes and the length test cannot catch
  // it.
  const std::string cp932 = "\x82\x4f" + kDigits.substr(2);
  // The NUL replaces the character at index 5: 5 + 1 + 75 = 81. Building it by count keeps it in
  // the string, where a plain literal would end at it.
  const std::string with_nul = kDigits.substr(0, 5) + std::string(1, '\0') + kDigits.substr(6);
  // Where char is signed, 0xFF equals the usual EOF value of -1, so a reader that mixes the two
  // would stop at once.
  const std::string ff(81, '\xff');
  return {
      {"standard", kDigits + crlf + kFixed, ReadOutcome::Ok, kDigits, kFixed, ReadOutcome::Ok},
      {"empty board", kEmptyBoardFile, ReadOutcome::Ok, std::string(81, '0'), std::string(81, 'f'),
       ReadOutcome::Ok},
      {"zero with t", std::string(81, '0') + crlf + std::string(81, 't'), ReadOutcome::Ok,
       std::string(81, '0'), std::string(81, 't'), ReadOutcome::Ok},
      {"line break at the end (166 bytes)", kDigits + crlf + kFixed + crlf,
       ReadOutcome::WrongLength, "", "", ReadOutcome::WrongLength},
      {"163 bytes", kDigits + crlf + kFixed.substr(1), ReadOutcome::WrongLength, "", "",
       ReadOutcome::WrongLength},
      {"empty file", "", ReadOutcome::WrongLength, "", "", ReadOutcome::WrongLength},
      {"upper-case T", kDigits + crlf + upper_t, ReadOutcome::Ok, kDigits, upper_t,
       ReadOutcome::Rejected},
      {"CR line ends, the last line ended too", kDigits + "\r" + kFixed + "\r", ReadOutcome::Ok,
       kDigits, kFixed, ReadOutcome::Ok},
      {"CR line ends, a fixed line of 82", kDigits + "\r" + kFixed + "f", ReadOutcome::Ok, kDigits,
       kFixed + "f", ReadOutcome::Rejected},
      {"LF line ends", kDigits + "\n" + kFixed + "\n", ReadOutcome::ReadFailure, "", "",
       ReadOutcome::ReadFailure},
      {"no line break", std::string(164, '0'), ReadOutcome::ReadFailure, "", "",
       ReadOutcome::ReadFailure},
      {"only line breaks", Repeat(crlf, 82), ReadOutcome::ReadFailure, "", "",
       ReadOutcome::ReadFailure},
      {"code page 932 bytes", cp932 + crlf + kFixed, ReadOutcome::Ok, cp932, kFixed,
       ReadOutcome::Rejected},
      {"bytes 0xFF", ff + crlf + ff, ReadOutcome::Ok, ff, ff, ReadOutcome::Rejected},
      {"a NUL byte", with_nul + crlf + kFixed, ReadOutcome::Ok, with_nul, kFixed,
       ReadOutcome::Rejected},
      {"lines swapped", kFixed + crlf + kDigits, ReadOutcome::Ok, kFixed, kDigits,
       ReadOutcome::Rejected},
      {"line break one late", kDigits + "0" + crlf + kFixed.substr(1), ReadOutcome::Ok,
       kDigits + "0", kFixed.substr(1), ReadOutcome::Rejected},
      {"three lines", kDigits.substr(0, 40) + crlf + kDigits.substr(40) + crlf + kFixed.substr(2),
       ReadOutcome::Ok, kDigits.substr(0, 40), kDigits.substr(40) + crlf + kFixed.substr(2),
       ReadOutcome::Rejected},
  };
}

TEST_F(BoardFiles, ReadPuzzleFileCases) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    state.CurrentFilePath = folder.File("case.dat");
    WriteBytes(state.CurrentFilePath, c.bytes);
    // Each of these starts with a leftover value, so the checks below prove that the read resets
    // them itself. With AbortFlag at 1 the read still has to run, since only a request made during
    // it counts.
    state.ErrorFlag = 1;
    state.AbortFlag = 1;
    state.FileDigitsText = "stale";
    state.FileFixedText = "stale";
    EXPECT_EQ(ReadPuzzleFile(state, no_yield), c.puzzle);
    if (c.puzzle == ReadOutcome::Ok) {
      EXPECT_EQ(state.FileDigitsText, c.digits);
      EXPECT_EQ(state.FileFixedText, c.fixed);
    } else {
      EXPECT_EQ(state.FileDigitsText, "");
      EXPECT_EQ(state.FileFixedText, "");
    }
    // A wrong length is an outcome of its own and not an error; ErrorFlag is kept for ReadFailure.
    EXPECT_EQ(state.ErrorFlag, c.puzzle == ReadOutcome::ReadFailure ? 1 : 0);
    EXPECT_EQ(state.AbortFlag, 0);
    EXPECT_EQ(state.IsBusy, 0);
  }
}

TEST_F(BoardFiles, ReadQuickSaveCases) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    WriteBytes(QuickFile(), c.bytes);
    // Held text tells the two groups of outcomes apart: Ok and Rejected replace it, the others
    // must leave it as it was. ReadPuzzleFile instead empties its lines when it fails.
    state.DigitsText = "held digits";
    state.FixedText = "held fixed";
    state.ErrorFlag = 0;
    // Starts at 1 so that any outcome other than Rejected has to clear it.
    state.QuickRestoreRejected = 1;
    const ReadOutcome outcome = ReadQuickSave(state, no_yield);
    EXPECT_EQ(outcome, c.quick);
    if (outcome == ReadOutcome::Ok || outcome == ReadOutcome::Rejected) {
      // A rejected text stays in DigitsText/FixedText.
      EXPECT_EQ(state.DigitsText, c.digits);
      EXPECT_EQ(state.FixedText, c.fixed);
    } else {
      EXPECT_EQ(state.DigitsText, "held digits");
      EXPECT_EQ(state.FixedText, "held fixed");
    }
    EXPECT_EQ(state.QuickRestoreRejected, c.quick == ReadOutcome::Rejected ? 1 : 0);
    EXPECT_EQ(state.ErrorFlag, c.quick == ReadOutcome::ReadFailure ? 1 : 0);
    EXPECT_EQ(state.IsBusy, 0);
  }
}

TEST_F(BoardFiles, MissingFileOrADirectoryIsAReadFailure) {
  std::filesystem::create_directory(folder.File("folder.dat"));
  for (const std::string& path : {folder.File("none.dat"), folder.File("folder.dat")}) {
    SCOPED_TRACE(path);
    state.CurrentFilePath = path;
    EXPECT_EQ(ReadPuzzleFile(state, no_yield), ReadOutcome::ReadFailure);
    EXPECT_EQ(state.ErrorFlag, 1);
    EXPECT_EQ(state.IsBusy, 0);
  }

  state.DigitsText = "held";
  state.ErrorFlag = 0;
  EXPECT_EQ(ReadQuickSave(state, no_yield), ReadOutcome::ReadFailure);  // no quick save yet
  EXPECT_EQ(state.ErrorFlag, 1);
  EXPECT_EQ(state.DigitsText, "held");

  // A directory under the quick save's own name must fail in the same way as a missing file.
  std::filesystem::create_directory(QuickFile());
  state.ErrorFlag = 0;
  EXPECT_EQ(ReadQuickSave(state, no_yield), ReadOutcome::ReadFailure);
  EXPECT_EQ(state.ErrorFlag, 1);
  EXPECT_EQ(state.IsBusy, 0);
}

// A length that would pass as 164 through a 32-bit length; were it read, the test would exhaust
// memory or time.
TEST_F(BoardFiles, HugeFileIsRefusedByItsLengthAndNeverRead) {
  // The shift needs the 64-bit operand. The sum is 4294967460, whose low 32 bits are 164.
  const uintmax_t length = (uintmax_t{1} << 32) + 164;
  testing::MakeSparseFile(folder.File("big.dat"), length);
  testing::MakeSparseFile(QuickFile(), length);
  WatchingYield yield(state);

  state.CurrentFilePath = folder.File("big.dat");
  EXPECT_EQ(ReadPuzzleFile(state, yield), ReadOutcome::WrongLength);
  EXPECT_EQ(state.ErrorFlag, 0);
  EXPECT_TRUE(yield.busy.empty());  // not a single line read

  state.DigitsText = "held";
  EXPECT_EQ(ReadQuickSave(state, yield), ReadOutcome::WrongLength);
  EXPECT_EQ(yield.busy.size(), 1u);  // only the yield before the length test
  EXPECT_EQ(state.DigitsText, "held");
  EXPECT_EQ(state.ErrorFlag, 0);
  EXPECT_EQ(state.IsBusy, 0);
}

TEST_F(BoardFiles, ReadsStopWhenAbortOrCloseIsRequestedDuringTheRead) {
  const std::string bytes = kDigits + "\r\n" + kFixed;
  state.CurrentFilePath = folder.File("puzzle.dat");
  WriteBytes(state.CurrentFilePath, bytes);
  WriteBytes(QuickFile(), bytes);
  // Each stop flag gets a fresh AppState, so a request raised in the first round cannot end the
  // second.
  for (Flag AppState::*flag : {&AppState::AbortFlag, &AppState::IsClosing}) {
    AppState s;
    s.AppFolder = state.AppFolder;
    s.CurrentFilePath = state.CurrentFilePath;
    s.DigitsText = "held";
    WatchingYield yield(s);
    yield.stop = &(s.*flag);

    EXPECT_EQ(ReadPuzzleFile(s, yield), ReadOutcome::StoppedEarly);
    EXPECT_EQ(yield.busy.size(), 1u);  // stopped after the first line
    EXPECT_EQ(s.FileDigitsText, "");
    EXPECT_EQ(s.FileFixedText, "");
    EXPECT_EQ(s.ErrorFlag, 0);
    EXPECT_EQ(s.IsBusy, 0);

    // The test lowers IsClosing itself, so that the stop of the quick read comes from the hook,
    // which still points at the flag.
    s.IsClosing = 0;
    EXPECT_EQ(ReadQuickSave(s, yield), ReadOutcome::StoppedEarly);
    EXPECT_EQ(s.DigitsText, "held");
    EXPECT_EQ(s.QuickRestoreRejected, 0);
    EXPECT_EQ(s.ErrorFlag, 0);
    EXPECT_EQ(s.IsBusy, 0);
  }
}

TEST_F(BoardFiles, ReadsYieldOncePerLineWhileBusy) {
  state.CurrentFilePath = folder.File("puzzle.dat");
  WriteBytes(state.CurrentFilePath, kDigits + "\r\n" + kFixed);
  WatchingYield yield(state);
  ASSERT_EQ(ReadPuzzleFile(state, yield), ReadOutcome::Ok);
  // One yield for each of the two lines, both with IsBusy at 1.
  EXPECT_EQ(yield.busy, (std::vector<Flag>{1, 1}));
}

// The data-loss mend: a write that fails part-way leaves the previous file whole.
TEST_F(BoardFiles, FailedQuickSaveKeepsThePreviousOne) {
  WriteBytes(QuickFile(), kDigits + "\r\n" + kFixed);
  // The new text is that of an empty board and differs from the saved one, so a replaced file
  // could not go unnoticed.
  BuildBoardText(Board{}, state, no_yield);
  {
    // 100 bytes is less than the 164 needed, so the write fails after it has begun. The inner
    // scope destroys the limit before the file is read back.
    FileSizeLimit limit(100);
    EXPECT_FALSE(WriteQuickSave(state));
  }
  EXPECT_EQ(state.ErrorFlag, 1);
  EXPECT_EQ(state.IsBusy, 0);
  EXPECT_EQ(ReadBytes(QuickFile()), kDigits + "\r\n" + kFixed);
  // The listing also shows that the failed write left no partial file beside the old one.
  EXPECT_EQ(folder.Names(), Names{"tessera_board.dat"});
}

TEST_F(BoardFiles, FailedPuzzleSaveKeepsThePreviousFile) {
  state.CurrentFilePath = folder.File("puzzle.dat");
  WriteBytes(state.CurrentFilePath, kDigits + "\r\n" + kFixed);
  {
    FileSizeLimit limit(100);
    EXPECT_FALSE(WritePuzzleFile(Board{}, state, no_yield));
  }
  EXPECT_EQ(state.ErrorFlag, 1);
  EXPECT_EQ(state.IsBusy, 0);
  EXPECT_EQ(ReadBytes(state.CurrentFilePath), kDigits + "\r\n" + kFixed);
  EXPECT_EQ(folder.Names(), Names{"puzzle.dat"});
}

TEST_F(BoardFiles, WritesFailWhereTheFolderCannotHoldAFile) {
  WriteBytes(folder.File("plain"), "");
  // Plain is a regular file, so a path that uses it as a folder cannot be created, whatever rights
  // the user has.
  state.AppFolder = folder.File("plain") + "/";
  BuildBoardText(Board{}, state, no_yield);
  EXPECT_FALSE(WriteQuickSave(state));
  EXPECT_EQ(state.ErrorFlag, 1);
  EXPECT_EQ(state.IsBusy, 0);

  // The four paths fail for different reasons: a file used as a folder, a file system that takes
  // no new files, a path that is itself a folder, and an empty path.
  for (const std::string& path : {folder.File("plain") + "/p.dat", std::string("/proc/p.dat"),
                                  folder.path(), std::string()}) {
    SCOPED_TRACE(path);
    state.CurrentFilePath = path;
    EXPECT_FALSE(WritePuzzleFile(Board{}, state, no_yield));
    EXPECT_EQ(state.ErrorFlag, 1);
    EXPECT_EQ(state.IsBusy, 0);
  }
}

// The caller sees ErrorFlag as what its whole sequence left, so the quick save only adds to it.
TEST_F(BoardFiles, QuickSaveDoesNotClearAnEarlierError) {
  BuildBoardText(Board{}, state, no_yield);
  state.ErrorFlag = 1;
  // WritePuzzleFile behaves differently: started with ErrorFlag at 1, it leaves 0 after a success.
  EXPECT_TRUE(WriteQuickSave(state));
  EXPECT_EQ(state.ErrorFlag, 1);
  EXPECT_EQ(ReadBytes(QuickFile()), kEmptyBoardFile);
}

}  // namespace
}  // namespace tb
