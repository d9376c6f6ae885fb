#pragma once
// A tab set that owns one page per tab: choosing a tab shows its page and hides the others.

#include <QList>
#include <QPointer>

#include "controls/tabs/tab_set.h"

class TRuvCustomTabControl;

class TRuvTabPage : public QWidget {
 public:
  TRuvTabPage(TRuvCustomTabControl* tabControl, const QString& caption);
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption) { caption_ = caption; }
  TRuvCustomTabControl* FRuvCustomTabControl;

 private:
  QString caption_;
};

class TRuvCustomTabControl : public TRuvCustomTabSet {
 public:
  explicit TRuvCustomTabControl(QWidget* parent = nullptr);

  bool IsTabControl() const override { return true; }
  void ChangeTab(int index) override;

  // The pages, in tab order.
  int PagesCount() const { return int(FPagesList.size()); }
  QString PageCaption(int i) const;
  TRuvTabPage* PageAt(int i) const;
  void PutPage(int i, const QString& caption);      // renames the page and its tab
  TRuvTabPage* InsertPage(int i, const QString& caption);
  TRuvTabPage* AddPage(const QString& caption) { return InsertPage(PagesCount(), caption); }
  void DeletePage(int i);
  void MovePage(int cur, int next);
  void ClearPages();
  // The captions of a string list onto the pages: existing pages renamed, missing ones
  // added, those left over removed from the end.
  void PagesAddStrings(const QStringList& captions);
  void PagesAssign(const QStringList& captions) { PagesAddStrings(captions); }
  void SetPages(const QStringList& captions) { PagesAddStrings(captions); }
  QStringList Pages() const;

  // The colour the shown page takes.
  TColor ColorPage() const { return FColorPage; }
  void SetColorPage(TColor value);

  QString ActivePage() const;
  void SetActivePage(const QString& caption);
  // The tabs anew from the pages; the first page is chosen when none was.
  void TabsList_Assign_PagesList();
  void ShowActivePage();
  // Hides every page but the chosen one, and shows that.
  void ShowOnlyActivePage();

 // At least room for the strip and the largest page's content, so no page cuts its controls.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HidePages();

  QList<TRuvTabPage*> FPagesList;
  TColor FColorPage = clBtnFace;
};

class TRuvTabControl : public TRuvCustomTabControl {
 public:
  using TRuvCustomTabControl::TRuvCustomTabControl;
};
