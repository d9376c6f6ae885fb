#include <gtest/gtest.h>

#include <QTest>

#include "platform/app_timer.h"
#include "support/wait.h"

TEST(TimerRestart, WithoutTickEnablesADisabledTimerOnly) {
  AppTimer timer(nullptr, 60000);
  int ticks = 0;
  timer.OnTimer = [&](AppTimer*) { ++ticks; };
  TimerRestart(timer, false);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(ticks, 0);
  EXPECT_GT(timer.RemainingTime(), 59000);
}

TEST(TimerRestart, WithTickRunsTheHandlerOnceThenCountsTheFullIntervalAgain) {
  AppTimer timer(nullptr, 10000);
  std::vector<AppTimer*> senders;
  timer.OnTimer = [&](AppTimer* sender) { senders.push_back(sender); };
  timer.SetEnabled(true);
  QTest::qWait(1200);
  ASSERT_LT(timer.RemainingTime(), 9000);

  TimerRestart(timer, true);
  EXPECT_EQ(senders, std::vector<AppTimer*>{&timer});
  EXPECT_TRUE(timer.Enabled());
  EXPECT_GT(timer.RemainingTime(), 9500);
}

TEST(AppTimer, TicksWhileEnabledAndNeverWithAZeroInterval) {
  AppTimer timer(nullptr, 10);
  int ticks = 0;
  timer.OnTimer = [&](AppTimer*) { ++ticks; };
  timer.SetEnabled(true);
  EXPECT_TRUE(WaitUntil([&] { return ticks >= 2; }));

  timer.SetEnabled(false);
  const int seen = ticks;
  QTest::qWait(50);
  EXPECT_EQ(ticks, seen);

  timer.SetInterval(0);
  timer.SetEnabled(true);
  QTest::qWait(50);
  EXPECT_EQ(ticks, seen);
}
