/*
 * Tests AppTimer and TimerRestart. Restarting without a tick only enables the timer. Restarting
 * with a tick calls OnTimer once, with the timer as sender, and starts the full interval again. A
 * disabled timer never ticks, and neither does one with a zero interval.
 */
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
  // More than 59000 of the 60000 ms remain, which shows the restart started a fresh count without
  // calling the handler.
  EXPECT_GT(timer.RemainingTime(), 59000);
}

TEST(TimerRestart, WithTickRunsTheHandlerOnceThenCountsTheFullIntervalAgain) {
  AppTimer timer(nullptr, 10000);
  std::vector<AppTimer*> senders;
  ManualTimerClock clock;
  timer.OnTimer = [&](AppTimer* sender) { senders.push_back(sender); };
  timer.SetEnabled(true);
  clock.Advance(1200);
  // After 1200 of the 10000 ms have passed, 8800 remain, so the later check for exactly 10000
  // proves the restart reset the count.
  ASSERT_LT(timer.RemainingTime(), 9000);

  TimerRestart(timer, true);
  EXPECT_EQ(senders, std::vector<AppTimer*>{&timer});
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.RemainingTime(), 10000);
}

TEST(AppTimer, TicksWhileEnabledAndNeverWithAZeroInterval) {
  AppTimer timer(nullptr, 10);
  int ticks = 0;
  timer.OnTimer = [&](AppTimer*) { ++ticks; };
  timer.SetEnabled(true);
  EXPECT_TRUE(WaitUntil([&] { return ticks >= 2; }));

  timer.SetEnabled(false);
  const int seen = ticks;
  ManualTimerClock clock;  // counting on from here without waiting
  clock.Advance(1000);
  EXPECT_EQ(ticks, seen);

  timer.SetInterval(0);
  timer.SetEnabled(true);
  clock.Advance(1000);
  // Enabling with a zero interval still produces no ticks over 1000 ms of clock time.
  EXPECT_EQ(ticks, seen);

  timer.SetInterval(300);  // ticks at 300, 600 and 900
  clock.Advance(1000);
  EXPECT_EQ(ticks, seen + 3);
}
