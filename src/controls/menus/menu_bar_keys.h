#pragma once
// A window's menu bar from the keyboard: F10, like Alt, takes the keyboard to the bar with
// its first item lit, and F10 again takes it back; there a letter that is no item's accelerator leaves the bar and goes
// where the keyboard was, so nothing typed is lost; and whoever asks is told when the
// keyboard has gone to the bar and when it has left it.

#include <QObject>
#include <QPointer>
#include <functional>

class QMenuBar;

class MenuBarKeys : public QObject {
 public:
  // Watches the bar and its window; goes with the bar.
  explicit MenuBarKeys(QMenuBar* bar);

  // The keyboard came to the bar (Alt or F10) or left it (Esc, a click elsewhere, a choice).
  std::function<void(bool atBar)> OnKeyboardMode;
  bool AtBar() const { return atBar_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Enter();
  void Check();
  bool IsAccelerator(const QString& text) const;

  QMenuBar* bar_;
  QPointer<QWidget> before_;  // where the keyboard was before it came to the bar
  bool atBar_ = false;
};
