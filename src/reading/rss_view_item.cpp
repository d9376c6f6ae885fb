/*
 * Builds the item view's five child widgets, all parented to this frame, and stacks them in one
 * column. Category and comments start hidden, and the comments label gets its fixed caption here.
 */
#include "reading/rss_view_item.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "reading/url_label.h"

TRSSViewItem::TRSSViewItem(QWidget* parent)
    : QFrame(parent),
      FViRSSTitle(new TURLLabel(this)),
      FViRSSPubDate(new QLabel(this)),
      FViRSSCategory(new QLabel(this)),
      FViRSSDescription(new QPlainTextEdit(this)),
      FViRSSComments(new TURLLabel(this)) {
  setObjectName(QStringLiteral("ItemView"));
  // Date and category show feed text as plain text, in grey, so nothing in them is read as
  // mark-up.
  for (QLabel* label : {FViRSSPubDate, FViRSSCategory}) {
    label->setTextFormat(Qt::PlainText);
    QPalette grey = label->palette();
    grey.setColor(QPalette::WindowText, QColor(0x6A, 0x6A, 0x6A));
    label->setPalette(grey);
  }
  FViRSSCategory->hide();
  FViRSSComments->setText(QStringLiteral("Комментарии"));
  FViRSSComments->hide();
  FViRSSDescription->setReadOnly(true);
  FViRSSDescription->setFrameShape(QFrame::NoFrame);
  FViRSSDescription->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(FViRSSTitle);
  layout->addWidget(FViRSSPubDate);
  layout->addWidget(FViRSSCategory);
  layout->addWidget(FViRSSComments);
  // Stretch factor 1 gives the description all the height the labels leave over.
  layout->addWidget(FViRSSDescription, 1);
}
