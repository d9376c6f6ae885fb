/*
 * Implements the desktop services: the tray and its balloons, sounds from a module loaded on
 * demand, opening URLs, message boxes, a connectivity check and the program icon. QtServices owns
 * one of each and hands out non-owning pointers through Get. A balloon goes to the desktop
 * notifier when it is available, otherwise to the tray's messages, otherwise to the program's own
 * window. The service remembers which of these showed the last balloon, so an empty text takes
 * that balloon down in the same place. The sound module is looked up on a worker, the player is
 * created on the calling thread, and sounds requested meanwhile are queued.
 */
#include "platform/qt_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#include <QNetworkInformation>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTextStream>
#include <QTimer>

#include "platform/balloon_window.h"
#include "platform/desktop_notifier.h"
#include "platform/reporter.h"
#include "platform/russian_ui.h"
#include "platform/url_policy.h"

// ---- tray ----

QtTrayService::QtTrayService(QIcon icon, std::function<QDBusConnection()> bus)
    : icon_(std::move(icon)), probe_(new QObject) {
  // Asked once the program is running, so the window's start waits for no bus.
  QTimer::singleShot(0, probe_.get(), [this, bus = std::move(bus)] {
    // The notifier is made inside the deferred call, so bus() runs only once the event loop turns.
    // Because probe_ is the call's context, destroying the service before then cancels the call.
    notifier_ = std::make_unique<DesktopNotifier>(bus(), QCoreApplication::applicationName(),
                                                  QStringLiteral("quorvane"));
    // A balloon that arrived before the desktop answered is delivered as soon as the answer comes.
    notifier_->OnKnown = [this] { DeliverWaiting(); };
    notifier_->OnActivated = [this] { Clicked(); };
    notifier_->Probe();
  });
}

QtTrayService::~QtTrayService() = default;

QSystemTrayIcon* QtTrayService::Tray() const {
  // The availability check runs once: if there is no tray at that moment, tray_ stays null for the
  // rest of the run. The members are mutable because the const HasTray reaches them.
  if (trayAsked_) return tray_.get();
  trayAsked_ = true;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
  tray_ = std::make_unique<QSystemTrayIcon>(icon_);
  tray_->setToolTip(QCoreApplication::applicationName());
  QObject::connect(tray_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
    // Each activation reason calls at most one callback; a reason whose callback is unset is
    // ignored.
    if (reason == QSystemTrayIcon::Trigger && OnClick) OnClick();
    if (reason == QSystemTrayIcon::DoubleClick && OnDblClick) OnDblClick();
    if (reason == QSystemTrayIcon::Context && OnContextMenu) OnContextMenu();
  });
  // Clicking a tray message reports the same last-shown balloon as a click on the other showers
  // does.
  QObject::connect(tray_.get(), &QSystemTrayIcon::messageClicked, [this] { Clicked(); });
  return tray_.get();
}

void QtTrayService::Clicked() const {
  // shown_ is only set by Deliver for a balloon with text, so before any balloon a click reports
  // nothing.
  if (OnBalloonClicked && !shown_.text.isEmpty()) OnBalloonClicked(shown_.title, shown_.text);
}

void QtTrayService::SetIcon(const QIcon& icon) {
  icon_ = icon;
  // Without a tray the icon is only stored, and Tray() uses it when it creates one.
  if (tray_) tray_->setIcon(icon_);
}

void QtTrayService::SetVisible(bool visible) {
  // This may be the call that first creates the tray.
  if (Tray()) tray_->setVisible(visible);
}

void QtTrayService::ShowBalloon(const QString& title, const QString& text, BalloonIcon icon) {
  if (!notifier_ || !notifier_->Known()) {
    // The desktop has not said yet whether it shows notifications: the balloon waits for the
    // answer, briefly, rather than going where it may not belong.
    if (text.isEmpty()) {
      // An empty text before the desktop answers cancels the waiting balloon and takes down
      // whatever balloon is on screen now.
      waiting_.reset();
      TakeDown(std::exchange(shownBy_, Shower::None));
      return;
    }
    // Only the first waiting balloon starts the timer; later ones replace it. For example, with
    // balloons at 0 ms and 500 ms and no answer from the desktop, only the second is delivered, at
    // 1500 ms.
    if (!waiting_) QTimer::singleShot(kWaitForDesktopMs, probe_.get(), [this] { DeliverWaiting(); });
    waiting_ = Balloon{title, text, icon};
    return;
  }
  Deliver({title, text, icon});
}

