#pragma once

#include <QString>

#include "platform/services.h"

// The main window's tray icon: the balloon's title, text and icon kind are kept here so
// that the same balloon can be shown again later.
class TrayIcon {
 public:
  explicit TrayIcon(TrayService* service) : service_(service) {}

  QString BalloonTitle;
  QString BalloonHint;
  BalloonIcon BalloonFlags = BalloonIcon::None;
  int BalloonTimeout = 5000;

  void SetVisible(bool visible) {
    if (service_) service_->SetVisible(visible);
  }
  // Shows the balloon as it stands; with an empty text this takes it down.
  void ShowBalloonHint() {
    if (service_) service_->ShowBalloon(BalloonTitle, BalloonHint, BalloonFlags);
  }
  bool HasTray() const { return service_ && service_->HasTray(); }

 private:
  TrayService* service_;
};
