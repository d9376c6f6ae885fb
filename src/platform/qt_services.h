#pragma once
// The desktop services as the real program uses them.

#include <QDBusConnection>
#include <QIcon>
#include <QStringList>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

#include "platform/aside.h"
#include "platform/services.h"

class QSystemTrayIcon;
class BalloonWindow;
class DesktopNotifier;

// The system tray icon where the desktop has one; otherwise our own balloon window. Balloons
// go to the desktop's notification service where the session has one.
class QtTrayService : public TrayService {
 public:
  // Notifications go over the bus `bus` gives: the session's bus in the program. The desktop
  // is asked for a tray at the first use and the bus once the program runs, so making the
  // service waits for neither.
  QtTrayService(QIcon icon, std::function<QDBusConnection()> bus);
  ~QtTrayService() override;

  bool HasTray() const override { return Tray() != nullptr; }
  void SetVisible(bool visible) override;
  void ShowBalloon(const QString& title, const QString& text, BalloonIcon icon) override;
  void SetToolTip(const QString& text) override;
  void SetIcon(const QIcon& icon) override;

  // How long a balloon waits for the desktop to say whether it shows notifications.
  static constexpr int kWaitForDesktopMs = 1500;

 private:
  // Who shows a balloon: the desktop's notifications, the tray, or the program's own window.
  enum class Shower { None, Desktop, Tray, Own };
  struct Balloon {
    QString title, text;
    BalloonIcon icon = BalloonIcon::None;
  };
  QSystemTrayIcon* Tray() const;
  void Deliver(const Balloon& balloon);
  void DeliverWaiting();
  void TakeDown(Shower shower);
  QIcon icon_;
  mutable bool trayAsked_ = false;
  mutable std::unique_ptr<QSystemTrayIcon> tray_;
  std::unique_ptr<BalloonWindow> balloon_;
  std::unique_ptr<DesktopNotifier> notifier_;
  std::unique_ptr<QObject> probe_;  // ends the pending probe with the service
  Shower shownBy_ = Shower::None;   // who shows the balloon on screen
  Balloon shown_;                   // the balloon last shown, for a click on it
  void Clicked() const;
  std::optional<Balloon> waiting_;  // a balloon that came before the desktop's answer
};

// Sounds through Qt Multimedia, which lives in the module "quorvane_sound" loaded at the
// first sound, so the multimedia libraries and the sound server cost the start-up nothing.
// The module loads beside the program; the sounds asked for meanwhile play, in order, once
// it is there. Without the module the program stays silent: no sound is accepted.
class QtSoundPlayer : public SoundPlayer {
 public:
  // The folders to look for the module in, in order.
  explicit QtSoundPlayer(QStringList moduleFolders);
  ~QtSoundPlayer() override;
  bool Play(const QString& fileName, bool synchronous) override;
  // Whether the module has been loaded; it is looked for at the first sound only.
  bool Loaded() const { return device_ != nullptr; }
  bool Loading() const { return loading_; }

 private:
  using Create = SoundPlayer* (*)();
  void ModuleFound(Create create);
  struct Sound {
    QString file;
    bool synchronous;
  };
  QStringList folders_;
  bool tried_ = false;
  bool loading_ = false;
  std::vector<Sound> pending_;
  std::unique_ptr<SoundPlayer> device_;
  AsideGuard aside_;  // the module looked for beside the program; last, so it goes first
};

class QtUrlOpener : public UrlOpener {
 public:
  bool Open(const QString& url) override;
};

class QtMessageBoxes : public MessageBoxes {
 public:
  void ShowError(const QString& text) override;
  bool Ask(const QString& title, const QString& text) override;
  // The program ends at a request of the system: no box waits for anyone; errors go to the
  // standard error output and questions are answered no.
  void SetEnding() { ending_ = true; }

 private:
  bool ending_ = false;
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
  void SetDataProblem(const QString& problem) { dataProblem_ = problem; }
  // The system asked the program to end: nothing on the way out waits for the user.
  void Ending() { boxes_.SetEnding(); }

 private:
  QString programFolder_;
  QString dataProblem_;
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
