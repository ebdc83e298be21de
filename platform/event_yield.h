// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's yield: runs pending window events, at most about every 10 ms, so that loops with
// many yield points stay fast while the window stays live. Whether events are due is read from
// the clock, so nothing wakes the process while no long operation runs.
#include <QElapsedTimer>
#include <QMetaObject>
#include <chrono>

#include "core/hooks.h"

namespace tb {

class EventYield final : public YieldHook {
 public:
  // Needs the application object: the yield listens to its event loop.
  explicit EventYield(std::chrono::milliseconds period = std::chrono::milliseconds(10));
  ~EventYield() override;
  EventYield(const EventYield&) = delete;
  EventYield& operator=(const EventYield&) = delete;

  // The events run at the first yield, and then at the first yield once `period` has passed
  // since the last run. A clock read costs as much as the work between the generator's yields:
  // while yields come that fast, only every so many of them reads the clock.
  void Yield() override {
    if (--untilClockRead_ <= 0) ReadClock();
  }
  // Runs pending events now, whatever the clock says.
  void RunEvents();

 private:
  void ReadClock();

  qint64 periodNs_;
  QElapsedTimer clock_;
  bool everRun_ = false;
  qint64 lastRunNs_ = 0;
  qint64 lastReadNs_ = 0;
  int stride_ = 1;          // yields from one clock read to the next
  int untilClockRead_ = 0;  // yields left before the next read
  QMetaObject::Connection idle_;
};

}  // namespace tb
