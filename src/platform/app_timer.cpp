#include "platform/app_timer.h"

AppTimer::AppTimer(QObject* parent, int intervalMs) : QObject(parent), interval_(intervalMs) {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    if (OnTimer) OnTimer(this);
  });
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
  // An interval of 0 means "stopped": a zero-length timer would fire without end.
  if (enabled_ && interval_ > 0) timer_.start(interval_);
}

void TimerRestart(AppTimer& timer, bool executeBeforeOnTimer) {
  if (executeBeforeOnTimer && timer.OnTimer) {
    auto handler = timer.OnTimer;  // the handler may replace itself while it runs
    handler(&timer);
  }
  auto handler = std::move(timer.OnTimer);
  timer.OnTimer = nullptr;
  timer.SetEnabled(false);
  timer.OnTimer = std::move(handler);
  timer.SetEnabled(true);
}
