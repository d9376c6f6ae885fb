// Reports of the main window: the status line, the tray balloon and the sounds.

#include <QCoreApplication>
#include <QFileInfo>
#include <QStatusBar>

#include "app/form1.h"
#include "platform/app_timer.h"
#include "platform/paths.h"

void TForm1::Report(ReportLevel level, const QString& title, const QString& text, std::optional<TSoundType> sound) {
  StatusInfo(int(level), title, text);
  if (sound) SoundFilePlay(*sound);
}

// The status line always gets the text after a space. A balloon appears only with balloons on, a
// level of 0 or more, and a non-empty text. Its hide timer gets the balloon's timeout and is
// restarted if already running.
void TForm1::StatusInfo(int bt, const QString& t, const QString& s) {
  if (destroying_) return;
  StatusBar1->showMessage(QStringLiteral(" ") + s);
  if (options_.balloonsOff || bt < 0 || s.isEmpty()) return;

  TrayIcon1.BalloonFlags = *BalloonIconForLevel(bt);
  TrayIcon1.BalloonTitle = t;
  TrayIcon1.BalloonHint = s;
  TrayIcon1.ShowBalloonHint();

  // A new report replaces the balloon and gives it a fresh full time.
  TimerHideBallon->SetInterval(TrayIcon1.BalloonTimeout);
  if (TimerHideBallon->Enabled())
    TimerRestart(TimerHideBallon, false);
  else
    TimerHideBallon->SetEnabled(true);
}

// Acts only while the timer is enabled: it stops the timer, then hides the balloon.
void TForm1::TimerHideBallonTimer(AppTimer*) {
  if (destroying_) return;
  if (TimerHideBallon->Enabled()) {
    TimerHideBallon->SetEnabled(false);
    HideBallon();
  }
}

// Showing an empty hint removes the balloon. processEvents lets that happen, and since the window
// may start closing meanwhile, destroying_ is checked again.
void TForm1::HideBallon() {
  if (destroying_) return;
  TrayIcon1.BalloonHint.clear();
  TrayIcon1.ShowBalloonHint();
  QCoreApplication::processEvents();
  if (destroying_) return;
  TimerHideBallon->SetEnabled(false);
}

// Shown again only while the window stays on top and the balloon's time has not run out; that time
// is restarted in full.
void TForm1::ReshowBallon() {
  if (destroying_) return;
  if (StayOnTop() && TimerHideBallon->Enabled()) {
    TrayIcon1.ShowBalloonHint();
    TimerRestart(TimerHideBallon, false);
  }
}

// A closing window or sounds off counts as success. A type without a sound, a missing file under
// "sounds/", no sound service, or an exception from Play returns false. Files come from the
// resource folder, or the program folder when it is empty.
bool TForm1::SoundFilePlay(int SoundType) {
  if (destroying_) return true;
  if (options_.soundsOff) return true;
  const auto sound = SoundFor(SoundType);
  if (!sound) return false;
  const QString folder = services_.resourceFolder.isEmpty() ? ProgramFolder() : services_.resourceFolder;
  const QString file = DataPath(folder, QStringLiteral("sounds/") + QLatin1String(sound->fileName));
  if (!QFileInfo(file).isFile() || !services_.sound) return false;
  try {
    return services_.sound->Play(file, sound->synchronous);
  } catch (...) {
    return false;
  }
}
