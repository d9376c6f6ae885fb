/*
 * Talks to the session bus's notification service without waiting on any reply. Probe asks for
 * capabilities and follows the service as it appears and goes. Show sends Notify and keeps the id
 * the service answers, and Close sends CloseNotification for that id. Show passes the current
 * shownId_ as the id to replace, so a new balloon takes the place of the one on screen. Replies
 * come late, so a generation count lets only the newest Show's reply become shownId_, and a Close
 * asked before that reply arrives waits for it. Clicks arrive as ActionInvoked signals.
 */
#include "platform/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>

namespace {
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage Call(const QString& method) {
  return QDBusMessage::createMethodCall(QLatin1String(DesktopNotifier::kService), kPath, kInterface, method);
}

// The level as the picture beside the text, by its name in the icon theme.
QString LevelPicture(BalloonIcon icon) {
  switch (icon) {
    case BalloonIcon::Information: return QStringLiteral("dialog-information");
    case BalloonIcon::Warning: return QStringLiteral("dialog-warning");
    case BalloonIcon::Error: return QStringLiteral("dialog-error");
    case BalloonIcon::None: break;
  }
  return {};
}
}  // namespace

QString NotificationBody(const QString& text, bool markup) {
  QString lines = text;
  // CR LF and a lone CR both become LF. With mark-up, characters such as < and & are escaped, so
  // they show as written.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return markup ? lines.toHtmlEscaped() : lines;
}

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QString appName, QString appIcon)
    : bus_(std::move(bus)), appName_(std::move(appName)), appIcon_(std::move(appIcon)) {}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::ActionInvoked(uint id, const QString& key) {
  // An id of 0 means none is known, so signals are ignored until a Show has been answered, as are
  // signals for other notifications' ids.
  if (id != 0 && id == shownId_ && key == QStringLiteral("default") && OnActivated) OnActivated();
}

void DesktopNotifier::Probe() {
  if (!bus_.isConnected()) return SetAvailable(false);
  // The signal and the service watcher are set up on the first Probe only. Later probes, including
  // those the watcher starts, only ask for capabilities again.
  if (!watcher_) {
    // A click on the program's notification comes back as its default action.
    bus_.connect(QLatin1String(kService), QStringLiteral("/org/freedesktop/Notifications"), QLatin1String(kService),
                 QStringLiteral("ActionInvoked"), this, SLOT(ActionInvoked(uint, QString)));
    // A service that starts or ends later is followed.
    watcher_ = new QDBusServiceWatcher(QLatin1String(kService), bus_,
                                       QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
                                       this);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { Probe(); });
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] { SetAvailable(false); });
  }
  // Asking what it can show also starts a service the bus starts on demand.
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(Call(QStringLiteral("GetCapabilities"))), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<QStringList> reply = *call;
    if (reply.isError()) return SetAvailable(false);
    markup_ = reply.value().contains(QStringLiteral("body-markup"));
    SetAvailable(true);
  });
}

void DesktopNotifier::SetAvailable(bool available) {
  available_ = available;
  // A service that went away takes its notification with it, so the next Show asks for no
  // replacement and Close has nothing to close.
  if (!available) shownId_ = 0;
  // OnKnown runs once, on the first answer either way; later changes only update available_.
  if (!known_) {
    known_ = true;
    if (OnKnown) OnKnown();
  }
}

void DesktopNotifier::Show(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) {
  if (!available_) return;
  QVariantMap hints;
  // Urgency 1 is the specification's normal level.
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
  hints.insert(QStringLiteral("desktop-entry"), appIcon_);
  const QString picture = LevelPicture(icon);
  if (!picture.isEmpty()) hints.insert(QStringLiteral("image-path"), picture);
  QDBusMessage message = Call(QStringLiteral("Notify"));
  // The action keyed "default" is the one a click on the notification triggers; the second entry
  // is its label.
  const QStringList actions = {QStringLiteral("default"), QStringLiteral("Показать")};
  // Arguments in Notify's order: application name, id to replace (0 for a new one), icon, summary,
  // body, actions, hints, timeout.
  message << appName_ << shownId_ << appIcon_ << title << NotificationBody(text, markup_) << actions << hints
          << timeoutMs;
  const quint64 generation = ++generation_;
  // A new balloon cancels a close still waiting for an earlier one's id.
  closeWhenKnown_ = false;
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) return;
    const uint id = reply.value();
    // A balloon sent since, or one taken down meanwhile, leaves this one no place on screen.
    if (generation != generation_) {
      // For example, Show A, then Show B, then A's reply arrives: shownId_ is still 0, so A is
      // closed at once and shownId_ waits for B's reply.
      if (id != shownId_) CloseId(id);
      return;
    }
    shownId_ = id;
    // A Close asked while this reply was on its way is carried out now.
    if (closeWhenKnown_) Close();
  });
}

void DesktopNotifier::Close() {
  if (!available_) return;
  if (shownId_ == 0) {
    closeWhenKnown_ = true;  // the id of the balloon on its way is not known yet
    return;
  }
  // shownId_ is cleared as the close is sent, so the same notification is not closed twice.
  CloseId(std::exchange(shownId_, 0));
  closeWhenKnown_ = false;
}

void DesktopNotifier::CloseId(uint id) {
  QDBusMessage message = Call(QStringLiteral("CloseNotification"));
  message << id;
  // The reply is not awaited, so a close that fails goes unnoticed.
  bus_.asyncCall(message);
}
