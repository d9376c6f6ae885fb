#pragma once
// The desktop services the program cannot drive in tests: each has a Qt implementation
// in the product and a recording fake in the tests.

#include <QDateTime>
#include <QString>
#include <functional>

class QIcon;
class QMenu;

enum class BalloonIcon { None, Information, Warning, Error };

class TrayService {
 public:
  virtual ~TrayService() = default;
  // Whether the desktop has a notification area. Without one the main window
  // minimizes instead of hiding, so it can always be found on the task bar.
  virtual bool HasTray() const = 0;
  virtual void SetVisible(bool visible) = 0;
  // Shows a balloon; an empty text takes the current balloon down.
  virtual void ShowBalloon(const QString& title, const QString& text, BalloonIcon icon) = 0;
  // The hint the icon shows under the pointer.
  virtual void SetToolTip(const QString& text) = 0;
  // The icon itself (with the count of new items on it).
  virtual void SetIcon(const QIcon& icon) = 0;

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  // The tray asks for its menu; the program shows its own, so it stays the program's.
  std::function<void()> OnContextMenu;
  // The balloon on screen was clicked (a notification's default action): its title and text.
  std::function<void(const QString& title, const QString& text)> OnBalloonClicked;
};

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Plays a WAV file and returns at once, whether the sound was accepted. A synchronous
  // sound starts only once the synchronous one before it has ended.
  virtual bool Play(const QString& fileName, bool synchronous) = 0;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands a URL to the desktop's browser; only well-formed http and https addresses
  // are opened, anything else is ignored and gives false.
  virtual bool Open(const QString& url) = 0;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // The program's general error box.
  virtual void ShowError(const QString& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool Ask(const QString& title, const QString& text) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime Now() const = 0;
};

class ConnectionProbe {
 public:
  virtual ~ConnectionProbe() = default;
  // Whether the machine has a network connection; where the desktop cannot tell, it is
  // taken to have one and a failed request tells the rest.
  virtual bool IsConnected() = 0;
};

// What the windows are given: the program folder and the desktop services.
struct Services {
  QString programFolder;
  // The sounds and the shipped news page; the program folder when empty.
  QString resourceFolder;
  // Why the data cannot be saved this run, said once the window is up; empty when they can.
  QString dataProblem;
  TrayService* tray = nullptr;
  SoundPlayer* sound = nullptr;
  UrlOpener* urls = nullptr;
  MessageBoxes* boxes = nullptr;
  Clock* clock = nullptr;
  ConnectionProbe* connection = nullptr;
};
