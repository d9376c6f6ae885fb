/*
 * Runs the tab strip widget: it holds the tab list, the strip settings and the selection, lays
 * tabs out through the layout functions, paints them through the painter and answers mouse and
 * keyboard. Every list notice comes to ListChangedBy, which settles the selection and calls
 * ListChanged or UpdateStrip. UpdateStrip scrolls the range to the selected tab, fills rects_ and
 * frameAfter_, and places the page and the scroller; painting, hit tests and hot tracking all read
 * those kept rectangles. The hot tab, the hot picture and the keyboard flag are static, shared by
 * every tab set in the program. While the list is in a batch, layout waits for its end.
 */
#include "controls/tabs/tab_set.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/style/drawing.h"
#include "controls/tabs/tab_set_accessible.h"
#include "controls/tabs/tab_scroller.h"

// Static, so one hot tab index holds for every tab set at once; -1 means none.
int TRuvCustomTabSet::HotTabIndex = -1;
int TRuvCustomTabSet::HotImageIndex = -1;
// Set by the arrow keys so that the next mouse move only ends the keyboard's hold and lights no
// tab.
bool TRuvCustomTabSet::KeyNavigation = false;

TRuvCustomTabSet::TRuvCustomTabSet(QWidget* parent)
    : QWidget(parent), FScroller(new TRuvTabSetScroller(this)), page_(new QWidget(this)) {
  InstallTabSetAccessibility();
  // Every list notice comes back through this lambda; the destructor clears it so no notice
  // arrives while the control is going.
  FTabsList.OnChange = [this](const TabsListChange& change) { ListChangedBy(change); };
  FTabsSelectCustomize.SetParentItem(this);
  FTabsNoSelectCustomize.SetParentItem(this);
  FGrayStyle.SetParentItem(this);
  resize(280, 192);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // PaintStrip fills the whole widget before drawing, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  page_->setObjectName(QStringLiteral("TabSetPage"));
  // Raised over the page so the page widget never covers the arrows.
  FScroller->raise();
  // The pointer going on into the page or the scroller leaves the strip, though Qt tells the
  // strip nothing of it: they are its children.
  page_->installEventFilter(this);
  FScroller->installEventFilter(this);
  // The focus going to another control of the window puts out the hot caption.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // Only a focus move to another control of this same window counts; focus going to another
    // window leaves the hot tab as it is.
    if (now && now != this && now->window() == window()) ClearHotTab();
  });
}

TRuvCustomTabSet::~TRuvCustomTabSet() {
  // ChangeTab refuses to move the selection once this is set, so no handler is called while the
  // control is going.
  destroying_ = true;
  FTabsList.OnChange = nullptr;
  FTabsSelectCustomize.SetParentItem(nullptr);
  FTabsNoSelectCustomize.SetParentItem(nullptr);
  FGrayStyle.SetParentItem(nullptr);
}

// ---- settings ----

namespace {

// Stores a changed value and runs what the change needs.
template <typename T, typename After>
void Change(T& field, const T& value, After after) {
  // An equal value returns at once, so setting a property to what it already holds never lays the
  // strip out again.
  if (field == value) return;
  field = value;
  after();
}

}  // namespace

// The range starts again at tab 0; UpdateStrip then scrolls forward until the selected tab shows.
void TRuvCustomTabSet::Restart() {
  range_.firstIndex = 0;
  ListChanged();
}

void TRuvCustomTabSet::SetTabsPosition(TRuvTabsPosition value) { Change(FSettings.position, value, [this] { Restart(); }); }
void TRuvCustomTabSet::SetTabsStyle(TRuvTabsStyle value) { Change(FSettings.style, value, [this] { Restart(); }); }
void TRuvCustomTabSet::SetTabsSpacing(int value) {
  Change(FSettings.tabsSpacing, value, [this] {
    // Only the rectangular style lays the strip out again; with the other styles the value is just
    // stored.
    if (FSettings.style == etsRectangular) Restart();
  });
}
void TRuvCustomTabSet::SetTabsBorderWidth(int value) { Change(FTabsBorderWidth, value, [this] { ListChanged(); }); }
void TRuvCustomTabSet::SetAlignment(Qt::Alignment value) { Change(FAlignment, value, [this] { update(); }); }
void TRuvCustomTabSet::SetSpacingH(int value) { Change(FSettings.spacingH, value, [this] { Restart(); }); }
void TRuvCustomTabSet::SetSpacingV(int value) { Change(FSettings.spacingV, value, [this] { Restart(); }); }
void TRuvCustomTabSet::SetBorderColor(TColor value) { Change(FBorderColor, value, [this] { update(); }); }
void TRuvCustomTabSet::SetEdgeBorders(int value) { Change(FEdgeBorders, value, [this] { update(); }); }
void TRuvCustomTabSet::SetFirstShift(int value) { Change(FSettings.firstShift, value, [this] { ListChanged(); }); }
void TRuvCustomTabSet::SetScrollerSfH(int value) { Change(FSettings.scrollerSfH, value, [this] { ListChanged(); }); }
void TRuvCustomTabSet::SetScrollerSfV(int value) { Change(FSettings.scrollerSfV, value, [this] { ListChanged(); }); }
int TRuvCustomTabSet::ScrollerBtnSize() const { return FScroller->BtnsSize(); }
void TRuvCustomTabSet::SetScrollerBtnSize(int value) {
  // Not through Change: the buttons are resized and the strip laid out even when the size stays
  // the same.
  FScroller->SetBtnsSize(value);
  ListChanged();
}
void TRuvCustomTabSet::SetScrollerBtnsImages(const TImageList* images) { FScroller->SetBtnsImages(images); }
void TRuvCustomTabSet::SetImages(const TImageList* images) { Change(FImages, images, [this] { Restart(); }); }
void TRuvCustomTabSet::SetImagesPosition(TRuvImagesPosition value) {
  Change(FSettings.imagesPosition, value, [this] {
    // Without an image list the picture position changes no tab, so the range is kept.
    if (FImages) Restart();
  });
}
void TRuvCustomTabSet::SetImagesSpacing(int value) {
  Change(FSettings.imagesSpacing, value, [this] {
    if (FImages) Restart();
  });
}
void TRuvCustomTabSet::SetCtl3D(bool value) { Change(FCtl3D, value, [this] { update(); }); }

