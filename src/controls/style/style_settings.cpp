/*
 * Routes the style messages through one replaceable hook and holds the setters that need more than
 * a compare-and-store. A new owner is repainted through SetParentItemProperty. Assign copies every
 * value but keeps this object's owner. The two middle setters replace an out-of-range value with a
 * default after reporting it.
 */
#include "controls/style/style_settings.h"

#include <QWidget>

namespace {
std::function<void(const QString&)>& MessageHandler() {
  static std::function<void(const QString&)> handler;
  return handler;
}
void Say(const QString& text) {
  // With no handler set, the message is dropped.
  if (MessageHandler()) MessageHandler()(text);
}
}  // namespace

void SetStyleMessageHandler(std::function<void(const QString&)> handler) { MessageHandler() = std::move(handler); }

void TStyleSettings::SetParentItem(QWidget* value) {
  if (FParentItem == value) return;
  FParentItem = value;
  SetParentItemProperty(FParentItem);
}

void TStyleSettings::SetParentItemProperty(QWidget* AParentItem) {
  if (AParentItem) AParentItem->update();
}

void TCustomRuvGrayStyle::Assign(const TCustomRuvGrayStyle& source) {
  QWidget* owner = FParentItem;
  *this = source;
  FParentItem = owner;
}

void TGradientCustom::Assign(const TGradientCustom& source) {
  QWidget* owner = FParentItem;
  *this = source;
  FParentItem = owner;
}

void TThreeColorsGradientCustom::Assign(const TThreeColorsGradientCustom& source) {
  QWidget* owner = FParentItem;
  *this = source;
  FParentItem = owner;
}

void TThreeColorsGradientCustom::SetMiddleTop(double v) {
  if (v < 0 || v > 1) {
    Say(QStringLiteral("Значение MiddleTop может быть от 0 до 1"));
    // Then goes through Set, so storing the default still repaints when it differs from the old
    // value.
    v = 0.25;
  }
  Set(FMiddleTop, v);
}

void TThreeColorsGradientCustom::SetMiddleWidth(double v) {
  if (v < 0 || v > 1) {
    Say(QStringLiteral("Значение MiddleWidth может быть от 0 до 1"));
    v = 0;
  }
  Set(FMiddleWidth, v);
}
