#pragma once
// The pack's group box; drawn plainly until the gradient look arrives.

#include <QGroupBox>

class TRuvGroupBox : public QGroupBox {
 public:
  explicit TRuvGroupBox(const QString& caption, QWidget* parent = nullptr) : QGroupBox(caption, parent) {}
};
