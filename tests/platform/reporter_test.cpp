/*
 * Checks how a Reporter turns reports into a status line, a tray balloon and a sound. It runs
 * against a FakeEnvironment whose tray records every balloon shown and whose sound player records
 * every file played. The fixture captures the status text through OnStatus and answers StayOnTop
 * from a flag, so tests can both read and steer the reporter. Balloons stay up under a 5000 ms
 * hide timer, which ManualTimerClock advances by hand. Sounds map each TSoundType to a file under
 * sounds/ and to a synchronous or asynchronous mode.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "platform/app_timer.h"
#include "platform/reporter.h"
#include "support/fakes.h"

namespace {

class Reports : public ::testing::Test {
 protected:
  // InstallSounds puts the sound files in place before any test runs; removing one later, as at
  // the end of the file, makes SoundFilePlay fail.
  Reports() {
    env.InstallSounds();
    // status always holds the latest text handed to the callback, so a test reads what the status
    // line would show.
    reporter.OnStatus = [this](const QString& text) { status = text; };
    reporter.StayOnTop = [this] { return onTop; };
  }
  FakeEnvironment env;
  QObject owner;
  // Declared after env and owner, so it is built once their members exist and destroyed before
  // them; moving it up would hand it pointers to unbuilt objects.
  Reporter reporter{&env.tray, &env.sound, env.dir.path(), &owner};
  QString status;
  bool onTop = false;
};

}  // namespace

// Each row gives a level, whether it raises a balloon, and the icon expected. StatusOnly touches
// only the status line.
TEST_F(Reports, LevelChoosesStatusLineOnlyOrBalloonWithIcon) {
  const struct {
    ReportLevel level;
    bool balloon;
    BalloonIcon icon;
  } cases[] = {{ReportLevel::StatusOnly, false, {}},
               {ReportLevel::Plain, true, BalloonIcon::None},
               {ReportLevel::Info, true, BalloonIcon::Information},
               {ReportLevel::Warning, true, BalloonIcon::Warning},
               {ReportLevel::Error, true, BalloonIcon::Error}};
  for (const auto& c : cases) {
    // Clearing the record makes an empty list mean that this round alone showed nothing.
    env.tray.balloons.clear();
    reporter.StatusInfo(c.level, QStringLiteral("Обновление"), QStringLiteral("http://a/rss\rГотово"));
    // Whatever the level, the status line gets the message with one leading blank, and the
    // carriage return is kept.
    EXPECT_EQ(status, QStringLiteral(" http://a/rss\rГотово"));
    if (!c.balloon) {
      EXPECT_TRUE(env.tray.balloons.empty()) << int(c.level);
      continue;
    }
    ASSERT_NE(env.tray.Current(), nullptr) << int(c.level);
    EXPECT_EQ(env.tray.Current()->title, QStringLiteral("Обновление"));
    EXPECT_EQ(env.tray.Current()->text, QStringLiteral("http://a/rss\rГотово"));
    EXPECT_EQ(env.tray.Current()->icon, c.icon);
    // Every balloon shown arms the hide timer for its full 5000 ms.
    EXPECT_TRUE(reporter.TimerHideBallon()->Enabled());
    EXPECT_EQ(reporter.TimerHideBallon()->Interval(), 5000);
  }
}

TEST_F(Reports, BalloonsOffOrAnEmptyMessageLeaveOnlyTheStatusLine) {
  reporter.SetBalloonsOff(true);
  reporter.StatusInfo(ReportLevel::Error, "Документ", "Ошибка");
  EXPECT_EQ(status, QStringLiteral(" Ошибка"));
  EXPECT_TRUE(env.tray.balloons.empty());

  reporter.SetBalloonsOff(false);
  reporter.StatusInfo(ReportLevel::Warning, "Документ", QString());
  // An empty message still reaches the status line as a lone blank, but raises no balloon and
  // leaves the hide timer off.
  EXPECT_EQ(status, QStringLiteral(" "));
  EXPECT_TRUE(env.tray.balloons.empty());
  EXPECT_FALSE(reporter.TimerHideBallon()->Enabled());
  reporter.ClearStatus();
  EXPECT_EQ(status, QString());
}

TEST_F(Reports, ANewReportReplacesTheBalloonWithAFreshFullTime) {
  ManualTimerClock clock;
  reporter.StatusInfo(ReportLevel::Info, "Обновление", "первое");
  clock.Advance(1200);
  // After 1200 of 5000 ms, about 3800 ms remain, below the 4500 asserted.
  ASSERT_LT(reporter.TimerHideBallon()->RemainingTime(), 4500);
  reporter.StatusInfo(ReportLevel::Warning, "Архив", "второе");
  // The second report restarts the timer at 5000 ms instead of keeping the 3800 left. The tray
  // keeps both balloons in its history and shows the latest.
  EXPECT_GT(reporter.TimerHideBallon()->RemainingTime(), 4700);
  EXPECT_EQ(env.tray.Current()->text, QStringLiteral("второе"));
  EXPECT_EQ(env.tray.balloons.size(), 2u);
}

TEST_F(Reports, TheBalloonGoesDownWhenItsTimeIsUp) {
  ManualTimerClock clock;
  reporter.StatusInfo(ReportLevel::Info, "Документ", "Лента прочитана");
  // At 4999 ms the balloon is still up; the next millisecond reaches 5000 and the timer takes it
  // down.
  clock.Advance(4999);
  ASSERT_NE(env.tray.Current(), nullptr);
  clock.Advance(1);
  EXPECT_EQ(env.tray.Current(), nullptr);
  EXPECT_FALSE(reporter.TimerHideBallon()->Enabled());
  EXPECT_EQ(status, QStringLiteral(" Лента прочитана"));  // the status line keeps it
}

TEST_F(Reports, TakingDownActsOnlyWhileABalloonIsUp) {
  // Calling the timer's handler directly with no balloon up shows nothing.
  reporter.TimerHideBallonTimer();
  EXPECT_TRUE(env.tray.balloons.empty());

  reporter.StatusInfo(ReportLevel::Info, "Документ", "x");
  reporter.TimerHideBallonTimer();
  EXPECT_EQ(env.tray.Current(), nullptr);
  EXPECT_FALSE(reporter.TimerHideBallon()->Enabled());
}

TEST_F(Reports, ReshowingOnlyWhenOnTopAndABalloonIsUp) {
  reporter.StatusInfo(ReportLevel::Info, "Документ", "x");
  // With StayOnTop false, reshowing adds no balloon.
  reporter.ReshowBallon();
  EXPECT_EQ(env.tray.balloons.size(), 1u);

  onTop = true;
  reporter.ReshowBallon();
  ASSERT_EQ(env.tray.balloons.size(), 2u);
  EXPECT_EQ(env.tray.Current()->text, QStringLiteral("x"));

  reporter.HideBallon();
  const size_t shown = env.tray.balloons.size();
  // After HideBallon there is no current balloon, so nothing is reshown even while on top.
  reporter.ReshowBallon();
  EXPECT_EQ(env.tray.balloons.size(), shown);
}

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
    EXPECT_TRUE(reporter.SoundFilePlay(c.kind)) << c.file;
    ASSERT_EQ(env.sound.played.size(), 1u) << c.file;
    // Each kind plays its own file from the sounds folder of the environment.
    EXPECT_EQ(env.sound.played[0].file, env.Path(QStringLiteral("sounds/") + c.file));
    EXPECT_EQ(env.sound.played[0].synchronous, c.synchronous) << c.file;
  }
}

TEST_F(Reports, SoundChoicesWithoutPlaying) {
  reporter.SetSoundsOff(true);
  // Silenced sounds report success without playing anything.
  EXPECT_TRUE(reporter.SoundFilePlay(stError));  // silenced, yet no failure
  reporter.SetSoundsOff(false);

  // Values outside the ten kinds fail without touching the player.
  EXPECT_FALSE(reporter.SoundFilePlay(TSoundType(-1)));
  EXPECT_FALSE(reporter.SoundFilePlay(TSoundType(10)));
  EXPECT_TRUE(env.sound.played.empty());
  QFile::remove(env.Path("sounds/error.wav"));
  EXPECT_FALSE(reporter.SoundFilePlay(stError));
  env.sound.accept = false;
  // A player that refuses a file turns into a failed play.
  EXPECT_FALSE(reporter.SoundFilePlay(stWarning));

  // Once stopped, nothing more is said or played.
  env.sound.accept = true;
  env.sound.played.clear();
  reporter.Stop();
  // Report carries level, title, message and sound together; after Stop it neither plays the sound
  // nor changes the status line.
  reporter.Report({ReportLevel::Error, "Документ", "поздно", stWarning});
  EXPECT_TRUE(env.sound.played.empty());
  EXPECT_NE(status, QStringLiteral(" поздно"));
}