void QtTrayService::DeliverWaiting() {
  // exchange empties waiting_ before delivering it, so whichever comes second, the desktop's
  // answer or the timer, finds nothing left to deliver.
  if (waiting_) Deliver(*std::exchange(waiting_, std::nullopt));
}

void QtTrayService::Deliver(const Balloon& balloon) {
  // Taken down by whoever showed it.
  if (balloon.text.isEmpty()) return TakeDown(std::exchange(shownBy_, Shower::None));
  Shower shower = Shower::Own;
  if (notifier_ && notifier_->Available())
    shower = Shower::Desktop;
  else if (Tray() && QSystemTrayIcon::supportsMessages())
    shower = Shower::Tray;
  // Changing shower takes the old balloon down first, so two are never on screen at once.
  if (shownBy_ != shower) TakeDown(shownBy_);
  shownBy_ = shower;
  shown_ = balloon;
  switch (shower) {
    case Shower::Desktop:
      notifier_->Show(balloon.title, balloon.text, balloon.icon, Reporter::kBalloonTimeout);
      return;
    case Shower::Own:
      // Made on the first balloon, so a start-up without one does not build it.
      if (!balloon_) {
        balloon_ = std::make_unique<BalloonWindow>();
        balloon_->OnClicked = [this] { Clicked(); };
      }
      balloon_->ShowBalloon(balloon.title, balloon.text, balloon.icon);
      return;
    case Shower::Tray:
    case Shower::None:
      break;
  }
  QSystemTrayIcon::MessageIcon kind = QSystemTrayIcon::NoIcon;
  switch (balloon.icon) {
    case BalloonIcon::None: kind = QSystemTrayIcon::NoIcon; break;
    case BalloonIcon::Information: kind = QSystemTrayIcon::Information; break;
    case BalloonIcon::Warning: kind = QSystemTrayIcon::Warning; break;
    case BalloonIcon::Error: kind = QSystemTrayIcon::Critical; break;
  }
  // The program takes the balloon down itself.
  QString lines = balloon.text;
  // CR LF pairs and lone CRs become LF, so "a\r\nb\rc" is shown as "a\nb\nc".
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  tray_->showMessage(balloon.title, lines, kind, 10000);
}

void QtTrayService::TakeDown(Shower shower) {
  switch (shower) {
    case Shower::Desktop:
      if (notifier_) notifier_->Close();
      break;
    case Shower::Tray:
      // An empty message removes the tray's balloon.
      if (tray_) tray_->showMessage(QString(), QString(), QSystemTrayIcon::NoIcon, 10000);
      break;
    case Shower::Own:
      // The program's own window treats an empty text as a request to hide the balloon.
      if (balloon_) balloon_->ShowBalloon(QString(), QString(), BalloonIcon::None);
      break;
    case Shower::None:
      break;
  }
}

void QtTrayService::SetToolTip(const QString& text) {
  if (Tray()) tray_->setToolTip(text);
}

// ---- sound ----

QtSoundPlayer::QtSoundPlayer(QStringList moduleFolders) : folders_(std::move(moduleFolders)) {}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::ModuleFound(Create create) {
  loading_ = false;
  // create is null when no folder had the module; device_ then stays null and the program is
  // silent.
  if (create) device_.reset(create());
  if (!device_) qWarning("Quorvane: the sound module was not found; the program stays silent.");
  // exchange empties the queue before playing it. If there is no device, the queued sounds are
  // dropped.
  for (const Sound& sound : std::exchange(pending_, {}))
    if (device_) device_->Play(sound.file, sound.synchronous);
}

bool QtSoundPlayer::Play(const QString& fileName, bool synchronous) {
  // The file is checked first, so a missing file never sets off the module search.
  if (!QFileInfo(fileName).isFile()) return false;
  if (device_) return device_->Play(fileName, synchronous);
  // Once a search has ended without a device, every sound is refused. While the search is still
  // running, sounds are queued and reported as accepted.
  if (tried_ && !loading_) return false;
  pending_.push_back({fileName, synchronous});
  if (tried_) return true;
  tried_ = true;
  loading_ = true;
  // The libraries are loaded on a worker, so the window is not held up by them; the player
  // itself is made here, on the program's thread.
  RunAside(aside_, AsideLane::View, [folders = folders_] {
    Create found = nullptr;
    for (const QString& folder : folders) {
      // QLibrary adds the platform's file-name prefix and suffix to the base name, for example
      // libquorvane_sound.so on Linux.
      QLibrary module(folder + QStringLiteral("/quorvane_sound"));
      // Kept loaded for the rest of the run: the player lives in it.
      if ((found = reinterpret_cast<Create>(module.resolve("quorvane_create_sound_player")))) break;
    }
    return found;
  }, [this](Create found) { ModuleFound(found); });
  return true;
}

