// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/event_yield.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <algorithm>

namespace tb {
namespace {

// While yields come densely, the clock is read about this often: a small share of the period,
// and a small cost beside the work done between reads.
constexpr qint64 kClockReadSpacingNs = 10'000;
// Bounds how late a run can be when yields suddenly come more slowly.
constexpr int kMaxStride = 1024;

}  // namespace

EventYield::EventYield(std::chrono::milliseconds period)
    : periodNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(period).count()) {
  clock_.start();
  // When the event loop waits, the running operation has ended or is waiting for the user: the
  // next yield reads the clock, so that a command's first yield lets the pending events through.
  if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
    idle_ = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock,
                             [this] { untilClockRead_ = 0; });
  }
}

EventYield::~EventYield() { QObject::disconnect(idle_); }

void EventYield::RunEvents() {
  // Timed from the start of the run, as the period is: a run that takes longer than the period
  // lets the next yield run the events again.
  everRun_ = true;
  lastRunNs_ = clock_.nsecsElapsed();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  lastReadNs_ = clock_.nsecsElapsed();
  stride_ = 1;
  untilClockRead_ = 1;
}

void EventYield::ReadClock() {
  const qint64 now = clock_.nsecsElapsed();
  if (!everRun_ || now - lastRunNs_ >= periodNs_) {
    RunEvents();
    return;
  }
  // The stride follows the pace of the yields: it doubles while reads come closer than the
  // spacing, and shrinks at once when they come further apart.
  const qint64 sinceRead = std::max<qint64>(now - lastReadNs_, 1);
  if (sinceRead < kClockReadSpacingNs / 2) {
    stride_ = std::min(stride_ * 2, kMaxStride);
  } else if (sinceRead > kClockReadSpacingNs) {
    stride_ = static_cast<int>(std::max<qint64>(stride_ * kClockReadSpacingNs / sinceRead, 1));
  }
  lastReadNs_ = now;
  untilClockRead_ = stride_;
}

}  // namespace tb
