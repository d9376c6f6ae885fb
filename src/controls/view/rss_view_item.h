#pragma once
// One feed item: title link, date, category and comments link stacked at the top, the
// description filling the rest.

#include <QColor>
#include <QFrame>

class CaptionLabel;
class QPlainTextEdit;
class TURLLabel;
class UrlOpener;

// The grey of secondary texts (the date and the category).
inline const QColor kGreyText(0x6D, 0x6D, 0x6D);

class TRSSViewItem : public QFrame {
 public:
  explicit TRSSViewItem(UrlOpener* opener, QWidget* parent = nullptr);

  TURLLabel* ViRSSTitle() const { return FViRSSTitle; }
  CaptionLabel* ViRSSPubDate() const { return FViRSSPubDate; }
  CaptionLabel* ViRSSCategory() const { return FViRSSCategory; }
  QPlainTextEdit* ViRSSDescription() const { return FViRSSDescription; }
  TURLLabel* ViRSSComments() const { return FViRSSComments; }

  // The description exactly as it was set (the memo itself normalises line ends).
  const QString& Description() const { return description_; }
  void SetDescription(const QString& text);

 private:
  TURLLabel* FViRSSTitle;
  CaptionLabel* FViRSSPubDate;
  CaptionLabel* FViRSSCategory;
  QPlainTextEdit* FViRSSDescription;
  TURLLabel* FViRSSComments;
  QString description_;
};
