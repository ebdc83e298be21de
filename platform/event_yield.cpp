// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/event_yield.h"

#include <QCoreApplication>

namespace tb {

EventYield::EventYield(std::chrono::milliseconds period)
    : ticker_([this, period](std::stop_token stop) {
        while (!stop.stop_requested()) {
          std::this_thread::sleep_for(period);
          due_.store(true, std::memory_order_relaxed);
        }
      }) {}

// The jthread joins as it is destroyed, after about one period at most, and before due_, which is
// declared ahead of it.
EventYield::~EventYield() { ticker_.request_stop(); }

void EventYield::RunEvents() {
  // Cleared first, so a tick that comes while events run still counts for the next Yield.
  due_.store(false, std::memory_order_relaxed);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace tb
