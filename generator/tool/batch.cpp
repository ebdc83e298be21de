// SPDX-License-Identifier: GPL-3.0-or-later
#include "generator/tool/batch.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tb::gen {
namespace {

struct Slot {
  Made made;
  bool ready = false;
};

// Everything the workers and the taker share, under one mutex.
struct Shared {
  Shared(int ahead, uint64_t end) : slots(static_cast<size_t>(ahead)), end(end) {}
  std::mutex mutex;
  std::condition_variable space;  // an index may be claimed, or stop
  std::condition_variable ready;  // the puzzle the taker waits for is in its slot
  std::vector<Slot> slots;        // puzzle i in slot i % size
  const uint64_t end;             // no index from here on is made
  uint64_t claimed = 0;           // the indices claimed so far
  uint64_t taken = 0;             // the indices handed over so far
  bool stop = false;

  Slot& SlotOf(uint64_t index) { return slots[index % slots.size()]; }
};

void Work(Shared& shared, const std::function<void(AppState&, uint64_t, Made&)>& make) {
  AppState state;
  Made made;
  for (;;) {
    uint64_t index;
    {
      std::unique_lock lock(shared.mutex);
      shared.space.wait(
          lock, [&] { return shared.stop || shared.claimed < shared.taken + shared.slots.size(); });
      if (shared.stop || shared.claimed >= shared.end) return;
      index = shared.claimed++;
    }
    make(state, index, made);
    std::lock_guard lock(shared.mutex);
    if (shared.stop) return;
    Slot& slot = shared.SlotOf(index);
    slot.made = made;
    slot.ready = true;
    if (index == shared.taken) shared.ready.notify_one();
  }
}

}  // namespace

void MakeInOrder(int threads, int ahead, uint64_t end,
                 const std::function<void(AppState&, uint64_t, Made&)>& make,
                 const std::function<bool(uint64_t, const Made&)>& take) {
  if (threads <= 1) {
    AppState state;
    Made made;
    for (uint64_t index = 0; index < end; ++index) {
      make(state, index, made);
      if (!take(index, made)) return;
    }
    return;
  }
  Shared shared(ahead < threads ? threads : ahead, end);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) workers.emplace_back(Work, std::ref(shared), std::cref(make));
  Made made;
  for (bool more = true; more && shared.taken < end;) {
    uint64_t index;
    {
      std::unique_lock lock(shared.mutex);
      index = shared.taken;
      Slot& slot = shared.SlotOf(index);
      shared.ready.wait(lock, [&] { return slot.ready; });
      made = slot.made;
      slot.ready = false;
      ++shared.taken;
    }
    shared.space.notify_one();  // one more index may be claimed
    more = take(index, made);
  }
  {
    std::lock_guard lock(shared.mutex);
    shared.stop = true;
  }
  shared.space.notify_all();
  for (std::thread& worker : workers) worker.join();
}

}  // namespace tb::gen
