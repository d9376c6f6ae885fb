#include "settings/rss_item.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

void SetEditable(QWidget* control, bool editable) {
  QPalette p = control->palette();
  const QColor base = editable ? control->style()->standardPalette().color(QPalette::Base) : QColor(231, 231, 231);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::Disabled, QPalette::Base, base);
  control->setPalette(p);
  control->setEnabled(editable);
}

TRSSItem::TRSSItem(QWidget* parent)
    : QFrame(parent), FRSSName(new QLineEdit(this)), FRSSURL(new QLineEdit(this)), FRSSDel(new QToolButton(this)) {
  setFrameShape(QFrame::NoFrame);
  FRSSName->setGeometry(0, 0, 130, FRSSName->sizeHint().height());
  FRSSURL->setGeometry(133, 0, 130, FRSSURL->sizeHint().height());
  const int side = FRSSURL->height() + 2;
  FRSSDel->setGeometry(266, -1, side, side);
  FRSSDel->setText(QStringLiteral("×"));
  FRSSDel->setAutoRaise(true);
  FRSSDel->setToolTip(QStringLiteral("Удалить"));
  setFixedHeight(FRSSURL->height() + 1);
  setMinimumWidth(266 + side);
  connect(FRSSName, &QLineEdit::textEdited, this, [this] { RSSEditChange(); });
  connect(FRSSURL, &QLineEdit::textEdited, this, [this] { RSSEditChange(); });
}

void TRSSItem::RSSEditChange() {
  if (FButton) FButton->setEnabled(true);
}

void TRSSItem::SetReadOnly(bool readOnly) {
  SetEditable(FRSSName, !readOnly);
  SetEditable(FRSSURL, !readOnly);
  FRSSDel->setEnabled(!readOnly);
}