// ---- URLs and boxes ----

bool QtUrlOpener::Open(const QString& url) {
  QUrl parsed;
  // A URL that IsOpenableUrl rejects never reaches the desktop, and the call returns false.
  if (!IsOpenableUrl(url, &parsed)) return false;
  return QDesktopServices::openUrl(parsed);
}

void QtMessageBoxes::ShowError(const QString& text) {
  if (ending_) {
    // While ending, the error goes to standard error as a line of text, with each CR turned into a
    // space.
    QTextStream(stderr) << QCoreApplication::applicationName() << ": " << QString(text).replace(u'\r', u' ') << Qt::endl;
    return;
  }
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  // Plain text stops text that looks like markup from being rendered as rich text.
  box.setTextFormat(Qt::PlainText);
  NameButtonsInRussian(box);
  box.exec();
}

// ---- connection ----

bool QtConnectionProbe::IsConnected() {
  // Only a backend that knows the machine is offline says no.
  static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
  // The static is set once, so loading the backend is tried only once. Without a backend or
  // instance the probe answers connected, so the program tries the network anyway.
  if (!loaded || !QNetworkInformation::instance()) return true;
  return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool QtMessageBoxes::Ask(const QString& title, const QString& text) {
  // While ending, no box is shown and the answer is no.
  if (ending_) return false;
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  NameButtonsInRussian(box);
  return box.exec() == QMessageBox::Yes;
}

// ---- all of them ----

QtServices::QtServices(const QString& programFolder, const QString& resourceFolder)
    : programFolder_(programFolder),
      resourceFolder_(resourceFolder.isEmpty() ? programFolder : resourceFolder),
      tray_(std::make_unique<QtTrayService>(MakeAppIcon(), [] { return QDBusConnection::sessionBus(); })),
      // Beside the executable in a program folder; in the library folder once installed.
      sound_(std::make_unique<QtSoundPlayer>(QStringList{
          QCoreApplication::applicationDirPath(),
          QCoreApplication::applicationDirPath() + QStringLiteral("/" QUORVANE_INSTALLED_MODULES)})) {}

QtServices::~QtServices() = default;

// The pointers stay valid only as long as this QtServices lives.
Services QtServices::Get() {
  Services s;
  s.programFolder = programFolder_;
  s.resourceFolder = resourceFolder_;
  s.dataProblem = dataProblem_;
  s.tray = tray_.get();
  s.sound = sound_.get();
  s.urls = &urls_;
  s.boxes = &boxes_;
  s.clock = &clock_;
  s.connection = &connection_;
  return s;
}

namespace {

QIcon DrawAppIcon() {
  QIcon icon;
  // Each size gets its own pixmap, drawn at that size rather than scaled.
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0x7A, 0x1E));
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    // u scales a 16-unit design grid: at size 32, u is 2, so the dot is centred at (9, 23) with
    // radius 3.2.
    const qreal u = size / 16.0;
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(4.5 * u, 11.5 * u), 1.6 * u, 1.6 * u);
    QPen arc(Qt::white, 1.9 * u);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    p.setBrush(Qt::NoBrush);
    // Both arc rectangles are centred on the dot at (4.5u, 11.5u), with radii 7.5u and 12u. Angles
    // are in sixteenths of a degree, so 90 * 16 is the quarter from 3 o'clock counter-clockwise up
    // to 12.
    p.drawArc(QRectF(-3.0 * u, 4.0 * u, 15 * u, 15 * u), 0, 90 * 16);
    p.drawArc(QRectF(-7.5 * u, -0.5 * u, 24 * u, 24 * u), 0, 90 * 16);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

QIcon MakeAppIcon() {
  // Drawn once: the window, the tray and the application share it.
  static const QIcon icon = DrawAppIcon();
  return icon;
}
