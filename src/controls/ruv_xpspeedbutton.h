#pragma once
// The pack's speed button; drawn plainly until the gradient look arrives.

#include <QToolButton>

class TRuvXPSpeedButton : public QToolButton {
 public:
  explicit TRuvXPSpeedButton(QWidget* parent = nullptr) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
  }
};
