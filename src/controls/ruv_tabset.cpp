/*
 * Draws a strip of tabs, across the top or down the left, beside a child page widget that fills
 * the rest. TRuvTabsList holds the captions and objects, and while it has a tab set it keeps that
 * set's per-tab records (visibility, enabled state, data) the same length and order, then relays
 * out through ListChanged. Every selection change runs through SetTabIndex and ChangeTab.
 * ChangeTab asks OnChanging, skips hidden or disabled tabs, scrolls the tab into view, repaints
 * and then reports OnChanged. The hot-tab index and the key-navigation flag are static, so all tab
 * sets share them.
 */
#include "controls/ruv_tabset.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// Static, so at most one tab is hot across every tab set at a time.
int TRuvCustomTabSet::HotTabIndex = -1;
int TRuvCustomTabSet::HotImageIndex = -1;
// Set by the arrow, Home and End keys; nothing here clears it.
bool TRuvCustomTabSet::KeyNavigation = false;

namespace {
// Padding inside a tab, left and right, and above and below.
constexpr int kSpacingH = 8;
constexpr int kSpacingV = 4;
// Gap between neighbouring tabs.
constexpr int kTabsSpacing = 2;
}  // namespace

// ---- the list ----

int TRuvTabsList::AddObject(const QString& caption, const QVariant& object) {
  strings_.append(Stored(caption));
  objects_.append(object);
  const int index = Count() - 1;
  if (!FRuvTabSet) return index;
  // Each new caption gets a default record, so the record list stays as long as the caption list.
  FRuvTabSet->TabsListPropertys.push_back({});
  // A plain tab set selects the new tab, while a tab control keeps its selection and only relays
  // out.
  if (!FRuvTabSet->IsTabControl())
    FRuvTabSet->SetTabIndex(index);
  else
    FRuvTabSet->ListChanged();
  return index;
}

void TRuvTabsList::InsertAt(int index, const QString& caption, const QVariant& object, bool clampIndex) {
  // Negative indexes are ignored. An index past the end is ignored unless clampIndex is set, in
  // which case it appends: with 3 tabs, index 7 becomes 3.
  if (index < 0) return;
  if (index > Count()) {
    if (!clampIndex) return;
    index = Count();
  }
  strings_.insert(index, Stored(caption));
  objects_.insert(index, object);
  if (!FRuvTabSet) return;
  FRuvTabSet->TabsListPropertys.insert(FRuvTabSet->TabsListPropertys.begin() + index, TTabProps{});
  FRuvTabSet->ListChanged();
}

void TRuvTabsList::Put(int index, const QString& caption) {
  if (index < 0 || index >= Count()) return;
  strings_[index] = Stored(caption);
  if (FRuvTabSet) FRuvTabSet->update();
}

void TRuvTabsList::PutObject(int index, const QVariant& object) {
  if (index >= 0 && index < Count()) objects_[index] = object;
}

void TRuvTabsList::Exchange(int a, int b) {
  if (a < 0 || b < 0 || a >= Count() || b >= Count() || a == b) return;
  strings_.swapItemsAt(a, b);
  objects_.swapItemsAt(a, b);
  // The selection index stays put, so it follows the position rather than the tab that was there.
  if (FRuvTabSet) std::swap(FRuvTabSet->TabsListPropertys[a], FRuvTabSet->TabsListPropertys[b]);
}

void TRuvTabsList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  int selection = -1;
  if (FRuvTabSet) {
    const int current = FRuvTabSet->FTabIndex;
    // The new selection is worked out before removal: the tab before the current one, or 0. With
    // tab 3 selected, tab 2 is selected afterwards.
    selection = (current > 0 && Count() >= 2) ? current - 1 : 0;
  }
  strings_.removeAt(index);
  objects_.removeAt(index);
  if (!FRuvTabSet) return;
  auto& props = FRuvTabSet->TabsListPropertys;
  if (index < int(props.size())) props.erase(props.begin() + index);
  FRuvTabSet->firstIndex = 0;
  // Clamped to the last tab; an emptied list gives -1, meaning no selection.
  if (selection < 0 || selection > Count() - 1) selection = Count() - 1;
  // This goes through ChangeTab, so OnChanging can veto it, and nothing happens if the index is
  // unchanged.
  FRuvTabSet->SetTabIndex(selection);
  FRuvTabSet->ListChanged();
}

void TRuvTabsList::Clear() {
  strings_.clear();
  objects_.clear();
  if (!FRuvTabSet) return;
  FRuvTabSet->TabsListPropertys.clear();
  FRuvTabSet->firstIndex = 0;
  // -1 is always accepted by ChangeTab, whatever the tabs' states.
  FRuvTabSet->SetTabIndex(-1);
  FRuvTabSet->ListChanged();
}

