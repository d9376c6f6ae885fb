#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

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
