/*
 * Exposes the widgets built in the constructor through const accessors. The frame owns them as Qt
 * children and deletes them with itself, so callers only fill them.
 */
#pragma once
// One feed item: title link, date, category, comments link and the description.

#include <QFrame>

class QLabel;
class QPlainTextEdit;
class TURLLabel;

class TRSSViewItem : public QFrame {
 public:
  explicit TRSSViewItem(QWidget* parent = nullptr);

  TURLLabel* ViRSSTitle() const { return FViRSSTitle; }
  QLabel* ViRSSPubDate() const { return FViRSSPubDate; }
  QLabel* ViRSSCategory() const { return FViRSSCategory; }
  QPlainTextEdit* ViRSSDescription() const { return FViRSSDescription; }
  TURLLabel* ViRSSComments() const { return FViRSSComments; }

 private:
  TURLLabel* FViRSSTitle;
  QLabel* FViRSSPubDate;
  QLabel* FViRSSCategory;
  QPlainTextEdit* FViRSSDescription;
  TURLLabel* FViRSSComments;
};
