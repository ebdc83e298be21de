// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/memo_rules.h"

namespace tb {

// Builds the memo that one pad key leaves behind; keys other than digits, Del and BS return it
// unchanged.
std::string ApplyMemoKey(const std::string& memo, int key) {
  if (key >= 0 && key <= 8) {
    const char digit = static_cast<char>('1' + key);
    if (memo.find(digit) != std::string::npos) return memo;
    // Keeps the newest seven digits: "12345678" and a new 9 give "23456789".
    if (memo.size() >= kMemoCapacity) return memo.substr(memo.size() - (kMemoCapacity - 1)) + digit;
    return memo + digit;
  }
  if (memo.empty()) return memo;
  if (key == kKeyDel) return memo.substr(1);
  if (key == kKeyBackSpace) return memo.substr(0, memo.size() - 1);
  return memo;
}

}  // namespace tb
