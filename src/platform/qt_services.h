#pragma once
// The desktop services as the real program uses them.

#include <QIcon>
#include <QObject>
#include <memory>

#include "platform/services.h"

class QSystemTrayIcon;
class BalloonWindow;

// The system tray icon where the desktop has one; otherwise our own balloon window.
class QtTrayService : public TrayService {
 public:
  explicit QtTrayService(const QIcon& icon);
  ~QtTrayService() override;

  bool HasTray() const override { return tray_ != nullptr; }
  void SetVisible(bool visible) override;
  void ShowBalloon(const QString& title, const QString& text, BalloonIcon icon) override;

 private:
  std::unique_ptr<QSystemTrayIcon> tray_;
  std::unique_ptr<BalloonWindow> balloon_;
};

class QtSoundPlayer : public QObject, public SoundPlayer {
 public:
  bool Play(const QString& fileName, bool synchronous) override;
};

class QtUrlOpener : public UrlOpener {
 public:
  bool Open(const QString& url) override;
};

class QtMessageBoxes : public MessageBoxes {
 public:
  void ShowError(const QString& text) override;
  bool Ask(const QString& title, const QString& text) override;
};

class QtClock : public Clock {
 public:
  QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

class QtConnectionProbe : public ConnectionProbe {
 public:
  bool IsConnected() override;
};

// Owns one of each, for the program folder given.
class QtServices {
 public:
  explicit QtServices(const QString& programFolder, const QString& resourceFolder = {});
  ~QtServices();
  Services Get();

 private:
  QString programFolder_;
  QString resourceFolder_;
  std::unique_ptr<QtTrayService> tray_;
  std::unique_ptr<QtSoundPlayer> sound_;
  QtUrlOpener urls_;
  QtMessageBoxes boxes_;
  QtClock clock_;
  QtConnectionProbe connection_;
};

// The program's icon, drawn rather than shipped: an orange square with feed arcs.
QIcon MakeAppIcon();
