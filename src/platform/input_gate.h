#pragma once
// While a download runs, the program's windows keep painting and can be closed, but the
// user's clicks and keys wait for it to end; Esc ends the download instead.

#include <QObject>
#include <functional>

class InputGate : public QObject {
 public:
  explicit InputGate(std::function<void()> onEscape);
  ~InputGate() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> onEscape_;
};
