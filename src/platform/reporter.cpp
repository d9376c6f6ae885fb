/*
 * Turns report requests into a status line, a timed balloon and a sound. The timer also records
 * whether a balloon is up: StatusInfo starts or restarts it, its timeout hides the balloon, and
 * hiding disables it. After Stop or destruction sets stopped_, none of the methods has any effect.
 */
#include "platform/reporter.h"

#include <QDir>
#include <QFileInfo>
#include <array>

#include "platform/app_timer.h"

std::optional<SoundInfo> SoundFor(TSoundType sound) {
  static constexpr std::array<SoundInfo, 10> kSounds = {{
      {"noconnect.wav", false},
      {"error.wav", true},
      {"warning.wav", true},
      {"update.wav", true},
      {"wqvshow.wav", true},
      {"add.wav", false},
      {"del.wav", false},
      {"itemok.wav", false},
      {"itemfail.wav", true},
      {"itemempty.wav", true},
  }};
  // The table is indexed by the enum's value, so its order must follow TSoundType. For example,
  // stUpdate is 3, which gives update.wav played synchronously. Any value outside the table gives
  // nothing.
  const int kind = int(sound);
  if (kind < 0 || kind >= int(kSounds.size())) return std::nullopt;
  return kSounds[kind];
}

std::optional<BalloonIcon> BalloonIconFor(ReportLevel level) {
  switch (level) {
    case ReportLevel::StatusOnly: return std::nullopt;
    case ReportLevel::Plain: return BalloonIcon::None;
    case ReportLevel::Info: return BalloonIcon::Information;
    case ReportLevel::Warning: return BalloonIcon::Warning;
    case ReportLevel::Error: return BalloonIcon::Error;
  }
  // This is reached only for values outside the named levels: negative ones get no balloon,
  // positive ones the error icon.
  return int(level) < 0 ? std::nullopt : std::optional(BalloonIcon::Error);
}

Reporter::Reporter(TrayService* tray, SoundPlayer* sound, QString soundsFolder, QObject* owner)
    : tray_(tray), sound_(sound), soundsFolder_(std::move(soundsFolder)), timer_(new AppTimer(owner, kBalloonTimeout)) {
  timer_->OnTimer = [this](AppTimer*) { TimerHideBallonTimer(); };
}

Reporter::~Reporter() {
  stopped_ = true;
  // A tick that arrives after destruction then finds no callback to run.
  timer_->OnTimer = nullptr;
  timer_->SetEnabled(false);
}

void Reporter::Stop() {
  stopped_ = true;
  timer_->SetEnabled(false);
}

void Reporter::Report(const ReportRequest& request) {
  StatusInfo(request.level, request.title, request.text);
  if (request.sound) SoundFilePlay(*request.sound);
}

void Reporter::StatusInfo(ReportLevel level, const QString& title, const QString& text) {
  if (stopped_) return;
  // Every status text gets a leading space; an empty text still updates the line.
  if (OnStatus) OnStatus(QStringLiteral(" ") + text);
  const std::optional<BalloonIcon> icon = BalloonIconFor(level);
  // For status-only reports, empty text, or balloons switched off, only the status line changes;
  // any balloon on screen and its timer are left as they are.
  if (balloonsOff_ || !icon || text.isEmpty()) return;
  title_ = title;
  text_ = text;
  icon_ = *icon;
  if (tray_) tray_->ShowBalloon(title_, text_, icon_);
  // A new report replaces the balloon and gives it a fresh full time.
  timer_->SetInterval(kBalloonTimeout);
  // A report that comes 3 s into a shown balloon restarts the count, so the new balloon gets the
  // full time from now.
  if (timer_->Enabled())
    TimerRestart(*timer_, false);
  else
    timer_->SetEnabled(true);
}

void Reporter::ClearStatus() {
  if (!stopped_ && OnStatus) OnStatus(QString());
}

bool Reporter::SoundFilePlay(TSoundType kind) {
  // Being stopped or silenced counts as success, so the call returns true.
  if (stopped_ || soundsOff_) return true;
  const std::optional<SoundInfo> info = SoundFor(kind);
  if (!info) return false;
  // The file is looked for as soundsFolder/sounds/<name>.
  const QString file = QDir(soundsFolder_).filePath(QStringLiteral("sounds/") + QLatin1String(info->fileName));
  if (!QFileInfo(file).isFile() || !sound_) return false;
  try {
    // Any exception from the player becomes false.
    return sound_->Play(file, info->synchronous);
  } catch (...) {
    return false;
  }
}

bool Reporter::BalloonUp() const { return timer_->Enabled(); }

void Reporter::TimerHideBallonTimer() {
  // A tick that comes after the timer was disabled does nothing.
  if (stopped_ || !timer_->Enabled()) return;
  timer_->SetEnabled(false);
  HideBallon();
}

void Reporter::HideBallon() {
  if (stopped_) return;
  text_.clear();
  // An empty text, sent with the last title and icon, takes the balloon down.
  if (tray_) tray_->ShowBalloon(title_, QString(), icon_);
  timer_->SetEnabled(false);
}

void Reporter::ReshowBallon() {
  // The balloon is reshown only while it is still up and StayOnTop is set and returns true; the
  // restart then gives it the full time again.
  if (stopped_ || !timer_->Enabled() || !(StayOnTop && StayOnTop())) return;
  if (tray_) tray_->ShowBalloon(title_, text_, icon_);
  TimerRestart(*timer_, false);
}
