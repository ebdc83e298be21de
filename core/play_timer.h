// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The play timer's counting and its display text, on the counters of AppState.
#include <string>

#include "core/app_state.h"

namespace tb {

enum class TickOutcome {
  Skipped,   // TimerSkipTick swallowed this tick
  Counted,   // one second more
  TimeOver,  // 24 hours reached: the counters wrapped to zero and TimeOver is set
};

// One second of the play timer: seconds roll into minutes, minutes into hours, 24 hours into
// TimeOver.
TickOutcome TickPlayTimer(AppState& state);

// " hh：mm：ss" with full-width colons behind one ASCII space.
std::string PlayTimerText(const AppState& state);

inline constexpr const char* kTimeOverText = "Time Over";

}  // namespace tb