void TRuvCustomTabSet::SetTextMetrics(std::function<int(const QString&)> width, int height) {
  textWidth_ = std::move(width);
  textHeight_ = height;
  // Widths kept in the tabs were measured with the old figures, so all of them are forgotten
  // before the strip is laid out again.
  ForgetWidths();
  Restart();
}

void TRuvCustomTabSet::ForgetWidths() {
  for (Tab& tab : FTabsList.Tabs()) tab.captionWidth = -1;
}

TabMetrics TRuvCustomTabSet::Metrics() const {
  // Figures handed in win over the font. Otherwise the font metrics are copied into the lambda, so
  // it stays usable after this call returns.
  if (textWidth_) return {textWidth_, textHeight_};
  const QFontMetrics fm = fontMetrics();
  return {[fm](const QString& s) { return fm.horizontalAdvance(s); }, fm.height()};
}

StripSettings TRuvCustomTabSet::Settings() const {
  // Both inner and control are the widget's own size here.
  StripSettings s = FSettings;
  s.inner = size();
  s.control = size();
  s.scroller = FScroller->size();
  // An empty size means no pictures, also when an image list is set but holds none.
  s.imageSize = FImages && FImages->Count() > 0 ? QSize(FImages->Width(), FImages->Height()) : QSize();
  return s;
}

QRect TRuvCustomTabSet::Measure(int index) const {
  // An index outside rects_ gives a null rectangle, as before UpdateStrip has filled it.
  return index >= 0 && index < int(rects_.size()) ? rects_[index] : QRect();
}

// The depth is measured with tab 0 as the first tab of a fresh range, whatever range the strip
// shows now; no tabs give 0.
int TRuvCustomTabSet::StripDepth() {
  if (TabsCount() == 0) return 0;
  StripRange range;  // measured as the first tab of the strip
  GetTabRect(FTabsList.Tabs(), range, 0, Settings(), Metrics());
  return range.tabSize;
}

// ---- selection and the list ----

void TRuvCustomTabSet::SetTabIndex(int value) {
  // Clamped into -1 to Count() - 1: with 5 tabs, 9 becomes 4 and -7 becomes -1. No change sends
  // nothing.
  if (value < -1) value = -1;
  if (value > TabsCount() - 1) value = TabsCount() - 1;
  if (value != FTabIndex) ChangeTab(value);
}

void TRuvCustomTabSet::ChangeTab(int index) {
  // Here an index out of range is refused, not clamped.
  if (destroying_ || index == FTabIndex || index < -1 || index > TabsCount() - 1) return;
  if (index == -1 || (GetTabVisible(index) && GetTabEnabled(index))) {
    bool canChange = true;
    // The handler vetoes by clearing canChange; the hot tab is reset only once the change is
    // allowed.
    if (OnChanging) OnChanging(this, FTabIndex, index, canChange);
    if (!canChange) return;
    HotTabIndex = -1;
    FTabIndex = index;
    // While the list is being filled the strip is laid out once, when it is done.
    if (!FTabsList.Updating()) {
      UpdateStrip();
      repaint();
    }
    // A screen reader says which tab is chosen now.
    if (QAccessible::isActive() && index >= 0) {
      QAccessibleEvent selected(this, QAccessible::Selection);
      selected.setChild(index);
      QAccessible::updateAccessibility(&selected);
    }
    // OnChanged comes after the layout and repaint, when there is one, so the handler sees the new
    // tab already shown.
    if (OnChanged) OnChanged(this, FTabIndex);
    return;
  }
  // A hidden or disabled tab passes the request on in the direction of travel.
  if (index > FTabIndex) {
    // Moving forward, the request goes to the next index; from the last tab it takes what
    // NextTabVisibleAndEnabled finds. With tab 1 selected of 5 and tabs 2 and 3 hidden, asking for
    // 2 goes 2, 3, 4 and selects 4; asking for 4 hidden as well ends at 1, the current tab, so
    // nothing changes.
    ChangeTab(index < TabsCount() - 1 ? index + 1 : NextTabVisibleAndEnabled(index));
  } else if (index >= 0) {
    // Moving back, likewise one index down; at tab 0 it takes the first usable tab after 0. Index
    // -1 never gets here, as it is always accepted above.
    ChangeTab(index > 0 ? index - 1 : NextTabVisibleAndEnabled(0));
  }
}