void TRuvTabsList::AddStrings(const QStringList& captions) {
  for (const QString& caption : captions) {
    strings_.append(Stored(caption));
    objects_.append(QVariant());
  }
  if (!FRuvTabSet) return;
  // Every record anew: all tabs visible and enabled, without data.
  FRuvTabSet->TabsListPropertys.assign(Count(), TTabProps{});
  if (!FRuvTabSet->IsTabControl()) FRuvTabSet->SetTabIndex(Count() > 0 ? 0 : -1);
  FRuvTabSet->ListChanged();
}

void TRuvTabsList::Assign(const QStringList& captions) {
  // Read before Clear, which moves the selection to -1.
  const int before = FRuvTabSet ? FRuvTabSet->FTabIndex : -1;
  Clear();
  AddStrings(captions);
  if (!FRuvTabSet) return;
  FRuvTabSet->TabsListPropertys.assign(Count(), TTabProps{});
  // The selection is set without events.
  FRuvTabSet->FTabIndex = (before == -1 && Count() > 0) ? 0 : -1;
  FRuvTabSet->ListChanged();
}

void TRuvTabsList::EndUpdate() {
  // Only the call that brings the count back to zero relays out; calls at zero do nothing.
  if (updating_ > 0 && --updating_ == 0 && FRuvTabSet) FRuvTabSet->ListChanged();
}

// ---- the tab set ----

TRuvCustomTabSet::TRuvCustomTabSet(QWidget* parent) : QWidget(parent), FTabsList(this), page_(new QWidget(this)) {
  resize(280, 192);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  page_->setObjectName(QStringLiteral("TabSetPage"));
}

// From here on ChangeTab ignores every request, so teardown fires no change events.
TRuvCustomTabSet::~TRuvCustomTabSet() { destroying_ = true; }

void TRuvCustomTabSet::ListChanged() {
  LayoutPage();
  updateGeometry();
  update();
}

void TRuvCustomTabSet::SetTabIndex(int value) {
  // Out-of-range values are clamped to -1 .. count − 1 rather than rejected.
  if (value < -1) value = -1;
  if (value > TabsCount() - 1) value = TabsCount() - 1;
  if (value != FTabIndex) ChangeTab(value);
}

void TRuvCustomTabSet::ChangeTab(int index) {
  if (destroying_ || index == FTabIndex || index < -1 || index > TabsCount() - 1) return;
  // -1 is always allowed; a real tab must be both visible and enabled.
  if (index == -1 || (GetTabVisible(index) && GetTabEnabled(index))) {
    bool canChange = true;
    if (OnChanging) OnChanging(this, FTabIndex, index, canChange);
    if (!canChange) return;
    HotTabIndex = -1;
    FTabIndex = index;
    ScrollToTab(index);
    // repaint draws at once, so the new tab is on screen before OnChanged runs.
    repaint();
    if (OnChanged) OnChanged(this, FTabIndex);
    return;
  }
  // A hidden or disabled tab passes the request on in the direction of travel.
  if (index > FTabIndex) {
    ChangeTab(index < TabsCount() - 1 ? index + 1 : NextTabVisibleAndEnabled(index));
  } else if (index >= 0) {
    // Moving backward tries the previous index, and at 0 it searches forward from 0.
    ChangeTab(index > 0 ? index - 1 : NextTabVisibleAndEnabled(0));
  }
}

