// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/play_timer.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

// Checks the play timer's carries, its 24-hour limit, its skipped tick and its display text. The
// helper sets the counters directly and tests call TickPlayTimer themselves, so no real time has
// to pass. Results are read from the returned outcome, the state and PlayTimerText.
AppState At(int h, int m, int s) {
  AppState state;
  state.TimerHours = static_cast<uint8_t>(h);
  state.TimerMinutes = static_cast<uint8_t>(m);
  state.TimerSeconds = static_cast<uint8_t>(s);
  return state;
}

// A starting time and the text expected after one tick.
struct RollCase {
  int h, m, s;
  const char* after;
};

class TimerRollOver : public testing::TestWithParam<RollCase> {};

TEST_P(TimerRollOver, NextTickShows) {
  const RollCase& c = GetParam();
  AppState state = At(c.h, c.m, c.s);
  EXPECT_EQ(TickPlayTimer(state), TickOutcome::Counted);
  EXPECT_EQ(PlayTimerText(state), c.after);
  EXPECT_EQ(state.TimeOver, 0);
}

// The start 0:59:59 carries through seconds and minutes in one tick. 22:59:59 is the last hour
// change that still counts; the next one ends the game time and has its own test.
INSTANTIATE_TEST_SUITE_P(Cases, TimerRollOver,
                         testing::Values(RollCase{0, 0, 0, " 00：00：01"},
                                         RollCase{0, 0, 59, " 00：01：00"},
                                         RollCase{0, 59, 59, " 01：00：00"},
                                         RollCase{1, 2, 4, " 01：02：05"},
                                         RollCase{22, 59, 59, " 23：00：00"}));

TEST(PlayTimer, TwentyFourHoursIsTimeOverWithCountersAtZero) {
  AppState state = At(23, 59, 59);
  // The tick that would reach 24:00:00 sets the flag and returns the counters to zero.
  EXPECT_EQ(TickPlayTimer(state), TickOutcome::TimeOver);
  EXPECT_EQ(state.TimeOver, 1);
  EXPECT_EQ(state.TimerHours + state.TimerMinutes + state.TimerSeconds, 0);
  EXPECT_STREQ(kTimeOverText, "Time Over");
}

TEST(PlayTimer, SkipTickSwallowsOneTickOnly) {
  AppState state = At(0, 0, 10);
  state.TimerSkipTick = 1;
  // The skipped tick clears the flag itself, so the seconds stay at 10 and the following tick
  // moves them to 11.
  EXPECT_EQ(TickPlayTimer(state), TickOutcome::Skipped);
  EXPECT_EQ(state.TimerSkipTick, 0);
  EXPECT_EQ(state.TimerSeconds, 10);
  EXPECT_EQ(TickPlayTimer(state), TickOutcome::Counted);
  EXPECT_EQ(state.TimerSeconds, 11);
}

TEST(PlayTimer, DisplayTextHasALeadingSpaceAndFullWidthColons) {
  EXPECT_EQ(PlayTimerText(At(0, 0, 0)), " 00：00：00");
  EXPECT_EQ(PlayTimerText(At(1, 2, 5)), " 01：02：05");
}

}  // namespace
}  // namespace tb
