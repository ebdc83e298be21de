// SPDX-License-Identifier: GPL-3.0-or-later
// The window's yield: when it lets events through, and that it wakes nobody while unused.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <thread>

#include "platform/event_yield.h"

namespace tb {
namespace {

using std::chrono::milliseconds;

class EventYieldTest : public ::testing::Test {
 protected:
  // An event that is pending until the next run of the events.
  void Post() {
    QTimer::singleShot(0, &app_, [this] { ++ran_; });
  }

  int argc_ = 1;
  char name_[16] = "platform_tests";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication app_{argc_, argv_};
  int ran_ = 0;
};

TEST_F(EventYieldTest, TheFirstYieldRunsTheEventsAndTheNextWaitsForThePeriod) {
  EventYield yield(milliseconds(10000));
  Post();
  yield.Yield();
  EXPECT_EQ(ran_, 1);
  Post();
  for (int i = 0; i < 100000; ++i) yield.Yield();
  EXPECT_EQ(ran_, 1);  // held back: the period has not passed
  yield.RunEvents();
  EXPECT_EQ(ran_, 2);
}

TEST_F(EventYieldTest, AYieldOnceThePeriodHasPassedRunsTheEvents) {
  const milliseconds period(50);
  EventYield yield(period);
  // Started before the run: the period counts from the run's start, and the run itself takes
  // some time.
  QElapsedTimer sinceRun;
  sinceRun.start();
  yield.Yield();
  Post();
  while (ran_ == 0 && sinceRun.elapsed() < 10000) yield.Yield();
  EXPECT_EQ(ran_, 1);
  EXPECT_GE(sinceRun.elapsed(), period.count());
  // A yield that comes long after the last run runs them at once.
  std::this_thread::sleep_for(period);
  Post();
  yield.Yield();
  EXPECT_EQ(ran_, 2);
}

TEST_F(EventYieldTest, AfterTheEventLoopHasWaitedTheNextYieldIsOnTime) {
  EventYield yield(milliseconds(20));
  // Yields as dense as the generator's, for a few periods.
  QElapsedTimer busy;
  busy.start();
  while (busy.elapsed() < 60) yield.Yield();
  ran_ = 0;
  // The event loop waits, as it does between two commands.
  QEventLoop idle;
  QTimer::singleShot(40, &idle, &QEventLoop::quit);
  idle.exec();
  // The next command's first yield lets the events through.
  Post();
  yield.Yield();
  EXPECT_EQ(ran_, 1);
}

long VoluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw;
}

TEST_F(EventYieldTest, NothingWakesTheProcessBetweenYields) {
  EventYield yield;
  yield.Yield();
  const long before = VoluntarySwitches();
  std::this_thread::sleep_for(milliseconds(300));
  // The sleep itself is one; a ticker at the period would add about thirty.
  EXPECT_LE(VoluntarySwitches() - before, 3);
}

}  // namespace
}  // namespace tb