int TRuvCustomTabSet::IndexOfName(const QString& s) const {
  for (int i = 0; i < TabsCount(); ++i)
    if (QString::compare(FTabsList.Strings(i), s, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Searches away from aIndex, first on the side where the current selection lies, then on the
// other. With tab 1 selected and aIndex 4, it checks 3 down to 0 first, then 5 upward.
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

bool TRuvCustomTabSet::GetTabVisible(int index) const {
  // Indexes without a record, including -1, count as visible, as they do for enabled.
  return index < 0 || index >= int(TabsListPropertys.size()) || TabsListPropertys[index].Visible;
}

bool TRuvCustomTabSet::GetTabEnabled(int index) const {
  return index < 0 || index >= int(TabsListPropertys.size()) || TabsListPropertys[index].Enabled;
}

void TRuvCustomTabSet::SetTabVisible(int index, bool value) {
  SetTabFlag(index, &TTabProps::Visible, value, OnTabVisibleChange);
}

void TRuvCustomTabSet::SetTabEnabled(int index, bool value) {
  SetTabFlag(index, &TTabProps::Enabled, value, OnTabEnabledChange);
}

void TRuvCustomTabSet::SetTabFlag(int index, bool TTabProps::*flag, bool value,
                                  const std::function<void(TRuvCustomTabSet*, int)>& changed) {
  // Out-of-range indexes and unchanged values return without a callback.
  if (index < 0 || index >= int(TabsListPropertys.size()) || TabsListPropertys[index].*flag == value) return;
  TabsListPropertys[index].*flag = value;
  // A selected tab that can no longer be selected hands over, looking forward first.
  if (!value && index == FTabIndex)
    SetTabIndex(NextTabVisibleAndEnabled(index));
  else
    update();
  if (changed) changed(this, index);
}

QString TRuvCustomTabSet::GetTabData(int index) const {
  if (index < 0 || index >= int(TabsListPropertys.size())) return {};
  return TabsListPropertys[index].Data;
}

void TRuvCustomTabSet::SetTabData(int index, const QString& value) {
  if (index < 0 || index >= int(TabsListPropertys.size())) return;
  TabsListPropertys[index].Data = value;
}

bool TRuvCustomTabSet::DialogChar(QChar key) {
  for (int i = 0; i < TabsCount(); ++i) {
    const QString caption = FTabsList.Strings(i);
    // "&&" is a literal ampersand and is stepped over; the first single '&' decides the caption.
    // In "Save && &Quit" the letter is Q. If the marked letter does not match, the search moves on
    // to the next caption.
    for (qsizetype at = caption.indexOf(u'&'); at >= 0 && at + 1 < caption.size(); at = caption.indexOf(u'&', at + 2)) {
      if (caption[at + 1] == u'&') continue;
      if (caption[at + 1].toUpper() != key.toUpper()) break;
      if (i != FTabIndex) SetTabIndex(i);
      if (!hasFocus() && isVisible() && isEnabled()) setFocus();
      return true;
    }
  }
  return false;
}

// ---- layout and painting ----

int TRuvCustomTabSet::StripHeight() const { return fontMetrics().height() + 2 * kSpacingV + 2; }

int TRuvCustomTabSet::TabWidth(int index) const {
  QString caption = FTabsList.Strings(index);
  // The '&' markers are dropped so the width is measured on the shown text.
  caption.remove(u'&');
  return fontMetrics().horizontalAdvance(caption) + 2 * kSpacingH;
}

int TRuvCustomTabSet::StripWidth() const {
  int widest = 0;
  for (int i = 0; i < TabsCount(); ++i) widest = std::max(widest, TabWidth(i));
  // The left strip is as wide as the widest tab plus 4.
  return widest + 4;
}

void TRuvCustomTabSet::SetTabsPosition(TRuvTabsPosition position) {
  if (FTabsPosition == position) return;
  FTabsPosition = position;
  // Scrolling starts over because offsets run along the other axis.
  firstIndex = 0;
  LayoutPage();
  ListChanged();
}

QRect TRuvCustomTabSet::TabRect(int index) const {
  if (index < firstIndex || index >= TabsCount() || !GetTabVisible(index)) return {};
  // Offsets start at 2, and each visible tab before this one adds its extent plus the gap. On a
  // top strip with earlier widths 50 and 60, tab 2 starts at 2 + 52 + 62 = 116.
  int offset = 2;
  const bool left = FTabsPosition == etpLeft;
  for (int i = firstIndex; i < index; ++i)
    if (GetTabVisible(i)) offset += (left ? StripHeight() : TabWidth(i)) + kTabsSpacing;
  if (left) {
    const QRect rect(2, offset, StripWidth() - 2, StripHeight() - 2);
    // A tab that starts past the edge is empty; one that is only partly cut off is still returned.
    return rect.top() < height() ? rect : QRect();
  }
  const QRect rect(offset, 2, TabWidth(index), StripHeight() - 2);
  return rect.left() < width() ? rect : QRect();
}

int TRuvCustomTabSet::TabAt(const QPoint& pos) const {
  for (int i = firstIndex; i < TabsCount(); ++i)
    if (TabRect(i).contains(pos)) return i;
  return -1;
}

void TRuvCustomTabSet::ScrollToTab(int index) {
  if (index < 0) return;
  if (index < firstIndex) firstIndex = index;
  while (firstIndex < index && TabRect(index).isValid() == false) ++firstIndex;
  // Then tabs scroll off the front until the target ends inside the widget or is itself the first.
  while (firstIndex < index && (FTabsPosition == etpLeft ? TabRect(index).bottom() >= height()
                                                          : TabRect(index).right() >= width()))
    ++firstIndex;
}

void TRuvCustomTabSet::LayoutPage() {
  // The page fills the space beside or below the strip, leaving one pixel for the divider line.
  if (FTabsPosition == etpLeft)
    page_->setGeometry(StripWidth() + 1, 0, width() - StripWidth() - 1, height());
  else
    page_->setGeometry(0, StripHeight() + 1, width(), height() - StripHeight() - 1);
}

void TRuvCustomTabSet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Scrolling is recomputed from zero, so widening the widget brings earlier tabs back.
  firstIndex = 0;
  ScrollToTab(FTabIndex);
  LayoutPage();
}

QSize TRuvCustomTabSet::minimumSizeHint() const {
  int w = 0, h = StripHeight();
  bool resize = true;
  // The result takes the handler's width, but its height is always the strip's.
  if (OnCanResize) OnCanResize(const_cast<TRuvCustomTabSet*>(this), w, h, resize);
  return {w, StripHeight()};
}

void TRuvCustomTabSet::paintEvent(QPaintEvent*) {
  // OnPaint only sees the paint coming; it cannot cancel it.
  if (OnPaint) OnPaint(this);
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  p.setPen(palette().color(QPalette::Mid));
  if (FTabsPosition == etpLeft)
    p.drawLine(StripWidth(), 0, StripWidth(), height());
  else
    p.drawLine(0, StripHeight(), width(), StripHeight());
  for (int i = firstIndex; i < TabsCount(); ++i) {
    QRect r = TabRect(i);
    if (!r.isValid()) continue;
    const bool selected = i == FTabIndex;
    const bool hot = FHotTrack && i == HotTabIndex && GetTabEnabled(i);
    // The selected tab grows 2 pixels toward the outer edge and 1 across the divider, so it covers
    // the line and joins the page.
    const QRect shape = !selected ? r : FTabsPosition == etpLeft ? r.adjusted(-2, 0, 1, 0) : r.adjusted(0, -2, 0, 1);
    p.fillRect(shape, selected ? palette().base() : palette().button());
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(shape.adjusted(0, 0, -1, -1));
    QString text = FTabsList.Strings(i);
    QRect textRect = r;
    // Disabled colour takes precedence over hot, which takes precedence over normal.
    TabTitleFont title{font(), !GetTabEnabled(i) ? palette().color(QPalette::Disabled, QPalette::WindowText)
                               : hot             ? palette().color(QPalette::Highlight)
                                                 : palette().color(QPalette::WindowText)};
    if (OnDrawTitle) OnDrawTitle(this, textRect, hasFocus() && selected, selected, title, text, Qt::AlignCenter, true);
    p.setFont(title.Font);
    p.setPen(title.Color);
    // TextShowMnemonic underlines the marked letter instead of showing the '&'.
    p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text);
  }
}

void TRuvCustomTabSet::mousePressEvent(QMouseEvent* event) {
  const int index = TabAt(event->position().toPoint());
  // Clicks on disabled tabs do not select them, and other buttons only pass to the base class.
  if (event->button() == Qt::LeftButton && index >= 0 && GetTabEnabled(index)) {
    setFocus();
    SetTabIndex(index);
  }
  QWidget::mousePressEvent(event);
}

void TRuvCustomTabSet::mouseMoveEvent(QMouseEvent* event) {
  if (FHotTrack) {
    const int hot = TabAt(event->position().toPoint());
    // Repaints only when the hot tab actually changes.
    if (hot != HotTabIndex) {
      HotTabIndex = hot;
      update();
    }
  }
  QWidget::mouseMoveEvent(event);
}

void TRuvCustomTabSet::leaveEvent(QEvent* event) {
  if (HotTabIndex != -1) {
    HotTabIndex = -1;
    update();
  }
  QWidget::leaveEvent(event);
}

void TRuvCustomTabSet::keyPressEvent(QKeyEvent* event) {
  const int n = TabsCount();
  // Arrow, Home, End and letter keys work only with hot tracking on.
  if (!FHotTrack || !isEnabled() || n == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  int key = event->key();
  // The handler may change the key; setting it to 0 swallows the press.
  if (OnKeyDown) OnKeyDown(this, key, event->modifiers());
  if (key == 0) return;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      KeyNavigation = true;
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
      // A plain letter without modifiers works like its mnemonic.
      if (!event->text().isEmpty() && event->modifiers() == Qt::NoModifier && DialogChar(event->text()[0])) return;
      QWidget::keyPressEvent(event);
  }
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
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // ShortcutOverride goes through unconsumed; only the KeyPress that follows is taken.
    if (key->modifiers() == Qt::AltModifier && !key->text().isEmpty() && isVisible() && isEnabled() &&
        event->type() == QEvent::KeyPress && DialogChar(key->text()[0]))
      return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool TRuvCustomTabSet::event(QEvent* event) {
  // Tab steps through the tabs until the last one; only then does it move the focus on.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab and Backtab both step forward by one. On the last tab the event falls through to the
    // base class, which moves the focus.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && FHotTrack && isEnabled() &&
        FTabIndex < TabsCount() - 1) {
      SetTabIndex(FTabIndex + 1);
      return true;
    }
  }
  return QWidget::event(event);
}