// Case is ignored and the first match wins; the stored caption keeps its "&" marks, so the name
// must carry them too.
int TRuvCustomTabSet::IndexOfName(const QString& s) const {
  for (int i = 0; i < TabsCount(); ++i)
    if (QString::compare(FTabsList.Strings(i), s, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// When the selection lies before aIndex the search first goes down from aIndex - 1, otherwise
// first up from aIndex + 1; only when that finds nothing does it try the other way. aIndex itself
// is never returned, and -1 means no usable tab.
int TRuvCustomTabSet::NextTabVisibleAndEnabled(int aIndex) const {
  const int n = TabsCount();
  if (n == 0) return -1;
  auto usable = [this](int i) { return GetTabVisible(i) && GetTabEnabled(i); };
  auto backward = [&]() -> int {
    for (int i = std::min(aIndex - 1, n - 1); i >= 0; --i)
      if (usable(i)) return i;
    return -1;
  };
  auto forward = [&]() -> int {
    for (int i = std::max(aIndex + 1, 0); i < n; ++i)
      if (usable(i)) return i;
    return -1;
  };
  int found = FTabIndex < aIndex ? backward() : forward();
  if (found < 0) found = FTabIndex < aIndex ? forward() : backward();
  return found;
}

void TRuvCustomTabSet::SetTabVisible(int index, bool value) {
  SetTabFlag(index, &TTabProps::Visible, value, OnTabVisibleChange);
}

void TRuvCustomTabSet::SetTabEnabled(int index, bool value) {
  SetTabFlag(index, &TTabProps::Enabled, value, OnTabEnabledChange);
}

void TRuvCustomTabSet::SetTabFlag(int index, bool TTabProps::*flag, bool value,
                                  const std::function<void(TRuvCustomTabSet*, int)>& changed) {
  auto& tabs = FTabsList.Tabs();
  // A bad index or the same value changes nothing and calls no handler.
  if (index < 0 || index >= int(tabs.size()) || tabs[index].props.*flag == value) return;
  tabs[index].props.*flag = value;
  // A selected tab that can no longer be selected hands over, looking forward first.
  if (!value && index == FTabIndex)
    SetTabIndex(NextTabVisibleAndEnabled(index));
  else
    ListChanged();
  // The handler runs after the selection and the layout have been settled.
  if (changed) changed(this, index);
}

// Goes through each caption's "&" marks in tab order: "&&" is skipped as a drawn ampersand, and a
// caption's first single "&" decides, since a letter that differs breaks to the next caption. Case
// is ignored and the first match wins; a match returns true even when the selection does not move.
bool TRuvCustomTabSet::DialogChar(QChar key) {
  for (int i = 0; i < TabsCount(); ++i) {
    const QString caption = FTabsList.Strings(i);
    for (qsizetype at = caption.indexOf(u'&'); at >= 0 && at + 1 < caption.size(); at = caption.indexOf(u'&', at + 2)) {
      if (caption[at + 1] == u'&') continue;
      if (caption[at + 1].toUpper() != key.toUpper()) break;
      if (i != FTabIndex) SetTabIndex(i);
      // Focus follows only on a strip that is shown and enabled.
      if (!hasFocus() && isVisible() && isEnabled()) setFocus();
      return true;
    }
  }
  return false;
}

void TRuvCustomTabSet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Alt with a tab's marked letter selects it from anywhere in the window.
  if (window() != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window();
    watchedWindow_->installEventFilter(this);
  }
}

bool TRuvCustomTabSet::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter && (watched == page_ || watched == FScroller) && Tracking()) ClearHotTab();
  // Returning true swallows the key press so the window does not act on it too; ShortcutOverride
  // events pass on to the base.
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::AltModifier && !key->text().isEmpty() && isVisible() && isEnabled() &&
        event->type() == QEvent::KeyPress && DialogChar(key->text()[0]))
      return true;
  }
  return QWidget::eventFilter(watched, event);
}

// An index outside the list reads as visible, and GetTabEnabled below reads it as enabled.
bool TRuvCustomTabSet::GetTabVisible(int index) const {
  return index < 0 || index >= TabsCount() || FTabsList.Tabs()[index].props.Visible;
}

bool TRuvCustomTabSet::GetTabEnabled(int index) const {
  return index < 0 || index >= TabsCount() || FTabsList.Tabs()[index].props.Enabled;
}

QString TRuvCustomTabSet::GetTabData(int index) const {
  if (index < 0 || index >= TabsCount()) return {};
  return FTabsList.Tabs()[index].props.Data;
}

