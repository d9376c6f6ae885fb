#pragma once
// One feed row of the site editor: name, address and a delete button.

#include <QFrame>

class QLineEdit;
class QPushButton;
class QToolButton;

class TRSSItem : public QFrame {
 public:
  explicit TRSSItem(QWidget* parent = nullptr);

  QLineEdit* RSSName() const { return FRSSName; }
  QLineEdit* RSSURL() const { return FRSSURL; }
  QToolButton* RSSDel() const { return FRSSDel; }
  // The feed index behind the row's delete button.
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  // The editor's "Сохранить", enabled by any edit in the row.
  void SetButton(QPushButton* button) { FButton = button; }
  // Read-only rows are greyed.
  void SetReadOnly(bool readOnly);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void LayOut();
  void RSSEditChange();

  QLineEdit* FRSSName;
  QLineEdit* FRSSURL;
  QToolButton* FRSSDel;
  QPushButton* FButton = nullptr;
  int tag_ = 0;
};

// The editor's look of a control: light grey when read-only, the window colour otherwise.
void SetEditable(QWidget* control, bool editable);
