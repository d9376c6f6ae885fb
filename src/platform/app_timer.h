#pragma once
// A window timer as the program's handlers expect it: one tick handler, an Enabled
// switch, and a new interval taking effect at once on a running timer.

#include <QObject>
#include <QTimer>
#include <functional>

class ManualTimerClock;

class AppTimer : public QObject {
 public:
  explicit AppTimer(QObject* parent = nullptr, int intervalMs = 1000);
  ~AppTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int intervalMs);
  // Milliseconds to the next tick, or -1 when the timer is not counting.
  int RemainingTime() const;

  std::function<void(AppTimer*)> OnTimer;

 private:
  friend class ManualTimerClock;
  void Update();
  void Tick();

  QTimer timer_;
  bool enabled_ = false;
  int interval_;
  qint64 due_ = -1;  // on a manual clock: when the next tick falls due
};

// Time for tests: while one lives, every AppTimer counts on it rather than on the system
// clock, and Advance runs the ticks that fall due, in order, as the event loop would.
class ManualTimerClock {
 public:
  ManualTimerClock();
  ~ManualTimerClock();
  ManualTimerClock(const ManualTimerClock&) = delete;
  ManualTimerClock& operator=(const ManualTimerClock&) = delete;

  qint64 Now() const { return now_; }
  void Advance(int ms);

  static ManualTimerClock* Current();

 private:
  qint64 now_ = 0;
};

// Runs the tick handler at once when asked, then starts the countdown again from the
// full interval; the timer ends up enabled whether it was running or not.
void TimerRestart(AppTimer& timer, bool executeBeforeOnTimer);
