#pragma once
// How long a key press waits for the program: a thread posts a key press every 2 ms to an
// object, which notes when each one reaches it; and running the event loop until a
// condition holds, without a test's sleeps between turns.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <vector>

namespace {

// Started by the benchmark's main before any key is posted.
QElapsedTimer since;

// A key press that knows when it was posted.
struct StampedKey : QKeyEvent {
  explicit StampedKey(qint64 at) : QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier), posted(at) {}
  qint64 posted;
};

class Poster : public QThread {
 public:
  explicit Poster(QObject* target) : target_(target) {}
  void run() override {
    while (!stop) {
      QCoreApplication::postEvent(target_, new StampedKey(since.nsecsElapsed()));
      QThread::usleep(2000);
    }
  }
  std::atomic<bool> stop{false};

 private:
  QObject* target_;
};

class Recorder : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (auto* key = dynamic_cast<StampedKey*>(event)) waits.push_back(double(since.nsecsElapsed() - key->posted) / 1e6);
    return false;
  }
  std::vector<double> waits;  // milliseconds
};

// Runs the event loop until the condition holds. (A test's wait sleeps between its turns,
// which would count here as the program's own delay.)
void RunUntil(const std::function<bool()>& condition, int timeoutMs) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (condition()) loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  check.start(1);
  if (!condition()) loop.exec();
}

}  // namespace
