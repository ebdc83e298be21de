// The generate command, its difficulty list and the progress panel.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <exception>

#include "core/board_ops.h"
#include "generator/generator.h"
#include "ui/main_window.h"
#include "ui/panels.h"

namespace tb {
namespace {

// The level whose name is the list's text, or nullptr.
const Level* LevelOfText(const QString& text) { return LevelNamed(text.toStdString()); }

}  // namespace

// The panel's animation step, shared by both phases; each passes its own counters and limits.
class PanelProgress final : public ProgressHook {
 public:
  explicit PanelProgress(MainWindow& window) : window_(window) {}
  void ProgressTick(int16_t& tick, uint8_t& step, int show, int blank) override {
    ProgressPanel& panel = *window_.Frame2;
    tick = static_cast<int16_t>(tick + 1);
    if (tick >= 1 && tick <= show) {
      panel.lblMndi->setText(QString::fromStdString(window_.state().ProgressText));
    } else if (tick > show && tick <= blank) {
      panel.lblMndi->setText(QString());
    } else {
      tick = 1;
    }
    if (tick % 10 == 0) {
      ++step;
      panel.shm->leftTw += 50;
      if (step >= 88) {
        panel.shm->leftTw = panel.shb->leftTw - 100;
        step = 0;
      }
      panel.shm->Apply();
    }
  }

