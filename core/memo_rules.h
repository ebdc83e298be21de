// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one key of the number pad does to a cell's memo in memo entry.
#include <string>

namespace tb {

// Pad keys: 0..8 stand for the digits 1..9, 9 is Del, 10 is BS, 11 closes.
inline constexpr int kKeyDel = 9;
inline constexpr int kKeyBackSpace = 10;
inline constexpr int kKeyClose = 11;
inline constexpr size_t kMemoCapacity = 8;

// The memo after key k: a new digit is appended (the oldest dropped when 8 are held), a digit
// already held changes nothing, Del drops the first digit and BS the last.
std::string ApplyMemoKey(const std::string& memo, int key);

}  // namespace tb
