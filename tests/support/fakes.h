#pragma once
// Recording stand-ins for the desktop services, and a throw-away program folder.

#include <QIcon>
#include <QStringList>
#include <ostream>
#include <QTemporaryDir>
#include <vector>

#include "platform/services.h"

// Readable test failures for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << '[' << list.join(", ").toStdString() << ']'; }

struct ShownBalloon {
  QString title;
  QString text;
  BalloonIcon icon;
};

class FakeTray : public TrayService {
 public:
  explicit FakeTray(bool hasTray = true) : hasTray_(hasTray) {}
  bool HasTray() const override { return hasTray_; }
  void SetVisible(bool v) override { visible = v; }
  void ShowBalloon(const QString& title, const QString& text, BalloonIcon icon) override {
    balloons.push_back({title, text, icon});
  }
  void SetToolTip(const QString& text) override { toolTip = text; }
  void SetIcon(const QIcon& i) override {
    icon = i;
    ++iconsSet;
  }
  QString toolTip;
  QIcon icon;  // none until the program sets one
  int iconsSet = 0;
  // The balloon on screen now, if any: an empty text took the last one down.
  const ShownBalloon* Current() const {
    return balloons.empty() || balloons.back().text.isEmpty() ? nullptr : &balloons.back();
  }

  bool visible = false;
  std::vector<ShownBalloon> balloons;

 private:
  bool hasTray_;
};

class FakeSound : public SoundPlayer {
 public:
  struct Played {
    QString file;
    bool synchronous;
  };
  bool Play(const QString& file, bool synchronous) override {
    played.push_back({file, synchronous});
    return accept;
  }
  bool accept = true;
  std::vector<Played> played;
};

class FakeUrls : public UrlOpener {
 public:
  bool Open(const QString& url) override;
  QStringList asked;   // every address handed over
  QStringList opened;  // the ones the rule lets through
};

class FakeBoxes : public MessageBoxes {
 public:
  void ShowError(const QString& text) override { errors << text; }
  bool Ask(const QString& title, const QString& text) override {
    questions << title + u'|' + text;
    return answer;
  }
  QStringList errors;
  QStringList questions;  // "title|text"
  bool answer = true;
};

class FakeClock : public Clock {
 public:
  QDateTime Now() const override { return fixed.isValid() ? fixed : QDateTime::currentDateTime(); }
  QDateTime fixed;  // the real time while unset
};

class FakeConnection : public ConnectionProbe {
 public:
  bool IsConnected() override { return connected; }
  bool connected = true;
};

// A temporary program folder with the fakes wired in.
struct FakeEnvironment {
  explicit FakeEnvironment(bool hasTray = true);
  QString Path(const QString& relative) const;
  // Copies the built sounds into the program folder.
  void InstallSounds() const;

  QTemporaryDir dir;
  FakeTray tray;
  FakeSound sound;
  FakeUrls urls;
  FakeBoxes boxes;
  FakeClock clock;
  FakeConnection connection;
  Services services;
};