 private:
  MainWindow& window_;
};

void MainWindow::TestBoardSaved() {
  ScanEntries(board_, state_, services_.yield);
  if (!state_.EntriesFound) {
    state_.BoardSaved = 1;
    return;
  }
  std::string digits, fixed;
  for (int i = 0; i < kCellCount; ++i) {
    services_.yield.Yield();
    digits += static_cast<char>('0' + board_[i].Digit);
    fixed += board_[i].Fixed ? 't' : 'f';
  }
  state_.BoardSaved = digits == state_.DigitsText && fixed == state_.FixedText ? 1 : 0;
}

void MainWindow::SetEmptyBoardCommands() { play_.SetEmptyBoardCommands(); }

void MainWindow::SetPuzzleCommands() { play_.SetPuzzleCommands(); }

void MainWindow::Combo1Change() {
  if (!CommandPreamble()) return;
  const Level* level = LevelOfText(Combo1->currentText());
  if (level == nullptr) {
    const QSignalBlocker block(Combo1);
    Combo1->setCurrentIndex(0);
    Combo1->setEditText(
        QString::fromUtf8(kLevels[0].name.data(), static_cast<qsizetype>(kLevels[0].name.size())));
    state_.Difficulty = 1;
    return;
  }
  state_.Difficulty = level->number;
}

void MainWindow::Command15Click() {
  HideOptionsPanel();
  state_.ErrorFlag = 0;
  if (state_.IsPadOpen) ClosePad();
  play_.SetTimerText("");
  state_.AbortFlag = 1;
}

void MainWindow::ShowProgressPanel() {
  ProgressPanel& p = *Frame2;
  // Positions in twips, computed in floating point.
  const double frameWidth = width() * 15.0;
  p.setGeometry(0, 0, width(), height());
  p.setEnabled(true);
  p.raise();
  const double labelWidth = 5295, labelHeight = 615;
  const double labelLeft = frameWidth / 2 - labelWidth / 2;
  p.lblMndi->setGeometry(qRound(labelLeft / 15), Px(4680), Px(5295), Px(615));
  (void)labelHeight;
  SetTextColour(p.lblMndi, QColor(0xFF, 0xFF, 0x00));
  const double buttonWidth = 2175, buttonHeight = 615, buttonTop = 5400;
  const double buttonLeft = frameWidth / 2 - buttonWidth / 2;
  p.Command15->setGeometry(qRound(buttonLeft / 15), Px(5400), Px(2175), Px(615));
  p.shb->leftTw = buttonLeft - 1000 + 100;
  p.shb->topTw = buttonTop + buttonHeight + 100;
  p.shc1->leftTw = p.shb->leftTw - 100;
  p.shc1->topTw = p.shb->topTw;
  p.shc2->leftTw = p.shc1->leftTw + 4000 - 50;
  p.shc2->topTw = p.shb->topTw;
  p.shb->widthTw = 4000;
  for (ShapeWidget* s : {p.shb, p.shc1, p.shc2}) {
    s->SetFill(QColor(0x80, 0xFF, 0xFF));
    s->Apply();
  }
  p.shm->leftTw = p.shb->leftTw - 100;
  p.shm->topTw = p.shb->topTw;
  p.shm->widthTw = 4255;
  p.shm->Apply();
  p.shm->raise();
  RaiseEdgeLines();
  p.raise();
}

void MainWindow::RunSolutionPhase() {
  services_.yield.Yield();
  try {
    ShowProgressPanel();
    if (const Level* level = LevelOf(state_.Difficulty)) {
      state_.ProgressText = std::string(level->progress);
    }
    ClearBoardShown();
    state_.IsBusy = 1;
    PanelProgress progress(*this);
    GeneratorHooks hooks{services_.yield, services_.random, progress};
    BuildSolutionGrid(state_, hooks);
    state_.IsBusy = 0;
    if (state_.AbortFlag || state_.IsClosing) ParkPanel(Frame2);
  } catch (const std::exception&) {
    state_.IsBusy = 0;
    state_.ErrorFlag = 1;
    ParkPanel(Frame2);
    if (!state_.IsClosing) services_.messages.Exclaim("問題作成中にエラーしました。");
    ClearBoardShown();
    SetEmptyBoardCommands();
  }
}

void MainWindow::ShowProblemOnBoard() {
  for (int i = 0; i < kCellCount; ++i) {
    services_.yield.Yield();
    const uint8_t digit = state_.ProblemGrid[i];
    if (digit != 0) {
      board_.SetDigit(i, digit);
      state_.CurrentCell = static_cast<uint8_t>(i);
      state_.CurrentDigit = digit;
      ColourCell();
    } else {
      board_.SetDigit(i, 0);
    }
  }
}

void MainWindow::Command12Click() {
  // 1-3.
  services_.yield.Yield();
  state_.AbortFlag = 0;
  HideOptionsPanel();
  ParkHoverFrame();
  state_.ErrorFlag = 0;
  if (state_.IsOptionsOpen || state_.IsGenerating || state_.IsBusy) return;
  state_.IsBusy = 1;
  if (state_.IsPadOpen) ClosePad();
  // 4-5. An unsaved board is discarded only on Yes.
  TestBoardSaved();
  if (!state_.BoardSaved) {
    const bool yes =
        !state_.IsClosing &&
        services_.messages.AskYes("保存されていない表示がありますが問題を作成しますか？");
    if (!yes) {
      state_.IsBusy = 0;
      return;
    }
  }
  // 6-9.
  SetEmptyBoardCommands();
  state_.IsGenerating = 1;
  state_.AbortFlag = 0;
  if (const Level* level = LevelOfText(Combo1->currentText())) SetLevel(state_, *level);
  play_.HaltTicks();
  play_.SetTimerText("");

  const auto cleanUp = [this] {
    RaiseEdgeLines();
    ClearBoardShown();
    ResetPlayTimer();
    state_.ErrorFlag = 0;
    state_.AbortFlag = 0;
    state_.IsGenerating = 0;
    ParkPanel(Frame2);
    SetEmptyBoardCommands();
  };

  // 10-11.
  RunSolutionPhase();
  if (state_.ErrorFlag || state_.AbortFlag) {
    cleanUp();
    state_.IsBusy = 0;
    return;
  }
  // 12. Digging; it returns at once when the window is closing.
  {
    ProgressPanel& p = *Frame2;
    SetTextColour(p.lblMndi, QColor(0x00, 0xFF, 0x00));
    for (ShapeWidget* s : {p.shb, p.shc1, p.shc2}) s->SetFill(QColor(0xFF, 0xFF, 0x00));
    p.shm->leftTw = p.shb->leftTw - 100;
    p.shm->Apply();
    PanelProgress progress(*this);
    GeneratorHooks hooks{services_.yield, services_.random, progress};
    if (DigHoles(state_, hooks) == DigOutcome::LoopEnded) {
      if (!state_.AbortFlag && !state_.IsClosing) ShowProblemOnBoard();
      state_.IsBusy = 0;
      state_.SkipFixQuestion = 1;
      FixOrUnfix();
      state_.SkipFixQuestion = 0;
    }
  }
  // 13.
  if (!state_.IsClosing && !state_.AbortFlag) {
    ClearSolutionGrid(state_, services_.yield);
    if (state_.IsClosing) {
      state_.IsBusy = 0;
      return;
    }
    if (state_.AbortFlag) {
      cleanUp();
      state_.IsBusy = 0;
      return;
    }
  }
  // 14. Finish.
  RaiseEdgeLines();
  // The display keeps its text until the first tick.
  state_.TimerSeconds = state_.TimerMinutes = state_.TimerHours = 0;
  state_.TimeOver = 0;
  if (state_.TimerCounting && !state_.AbortFlag) play_.StartTimer();
  state_.BoardSaved = 0;
  RefreshCommands();
  if (state_.BoardNotEmpty) {
    SetPuzzleCommands();
  } else {
    SetEmptyBoardCommands();
  }
  ParkPanel(Frame2);
  play_.Enable(Command::ResetNonFixed, false);
  state_.IsGenerating = 0;
  // 15.
  state_.IsBusy = 0;
}

}  // namespace tb
