#include "controls/view/url_label.h"

#include "platform/url_policy.h"

#include <QMouseEvent>

#include "platform/services.h"

namespace {
QString Displayed(const QString& caption) {
  if (!caption.contains(u'\r')) return caption;
  QString out = caption;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return out;
}
}  // namespace

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // The caption's colour is its own, also on the item area's white (Base) background, where
  // a label would otherwise take the background's text colour.
  setForegroundRole(QPalette::WindowText);
  setWordWrap(true);
}

void CaptionLabel::SetCaption(const QString& caption) {
  caption_ = caption;
  setText(Displayed(caption));
}

TURLLabel::TURLLabel(UrlOpener* opener, QWidget* parent) : CaptionLabel(parent), opener_(opener) {}

void TURLLabel::SetURL(const QString& url) {
  if (FURL == url) return;
  FURL = url;
  ApplyColour();
}

void TURLLabel::SetURLFontColor(const QColor& color) {
  if (FURLFontColor == color) return;
  FURLFontColor = color;
  ApplyColour();
}

void TURLLabel::ApplyColour() {
  // The label's own colour is remembered before the link colour first covers it.
  if (!SaveFontColor.isValid()) SaveFontColor = palette().color(QPalette::WindowText);
  const QColor wanted = FURL.isEmpty() ? SaveFontColor : FURLFontColor;
  if (palette().color(QPalette::WindowText) == wanted) return;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, wanted);
  setPalette(p);
  if (isVisible()) repaint();
}

QColor TURLLabel::ShownColour() const { return palette().color(QPalette::WindowText); }

void TURLLabel::SetUnderline(bool on) {
  QFont f = font();
  if (f.underline() == on) return;
  f.setUnderline(on);
  setFont(f);
}

void TURLLabel::enterEvent(QEnterEvent* event) {
  if (!FURL.isEmpty()) {
    setCursor(Qt::PointingHandCursor);
    SetUnderline(true);
  }
  QLabel::enterEvent(event);
}

void TURLLabel::leaveEvent(QEvent* event) {
  if (!FURL.isEmpty()) SetUnderline(false);
  QLabel::leaveEvent(event);
}

void TURLLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  if (OnClick) OnClick();
  // Only a web address is handed to the browser; a refused one is said why.
  if (FURL.isEmpty() || !opener_) return;
  if (!opener_->Open(FURL) && OnRefused) {
    const QString refusal = UrlRefusal(FURL);
    OnRefused(refusal.isEmpty() ? QStringLiteral("Ссылка не открыта: браузер не запущен.") : refusal);
  }
}
