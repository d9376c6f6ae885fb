#pragma once
// The program's own balloon for desktops without a notification area: a small frameless
// window near the bottom-right corner of the screen.

#include <QPixmap>
#include <QWidget>
#include <functional>

#include "platform/services.h"

class QLabel;

// The picture of a balloon's level, drawn by the program; empty for none.
QPixmap BalloonPicture(BalloonIcon icon, int size);

class BalloonWindow : public QWidget {
 public:
  BalloonWindow();

  // An empty text takes the balloon down, as with the tray's own balloons.
  void ShowBalloon(const QString& title, const QString& text, BalloonIcon icon);

  QString Title() const;
  QString Text() const;
  BalloonIcon Icon() const { return icon_; }
  // A click takes the balloon down, and tells this.
  std::function<void()> OnClicked;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void PlaceInCorner();

  QLabel* iconLabel_;
  QLabel* titleLabel_;
  QLabel* textLabel_;
  BalloonIcon icon_ = BalloonIcon::None;
};
