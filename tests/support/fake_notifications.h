#pragma once
// A session bus of the test's own (a dbus-daemon it starts and ends) and a desktop
// notification service on it that records every call it receives.

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStringList>
#include <QVariantList>
#include <vector>

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  bool Started() const { return !address_.isEmpty(); }
  const QString& Address() const { return address_; }
  // A connection of its own to the bus, under a name of the test's choosing.
  QDBusConnection Connect(const QString& name) const;

 private:
  QProcess daemon_;
  QString address_;
  mutable QStringList names_;
};

class FakeNotificationService : public QDBusVirtualObject {
 public:
  struct Call {
    QString method;
    QVariantList args;
  };
  // Takes the service's name on the connection; `capabilities` is what it says it can show.
  explicit FakeNotificationService(QDBusConnection bus, QStringList capabilities = {QStringLiteral("body")});
  ~FakeNotificationService() override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
  QString introspect(const QString& path) const override;
  // The calls of one method, in order.
  std::vector<Call> Calls(const QString& method) const;
  // The user chose an action of notification `id` (a click on it: "default").
  void Invoke(uint id, const QString& key);

  std::vector<Call> received;
  bool registered = false;

 private:
  QDBusConnection bus_;
  QStringList capabilities_;
  uint next_ = 0;
};

// A hint of a Notify call by its name.
QVariant NotifyHint(const FakeNotificationService::Call& call, const QString& name);
