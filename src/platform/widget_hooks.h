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
inline void OnResize(QWidget* widget, std::function<void()> handler) {
  struct Hook : QObject {
    std::function<void()> handler;
    explicit Hook(QObject* parent, std::function<void()> h) : QObject(parent), handler(std::move(h)) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Resize) handler();
      return false;
    }
  };
  widget->installEventFilter(new Hook(widget, std::move(handler)));
}
