// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/play_timer.h"

#include <cstdio>

namespace tb {

// Advances the counters in AppState by one second per tick and formats them for display. TimeOver
// is set here but not cleared, so later counted ticks keep reporting it while it stays set.
TickOutcome TickPlayTimer(AppState& state) {
  if (state.TimerSkipTick) {
    state.TimerSkipTick = 0;
    return TickOutcome::Skipped;
  }
  if (++state.TimerSeconds == 60) {
    state.TimerSeconds = 0;
    if (++state.TimerMinutes == 60) {
      state.TimerMinutes = 0;
      if (++state.TimerHours == 24) {
        state.TimerHours = 0;
        state.TimeOver = 1;
      }
    }
  }
  return state.TimeOver ? TickOutcome::TimeOver : TickOutcome::Counted;
}

std::string PlayTimerText(const AppState& state) {
  // Room for ten-digit counters: one space, 30 digits, two three-byte colons and the NUL make 38.
  char text[40];
  std::snprintf(text, sizeof text, " %02u：%02u：%02u", static_cast<unsigned>(state.TimerHours),
                static_cast<unsigned>(state.TimerMinutes),
                static_cast<unsigned>(state.TimerSeconds));
  return text;
}

}  // namespace tb
