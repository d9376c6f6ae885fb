/*
 * Checks how StatusInfo reports a message. The text always goes to the status line after one
 * leading space. A tray balloon, with its icon chosen by level, goes up unless balloons are off,
 * the level is negative or the message is empty. TimerHideBallon then holds the balloon for 5000
 * ms. Further cases take the balloon down and reshow it, and check how SoundFilePlay maps each
 * sound kind to a file under sounds/ and a play mode.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QStatusBar>
#include <QTest>

#include "app/form1.h"
#include "app/program.h"
#include "platform/app_timer.h"
#include "platform/paths.h"
#include "settings/form_setting.h"
#include "support/program_fixture.h"
#include "support/wait.h"

namespace {

class Reports : public ProgramTest {
 protected:
  void SetUp() override {
    Start();
    ForgetReports();
  }
  // The status bar's current message, which StatusInfo fills with its text after one space.
  QString Status() const { return form->StatusBar1->currentMessage(); }
};

}  // namespace

// Level -1 leaves only the status line; levels 0 to 3 give the None, Information, Warning and
// Error icons.
TEST_F(Reports, LevelChoosesStatusLineOnlyOrBalloonWithIcon) {
  const struct {
    int bt;
    bool balloon;
    BalloonIcon icon;
  } cases[] = {{-1, false, {}},
               {0, true, BalloonIcon::None},
               {1, true, BalloonIcon::Information},
               {2, true, BalloonIcon::Warning},
               {3, true, BalloonIcon::Error}};
  for (const auto& c : cases) {
    // Cleared on every row so that Current() is the balloon of that row alone.
    env.tray.balloons.clear();
    form->StatusInfo(c.bt, QStringLiteral("Обновление"), QStringLiteral("http://a/rss\rГотово"));
    // The carriage return stays inside the message, on the status line as in the balloon.
    EXPECT_EQ(Status(), QStringLiteral(" http://a/rss\rГотово"));
    if (!c.balloon) {
      EXPECT_TRUE(env.tray.balloons.empty()) << c.bt;
      continue;
    }
    ASSERT_NE(env.tray.Current(), nullptr) << c.bt;
    EXPECT_EQ(env.tray.Current()->title, QStringLiteral("Обновление"));
    EXPECT_EQ(env.tray.Current()->text, QStringLiteral("http://a/rss\rГотово"));
    EXPECT_EQ(env.tray.Current()->icon, c.icon);
    EXPECT_TRUE(form->TimerHideBallon->Enabled());
    EXPECT_EQ(form->TimerHideBallon->Interval(), 5000);
  }
}

TEST_F(Reports, BalloonsOffOrAnEmptyMessageLeaveOnlyTheStatusLine) {
  // Even at level 3, the balloons-off box keeps the tray quiet while the status line still gets
  // the text.
  form->FormSetting->ChBBallonsOff->setChecked(true);
  form->StatusInfo(3, "Документ", "Ошибка");
  EXPECT_EQ(Status(), QStringLiteral(" Ошибка"));
  EXPECT_TRUE(env.tray.balloons.empty());

  form->FormSetting->ChBBallonsOff->setChecked(false);
  // An empty message leaves a lone space, no balloon, and the timer stopped.
  form->StatusInfo(2, "Документ", QString());
  EXPECT_EQ(Status(), QStringLiteral(" "));
  EXPECT_TRUE(env.tray.balloons.empty());
  EXPECT_FALSE(form->TimerHideBallon->Enabled());
}

TEST_F(Reports, ANewReportReplacesTheBalloonWithAFreshFullTime) {
  ManualTimerClock clock;
  form->StatusInfo(1, "Обновление", "первое");
  // After 1200 ms of the 5000, less than 4500 should remain.
  clock.Advance(1200);
  ASSERT_LT(form->TimerHideBallon->RemainingTime(), 4500);
  // The second report restarts the timer at the full 5000, so more than 4700 remains, and both
  // balloons are recorded.
  form->StatusInfo(2, "Архив", "второе");
  EXPECT_GT(form->TimerHideBallon->RemainingTime(), 4700);
  EXPECT_EQ(env.tray.Current()->text, QStringLiteral("второе"));
  EXPECT_EQ(env.tray.balloons.size(), 2u);
}

TEST_F(Reports, TheBalloonGoesDownWhenItsTimeIsUp) {
  ManualTimerClock clock;
  form->StatusInfo(1, "Документ", "Лента прочитана");
  // At 4999 ms the balloon is still up; the 5000th millisecond takes it down and stops the timer.
  clock.Advance(4999);
  ASSERT_NE(env.tray.Current(), nullptr);
  clock.Advance(1);
  EXPECT_EQ(env.tray.Current(), nullptr);
  EXPECT_FALSE(form->TimerHideBallon->Enabled());
  EXPECT_EQ(Status(), QStringLiteral(" Лента прочитана"));  // the status line keeps it
}

TEST_F(Reports, TakingDownActsOnlyWhileABalloonIsUp) {
  // With no balloon up, the handler shows and hides nothing.
  form->TimerHideBallonTimer(form->TimerHideBallon);
  EXPECT_TRUE(env.tray.balloons.empty());

  form->StatusInfo(1, "Документ", "x");
  form->TimerHideBallonTimer(form->TimerHideBallon);
  EXPECT_EQ(env.tray.Current(), nullptr);
  EXPECT_FALSE(form->TimerHideBallon->Enabled());
}

TEST_F(Reports, ReshowingOnlyWhenOnTopAndABalloonIsUp) {
  form->StatusInfo(1, "Документ", "x");
  // Without the stays-on-top flag, reshowing adds no balloon.
  form->ReshowBallon();
  EXPECT_EQ(env.tray.balloons.size(), 1u);

  form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  form->ReshowBallon();
  ASSERT_EQ(env.tray.balloons.size(), 2u);
  EXPECT_EQ(env.tray.Current()->text, QStringLiteral("x"));

  // Once hidden, there is nothing to reshow, so the count stays.
  form->HideBallon();
  const size_t shown = env.tray.balloons.size();
  form->ReshowBallon();
  EXPECT_EQ(env.tray.balloons.size(), shown);
}

// Each of the ten kinds names its own file, and some play synchronously while others do not.
TEST_F(Reports, EachSoundKindPlaysItsFileInItsMode) {
  const struct {
    TSoundType kind;
    const char* file;
    bool synchronous;
  } cases[] = {{stNoconnect, "noconnect.wav", false}, {stError, "error.wav", true},
               {stWarning, "warning.wav", true},      {stUpdate, "update.wav", true},
               {stWQVShow, "wqvshow.wav", true},      {stAdd, "add.wav", false},
               {stDel, "del.wav", false},             {stItemok, "itemok.wav", false},
               {stItemfail, "itemfail.wav", true},    {stItemempty, "itemempty.wav", true}};
  for (const auto& c : cases) {
    env.sound.played.clear();
    EXPECT_TRUE(form->SoundFilePlay(c.kind)) << c.file;
    ASSERT_EQ(env.sound.played.size(), 1u) << c.file;
    EXPECT_EQ(env.sound.played[0].file, env.Path(QStringLiteral("sounds/") + c.file));
    EXPECT_EQ(env.sound.played[0].synchronous, c.synchronous) << c.file;
  }
}

TEST_F(Reports, SoundChoicesWithoutPlaying) {
  // While ChBSoundsUse is checked, nothing reaches the player through the rest of this case.
  form->FormSetting->ChBSoundsUse->setChecked(true);
  EXPECT_TRUE(form->SoundFilePlay(stError));  // silenced, yet no failure
  form->FormSetting->ChBSoundsUse->setChecked(false);

  // Kinds outside 0 to 9 fail.
  EXPECT_FALSE(form->SoundFilePlay(-1));
  EXPECT_FALSE(form->SoundFilePlay(10));

  // A missing file fails before any play is attempted.
  QFile::remove(env.Path("sounds/update.wav"));
  EXPECT_FALSE(form->SoundFilePlay(stUpdate));
  EXPECT_TRUE(env.sound.played.empty());

  // A player that refuses still records the attempt, but SoundFilePlay reports failure.
  env.sound.accept = false;
  EXPECT_FALSE(form->SoundFilePlay(stAdd));
  EXPECT_EQ(env.sound.played.size(), 1u);
}
