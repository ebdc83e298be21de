// SPDX-License-Identifier: GPL-3.0-or-later
// The options panel's commands: opening it, closing it with the shared-colour question, and the
// switches that act at once.
#include <algorithm>
#include <array>

#include "core/digit_colours.h"
#include "play/play_model.h"

namespace tb {
namespace {

bool AnyColourShared(std::array<uint8_t, 9> colours) {
  std::sort(colours.begin(), colours.end());
  return std::adjacent_find(colours.begin(), colours.end()) != colours.end();
}

}  // namespace

void PlayModel::RecolourBoard() {
  if (state_.ColourDigits == 1) {
    for (int i = 0; i < kCellCount; ++i) {
      if (board_[i].Digit == 0) continue;
      state_.CurrentDigit = board_[i].Digit;
      state_.CurrentCell = static_cast<uint8_t>(i);
      ColourCell();
    }
  } else {
    for (int i = 0; i < kCellCount; ++i) board_.SetDigitColour(i, ColourTable[1]);
  }
}

void PlayModel::OnOptions() {
  if (!Idle()) return;
  state_.IsBusy = 1;
  if (state_.IsPadOpen) ClosePad();
  if (view_ != nullptr) view_->OptionsShown();
  state_.IsOptionsOpen = 1;
  state_.IsBusy = 0;
}

void PlayModel::OnOptionsClose() {
  if (state_.IsBusy) return;
  state_.IsBusy = 1;
  yield_.Yield();
  RecolourBoard();
  // Shared colours are looked for whether or not the digits are coloured now.
  if (state_.NoSameColourWarning == 0 && AnyColourShared(state_.DigitColours) &&
      !state_.IsClosing) {
    if (!messages_.AskYes("同じ色が使われていますがよろしいですか？")) {
      state_.IsBusy = 0;
      return;
    }
  }
  if (view_ != nullptr) view_->OptionsClosed();
  state_.IsBusy = 0;
  state_.IsOptionsOpen = 0;
}

void PlayModel::OnColourDigits(bool ticked) {
  // The board is recoloured at once, once no other command runs.
  if (state_.IsBusy) return;
  state_.IsBusy = 1;
  state_.ColourDigits = ticked ? 1 : 0;
  yield_.Yield();
  RecolourBoard();
  state_.IsBusy = 0;
}

}  // namespace tb
