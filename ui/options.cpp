// The options panel: its switches, the digit colours and the shared-colour question.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "core/digit_colours.h"
#include "ui/main_window.h"
#include "ui/panels.h"

namespace tb {
namespace {

// A table row as the swatches show it; row 1 follows the running palette.
QColor RowColour(const MainWindow& w, int row) {
  const Colour c = ColourTable[row];
  return QColor::fromRgb(c == kWindowTextColour ? w.WindowTextColour() : c);
}

QColor SwatchColour(const QLabel* swatch) {
  return swatch->palette().color(QPalette::Active, QPalette::WindowText);
}

// The row 1..9 of the table a colour stands in, or 0.
int RowOf(const MainWindow& w, QColor colour) {
  for (int row = 1; row <= 9; ++row) {
    if (RowColour(w, row).rgb() == colour.rgb()) return row;
  }
  return 0;
}

bool AnyColourShared(std::array<uint8_t, 9> colours) {
  std::sort(colours.begin(), colours.end());
  return std::adjacent_find(colours.begin(), colours.end()) != colours.end();
}

}  // namespace

void MainWindow::ShowSwatchColours() {
  for (int d = 1; d <= 9; ++d) {
    const int row = state_.DigitColours[d - 1];
    if (row >= 1 && row <= 9) SetTextColour(optionsPanel_->swatch[d - 1], RowColour(*this, row));
  }
}

void MainWindow::OnOptions() {
  if (state_.IsOptionsOpen || state_.IsGenerating || state_.IsBusy) return;
  state_.IsBusy = 1;
  if (state_.IsPadOpen) ClosePad();
  // The panel covers the board and the command column.
  optionsPanel_->setGeometry(0, 0, width(), height());
  optionsPanel_->raise();
  commandColumn_->setEnabled(false);
  optionsPanel_->setEnabled(true);
  state_.IsOptionsOpen = 1;
  state_.IsBusy = 0;
}

void MainWindow::OnOptionsClose() {
  if (state_.IsBusy) return;
  state_.IsBusy = 1;
  services_.yield.Yield();
  RecolourBoard();
  // Shared colours are looked for whether or not the digits are coloured now.
  if (state_.NoSameColourWarning == 0 && AnyColourShared(state_.DigitColours) &&
      !state_.IsClosing) {
    if (!services_.messages.AskYes("同じ色が使われていますがよろしいですか？")) {
      state_.IsBusy = 0;
      return;
    }
  }
  HideOptionsPanel();
  commandColumn_->setEnabled(true);
  state_.IsBusy = 0;
  state_.IsOptionsOpen = 0;
}

void MainWindow::OnOptionBox(QCheckBox* box) {
  const uint8_t ticked = box->isChecked() ? 1 : 0;
  OptionsPanel& p = *optionsPanel_;
  if (box == p.Check2) {
    state_.SoundWhenSolved = ticked;
  } else if (box == p.Check3) {
    state_.QuickSaveAtExit = ticked;
  } else if (box == p.Check4) {
    state_.AlwaysCheckDuplicates = ticked;
  } else if (box == p.Check5) {
    state_.HoverFrame = ticked;
    hoverFrame_->setVisible(ticked == 1);
  } else if (box == p.Check6) {
    state_.HoverSound = ticked;
  } else if (box == p.Check8) {
    state_.NoSameColourWarning = ticked;
  } else if (box == p.Check7) {
    if (state_.IsBusy) return;
    state_.IsBusy = 1;
    state_.ColourDigits = ticked;
    services_.yield.Yield();
    RecolourBoard();
    state_.IsBusy = 0;
  }
}

void MainWindow::OnColourSwatch(int index) {
  QLabel* swatch = optionsPanel_->swatch[index];
  const int row = RowOf(*this, SwatchColour(swatch));
  if (row == 0) return;
  const int next = row == 9 ? 1 : row + 1;
  SetTextColour(swatch, RowColour(*this, next));
  // The board takes the new colour when the panel closes.
  state_.DigitColours[index] = static_cast<uint8_t>(next);
}

void MainWindow::ApplyOptionBoxes() {
  OptionsPanel& p = *optionsPanel_;
  struct Box {
    QCheckBox* box;
    bool tick;
  };
  // In this order, each ticked box as if the user had ticked it.
  const Box boxes[] = {
      {p.Check3, state_.QuickSaveAtExit == 1},
      {noCountingBox_, state_.TimerCounting == 0},
      {p.Check4, state_.AlwaysCheckDuplicates == 1},
      {p.Check2, state_.SoundWhenSolved == 1},
      {p.Check5, state_.HoverFrame == 1},
      {p.Check6, state_.HoverSound == 1},
      {p.Check7, state_.ColourDigits == 1},
      {p.Check8, state_.NoSameColourWarning == 1},
  };
  for (const Box& b : boxes) b.box->setChecked(false);
  for (const Box& b : boxes) {
    if (!b.tick) continue;
    b.box->setChecked(true);
    if (b.box == noCountingBox_) {
      OnNoCounting();
    } else {
      OnOptionBox(b.box);
    }
  }
}

}  // namespace tb
