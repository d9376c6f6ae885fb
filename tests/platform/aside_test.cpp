/*
 * Tests RunAside, which runs a work function on its lane's pool and passes the result to an answer
 * function on the calling thread. AsideGuard counts the pieces still outstanding. Cancel waits for
 * running work and drops its answer. Settle delivers a running piece's answer before it returns
 * and discards pieces not yet started, and the guard accepts work again afterwards. The View lane
 * has its own pool, so it answers even while every Watch worker is blocked.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/aside.h"
#include "support/wait.h"

namespace {

// Keeps a worker busy for a while, as a long parse does.
void Busy(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TEST(Aside, WorkRunsOnTheLanesPoolAndItsAnswerComesToTheProgramsThread) {
  AsideGuard guard;
  for (AsideLane lane : {AsideLane::View, AsideLane::Watch}) {
    QThread* workedOn = nullptr;
    QThread* answeredOn = nullptr;
    int answer = 0;
    RunAside(guard, lane, [&] {
      workedOn = QThread::currentThread();
      return 42;
    }, [&](int value) {
      answeredOn = QThread::currentThread();
      answer = value;
    });
    ASSERT_TRUE(WaitUntil([&] { return answer == 42; }, 5000));
    EXPECT_NE(workedOn, QThread::currentThread());
    EXPECT_EQ(answeredOn, QThread::currentThread());
    // Once the answer has been delivered the guard no longer counts the piece, and this holds for
    // each lane in turn.
    EXPECT_EQ(guard.Outstanding(), 0);
  }
}

TEST(Aside, CancelWaitsForTheWorkUnderWayAndDropsItsAnswer) {
  std::atomic<bool> started{false}, ended{false};
  bool answered = false;
  {
    AsideGuard guard;
    RunAside(guard, AsideLane::View, [&] {
      started = true;
      Busy(200);
      ended = true;
      return 1;
    }, [&](int) { answered = true; });
    while (!started) QThread::yieldCurrentThread();
    // Cancel is called only after the worker has started, so it has running work to wait for
    // rather than queued work to discard.
    guard.Cancel();
    EXPECT_TRUE(ended);  // the worker was waited for
    EXPECT_EQ(guard.Outstanding(), 0);
  }
  // Events are processed and time allowed to pass, so any answer that had been queued would run
  // before the check.
  QCoreApplication::processEvents();
  QTest::qWait(100);
  EXPECT_FALSE(answered);
}

TEST(Aside, SettleHandsTheAnswerOverAtOnceAndWorkNotStartedNeverStarts) {
  // Both workers of the watch's lane are busy elsewhere: this guard's second piece waits.
  AsideGuard others;
  QSemaphore release;
  std::atomic<int> blocking{0};
  // One blocked task per Watch worker keeps every worker occupied, so any further Watch work stays
  // queued.
  for (int i = 0; i < AsidePool(AsideLane::Watch).maxThreadCount(); ++i)
    RunAside(others, AsideLane::Watch, [&] {
      ++blocking;
      release.acquire();
      return 0;
    }, [](int) {});
  while (blocking < AsidePool(AsideLane::Watch).maxThreadCount()) QThread::yieldCurrentThread();

  AsideGuard guard;
  std::atomic<bool> viewStarted{false}, queuedRan{false};
  int viewAnswer = 0;
  RunAside(guard, AsideLane::View, [&] {
    viewStarted = true;
    Busy(150);
    return 7;
  }, [&](int value) { viewAnswer = value; });
  // This piece queues behind the blocked workers and never starts, because Settle discards it
  // while no worker is free.
  RunAside(guard, AsideLane::Watch, [&] {
    queuedRan = true;
    return 8;
  }, [](int) {});
  while (!viewStarted) QThread::yieldCurrentThread();
  guard.Settle();
  EXPECT_EQ(viewAnswer, 7);  // handed over before Settle returned, no event needed
  // The workers are freed only after Settle, which shows the dropped piece stays dropped even once
  // a worker is idle.
  release.release(AsidePool(AsideLane::Watch).maxThreadCount());
  others.Cancel();
  // Draining the pool makes sure no blocked task outlives the test and that queuedRan can no
  // longer change.
  AsidePool(AsideLane::Watch).waitForDone();
  EXPECT_FALSE(queuedRan);
  EXPECT_EQ(guard.Outstanding(), 0);
  // The guard takes work again afterwards.
  int again = 0;
  RunAside(guard, AsideLane::Watch, [] { return 9; }, [&](int value) { again = value; });
  EXPECT_TRUE(WaitUntil([&] { return again == 9; }, 5000));
}

// The view's lane is its own: it answers while the watch's workers are all busy.
TEST(Aside, TheViewsWorkNeverWaitsBehindTheWatchs) {
  AsideGuard watch, view;
  QSemaphore release;
  std::atomic<int> blocking{0};
  const int workers = AsidePool(AsideLane::Watch).maxThreadCount();
  // Three more tasks than workers, so some Watch work is still queued when the View piece is
  // submitted.
  for (int i = 0; i < workers + 3; ++i)
    RunAside(watch, AsideLane::Watch, [&] {
      ++blocking;
      release.acquire();
      return 0;
    }, [](int) {});
  int answer = 0;
  RunAside(view, AsideLane::View, [] { return 5; }, [&](int value) { answer = value; });
  EXPECT_TRUE(WaitUntil([&] { return answer == 5; }, 5000));
  // Enough permits are released for every task submitted, so no worker stays blocked on the
  // semaphore.
  release.release(workers + 3);
  watch.Cancel();
  AsidePool(AsideLane::Watch).waitForDone();
}
