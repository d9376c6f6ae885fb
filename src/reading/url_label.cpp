/*
 * Keeps a link beside the shown text, and a changed link repaints a visible label.
 */
#include "reading/url_label.h"

TURLLabel::TURLLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
}

void TURLLabel::SetURL(const QString& url) {
  if (FURL == url) return;
  FURL = url;
  if (isVisible()) update();
}
