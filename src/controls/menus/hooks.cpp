/*
 * Shares one application event filter per hook class among its instances and counts how many are
 * hooked. The filter goes onto the application when the first instance hooks and comes off when
 * the last one unhooks. For each event it drops repeats of one keystroke travelling on to parents,
 * then offers it to the hooked instances that want its type until one consumes it.
 */
#include "controls/menus/hooks.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <stdexcept>

namespace {

// Function-local statics: each class's filter exists once and is built on first use.
HookFilter& MouseFilter() {
  static HookFilter filter;
  return filter;
}

HookFilter& KeyboardFilter() {
  static HookFilter filter;
  return filter;
}

}  // namespace

bool HookFilter::SameKeystroke(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  bool passing = false;
  // The same address is not enough on its own, so the type, key and timestamp must match too. The
  // object seen last must still exist and must differ from this one.
  if (event == keystroke_ && event->type() == keystrokeType_ && key->key() == keystrokeKey_ &&
      key->timestamp() == keystrokeTime_ && reachedLast_ && reachedLast_ != watched) {
    // On its way: from the window to a widget in it, or from a widget to one of its parents.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (auto* window = qobject_cast<QWindow*>(reachedLast_.data()))
      passing = widget && widget->window()->windowHandle() == window;
    else if (auto* last = qobject_cast<QWidget*>(reachedLast_.data()))
      passing = widget && widget->isAncestorOf(last);
  }
  // These are recorded in every case, so the next delivery is compared with this one.
  keystroke_ = event;
  keystrokeType_ = event->type();
  keystrokeKey_ = key->key();
  keystrokeTime_ = key->timestamp();
  reachedLast_ = watched;
  return passing;
}

bool HookFilter::eventFilter(QObject* watched, QEvent* event) {
  if (SameKeystroke(watched, event)) return false;  // offered once, where it first arrived
  // The hooked instances in turn; the first non-zero answer consumes the event.
  const QList<TBaseHook*> current = hooks;
  for (TBaseHook* hook : current) {
    if (!hooks.contains(hook) || !hook->Hooked() || !hook->Wants(event->type())) continue;
    if (hook->DispatchHook(watched, event) != 0) return true;
  }
  return false;
}

TBaseHook::TBaseHook(QObject* owner) : QObject(owner) {}

TBaseHook::~TBaseHook() {
  // The concrete class has already left its list and given its hook back.
}

void TBaseHook::Register(HookFilter& filter) {
  filter_ = &filter;
  filter.hooks.append(this);
}

void TBaseHook::SetHooked(bool value) {
  if (value == FHooked) return;
  if (value)
    InstallHook();
  else
    RemoveHook();
}

void TBaseHook::ReInstallHook() {
  if (!FHooked) return;
  RemoveHook();
  InstallHook();
}

void TBaseHook::InstallHook() {
  if (filter_->installed) {
    ++filter_->installCount;
    FHooked = true;
    return;
  }
  // Without an application instance nothing is installed and the count stays as it was.
  if (!QCoreApplication::instance()) return;  // nothing to hook: the instance stays unhooked
  QCoreApplication::instance()->installEventFilter(filter_);
  filter_->installed = true;
  filter_->installCount = 1;
  FHooked = true;
}

void TBaseHook::RemoveHook() {
  // The last hooked instance takes the filter off the application. A count of one while the flag
  // says not installed throws std::logic_error.
  if (filter_->installCount == 1) {
    if (!filter_->installed) throw std::logic_error("The hook should be installed?!");
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter_);
    filter_->installed = false;
    filter_->installCount = 0;
  } else {
    --filter_->installCount;
  }
  FHooked = false;
}

int TBaseHook::DispatchHook(QObject* target, QEvent* event) {
  // With no handler the answer is 0 and the event is not consumed. The hook data is stored before
  // the call so the handler can read it.
  if (!OnHookProc) return 0;
  StoreHookData(target, event);
  return OnHookProc(this, target, event);
}

void TBaseHook::StoreHookData(QObject*, QEvent*) {}

TMouseHook::TMouseHook(QObject* owner) : TBaseHook(owner) { Register(MouseFilter()); }

TMouseHook::~TMouseHook() {
  // Leaving the list first stops the filter offering events to this instance before its count is
  // given back.
  MouseFilter().hooks.removeAll(this);
  if (Hooked()) RemoveHook();
}

bool TMouseHook::Wants(QEvent::Type type) const {
  switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

bool TMouseHook::Installed() { return MouseFilter().installed; }

void TMouseHook::StoreHookData(QObject* target, QEvent* event) {
  MouseHookStruct.target = target;
  // Only single-point events set the screen position; the target is recorded for any event.
  if (auto* pointer = dynamic_cast<QSinglePointEvent*>(event))
    MouseHookStruct.pt = pointer->globalPosition().toPoint();
}

TKeyboardHook::TKeyboardHook(QObject* owner) : TBaseHook(owner) { Register(KeyboardFilter()); }

TKeyboardHook::~TKeyboardHook() {
  KeyboardFilter().hooks.removeAll(this);
  if (Hooked()) RemoveHook();
}

bool TKeyboardHook::Wants(QEvent::Type type) const {
  // Each keystroke once, as it is delivered; the toolkit's shortcut probe is not one.
  return type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

bool TKeyboardHook::Installed() { return KeyboardFilter().installed; }
