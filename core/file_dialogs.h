// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Open and save dialogs behind a small interface so that tests can answer them.
#include <optional>
#include <string>

namespace tb {

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // `filter` is "display text|patterns" with patterns separated by ";". Only an existing file
  // can be chosen. Empty result: cancelled.
  virtual std::optional<std::string> GetOpenFile(const std::string& filter) = 0;
  // Asks before overwriting an existing file, accepts only an existing folder, adds no
  // extension. Empty result: cancelled.
  virtual std::optional<std::string> GetSaveFile(const std::string& filter) = 0;
  // Cancels the dialog being shown, if any: a shutdown does not wait for the user.
  virtual void CloseOpen() {}
};

}  // namespace tb
