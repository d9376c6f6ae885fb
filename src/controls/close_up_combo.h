#pragma once

#include <QComboBox>
#include <functional>

// A drop-down list that tells when its shown list closes. Qt also hides the list when the box
// is disabled, shown or not; that is no close-up, and moves nothing.
class CloseUpComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> OnCloseUp;

  void showPopup() override {
    QComboBox::showPopup();
    listShown_ = view() && view()->isVisible();
  }
  void hidePopup() override {
    const bool wasShown = listShown_;
    listShown_ = false;
    QComboBox::hidePopup();
    if (wasShown && OnCloseUp) OnCloseUp();
  }

 private:
  bool listShown_ = false;
};
