#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

// A control's hint: shown under the pointer and, through the status tip, on the status line.
inline void SetHint(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint);
  widget->setStatusTip(hint);
}

// Runs a handler after every resize of a widget: the Qt form of a control's OnResize.
class ResizeHook : public QObject {
 public:
  ResizeHook(QObject* parent, std::function<void()> h) : QObject(parent), handler(std::move(h)) {}
  std::function<void()> handler;  // cleared by an owner that goes before the widget

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize && handler) handler();
    return false;
  }
};

inline void OnResize(QWidget* widget, std::function<void()> handler) {
  widget->installEventFilter(new ResizeHook(widget, std::move(handler)));
}