void TRuvCustomTabSet::SetTabData(int index, const QString& value) {
  if (index < 0 || index >= TabsCount()) return;
  // Data changes nothing drawn, so the strip is not laid out again.
  FTabsList.Tabs()[index].props.Data = value;
}

void TRuvCustomTabSet::ListChanged() {
  // Inside a batch nothing is laid out; the Updated notice at its end comes back here.
  if (FTabsList.Updating()) return;
  UpdateStrip();
  updateGeometry();
  update();
}

void TRuvCustomTabSet::ListChangedBy(const TabsListChange& change) {
  // n is the count after the change, since the list tells only once it is done.
  const int n = TabsCount();
  switch (change.kind) {
    case TabsListChange::Added:
      // A new tab becomes the selected one; the page model's tab control keeps its own.
      if (!IsTabControl()) {
        SetTabIndex(change.index);
        // Selected already (a rebuild that starts again at the same index): laid out all the same.
        if (FTabIndex == change.index && !FTabsList.Updating()) UpdateStrip();
      } else {
        ListChanged();
      }
      return;
    case TabsListChange::Inserted:
    case TabsListChange::Renamed:
    case TabsListChange::Updated:
      ListChanged();
      return;
    case TabsListChange::Exchanged:
      // The count is the same, so the selection index stays as it is and only the places are
      // measured again.
      UpdateStrip();
      update();
      return;
    case TabsListChange::Deleted: {
      // The tab before the selected one takes its place, or the first.
      int selection = (FTabIndex > 0 && change.countBefore >= 2) ? FTabIndex - 1 : 0;
      range_.firstIndex = 0;
      if (selection > n - 1) selection = n - 1;
      SetTabIndex(selection);
      ListChanged();
      return;
    }
    case TabsListChange::Cleared:
      // Both ends of the range return to 0 before the selection is cleared, so the layout starts
      // from nothing.
      range_.firstIndex = 0;
      range_.lastIndex = 0;
      SetTabIndex(-1);
      ListChanged();
      return;
    case TabsListChange::AddedMany:
      // The tab control keeps its own selection; other strips select tab 0, or none when empty.
      if (!IsTabControl()) SetTabIndex(n > 0 ? 0 : -1);
      ListChanged();
      return;
    case TabsListChange::Assigned: {
      const int before = FTabIndex;
      range_ = {};
      SetTabIndex(-1);
      if (!IsTabControl()) SetTabIndex(n > 0 ? 0 : -1);
      // The selection is set without events.
      FTabIndex = (before == -1 && n > 0) ? 0 : -1;
      ListChanged();
      return;
    }
  }
}

// ---- layout ----

void TRuvCustomTabSet::UpdateStrip() {
  const int n = TabsCount();
  StripSettings s = Settings();
  const TabMetrics m = Metrics();
  std::vector<Tab>& tabs = FTabsList.Tabs();
  StripRange range = range_;
  // Works on a copy of range_, stored back at the end; ScrollToTab moves it until the selected tab
  // is displayed.
  ScrollToTab(tabs, range, FTabIndex, s, m);
  // Clamped into 0 to n - 1 so the loops below stay inside rects_; with no tabs both ends become
  // 0.
  range.firstIndex = std::clamp(range.firstIndex, 0, std::max(0, n - 1));
  range.lastIndex = std::clamp(range.lastIndex, 0, std::max(0, n - 1));
  if (n == 0) range.tabSize = -1;
  // The scroller is needed unless the range starts at 0 and reaches the last tab: with 10 tabs, a
  // range of 0 to 6 shows it and 0 to 9 does not.
  ScrllVisible = n > 0 && !(range.firstIndex < 1 && range.lastIndex >= n - 1);
  // Every shown tab's place, the selected one's too when it lies outside the range. Not even
  // one tab fits: the selected tab alone, at the start of the strip. Captions are measured
  // as the layout reaches them, so a long list costs only the tabs that show.
  rects_.assign(size_t(n), QRect());
  frameAfter_ = QRect();
  if (n > 0) {
    if (range.lastIndex < range.firstIndex) {
      if (FTabIndex >= 0) {
        range.firstIndex = FTabIndex;
        // The range stays empty for painting and hit tests: selected 5 gives 5 to 4. At tab 0 it
        // gives 0 to 0.
        range.lastIndex = std::max(FTabIndex - 1, 0);
      }
      // That lone tab is also where the page frame goes on from.
      frameAfter_ = rects_[range.firstIndex] = GetTabRect(tabs, range, range.firstIndex, s, m);
    } else {
      for (int i = range.firstIndex; i <= range.lastIndex; ++i) {
        rects_[i] = GetTabRect(tabs, range, i, s, m);
        // Hidden tabs keep their places but do not move the frame: frameAfter_ ends as the last
        // visible tab of the range.
        if (tabs[i].props.Visible) frameAfter_ = rects_[i];
      }
    }
    if (FTabIndex >= 0 && FTabIndex < n && rects_[FTabIndex].isNull())
      rects_[FTabIndex] = GetTabRect(tabs, range, FTabIndex, s, m);
  }
  range_ = range;
  // The page area: inside the frame, past the strip.
  page_->setGeometry(AdjustClientRect(rect(), FTabsBorderWidth, StripDepth(), s.position));
  // The scroller shows only while tabs are left out, in the corner its side gives.
  if (ScrllVisible) {
    // The arrows are enabled as a click could act: no prior at tab 0, no next at the last tab,
    // neither on a disabled control.
    FScroller->PriorBtn()->setEnabled(isEnabled() && FTabIndex > 0);
    FScroller->NextBtn()->setEnabled(isEnabled() && FTabIndex < n - 1);
    if (FScroller->Orientation() != ScrollerOrientation(s.position))
      FScroller->SetOrientation(ScrollerOrientation(s.position));
    // Read after SetOrientation, which resizes the scroller, so ScrollerPlace works with its
    // current shape.
    s.scroller = FScroller->size();
    if (FScroller->Position() != ScrollerPlace(s)) FScroller->SetPosition(ScrollerPlace(s));
    if (FScroller->isHidden()) {
      FScroller->show();
      // Raised again on showing so the page, placed above, cannot cover it.
      FScroller->raise();
    }
  } else if (!FScroller->isHidden()) {
    FScroller->hide();
  }
}

