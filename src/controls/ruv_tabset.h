#pragma once
// The pack's tab strip: a row of captioned tabs over a page area, with one object per tab
// for its user, hidden and disabled tabs, selection events and keyboard navigation.
// Tabs are painted plainly for now; the gradient shapes and the scroller come later.

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

class TRuvCustomTabSet;

// A tab caption's font with its colour, as the draw-title event may change them.
struct TabTitleFont {
  QFont Font;
  QColor Color;
};

enum TRuvTabsPosition { etpTop, etpLeft, etpRight, etpBottom };

struct TTabProps {
  bool Visible = true;
  bool Enabled = true;
  QString Data;
};

// Tab captions with an object per tab; every change keeps the tab set's records and
// selection in step.
class TRuvTabsList {
 public:
  explicit TRuvTabsList(TRuvCustomTabSet* tabSet) : FRuvTabSet(tabSet) {}

  int Count() const { return int(strings_.size()); }
  QString Strings(int index) const { return strings_.value(index); }
  QVariant Objects(int index) const { return objects_.value(index); }
  QStringList ToStringList() const { return strings_; }

  int Add(const QString& caption) { return AddObject(caption, {}); }
  int AddObject(const QString& caption, const QVariant& object);
  void Insert(int index, const QString& caption) { InsertAt(index, caption, {}, false); }
  void InsertObject(int index, const QString& caption, const QVariant& object) {
    InsertAt(index, caption, object, true);
  }
  void Put(int index, const QString& caption);
  void PutObject(int index, const QVariant& object);
  void Exchange(int a, int b);
  void Delete(int index);
  void Clear();
  void AddStrings(const QStringList& captions);
  // Replaces the whole list, as assigning the property does.
  void Assign(const QStringList& captions);

  void BeginUpdate() { ++updating_; }
  void EndUpdate();

 private:
  void InsertAt(int index, const QString& caption, const QVariant& object, bool clampIndex);
  static QString Stored(const QString& caption) { return caption.isEmpty() ? QStringLiteral(" ") : caption; }

  TRuvCustomTabSet* FRuvTabSet;
  QStringList strings_;
  QList<QVariant> objects_;
  int updating_ = 0;
};

class TRuvCustomTabSet : public QWidget {
 public:
  explicit TRuvCustomTabSet(QWidget* parent = nullptr);
  ~TRuvCustomTabSet() override;

  // Shared by every tab set of the program.
  static int HotTabIndex;
  static int HotImageIndex;
  static bool KeyNavigation;

  TRuvTabsList& TabsList() { return FTabsList; }
  const TRuvTabsList& TabsList() const { return FTabsList; }
  int TabsCount() const { return FTabsList.Count(); }
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int value);
  int IndexOfName(const QString& s) const;
  int NextTabVisibleAndEnabled(int aIndex) const;
  bool GetTabVisible(int index) const;
  bool GetTabEnabled(int index) const;
  void SetTabVisible(int index, bool value);
  void SetTabEnabled(int index, bool value);
  QString GetTabData(int index) const;
  void SetTabData(int index, const QString& value);

  // Tabs along the top or down the left side; the other sides come with the full look.
  TRuvTabsPosition TabsPosition() const { return FTabsPosition; }
  void SetTabsPosition(TRuvTabsPosition position);

  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool on) { FHotTrack = on; }

  // The area beside the tabs that holds the user's controls.
  QWidget* PageArea() const { return page_; }
  // Where tab i is drawn; empty when it is hidden or scrolled away.
  QRect TabRect(int index) const;
  int TabAt(const QPoint& pos) const;

  std::function<void(TRuvCustomTabSet*, int curIndex, int newIndex, bool& CanChange)> OnChanging;
  std::function<void(TRuvCustomTabSet*, int Index)> OnChanged;
  std::function<void(TRuvCustomTabSet*, int Index)> OnTabVisibleChange;
  std::function<void(TRuvCustomTabSet*, int Index)> OnTabEnabledChange;
  std::function<void(TRuvCustomTabSet*, QRect& aRect, bool aFocused, bool aSelected, TabTitleFont& aFont,
                     QString& aText, int aFlags, bool CanDraw)>
      OnDrawTitle;
  std::function<void(TRuvCustomTabSet*)> OnPaint;
  std::function<void(TRuvCustomTabSet*, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
  std::function<void(TRuvCustomTabSet*, int& NewWidth, int& NewHeight, bool& Resize)> OnCanResize;

  // The tab control of the page model selects differently when tabs are added.
  virtual bool IsTabControl() const { return false; }
  virtual void ChangeTab(int index);

  // The accelerator test: a tab whose "&"-marked character is key gets selected.
  bool DialogChar(QChar key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  QSize minimumSizeHint() const override;

  int StripHeight() const;
  int StripWidth() const;  // of a strip on the left

 private:
  friend class TRuvTabsList;
  int TabWidth(int index) const;
  void ScrollToTab(int index);
  void LayoutPage();
  void ListChanged();
  void SetTabFlag(int index, bool TTabProps::*flag, bool value,
                  const std::function<void(TRuvCustomTabSet*, int)>& changed);

  TRuvTabsList FTabsList;
  std::vector<TTabProps> TabsListPropertys;
  int FTabIndex = -1;
  bool FHotTrack = false;
  TRuvTabsPosition FTabsPosition = etpTop;
  bool destroying_ = false;
  int firstIndex = 0;
  QWidget* page_;
  QWidget* watchedWindow_ = nullptr;
};

class TRuvTabSet : public TRuvCustomTabSet {
 public:
  using TRuvCustomTabSet::TRuvCustomTabSet;
};
