#pragma once
// Balloons as the desktop's own notifications, where the session bus has a notification
// service (org.freedesktop.Notifications): the title, the text, the level as the picture,
// the time on screen, with the program's name and icon. Every call is sent without waiting
// for its answer; a balloon replaces the one before, and taking a balloon down closes it.
// Until the service has answered that it is there, and wherever it is not, Available() is
// false and the balloons stay the tray's.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/services.h"

class QDBusServiceWatcher;

class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kService = "org.freedesktop.Notifications";

  // `appIcon` is the program's icon by its name in the desktop's icon theme.
  DesktopNotifier(QDBusConnection bus, QString appName, QString appIcon);
  ~DesktopNotifier() override;

  // Asks the service whether it is there (and what it can show); the answer comes later.
  void Probe();
  bool Available() const { return available_; }
  // Whether the bus has answered the first probe (with the service or without it).
  bool Known() const { return known_; }
  // The first answer has come.
  std::function<void()> OnKnown;
  // Whether the service reads mark-up in the text, so the text goes escaped.
  bool Markup() const { return markup_; }
  // The notification on screen by the service's number; 0 when none is known.
  uint Shown() const { return shownId_; }

  // Each notification offers its default action (a click on it); OnActivated tells of it.
  void Show(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs);
  std::function<void()> OnActivated;
  // Takes the balloon on screen down.
  void Close();

 private slots:
  void ActionInvoked(uint id, const QString& key);

 private:
  void SetAvailable(bool available);
  void CloseId(uint id);

  QDBusConnection bus_;
  QString appName_;
  QString appIcon_;
  QDBusServiceWatcher* watcher_ = nullptr;
  bool available_ = false;
  bool known_ = false;
  bool markup_ = false;
  uint shownId_ = 0;       // the notification on screen; 0 when none is known
  quint64 generation_ = 0;  // counts the balloons sent, so a late answer is not taken as the last
  bool closeWhenKnown_ = false;
};

// The text of a report as a notification's body: its lines, escaped where the service reads
// mark-up.
QString NotificationBody(const QString& text, bool markup);
