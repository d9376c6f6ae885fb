#include "controls/menus/menu_bar_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// The letter after a single "&", upper-cased; nothing when there is none.
QChar Mnemonic(const QString& caption) {
  for (qsizetype i = caption.indexOf(u'&'); i >= 0 && i + 1 < caption.size(); i = caption.indexOf(u'&', i + 2))
    if (caption[i + 1] != u'&') return caption[i + 1].toUpper();
  return {};
}

}  // namespace

MenuBarKeys::MenuBarKeys(QMenuBar* bar) : QObject(bar), bar_(bar) {
  bar_->installEventFilter(this);
  if (QWidget* window = bar_->window(); window != bar_) window->installEventFilter(this);
  // Wherever the keyboard goes next (a menu closing gives it back to the window), look again.
  connect(qApp, &QApplication::focusChanged, this, [this] {
    if (atBar_) QTimer::singleShot(0, this, [this] { Check(); });
  });
}

void MenuBarKeys::Enter() {
  // As Alt does: the bar's own keyboard walk, its first item lit and Esc to leave.
  QWidget* window = bar_->window();
  QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(window, &over);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(window, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &release);
}

bool MenuBarKeys::IsAccelerator(const QString& text) const {
  if (text.isEmpty()) return false;
  const QChar key = text[0].toUpper();
  for (QAction* action : bar_->actions())
    if (action->isVisible() && action->isEnabled() && Mnemonic(action->text()) == key) return true;
  return false;
}

void MenuBarKeys::Check() {
  bool popupOpen = false;
  for (QMenu* menu : bar_->findChildren<QMenu*>()) popupOpen = popupOpen || menu->isVisible();
  for (QAction* action : bar_->actions())
    if (action->menu() && action->menu()->isVisible()) popupOpen = true;
  const bool now = atBar_ && (bar_->hasFocus() || popupOpen);
  if (now == atBar_) return;
  atBar_ = now;
  if (OnKeyboardMode) OnKeyboardMode(atBar_);
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched != bar_) {
    // The window: F10 takes the keyboard to the bar, as Alt does.
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat() &&
          bar_->isVisible() && bar_->isEnabled() && !QApplication::activePopupWidget() && !bar_->hasFocus()) {
        Enter();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::FocusIn:
      // The bar takes the focus for its keyboard walk; a click on it opens a menu instead.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason && !atBar_) {
        atBar_ = true;
        if (OnKeyboardMode) OnKeyboardMode(true);
      }
      break;
    case QEvent::FocusOut:
      // Left for good only once no menu of the bar is open either.
      QTimer::singleShot(0, this, [this] { Check(); });
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier && bar_->hasFocus() &&
          !QApplication::activePopupWidget()) {
        // F10 again leaves the bar, as Esc does.
        if (!key->isAutoRepeat()) {
          QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QCoreApplication::sendEvent(bar_, &esc);
        }
        return true;
      }
      const QString text = key->text();
      const bool letter = !text.isEmpty() && text[0].isPrint() && !text[0].isSpace();
      if (!bar_->hasFocus() || QApplication::activePopupWidget() || !letter || IsAccelerator(text)) break;
      // No item's letter: the walk ends and the key goes where the keyboard was.
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(bar_, &esc);
      QWidget* target = QApplication::focusWidget();
      if (target && target != bar_) {
        QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(target, &again);
      }
      return true;
    }
    case QEvent::ParentChange:
      if (QWidget* window = bar_->window(); window != bar_) window->installEventFilter(this);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