QRect TRuvCustomTabSet::TabRect(int index) const {
  // Hidden tabs and tabs outside the range give an empty rectangle, but the selected tab does not,
  // since UpdateStrip measured it wherever it lies.
  if (index < 0 || index >= TabsCount() || !GetTabVisible(index)) return {};
  if (index < range_.firstIndex || index > range_.lastIndex) {
    if (index != FTabIndex) return {};
  }
  return Measure(index);
}

TabPoints TRuvCustomTabSet::Outline(const QRect& rect, bool absolute) const {
  TabPoints points = TabOutline(rect, absolute, FSettings.position, FSettings.style);
  if (OnTabGetRgn) {
    std::array<QPoint, 8> changeable;
    // The handler may move the first eight points; the ninth is set equal to the first again so
    // the outline stays closed.
    std::copy(points.begin(), points.begin() + 8, changeable.begin());
    OnTabGetRgn(const_cast<TRuvCustomTabSet*>(this), changeable);
    std::copy(changeable.begin(), changeable.end(), points.begin());
    points[8] = points[0];
  }
  return points;
}

int TRuvCustomTabSet::TabAt(const QPoint& pos) const {
  const int n = TabsCount();
  if (n == 0) return -1;
  // Tabs are tried in display order and the first region hit wins; only the last tab of the range
  // and the selected tab keep the corner the next tab covers.
  for (int i = range_.firstIndex; i <= range_.lastIndex && i < n; ++i) {
    if (!GetTabVisible(i)) continue;
    const QRect r = Measure(i);
    QRegion region = TabRegion(Outline(r, true));
    // The corner the next tab covers belongs to the next tab, unless this one lies on top.
    if (i != range_.lastIndex && i != FTabIndex)
      region = ExcludeNextTabOverlap(r, region, FSettings.position, FSettings.style);
    if (region.contains(pos)) return i;
  }
  return -1;
}

int TRuvCustomTabSet::GetTabImageIndex(int index) const {
  if (!FImages || FImages->Count() == 0 || index < 0) return -1;
  int picture = index;
  // The handler may pick another picture and is told whether the picture is hot; an index past the
  // list gives -1, and a negative one stays negative.
  if (OnTabGetImage) OnTabGetImage(const_cast<TRuvCustomTabSet*>(this), index, picture, index == HotImageIndex);
  return picture <= FImages->Count() - 1 ? picture : -1;
}

// ---- painting ----

void TRuvCustomTabSet::DrawTab(QPainter& canvas, int index, const QRect& rect, bool selected) const {
  TabLook look{FSettings.position, FSettings.style, FBorderColor, FCtl3D, &palette()};
  // Selected and unselected tabs use different gradients, and so different cached pictures.
  const QPixmap image = PrepareTabImage(rect, Outline(rect, false), selected ? FTabsSelectCustomize : FTabsNoSelectCustomize, look);
  // The picture's own outline already starts a pixel left of or above bottom and right tabs.
  canvas.drawPixmap(rect.topLeft(), image);
  DrawTabTitle(canvas, rect, index, Tracking() && index == HotTabIndex);
  DrawTabImage(canvas, rect, index);
}

