// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader: LoadSettings on a real file, then the line written back from what it
// loaded must load into the same values; ParseLenientNumber on any text.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "storage/settings_file.h"

namespace {

using tb::AppState;
using tb::SettingsLoad;

bool SameFields(AppState& a, AppState& b) {
  for (const tb::SettingsField& f : tb::kSettingsFields) {
    if (f.field(a) != f.field(b)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tb::fuzz::Folder folder;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const double number = tb::ParseLenientNumber(bytes);
  TB_FUZZ_CHECK(!std::isnan(number));
  const double rounded = tb::RoundHalfEven(number);
  TB_FUZZ_CHECK(!std::isnan(rounded));
  if (std::isfinite(number)) {
    TB_FUZZ_CHECK(rounded == std::floor(rounded) && std::fabs(rounded - number) <= 0.5);
  }

  const std::string path = folder.File(tb::kSettingsFileName);
  tb::fuzz::WriteFile(path, bytes);
  AppState loaded;
  const SettingsLoad load = tb::LoadSettings(loaded, path);
  TB_FUZZ_CHECK((load == SettingsLoad::Defaults) == bytes.empty());
  if (load == SettingsLoad::Fallback) {
    TB_FUZZ_CHECK(loaded.QuickSaveAtExit == 1 && loaded.TimerCounting == 0);
  }

  // What shutdown would write loads back unchanged.
  const std::string line = tb::SettingsLine(loaded);
  TB_FUZZ_CHECK(line.size() <= 19 * 4 && line.back() == '@');
  tb::fuzz::WriteFile(path, line);
  AppState again;
  TB_FUZZ_CHECK(tb::LoadSettings(again, path) == SettingsLoad::Loaded);
  TB_FUZZ_CHECK(SameFields(loaded, again));
  return 0;
}
