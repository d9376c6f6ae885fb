#pragma once
// The one place reports are carried out: the status line, the tray balloon with its
// time on screen, and the sounds, each switched off by its option.

#include <QString>
#include <functional>

#include "platform/report.h"
#include "platform/services.h"

class AppTimer;
class QObject;

class Reporter {
 public:
  // Sounds are the WAV files of `soundsFolder`; the balloon timer is a child of `owner`.
  Reporter(TrayService* tray, SoundPlayer* sound, QString soundsFolder, QObject* owner);
  ~Reporter();
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  // Where the status line's text goes.
  std::function<void(const QString&)> OnStatus;
  // A shown balloon comes back when the window is clicked only while it stays on top.
  std::function<bool()> StayOnTop;

  void SetBalloonsOff(bool off) { balloonsOff_ = off; }
  void SetSoundsOff(bool off) { soundsOff_ = off; }
  // Once the window is going, nothing more is reported.
  void Stop();

  void Report(const ReportRequest& request);
  void Report(ReportLevel level, const QString& title, const QString& text, std::optional<TSoundType> sound) {
    Report({level, title, text, sound});
  }
  // The status line with a space before the text; a balloon by the level.
  void StatusInfo(ReportLevel level, const QString& title, const QString& text);
  // The status line emptied.
  void ClearStatus();
  // Whether the sound was accepted; true without playing when sounds are off.
  bool SoundFilePlay(TSoundType sound);

  // Takes a shown balloon down (the timer's tick, a new feed chosen).
  void TimerHideBallonTimer();
  void HideBallon();
  // Shows the balloon on screen again and gives it its full time anew.
  void ReshowBallon();
  bool BalloonUp() const;
  AppTimer* TimerHideBallon() const { return timer_; }
  static constexpr int kBalloonTimeout = 5000;

 private:
  TrayService* tray_;
  SoundPlayer* sound_;
  QString soundsFolder_;
  AppTimer* timer_;
  QString title_, text_;
  BalloonIcon icon_ = BalloonIcon::None;
  bool balloonsOff_ = false;
  bool soundsOff_ = false;
  bool stopped_ = false;
};