void TRuvCustomTabSet::DrawTabTitle(QPainter& canvas, const QRect& rect, int index, bool hot) const {
  if (index < 0) return;
  const StripSettings s = Settings();
  const TabMetrics m = Metrics();
  QString text = FTabsList.Strings(index);
  // tw is the caption alone; r, from TitleRect, spans the caption together with its mark.
  const int tw = ShownCaptionWidth(index);
  const int mark = FTabsList.Mark(index);
  QRect r = TitleRect(TitleArea(rect, s), ShownTitleWidth(index), m.textHeight, FAlignment, s);
  // The horizontal part of the alignment narrowed to one value; left wins when several bits are
  // set.
  int align = FAlignment & Qt::AlignLeft ? Qt::AlignLeft : FAlignment & Qt::AlignRight ? Qt::AlignRight : Qt::AlignHCenter;
  QRect markRect;
  if (mark > 0) {
    // The caption and its mark as one block, placed as the caption alone would be.
    const int markWidth = MarkWidth(mark, m);
    const int block = tw + kMarkGap + markWidth;
    // The block starts where the caption alone would. With r 100 wide from 10, caption 40, gap 4
    // and mark 16, the block is 60: left at 10, right at 50, centre at 30.
    const int left = align == Qt::AlignLeft ? r.left() : align == Qt::AlignRight ? r.right() + 1 - block
                                                                                 : r.left() + (r.width() - block) / 2;
    // The mark keeps a pixel off the top and the bottom, and is at least one pixel high.
    markRect = QRect(left + tw + kMarkGap, r.top() + 1, markWidth, std::max(r.height() - 2, 1));
    r = QRect(left, r.top(), tw, r.height());
    // The caption is then drawn left-aligned in its own tight box, and the mark beside it.
    align = Qt::AlignLeft;
  }
  const int flags = align | Qt::AlignVCenter;
  TabTitleFont title{font(), hot ? ToQColor(FHotTrackColor, &palette()) : palette().color(QPalette::WindowText)};
  if (OnDrawTitle) OnDrawTitle(const_cast<TRuvCustomTabSet*>(this), r, hot, index == FTabIndex, title, text, flags, true);
  canvas.setFont(title.Font);
  canvas.setBackgroundMode(Qt::TransparentMode);
  if (isEnabled() && GetTabEnabled(index)) {
    canvas.setPen(title.Color);
    canvas.drawText(r, flags | Qt::TextShowMnemonic, text);
    // The focus mark is a dotted box two pixels wider than the caption on each side, centred in r,
    // drawn only on the selected tab while the strip has focus.
    if (FMarkTabFocused && hasFocus() && index == FTabIndex) {
      QPen dotted(palette().color(QPalette::WindowText), 1, Qt::DotLine);
      canvas.setPen(dotted);
      canvas.setBrush(Qt::NoBrush);
      const int x = r.left() + (r.width() - tw) / 2 - 2;
      canvas.drawRect(QRect(x, r.top(), tw + 4, r.height()).adjusted(0, 0, -1, -1));
    }
  } else {
    // A disabled tab or control is drawn embossed and never gets the focus mark.
    DrawEmbossedText(canvas, text, r, flags | Qt::TextShowMnemonic);
  }
  if (mark > 0) DrawTabMark(canvas, markRect, mark, isEnabled() && GetTabEnabled(index));
}

void TRuvCustomTabSet::DrawTabMark(QPainter& canvas, const QRect& mark, int count, bool enabled) const {
  // A rounded plate in the selection colours with the count on it; gray when the tab is off.
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.setPen(Qt::NoPen);
  canvas.setBrush(ToQColor(enabled ? clHighlight : clBtnShadow, &palette()));
  // A radius of half the height makes both ends fully round.
  const qreal radius = mark.height() / 2.0;
  canvas.drawRoundedRect(QRectF(mark), radius, radius);
  canvas.setPen(ToQColor(clHighlightText, &palette()));
  canvas.drawText(mark, Qt::AlignCenter, MarkText(count));
  canvas.restore();
}

void TRuvCustomTabSet::DrawTabImage(QPainter& canvas, const QRect& rect, int index) const {
  const int picture = GetTabImageIndex(index);
  if (picture < 0) return;
  const StripSettings s = Settings();
  const TabMetrics m = Metrics();
  const QRect p = TabImageRect(TitleArea(rect, s), ShownTitleWidth(index), m.textHeight, FAlignment, s);
  QImage image;
  // The disabled picture comes first; otherwise a tab neither selected nor hot shows gray, unless
  // the gray type is gtNone.
  if (!isEnabled() || !GetTabEnabled(index))
    image = FImages->DisabledImage(picture);
  else if (index != FTabIndex && index != HotImageIndex && FGrayStyle.GrayType() != gtNone)
    image = FImages->GrayImage(picture, FGrayStyle);
  else
    image = FImages->Image(picture);
  canvas.drawImage(p.topLeft(), WithoutBackColor(image));
}

// Paints the strip into an image of the widget's size, for callers that want it as a picture.
QImage TRuvCustomTabSet::RenderStrip() const {
  QImage bitmap(size(), QImage::Format_RGB32);
  QPainter canvas(&bitmap);
  PaintStrip(canvas);
  return bitmap;
}

