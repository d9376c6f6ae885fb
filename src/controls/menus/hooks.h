#pragma once
// Mouse and keyboard hooks for the menu bar panel: application event filters, one per hook
// class, installed when the first instance hooks and removed when the last unhooks. Every
// mouse or key event of the program is offered to the hooked instances in turn; a non-zero
// answer consumes it.

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class TBaseHook;

// The filter a hook class shares among its instances.
class HookFilter : public QObject {
 public:
  QList<TBaseHook*> hooks;  // every instance of the class, hooked or not, in creation order
  int installCount = 0;
  bool installed = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A key event goes to its window, then to the widget with the focus and on to the parents
  // of that widget: one keystroke, seen as it passes. Where it was seen last, to offer it once.
  bool SameKeystroke(QObject* watched, QEvent* event);
  const QEvent* keystroke_ = nullptr;
  QEvent::Type keystrokeType_ = QEvent::None;
  int keystrokeKey_ = 0;
  quint64 keystrokeTime_ = 0;
  QPointer<QObject> reachedLast_;
};

class TBaseHook : public QObject {
 public:
  explicit TBaseHook(QObject* owner = nullptr);
  ~TBaseHook() override;

  bool Hooked() const { return FHooked; }
  void SetHooked(bool value);
  void ReInstallHook();
  // The handler; a non-zero result consumes the event.
  std::function<int(TBaseHook* Sender, QObject* target, QEvent* event)> OnHookProc;

  virtual int DispatchHook(QObject* target, QEvent* event);
  // Whether the class offers this kind of event.
  virtual bool Wants(QEvent::Type type) const = 0;

 protected:
  // Called by each concrete class's constructor, once its class filter is known.
  void Register(HookFilter& filter);
  virtual void InstallHook();
  virtual void RemoveHook();
  virtual void StoreHookData(QObject* target, QEvent* event);

 private:
  HookFilter* filter_ = nullptr;
  bool FHooked = false;
};

class TMouseHook : public TBaseHook {
 public:
  explicit TMouseHook(QObject* owner = nullptr);
  ~TMouseHook() override;
  bool Wants(QEvent::Type type) const override;
  // The last mouse event offered: where (on the screen) and to which object.
  struct HookStruct {
    QPoint pt;
    QPointer<QObject> target;
  } MouseHookStruct;
  static bool Installed();

 protected:
  void StoreHookData(QObject* target, QEvent* event) override;
};

class TKeyboardHook : public TBaseHook {
 public:
  explicit TKeyboardHook(QObject* owner = nullptr);
  ~TKeyboardHook() override;
  bool Wants(QEvent::Type type) const override;
  static bool Installed();
};
