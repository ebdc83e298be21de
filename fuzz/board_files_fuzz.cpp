// SPDX-License-Identifier: GPL-3.0-or-later
// The board-file readers on a real file: ReadPuzzleFile, ReadQuickSave, the format test and
// ApplyBoardText, as Open and the restore at start-up run them.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "storage/board_files.h"
#include "storage/board_text.h"

namespace {

using tb::AppState;
using tb::Board;
using tb::ReadOutcome;

// The board shows exactly what the text says, for the cells ApplyBoardText got to.
void CheckApplied(const Board& board, const AppState& state, const tb::ApplyResult& result) {
  const int applied = result.ok ? tb::kCellCount : result.failed_cell;
  TB_FUZZ_CHECK(applied >= 0 && applied <= tb::kCellCount);
  for (int cell = 0; cell < applied; ++cell) {
    TB_FUZZ_CHECK(board[cell].Digit == state.DigitsText[cell] - '0');
    const bool fixed =
        cell < static_cast<int>(state.FixedText.size()) && state.FixedText[cell] == 't';
    TB_FUZZ_CHECK(board[cell].Fixed == fixed);
  }
  TB_FUZZ_CHECK(state.ErrorFlag == (result.ok ? 0 : 1));
}

// Applies DigitsText/FixedText to a fresh board; a valid text must come back unchanged.
void ApplyAndBuildBack(AppState& state) {
  Board board;
  tb::fuzz::CountingYield yield;
  int coloured = 0;
  const tb::ApplyResult result = tb::ApplyBoardText(board, state, yield, [&] { ++coloured; });
  CheckApplied(board, state, result);
  TB_FUZZ_CHECK(yield.calls <= tb::kCellCount);
  if (!tb::IsBoardText(state.DigitsText, state.FixedText)) return;
  TB_FUZZ_CHECK(result.ok);
  const std::string digits = state.DigitsText, fixed = state.FixedText;
  tb::BuildBoardText(board, state, yield);
  TB_FUZZ_CHECK(state.DigitsText == digits && state.FixedText == fixed);
}

void ReadBoth(const tb::fuzz::Folder& folder, const std::string& content) {
  const std::string path = folder.File(tb::kQuickSaveFileName);
  tb::fuzz::WriteFile(path, content);
  tb::fuzz::CountingYield yield;

  AppState opening;
  opening.AppFolder = folder.folder();
  opening.CurrentFilePath = path;
  const ReadOutcome puzzle = tb::ReadPuzzleFile(opening, yield);
  TB_FUZZ_CHECK(opening.IsBusy == 0);
  TB_FUZZ_CHECK((puzzle == ReadOutcome::WrongLength) == (content.size() != tb::kBoardFileLength));
  TB_FUZZ_CHECK(opening.ErrorFlag == (puzzle == ReadOutcome::ReadFailure ? 1 : 0));
  if (puzzle == ReadOutcome::Ok) {
    opening.DigitsText = opening.FileDigitsText;
    opening.FixedText = opening.FileFixedText;
    ApplyAndBuildBack(opening);
  } else {
    TB_FUZZ_CHECK(opening.FileDigitsText.empty() && opening.FileFixedText.empty());
  }

  AppState restoring;
  restoring.AppFolder = folder.folder();
  restoring.DigitsText = "kept";
  const ReadOutcome quick = tb::ReadQuickSave(restoring, yield);
  TB_FUZZ_CHECK(restoring.IsBusy == 0);
  TB_FUZZ_CHECK(restoring.QuickRestoreRejected == (quick == ReadOutcome::Rejected ? 1 : 0));
  switch (quick) {
    case ReadOutcome::Ok:
      TB_FUZZ_CHECK(content.size() == tb::kBoardFileLength);
      TB_FUZZ_CHECK(tb::IsBoardText(restoring.DigitsText, restoring.FixedText));
      ApplyAndBuildBack(restoring);
      break;
    case ReadOutcome::Rejected:
      TB_FUZZ_CHECK(!tb::IsBoardText(restoring.DigitsText, restoring.FixedText));
      ApplyAndBuildBack(restoring);
      break;
    case ReadOutcome::WrongLength:
    case ReadOutcome::ReadFailure:
      TB_FUZZ_CHECK(restoring.DigitsText == "kept");
      ApplyAndBuildBack(restoring);  // the restore's failed apply of an unread text
      break;
    case ReadOutcome::StoppedEarly:
      TB_FUZZ_CHECK(false);  // nothing asked it to stop
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tb::fuzz::Folder folder;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadBoth(folder, bytes);
  // Most inputs are not 164 bytes long; the same bytes cut or padded to it reach the line reading.
  if (bytes.size() != tb::kBoardFileLength) {
    std::string board = bytes;
    board.resize(tb::kBoardFileLength, 'f');
    ReadBoth(folder, board);
  }
  // ApplyBoardText on texts of any length, split at the first NUL.
  AppState direct;
  const size_t split = bytes.find('\0');
  direct.DigitsText = bytes.substr(0, split);
  direct.FixedText = split == std::string::npos ? std::string() : bytes.substr(split + 1);
  ApplyAndBuildBack(direct);
  return 0;
}