void TRuvCustomTabSet::PaintStrip(QPainter& canvas) const {
  const int n = TabsCount();
  // The whole widget is filled first, as the opaque paint attribute set in the constructor
  // requires.
  canvas.fillRect(rect(), palette().color(QPalette::Window));
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setFont(font());
  const TabLook look{FSettings.position, FSettings.style, FBorderColor, FCtl3D, &palette()};
  // rects_ not matching the count means the layout has not caught up with the list, as inside a
  // batch; only the frame is drawn then.
  if (n == 0 || int(rects_.size()) != n) {
    DrawPageBorder(canvas, QRect(0, 0, width() - 1, height() - 1), FEdgeBorders, look);
    return;
  }
  // Visible tabs of the range first, then the frame from the last visible one, then the selected
  // tab drawn again on top.
  if (range_.lastIndex >= range_.firstIndex)
    for (int i = range_.firstIndex; i <= range_.lastIndex; ++i)
      if (GetTabVisible(i)) DrawTab(canvas, i, rects_[i], false);
  DrawPageBorder(canvas, PageFrameRect(rect(), frameAfter_, FSettings.position), FEdgeBorders, look);
  // The selected tab last, over the frame line and its neighbours.
  if (FTabIndex >= 0 && FTabIndex < n && GetTabVisible(FTabIndex)) DrawTab(canvas, FTabIndex, rects_[FTabIndex], true);
}

void TRuvCustomTabSet::paintEvent(QPaintEvent*) {
  if (OnPaint) OnPaint(this);
  // Straight onto the widget: a picture of the whole control first would cost its size in
  // memory at every paint.
  QPainter canvas(this);
  PaintStrip(canvas);
}

void TRuvCustomTabSet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A new size starts the range again at tab 0; UpdateStrip then scrolls forward to the selection.
  range_.firstIndex = 0;
  UpdateStrip();
}

QSize TRuvCustomTabSet::minimumSizeHint() const {
  auto* self = const_cast<TRuvCustomTabSet*>(this);
  // The handler is called with width 0 and the strip depth; the hint returned is width 0 and the
  // depth plus 2, so a 22-pixel strip gives 0×24.
  int w = 0, h = self->StripDepth();
  bool resize = true;
  if (OnCanResize) OnCanResize(self, w, h, resize);
  return {w, self->StripDepth() + 2};
}

void TRuvCustomTabSet::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  switch (event->type()) {
    case QEvent::FontChange:
      // Caption widths depend on the font, so they are dropped before the range starts again.
      ForgetWidths();
      Restart();
      break;
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
      // UpdateStrip sets the arrows' enabled state from the control's, so it runs here too.
      UpdateStrip();
      update();
      break;
    default:
      break;
  }
}

// ---- mouse ----

bool TRuvCustomTabSet::OnPicture(int index, const QRect& rect, const QPoint& pos) const {
  // A tab without a picture never has the point on it.
  if (GetTabImageIndex(index) < 0) return false;
  const StripSettings s = Settings();
  const TabMetrics m = Metrics();
  return TabImageRect(TitleArea(rect, s), ShownTitleWidth(index), m.textHeight, FAlignment, s).contains(pos);
}

int TRuvCustomTabSet::ShownCaptionWidth(int index) const {
  const Tab& tab = FTabsList.Tabs()[index];
  // As the layout measured it; a caption changed since is measured here without being kept.
  if (tab.captionWidth >= 0) return tab.captionWidth;
  return Metrics().textWidth(StripAmpersands(tab.caption));
}

int TRuvCustomTabSet::ShownTitleWidth(int index) const {
  const int mark = FTabsList.Mark(index);
  // A caption of 40 with a mark 16 wide gives 40 + 4 + 16 = 60; without a mark just 40.
  return ShownCaptionWidth(index) + (mark > 0 ? kMarkGap + MarkWidth(mark, Metrics()) : 0);
}

void TRuvCustomTabSet::mousePressEvent(QMouseEvent* event) {
  if (isEnabled() && TabsCount() > 0) {
    // Focus is taken before the selection moves, with the mouse as its reason.
    if (!hasFocus() && isVisible()) setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const int index = TabAt(pos);
    if (index >= 0) {
      bool select = true;
      // A press on the tab's picture goes to the handler first, which may clear select to keep the
      // selection where it is; a disabled tab is never selected.
      if (OnTabImageMouseDown && OnPicture(index, Measure(index), pos)) OnTabImageMouseDown(this, index, select);
      if (select && GetTabEnabled(index)) SetTabIndex(index);
    }
  }
  QWidget::mousePressEvent(event);
}

// Hot tracking needs the option on, an enabled control, at least one tab and a strip laid out with
// a positive depth.
bool TRuvCustomTabSet::Tracking() const { return FHotTrack && isEnabled() && TabsCount() > 0 && range_.tabSize > 0; }

void TRuvCustomTabSet::ClearHotTab() {
  // Repaints only when the old hot tab is in the shown range and the control is visible; both
  // indexes are cleared either way.
  if (HotTabIndex >= range_.firstIndex && HotTabIndex <= range_.lastIndex && HotTabIndex < TabsCount() && isVisible())
    update();
  HotTabIndex = -1;
  HotImageIndex = -1;
}

