// The sound device through Qt Multimedia, built as a module of its own that the program
// loads at its first sound (see QtSoundPlayer): the multimedia libraries and the sound
// server connection cost the start-up nothing.

#include <QAudioDevice>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "platform/services.h"
#include "platform/wav_info.h"

namespace {

class MultimediaSoundPlayer : public QObject, public SoundPlayer {
 public:
  bool Play(const QString& fileName, bool synchronous) override;
};

bool MultimediaSoundPlayer::Play(const QString& fileName, bool synchronous) {
  if (!QFileInfo(fileName).isFile()) return false;
  // With no output device the effect still reports itself ready; ask for a device first.
  if (QMediaDevices::audioOutputs().isEmpty()) return false;

  auto* effect = new QSoundEffect(QMediaDevices::defaultAudioOutput(), this);
  effect->setSource(QUrl::fromLocalFile(fileName));
  if (effect->status() == QSoundEffect::Error) {
    delete effect;
    return false;
  }

  if (!synchronous) {
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
      if (!effect->isPlaying()) effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
      if (effect->status() == QSoundEffect::Error) effect->deleteLater();
    });
    effect->play();
    return true;
  }

  // The wait is bounded by the sound's length plus loading time, so a device that
  // never reports the end cannot hang the program. User input waits meanwhile.
  int limitMs = 3000;
  QFile file(fileName);
  if (file.open(QIODevice::ReadOnly)) {
    if (auto ms = WavDurationMs(file.read(1 << 20))) limitMs = std::min(*ms, 30000) + 1500;
  }
  QEventLoop loop;
  bool started = false;
  QObject::connect(effect, &QSoundEffect::playingChanged, &loop, [&] {
    if (effect->isPlaying())
      started = true;
    else if (started)
      loop.quit();
  });
  QObject::connect(effect, &QSoundEffect::statusChanged, &loop, [&] {
    if (effect->status() == QSoundEffect::Error) loop.quit();
  });
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  effect->play();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  const bool ok = effect->status() != QSoundEffect::Error;
  effect->stop();
  delete effect;
  return ok;
}

}  // namespace

// The module's one entry: a new player, owned by the caller.
extern "C" Q_DECL_EXPORT SoundPlayer* quorvane_create_sound_player() { return new MultimediaSoundPlayer; }
