/*
 * Runs each AppTimer from its own QTimer or, while a ManualTimerClock lives, from that clock's
 * count of milliseconds. Each timer adds itself to a shared set when built and removes itself when
 * destroyed. That set lets a clock re-arm every timer through Update as it comes or goes, and lets
 * Advance find the earliest due tick. Update is the one place a timer is started or stopped.
 */
#include "platform/app_timer.h"

#include <set>

namespace {
ManualTimerClock* manualClock = nullptr;
std::set<AppTimer*>& AllTimers() {
  static std::set<AppTimer*> timers;
  return timers;
}
}  // namespace

AppTimer::AppTimer(QObject* parent, int intervalMs) : QObject(parent), interval_(intervalMs) {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  AllTimers().insert(this);
}

AppTimer::~AppTimer() { AllTimers().erase(this); }

void AppTimer::Tick() {
  if (OnTimer) OnTimer(this);
}

int AppTimer::RemainingTime() const {
  // On a manual clock this is due_ minus the clock's time: due 1500 at 1200 gives 300. A stopped
  // timer keeps due_ at -1 and reports -1.
  if (manualClock) return due_ < 0 ? -1 : int(due_ - manualClock->Now());
  return timer_.remainingTime();
}

void AppTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Update();
}

void AppTimer::SetInterval(int intervalMs) {
  if (interval_ == intervalMs) return;
  interval_ = intervalMs;
  Update();
}

void AppTimer::Update() {
  timer_.stop();
  due_ = -1;
  // An interval of 0 means "stopped": a zero-length timer would fire without end.
  if (!enabled_ || interval_ <= 0) return;
  if (manualClock)
    due_ = manualClock->Now() + interval_;
  else
    timer_.start(interval_);
}

void TimerRestart(AppTimer& timer, bool executeBeforeOnTimer) {
  if (executeBeforeOnTimer && timer.OnTimer) {
    auto handler = timer.OnTimer;  // the handler may replace itself while it runs
    handler(&timer);
  }
  // Disabling and then enabling makes Update run, so the countdown starts over from the full
  // interval even on a running timer; SetEnabled(true) alone would return early.
  auto handler = std::move(timer.OnTimer);
  timer.OnTimer = nullptr;
  timer.SetEnabled(false);
  timer.OnTimer = std::move(handler);
  timer.SetEnabled(true);
}

ManualTimerClock::ManualTimerClock() {
  manualClock = this;
  // Timers already counting go on counting on this clock.
  for (AppTimer* timer : AllTimers()) timer->Update();
}

ManualTimerClock::~ManualTimerClock() {
  manualClock = nullptr;
  for (AppTimer* timer : AllTimers()) timer->Update();
}

ManualTimerClock* ManualTimerClock::Current() { return manualClock; }

void ManualTimerClock::Advance(int ms) {
  // Ticks run one at a time in order of due time. The timers are scanned afresh after each tick,
  // because a handler may change them. With interval 100 due at 100, Advance(250) from 0 ticks at
  // 100 and 200, leaving now at 250 and due at 300.
  const qint64 target = now_ + ms;
  for (;;) {
    AppTimer* next = nullptr;
    for (AppTimer* timer : AllTimers())
      if (timer->due_ >= 0 && timer->due_ <= target && (!next || timer->due_ < next->due_)) next = timer;
    if (!next) break;
    now_ = next->due_;
    next->due_ = now_ + next->interval_;  // a periodic timer counts on from its tick
    next->Tick();
  }
  now_ = target;
}
