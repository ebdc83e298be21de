// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's yield: runs pending window events, at most about every 10 ms, so that loops with
// many yield points stay fast while the window stays live. A call between two runs costs one
// relaxed atomic load: a ticker thread raises the flag, the window's thread clears it.
#include <atomic>
#include <chrono>
#include <thread>

#include "core/hooks.h"

namespace tb {

class EventYield final : public YieldHook {
 public:
  explicit EventYield(std::chrono::milliseconds period = std::chrono::milliseconds(10));
  ~EventYield() override;
  EventYield(const EventYield&) = delete;
  EventYield& operator=(const EventYield&) = delete;

  void Yield() override {
    if (due_.load(std::memory_order_relaxed)) RunEvents();
  }
  // Runs pending events now, whatever the ticker says.
  void RunEvents();

 private:
  std::atomic<bool> due_{true};
  std::jthread ticker_;
};

}  // namespace tb
