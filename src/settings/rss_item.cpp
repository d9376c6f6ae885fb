/*
 * Builds one feed row of the site editor: a name edit and an address edit side by side and a small
 * delete button, all placed at fixed coordinates. The row is laid out again whenever its font
 * changes, because the edits' heights follow the font. Typing in either edit enables the editor's
 * save button given by SetButton.
 */
#include "settings/rss_item.h"

#include <QEvent>
#include <algorithm>

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "controls/style/image_list.h"

void SetEditable(QWidget* control, bool editable) {
  QPalette p = control->palette();
  // The disabled Base colour is set as well, so a disabled control's field shows this grey or the
  // window colour rather than the style's own disabled look.
  const QColor base = editable ? control->style()->standardPalette().color(QPalette::Base) : QColor(231, 231, 231);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::Disabled, QPalette::Base, base);
  control->setPalette(p);
  control->setEnabled(editable);
}

TRSSItem::TRSSItem(QWidget* parent)
    : QFrame(parent), FRSSName(new QLineEdit(this)), FRSSURL(new QLineEdit(this)), FRSSDel(new QToolButton(this)) {
  setFrameShape(QFrame::NoFrame);
  // The delete cross: picture 0 of the pack's 12 × 12 pictures.
  static const TImageList ImageList_12x12 = TImageList::Load(QStringLiteral("imagelist_12x12.png"), 12, 12);
  FRSSDel->setIcon(ImageList_12x12.Icon(0));
  FRSSDel->setIconSize(QSize(12, 12));
  FRSSDel->setAutoRaise(true);
  FRSSDel->setToolTip(QStringLiteral("Удалить"));
  LayOut();
  // textEdited fires only when the user types, so filling the rows from code leaves the save
  // button as it was.
  connect(FRSSName, &QLineEdit::textEdited, this, [this] { RSSEditChange(); });
  connect(FRSSURL, &QLineEdit::textEdited, this, [this] { RSSEditChange(); });
}

void TRSSItem::LayOut() {
  FRSSName->setGeometry(0, 0, 130, FRSSName->sizeHint().height());
  FRSSURL->setGeometry(133, 0, 130, FRSSURL->sizeHint().height());
  // A square button as high as the edit and its borders.
  const int side = FRSSURL->height() + 2;
  FRSSDel->setGeometry(266, -1, side, side);
  // For an edit 20 pixels high, the button is 22 × 22 starting at y −1, the row is 21 high, and
  // its minimum width is 288.
  setFixedHeight(FRSSURL->height() + 1);
  setMinimumWidth(266 + FRSSDel->width());
}

void TRSSItem::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::FontChange) LayOut();
}

void TRSSItem::RSSEditChange() {
  if (FButton) FButton->setEnabled(true);
}

void TRSSItem::SetReadOnly(bool readOnly) {
  SetEditable(FRSSName, !readOnly);
  SetEditable(FRSSURL, !readOnly);
  FRSSDel->setEnabled(!readOnly);
}
