#pragma once

#include <QComboBox>
#include <functional>

// A drop-down list that tells when its list closes.
class CloseUpComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> OnCloseUp;

  void hidePopup() override {
    QComboBox::hidePopup();
    if (OnCloseUp) OnCloseUp();
  }
};
