// The board text on the window, Save As / Open, the quick save and the settings file.
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "core/utf8.h"
#include "storage/atomic_file.h"
#include "storage/board_files.h"
#include "storage/board_text.h"
#include "storage/settings_file.h"
#include "ui/board_widgets.h"
#include "ui/main_window.h"
#include "ui/panels.h"

namespace tb {
namespace {

constexpr const char* kOpenFilter = "DATファイル(*.dat)|*.dat";
constexpr const char* kSaveFilter = "DATファイル(*.dat)|*.dat;*.dat";
constexpr const char* kWrongFormat = "ファイルの形式が違います。";
constexpr const char* kCannotOpen = "ファイルを開けませんでした。";
constexpr const char* kCannotSave = "ファイルを保存できませんでした。";

std::string FolderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

bool PathTooLong(const std::string& path) { return CharacterCount(path) > kMaxPuzzlePathLength; }

bool IsEmptyBoardText(const std::string& digits, const std::string& fixed) {
  return digits == std::string(kBoardLineLength, '0') &&
         fixed == std::string(kBoardLineLength, 'f');
}

// Asks "終了しますか？" after a failed restore; on Yes the program ends without the close question.
// True when it ended.
bool AskToEnd(MainWindow& w) {
  AppState& s = w.state();
  if (s.IsClosing) return false;
  if (w.IsNoticeWindowLoaded()) w.HideNoticeWindow();
  if (!w.services().messages.AskYes("終了しますか？")) return false;
  w.UnloadNoticeWindows();
  s.ExitWithoutAsking = 1;
  w.close();
  return w.finished();
}

// The Save As body. Leaves CurrentFilePath as chosen, so the handler can tell a long path. A
// failed write keeps the board, the timer and the saved state as they were and says so: the user
// can choose another folder.
void SavePuzzleAs(MainWindow& w) {
  AppState& s = w.state();
  Services& sv = w.services();
  const std::string savedDigits = s.DigitsText, savedFixed = s.FixedText;
  try {
    sv.yield.Yield();
    const std::string folder = w.DialogFolder();
    s.CurrentFilePath.clear();
    const std::optional<std::string> chosen = sv.files.GetSaveFile(kSaveFilter, folder);
    if (!chosen || chosen->empty()) return;  // cancelled
    w.NoteDialogChoice(*chosen);
    s.CurrentFilePath = *chosen;  // as returned: no extension added
    if (PathTooLong(s.CurrentFilePath)) return;
    if (WritePuzzleFile(w.board(), s, sv.yield)) {
      w.ResetPlayTimer();
      // The saved board is now the reference of the saved-state test.
      w.BuildBoardTextShown();
      return;
    }
  } catch (const std::exception&) {
    if (s.CurrentFilePath.empty()) return;
  }
  // The write built the board text first; the board still counts as unsaved.
  s.DigitsText = savedDigits;
  s.FixedText = savedFixed;
  if (!s.IsClosing) sv.messages.Exclaim(kCannotSave);
}

// The Open body. Once the board was cleared for the file, every way out but success puts the
// board that was there before back, as its board text (without memos).
void OpenPuzzle(MainWindow& w) {
  AppState& s = w.state();
  Services& sv = w.services();
  std::optional<std::pair<std::string, std::string>> fallback;
  const auto putBack = [&] {
    if (!fallback) return;
    s.DigitsText = fallback->first;
    s.FixedText = fallback->second;
    w.ApplyBoardText();
  };
  const auto failure = [&] {
    putBack();
    if (!s.CurrentFilePath.empty()) {
      s.TimeOver = 0;
      w.play().SetTimerText("");
      s.IsBusy = 0;
      if (!s.IsClosing) sv.messages.Exclaim(kCannotOpen);
    } else {
      s.IsBusy = 0;
    }
  };
  try {
    // 1. An unsaved board is given up only on Yes.
    sv.yield.Yield();
    w.TestBoardSaved();
    if (!s.BoardSaved) {
      if (s.IsClosing) return;
      if (!sv.messages.AskYes("現在のデータが保存されていませんがファイルを開きますか？")) return;
    }
    // 2. Pause: the counters keep their values until the file is in.
    w.play().StopTimer();
    w.play().SetTimerText("");
    // 3.
    const std::string folder = w.DialogFolder();
    s.CurrentFilePath.clear();
    const std::optional<std::string> chosen = sv.files.GetOpenFile(kOpenFilter, folder);
    if (!chosen || chosen->empty()) {
      failure();
      return;
    }
    w.NoteDialogChoice(*chosen);
    s.CurrentFilePath = *chosen;
    // 4. The length is known before anything is read; a huge file is never loaded.
    const FileLengthResult length = FileLength(s.CurrentFilePath);
    if (length.kind != FileKind::Regular) {
      failure();
      return;
    }
    if (length.length != kBoardFileLength) {
      if (!s.IsClosing) sv.messages.Exclaim(kWrongFormat);
      return;
    }
    // 5. The current board is kept as the fallback text.
    w.BuildBoardTextShown();
    fallback.emplace(s.DigitsText, s.FixedText);
    w.ClearBoardShown();
    ReadPuzzleFile(s, sv.yield);
    // 6.
    if (s.AbortFlag || s.IsClosing) {
      putBack();
      return;
    }
    // 7.
    if (s.ErrorFlag) {
      failure();
      return;
    }
    // 8.
    if (!IsBoardText(s.FileDigitsText, s.FileFixedText)) {
      s.IsBusy = 0;
      if (!s.IsClosing) sv.messages.Exclaim(kWrongFormat);
      putBack();
      return;
    }
    // 9.
    s.DigitsText = s.FileDigitsText;
    s.FixedText = s.FileFixedText;
    w.ApplyBoardText();
    if (s.ErrorFlag) {
      failure();
      return;
    }
    // 10. The timer runs from zero for the new board.
    w.play().RestartForNewBoard();
    s.IsBusy = 0;
  } catch (const std::exception&) {
    failure();
  }
}

}  // namespace

void MainWindow::BuildBoardTextShown() { tb::BuildBoardText(board_, state_, services_.yield); }

void MainWindow::ApplyBoardText() {
  const ApplyResult result =
      tb::ApplyBoardText(board_, state_, services_.yield, [this] { ColourCell(); });
  const int applied = result.ok ? kCellCount : result.failed_cell;
  const bool memosShown = play_.MemosShown();
  for (int i = 0; i < applied; ++i) {
    if (board_[i].Fixed) {
      overlays_[i]->raise();
    } else {
      overlays_[i]->stackUnder(cells_[i]);
    }
    // The strip stays above its cell and overlay while memos are shown.
    StackStrip(i, memosShown);
  }
  if (result.ok) play_.SetBoardFixed(result.any_fixed);
  RaiseEdgeLines();
}

std::string MainWindow::DialogFolder() const {
  if (!dialogFolder_.empty()) return dialogFolder_;
  if (!state_.CurrentFilePath.empty()) return FolderOf(state_.CurrentFilePath);
  return {};
}

void MainWindow::NoteDialogChoice(const std::string& path) { dialogFolder_ = FolderOf(path); }

void MainWindow::OnOpen() {
  if (!CommandPreamble()) return;
  ParkHoverFrame();
  OpenPuzzle(*this);
  if (finished_) return;
  RefreshCommands();
  play_.EnableBoardCommands(state_.BoardNotEmpty == 1);
  ParkPanel(progressPanel_);
}

void MainWindow::OnSaveAs() {
  if (!CommandPreamble()) return;
  SavePuzzleAs(*this);
  if (PathTooLong(state_.CurrentFilePath) && !state_.IsClosing) {
    services_.messages.Exclaim("ファイルパスが長すぎます。");
  }
}

void MainWindow::OnQuickSave() {
  if (!CommandPreamble()) return;
  state_.IsBusy = 1;
  if (state_.IsClosing || !services_.messages.AskYes("簡単保存しますか？")) {
    state_.IsBusy = 0;
    return;
  }
  // The time belongs to the saved board; the first tick after the next start is swallowed.
  ResetPlayTimer();
  state_.TimerSkipTick = 1;
  BuildBoardTextShown();
  state_.IsBusy = 0;
  if (KeepRejectedQuickSave()) {
    WriteQuickSave(state_);
  } else {
    state_.ErrorFlag = 1;
  }
  if (state_.ErrorFlag && !state_.IsClosing) services_.messages.Exclaim(kCannotSave);
  state_.IsBusy = 0;
}

void MainWindow::RestoreQuickSave() {
  const ReadOutcome outcome = ReadQuickSave(state_, services_.yield);
  rejectedQuickSave_ = outcome != ReadOutcome::Ok && QuickSaveHoldsSomething(state_);
  if (outcome == ReadOutcome::ReadFailure) {
    if (IsNoticeWindowLoaded()) HideNoticeWindow();
    if (!state_.IsClosing) services_.messages.Exclaim("ファイルを読み込みエラーです");
  }
  if (state_.QuickRestoreRejected) return;  // silently an empty board
  if (state_.ErrorFlag) {
    AskToEnd(*this);
    return;
  }
  ApplyBoardText();
  if (state_.ErrorFlag) {
    if (AskToEnd(*this)) return;
    ClearBoardShown();
  }
}

bool MainWindow::KeepRejectedQuickSave() {
  if (!rejectedQuickSave_) return true;
  if (tb::KeepRejectedQuickSave(state_).empty()) return false;
  rejectedQuickSave_ = false;
  return true;
}

void MainWindow::LoadSettings() { tb::LoadSettings(state_); }

// Failures are ignored: the previous file stays when it cannot be replaced.
void MainWindow::SaveSettings() { tb::SaveSettings(state_); }

void MainWindow::QuickSaveAtExitStep() {
  if (state_.QuickSaveAtExit != 1) return;
  BuildBoardTextShown();
  // The empty board a rejected restore left is not worth the file it would replace.
  if (rejectedQuickSave_ && IsEmptyBoardText(state_.DigitsText, state_.FixedText)) return;
  if (!KeepRejectedQuickSave()) return;
  if (WriteQuickSave(state_)) return;
  // One retry, with the settings written again in between; its result is not looked at.
  if (!state_.SkipSettingsSave) SaveSettings();
  BuildBoardTextShown();
  WriteQuickSave(state_);
}

}  // namespace tb
