#include "platform/qt_services.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMessageBox>
#include <QNetworkInformation>
#include <QPainter>
#include <QSoundEffect>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/balloon_window.h"
#include "platform/russian_ui.h"
#include "platform/url_policy.h"
#include "platform/wav_info.h"

// ---- tray ----

QtTrayService::QtTrayService(const QIcon& icon) {
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_ = std::make_unique<QSystemTrayIcon>(icon);
    tray_->setToolTip(QCoreApplication::applicationName());
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger && OnClick) OnClick();
      if (reason == QSystemTrayIcon::DoubleClick && OnDblClick) OnDblClick();
      if (reason == QSystemTrayIcon::Context && OnContextMenu) OnContextMenu();
    });
  }
  if (!tray_ || !QSystemTrayIcon::supportsMessages()) balloon_ = std::make_unique<BalloonWindow>();
}

QtTrayService::~QtTrayService() = default;

void QtTrayService::SetVisible(bool visible) {
  if (tray_) tray_->setVisible(visible);
}

void QtTrayService::ShowBalloon(const QString& title, const QString& text, BalloonIcon icon) {
  if (balloon_) {
    balloon_->ShowBalloon(title, text, icon);
    return;
  }
  QSystemTrayIcon::MessageIcon kind = QSystemTrayIcon::NoIcon;
  switch (icon) {
    case BalloonIcon::None: kind = QSystemTrayIcon::NoIcon; break;
    case BalloonIcon::Information: kind = QSystemTrayIcon::Information; break;
    case BalloonIcon::Warning: kind = QSystemTrayIcon::Warning; break;
    case BalloonIcon::Error: kind = QSystemTrayIcon::Critical; break;
  }
  // The program takes the balloon down itself; an empty message removes it.
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  tray_->showMessage(text.isEmpty() ? QString() : title, lines, kind, 10000);
}

// ---- sound ----

bool QtSoundPlayer::Play(const QString& fileName, bool synchronous) {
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

// ---- URLs and boxes ----

bool QtUrlOpener::Open(const QString& url) {
  QUrl parsed;
  if (!IsOpenableUrl(url, &parsed)) return false;
  return QDesktopServices::openUrl(parsed);
}

void QtMessageBoxes::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  NameButtonsInRussian(box);
  box.exec();
}

// ---- connection ----

bool QtConnectionProbe::IsConnected() {
  // Only a backend that knows the machine is offline says no.
  static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
  if (!loaded || !QNetworkInformation::instance()) return true;
  return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool QtMessageBoxes::Ask(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  NameButtonsInRussian(box);
  return box.exec() == QMessageBox::Yes;
}

// ---- all of them ----

QtServices::QtServices(const QString& programFolder, const QString& resourceFolder)
    : programFolder_(programFolder),
      resourceFolder_(resourceFolder.isEmpty() ? programFolder : resourceFolder),
      tray_(std::make_unique<QtTrayService>(MakeAppIcon())),
      sound_(std::make_unique<QtSoundPlayer>()) {}

QtServices::~QtServices() = default;

Services QtServices::Get() {
  Services s;
  s.programFolder = programFolder_;
  s.resourceFolder = resourceFolder_;
  s.tray = tray_.get();
  s.sound = sound_.get();
  s.urls = &urls_;
  s.boxes = &boxes_;
  s.clock = &clock_;
  s.connection = &connection_;
  return s;
}

QIcon MakeAppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0x7A, 0x1E));
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    const qreal u = size / 16.0;
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(4.5 * u, 11.5 * u), 1.6 * u, 1.6 * u);
    QPen arc(Qt::white, 1.9 * u);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-3.0 * u, 4.0 * u, 15 * u, 15 * u), 0, 90 * 16);
    p.drawArc(QRectF(-7.5 * u, -0.5 * u, 24 * u, 24 * u), 0, 90 * 16);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}
