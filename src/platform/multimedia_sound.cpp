// The sound device through Qt Multimedia, built as a module of its own that the program
// loads at its first sound (see QtSoundPlayer): the multimedia libraries and the sound
// server connection cost the start-up nothing.

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <memory>

#include "platform/services.h"
#include "platform/wav_info.h"

namespace {

// Sounds never hold the program up: a "synchronous" sound only makes the next such sound
// wait until it has ended, so they follow one another as the reports that asked for them.
class MultimediaSoundPlayer : public QObject, public SoundPlayer {
 public:
  bool Play(const QString& fileName, bool synchronous) override;

 private:
  void PlayNextInTurn();
  QSoundEffect* Start(const QString& fileName);

  std::deque<QString> waiting_;
  QSoundEffect* inTurn_ = nullptr;
};

QSoundEffect* MultimediaSoundPlayer::Start(const QString& fileName) {
  auto* effect = new QSoundEffect(QMediaDevices::defaultAudioOutput(), this);
  effect->setSource(QUrl::fromLocalFile(fileName));
  if (effect->status() == QSoundEffect::Error) {
    delete effect;
    return nullptr;
  }
  // A device that never reports the end cannot hold the queue: the sound's length plus
  // loading time is its most.
  int limitMs = 3000;
  QFile file(fileName);
  if (file.open(QIODevice::ReadOnly)) {
    if (auto ms = WavDurationMs(file.read(1 << 20))) limitMs = std::min(*ms, 30000) + 1500;
  }
  auto* limit = new QTimer(effect);
  limit->setSingleShot(true);
  auto started = std::make_shared<bool>(false);
  auto finish = [this, effect] {
    if (effect == inTurn_) {
      inTurn_ = nullptr;
      QTimer::singleShot(0, this, [this] { PlayNextInTurn(); });
    }
    effect->deleteLater();
  };
  QObject::connect(limit, &QTimer::timeout, effect, finish);
  QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect, started, finish] {
    if (effect->isPlaying())
      *started = true;
    else if (*started)
      finish();
  });
  QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, finish] {
    if (effect->status() == QSoundEffect::Error) finish();
  });
  limit->start(limitMs);
  effect->play();
  return effect;
}

void MultimediaSoundPlayer::PlayNextInTurn() {
  while (!inTurn_ && !waiting_.empty()) {
    const QString next = waiting_.front();
    waiting_.pop_front();
    inTurn_ = Start(next);
  }
}

bool MultimediaSoundPlayer::Play(const QString& fileName, bool synchronous) {
  if (!QFileInfo(fileName).isFile()) return false;
  // With no output device the effect still reports itself ready; ask for a device first.
  if (QMediaDevices::audioOutputs().isEmpty()) return false;
  if (!synchronous) return Start(fileName) != nullptr;
  // A long run of reports cannot pile up sounds for minutes: a few wait, the rest are dropped.
  if (waiting_.size() >= 4) return false;
  waiting_.push_back(fileName);
  PlayNextInTurn();
  return true;
}

}  // namespace

// The module's one entry: a new player, owned by the caller.
extern "C" Q_DECL_EXPORT SoundPlayer* quorvane_create_sound_player() { return new MultimediaSoundPlayer; }
