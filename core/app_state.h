// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one record of program-wide state. Fields are read and written directly by name.
#include <array>
#include <cstdint>
#include <string>

#include "core/units.h"

namespace tb {

using Flag = uint8_t;  // holds 0 or 1
using Grid = std::array<uint8_t, kCellCount>;

struct AppState {
  // Paths and board texts.
  std::string AppFolder;  // ends in "/"
  std::string DigitsText;
  std::string FixedText;
  std::string CurrentFilePath;

  // Guards and run state.
  Flag IsBusy = 0;
  Flag IsGenerating = 0;
  Flag IsClosing = 0;
  Flag IsPadOpen = 0;
  Flag IsOptionsOpen = 0;
  Flag ErrorFlag = 0;
  Flag AbortFlag = 0;
  Flag ExitWithoutAsking = 0;
  Flag SkipSettingsSave = 0;

  // Board scan results.
  Flag EntriesFound = 0;
  Flag NonFixedHasEntries = 0;
  Flag BoardNotEmpty = 0;
  Flag BoardSaved = 0;
  Flag DuplicateFound = 0;
  Flag GridValid = 0;
  Flag QuickRestoreRejected = 0;
  uint8_t RunningCopies = 0;

  // Play, pad and hover.
  uint8_t CurrentCell = 0;
  uint8_t CurrentDigit = 0;
  uint8_t PadMode = 0;    // 0 digits, 1 memo
  uint8_t HoverCell = 0;  // 81 = none
  Flag SkipFixQuestion = 0;
  Flag SkipUnfixQuestion = 0;

  // Play timer.
  Flag TimerCounting = 0;
  uint8_t TimerSeconds = 0;
  uint8_t TimerMinutes = 0;
  uint8_t TimerHours = 0;
  Flag TimeOver = 0;
  Flag TimerSkipTick = 0;

  // Options (kept in the settings file).
  Flag QuickSaveAtExit = 0;
  Flag MemosHidden = 0;
  Flag SoundWhenSolved = 0;
  Flag AlwaysCheckDuplicates = 0;
  Flag HoverFrame = 0;
  Flag HoverSound = 0;
  Flag ColourDigits = 0;
  Flag NoSameColourWarning = 0;
  uint8_t Difficulty = 0;
  std::array<uint8_t, 9> DigitColours{};

  // Generator.
  Grid SolutionGrid{};
  Grid ProblemGrid{};
  uint8_t MaxHolesPerBox = 0;
  uint8_t MinHolesPerBox = 0;

  // Internal to one subsystem each.
  std::string ProgressText;
  int16_t PickedDigit = 0;      // the builder's last digit, 16-bit signed
  uint16_t ExcludedDigits = 0;  // bit d set: digit d may not be picked
  Flag PickFailed = 0;
  Flag GridFault = 0;
  Flag DeadlyFound = 0;
  Flag DigAccepted = 0;
  Flag DigitBalanceFailed = 0;
  std::string FileDigitsText;
  std::string FileFixedText;
  std::string NoticeText;
  std::string NoticeLog;
  Flag NoticeConfirmed = 0;
};

}  // namespace tb