void TRuvCustomTabSet::mouseMoveEvent(QMouseEvent* event) {
  if (!Tracking()) return QWidget::mouseMoveEvent(event);
  if (KeyNavigation) {
    // The first move after the keyboard only ends the keyboard's hold.
    KeyNavigation = false;
    HotTabIndex = -1;
    return;
  }
  const QPoint pos = event->position().toPoint();
  bool inBand = false;
  // A quick test against the strip's depth before the tab regions: with tabs on the right, depth
  // 20 and a width of 300, only x above 280 is in the band.
  switch (FSettings.position) {
    case etpTop: inBand = pos.y() < range_.tabSize; break;
    case etpLeft: inBand = pos.x() < range_.tabSize; break;
    case etpRight: inBand = pos.x() > width() - range_.tabSize; break;
    case etpBottom: inBand = pos.y() > height() - range_.tabSize; break;
  }
  if (!inBand) {
    ClearHotTab();
    return QWidget::mouseMoveEvent(event);
  }
  const int n = TabsCount();
  for (int i = range_.firstIndex; i <= range_.lastIndex && i < n; ++i) {
    if (!GetTabVisible(i)) continue;
    const QRect r = Measure(i);
    QRegion region = TabRegion(Outline(r, true));
    if (i != range_.lastIndex && i != FTabIndex)
      region = ExcludeNextTabOverlap(r, region, FSettings.position, FSettings.style);
    if (!region.contains(pos)) continue;
    // Another tab was hot, or the selected tab is reached while one is: clear, look on.
    if ((HotTabIndex >= 0 && HotTabIndex != i) || (HotTabIndex >= 0 && i == FTabIndex)) {
      ClearHotTab();
      continue;
    }
    if (GetTabEnabled(i)) {
      // The selected tab never becomes hot, and a repaint happens only when the hot tab changes.
      if (i != FTabIndex && HotTabIndex != i) {
        HotTabIndex = i;
        update();
      }
      // The picture lights apart from the caption and goes out when the pointer leaves it.
      const bool onPicture = OnPicture(i, r, pos);
      if (onPicture && HotImageIndex != i) {
        HotImageIndex = i;
        update();
      } else if (!onPicture && HotImageIndex >= 0) {
        HotImageIndex = -1;
        update();
      }
    }
    // A hit on a disabled tab also ends the search, lighting nothing.
    return;
  }
  // No tab under the pointer inside the band leaves the hot state as it was.
  QWidget::mouseMoveEvent(event);
}

void TRuvCustomTabSet::leaveEvent(QEvent* event) {
  if (Tracking())
    ClearHotTab();
  else
    QWidget::leaveEvent(event);
}

void TRuvCustomTabSet::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  ClearHotTab();
  update();
}

void TRuvCustomTabSet::focusOutEvent(QFocusEvent* event) {
  // Only the hot tab is cleared here; the update below repaints the whole strip, the focus mark
  // included.
  HotTabIndex = -1;
  QWidget::focusOutEvent(event);
  update();
}

// ---- keyboard ----

void TRuvCustomTabSet::keyPressEvent(QKeyEvent* event) {
  const int n = TabsCount();
  int key = event->key();
  // Tab was offered to OnKeyDown on its way in; one that comes back here is not offered twice.
  const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
  if (OnKeyDown && !tab) OnKeyDown(this, key, event->modifiers());
  // A handler that sets the key to 0 swallows it.
  if (key == 0) return;
  // Arrows, Home and End move the selection only with hot tracking on, and they are taken even at
  // the ends of the list. Each sets KeyNavigation so the next mouse move does not light a tab.
  if (FHotTrack && isEnabled() && n > 0) {
    switch (key) {
      case Qt::Key_Left:
      case Qt::Key_Up:
        KeyNavigation = true;
        // Left and Up act alike, as do Right and Down, whatever side the strip lies on.
        if (FTabIndex > 0) SetTabIndex(FTabIndex - 1);
        return;
      case Qt::Key_Right:
      case Qt::Key_Down:
        KeyNavigation = true;
        if (FTabIndex < n - 1) SetTabIndex(FTabIndex + 1);
        return;
      case Qt::Key_Home:
        KeyNavigation = true;
        if (FTabIndex > 0) SetTabIndex(0);
        return;
      case Qt::Key_End:
        KeyNavigation = true;
        if (FTabIndex < n - 1) SetTabIndex(n - 1);
        return;
      default:
        break;
    }
  }
  // A plain letter is an accelerator of the strip, with or without hot tracking.
  if (!event->text().isEmpty() && event->modifiers() == Qt::NoModifier && DialogChar(event->text()[0])) return;
  QWidget::keyPressEvent(event);
}

bool TRuvCustomTabSet::event(QEvent* event) {
  // Tab steps through the tabs until the last one; only then does it move the focus on.
  if (event->type() == QEvent::KeyPress) {
    auto* press = static_cast<QKeyEvent*>(event);
    // Both Tab and Backtab step one tab forward; at the last tab, or without hot tracking, they go
    // on to QWidget::event, which moves the focus.
    if (press->key() == Qt::Key_Tab || press->key() == Qt::Key_Backtab) {
      int key = press->key();
      if (OnKeyDown) OnKeyDown(this, key, press->modifiers());
      // A handler that sets the key to 0 swallows it here too.
      if (key == 0) return true;
      if (FHotTrack && isEnabled() && FTabIndex < TabsCount() - 1) {
        SetTabIndex(FTabIndex + 1);
        return true;
      }
    }
  }
  return QWidget::event(event);
}
