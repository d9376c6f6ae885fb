/*
 * Builds the pane for one feed item: a borderless frame stacking the title link, the date and
 * category captions, the comments link and a read-only, word-wrapped description that takes the
 * remaining height. Each child gets an object name, and each caption starts with its own field
 * name as text until it is set. SetDescription stores the text in description_ and in the editor,
 * so Description returns it exactly as given.
 */
#include "controls/view/rss_view_item.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "controls/view/url_label.h"

// Every child is created with this frame as parent, so Qt deletes them with the frame and the
// getters stay valid for the frame's whole life.
TRSSViewItem::TRSSViewItem(UrlOpener* opener, QWidget* parent)
    : QFrame(parent),
      FViRSSTitle(new TURLLabel(opener, this)),
      FViRSSPubDate(new CaptionLabel(this)),
      FViRSSCategory(new CaptionLabel(this)),
      FViRSSDescription(new QPlainTextEdit(this)),
      FViRSSComments(new TURLLabel(opener, this)) {
  setObjectName(QStringLiteral("ItemView"));
  setFrameShape(QFrame::NoFrame);
  FViRSSTitle->setObjectName(QStringLiteral("ViRSSTitle"));
  FViRSSTitle->SetURLFontColor(Qt::blue);
  // Date and category in the desktop's grey for secondary text, solid so it reads on white.
  for (CaptionLabel* label : {static_cast<CaptionLabel*>(FViRSSPubDate), FViRSSCategory}) {
    QPalette grey = label->palette();
    grey.setColor(QPalette::WindowText, kGreyText);
    label->setPalette(grey);
  }
  FViRSSPubDate->setObjectName(QStringLiteral("ViRSSPubDate"));
  FViRSSCategory->setObjectName(QStringLiteral("ViRSSCategory"));
  FViRSSComments->setObjectName(QStringLiteral("ViRSSComments"));
  FViRSSDescription->setObjectName(QStringLiteral("ViRSSDescription"));
  FViRSSDescription->setReadOnly(true);
  FViRSSDescription->setFrameShape(QFrame::NoFrame);
  FViRSSDescription->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  FViRSSDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FViRSSDescription->setBackgroundRole(QPalette::Base);
  // With no document margin the description's text starts at the frame edge, in line with the
  // captions above, since the layout has no margins either.
  FViRSSDescription->document()->setDocumentMargin(0);
  // The description takes what room is left; it scrolls on its own.
  FViRSSDescription->setMinimumHeight(24);
  // Ignored vertically means the editor's own size hint never makes the frame taller; 24 pixels is
  // its floor when space is short.
  FViRSSDescription->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

  // The title gets no starting caption; the other fields show their own field names until they are
  // filled.
  FViRSSPubDate->SetCaption(QStringLiteral("FViRSSPubDate"));
  FViRSSCategory->SetCaption(QStringLiteral("FViRSSCategory"));
  // Goes through SetDescription rather than the editor, so description_ holds the same starting
  // text.
  SetDescription(QStringLiteral("FViRSSDescription"));
  FViRSSComments->SetCaption(QStringLiteral("FViRSSComments"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FViRSSTitle);
  layout->addWidget(FViRSSPubDate);
  layout->addWidget(FViRSSCategory);
  layout->addWidget(FViRSSComments);
  // Stretch 1 gives all spare height to the description; the rows above keep their hint heights.
  layout->addWidget(FViRSSDescription, 1);
}

// Each call replaces both copies; setPlainText shows any mark-up in feed text literally, and an
// empty string clears the editor.
void TRSSViewItem::SetDescription(const QString& text) {
  description_ = text;
  FViRSSDescription->setPlainText(text);
}
