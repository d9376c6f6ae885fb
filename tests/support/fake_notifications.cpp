/*
 * PrivateBus starts a dbus-daemon, reads the bus address from the daemon's first line of output,
 * and hands out named connections to that bus. When destroyed, it drops those connections and then
 * kills the daemon. FakeNotificationService takes the notifications object path and service name
 * on one of those connections. It records each incoming message in received before answering it,
 * and numbers its Notify replies from 1 upward. Calls filters that record by method, NotifyHint
 * reads one named hint out of a Notify call, and Invoke emits the ActionInvoked signal for a
 * chosen action.
 */
#include "support/fake_notifications.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QVariantMap>

PrivateBus::PrivateBus() {
  daemon_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
  if (!daemon_.waitForStarted(10000)) return;
  // The loop waits until a whole address line can be read, and gives up when a 10 second wait
  // brings nothing; then address_ stays empty and Started() is false.
  while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
  }
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
  // Each name handed out by Connect is disconnected before the daemon is killed.
  for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
  daemon_.kill();
  daemon_.waitForFinished(5000);
}

QDBusConnection PrivateBus::Connect(const QString& name) const {
  names_ << name;
  return QDBusConnection::connectToBus(address_, name);
}

FakeNotificationService::FakeNotificationService(QDBusConnection bus, QStringList capabilities)
    : bus_(std::move(bus)), capabilities_(std::move(capabilities)) {
  // registered is true only when both the object path and the well-known name were taken.
  registered = bus_.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this) &&
               bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

FakeNotificationService::~FakeNotificationService() {
  bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
  bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

bool FakeNotificationService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  const QString method = message.member();
  // Every message is recorded before any reply is built, even one with an unknown member.
  received.push_back({method, message.arguments()});
  QDBusMessage reply;
  // Ids come from ++next_, so the first Notify gets 1 and the second gets 2; this lets a test
  // predict the id to pass to Invoke.
  if (method == QStringLiteral("GetCapabilities"))
    reply = message.createReply(QVariant(capabilities_));
  else if (method == QStringLiteral("Notify"))
    reply = message.createReply(QVariant::fromValue(++next_));
  else if (method == QStringLiteral("CloseNotification"))
    reply = message.createReply();
  else if (method == QStringLiteral("GetServerInformation"))
    reply = message.createReply(QVariantList{"fake", "quorvane tests", "1", "1.2"});
  else
    return false;
  // An unknown member returns false above and is reported as not handled, with no reply sent from
  // here.
  return connection.send(reply);
}

QString FakeNotificationService::introspect(const QString&) const {
  return QStringLiteral(R"(<interface name="org.freedesktop.Notifications">
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="Notify"><arg type="s"/><arg type="u"/><arg type="s"/><arg type="s"/><arg type="s"/>
    <arg type="as"/><arg type="a{sv}"/><arg type="i"/><arg type="u" direction="out"/></method>
  <method name="CloseNotification"><arg type="u"/></method>
</interface>)");
}

std::vector<FakeNotificationService::Call> FakeNotificationService::Calls(const QString& method) const {
  std::vector<Call> out;
  for (const Call& call : received)
    if (call.method == method) out.push_back(call);
  return out;
}

QVariant NotifyHint(const FakeNotificationService::Call& call, const QString& name) {
  QVariantMap hints;
  // Argument 6 of Notify is the a{sv} hints map. It may arrive still wrapped as a QDBusArgument or
  // already as a map, and both forms are read into hints. A missing argument or name gives an
  // invalid QVariant.
  const QVariant value = call.args.value(6);
  if (value.canConvert<QDBusArgument>())
    value.value<QDBusArgument>() >> hints;
  else
    hints = value.toMap();
  return hints.value(name);
}

void FakeNotificationService::Invoke(uint id, const QString& key) {
  QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                   QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
  signal << id << key;
  bus_.send(signal);
}
