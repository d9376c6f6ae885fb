#pragma once
// A window timer as the program's handlers expect it: one tick handler, an Enabled
// switch, and a new interval taking effect at once on a running timer.

#include <QObject>
#include <QTimer>
#include <functional>

class AppTimer : public QObject {
 public:
  explicit AppTimer(QObject* parent = nullptr, int intervalMs = 1000);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int intervalMs);
  // Milliseconds to the next tick, or -1 when the timer is not counting.
  int RemainingTime() const { return timer_.remainingTime(); }

  std::function<void(AppTimer*)> OnTimer;

 private:
  void Update();

  QTimer timer_;
  bool enabled_ = false;
  int interval_;
};

// Runs the tick handler at once when asked, then starts the countdown again from the
// full interval; the timer ends up enabled whether it was running or not.
void TimerRestart(AppTimer& timer, bool executeBeforeOnTimer);
