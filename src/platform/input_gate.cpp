/*
 * Swallows user input across the whole application for as long as an object of this class lives:
 * the constructor installs it as an application-wide event filter and the destructor removes it.
 * Clicks, keys, wheel, touch and tablet input are consumed, and a non-repeated Esc press first
 * runs the callback. All other events, painting and closing among them, pass through.
 */
#include "platform/input_gate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

InputGate::InputGate(std::function<void()> onEscape) : onEscape_(std::move(onEscape)) {
  QCoreApplication::instance()->installEventFilter(this);
}

InputGate::~InputGate() { QCoreApplication::instance()->removeEventFilter(this); }

bool InputGate::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !static_cast<QKeyEvent*>(event)->isAutoRepeat() &&
          onEscape_)
        onEscape_();
      // Every key press is consumed, Esc or not; the callback only adds to that.
      return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}
