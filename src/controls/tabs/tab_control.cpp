#include "controls/tabs/tab_control.h"

#include <QApplication>
#include <QChildEvent>
#include <QVBoxLayout>

#include "controls/style/color.h"
#include "controls/tabs/tab_scroller.h"

TRuvTabPage::TRuvTabPage(TRuvCustomTabControl* tabControl, const QString& caption)
    : QWidget(tabControl->PageArea()), FRuvCustomTabControl(tabControl), caption_(caption) {
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
  // Hidden and disabled behind the others until chosen.
  setEnabled(false);
  hide();
}

TRuvCustomTabControl::TRuvCustomTabControl(QWidget* parent) : TRuvCustomTabSet(parent) {
  auto* layout = new QVBoxLayout(PageArea());
  layout->setContentsMargins(2, 2, 2, 2);
  // A page whose content needs more room tells the window through the tab control.
  PageArea()->installEventFilter(this);
}

QSize TRuvCustomTabControl::minimumSizeHint() const {
  QSize pages(0, 0);
  for (TRuvTabPage* page : FPagesList) pages = pages.expandedTo(page->minimumSizeHint());
  const QMargins margins = PageArea()->layout()->contentsMargins();
  pages += QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
  const QSize strip = TRuvCustomTabSet::minimumSizeHint();
  // What the frame, the border and the strip take around the page area.
  auto* self = const_cast<TRuvCustomTabControl*>(this);
  const QRect probe(0, 0, 1000, 1000);
  const QRect inside = AdjustClientRect(probe, TabsBorderWidth(), self->StripDepth(), TabsPosition());
  const QSize around(probe.width() - inside.width(), probe.height() - inside.height());
  QSize least = pages + around;
  if (TabsPosition() == etpLeft || TabsPosition() == etpRight) {
    // A column of tabs needs its own length as well.
    const QRect lastTab = self->TabRect(TabsCount() - 1);
    least.setHeight(std::max(least.height(), lastTab.y() + lastTab.height() + 2));
  }
  return least.expandedTo(QSize(strip.width(), 0));
}

bool TRuvCustomTabControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PageArea() && event->type() == QEvent::LayoutRequest) updateGeometry();
  return TRuvCustomTabSet::eventFilter(watched, event);
}

QString TRuvCustomTabControl::PageCaption(int i) const { return i >= 0 && i < PagesCount() ? FPagesList[i]->Caption() : QString(); }

TRuvTabPage* TRuvCustomTabControl::PageAt(int i) const { return i >= 0 && i < PagesCount() ? FPagesList[i] : nullptr; }

void TRuvCustomTabControl::PutPage(int i, const QString& caption) {
  if (i < 0 || i >= PagesCount()) return;
  FPagesList[i]->SetCaption(caption);
  TabsList().Put(i, caption);
}

TRuvTabPage* TRuvCustomTabControl::InsertPage(int i, const QString& caption) {
  i = std::clamp(i, 0, PagesCount());
  auto* page = new TRuvTabPage(this, caption);
  PageArea()->layout()->addWidget(page);
  FPagesList.insert(i, page);
  TabsList().Insert(i, caption);
  ShowOnlyActivePage();
  return page;
}

void TRuvCustomTabControl::DeletePage(int i) {
  if (i < 0 || i >= PagesCount()) return;
  TRuvTabPage* page = FPagesList.takeAt(i);
  delete page;
  TabsList().Delete(i);
  ShowOnlyActivePage();
  update();
}

void TRuvCustomTabControl::MovePage(int cur, int next) {
  if (cur == next || cur < 0 || next < 0 || cur >= PagesCount() || next >= PagesCount()) return;
  FPagesList.swapItemsAt(cur, next);
  TabsList().Exchange(cur, next);
  ShowOnlyActivePage();
}

void TRuvCustomTabControl::ShowOnlyActivePage() {
  // The page on view is always the chosen one, whatever the page operation did to the order.
  TRuvTabPage* active = PageAt(TabIndex());
  for (TRuvTabPage* page : FPagesList)
    if (page != active) page->hide();
  ShowActivePage();
}

void TRuvCustomTabControl::PagesAddStrings(const QStringList& captions) {
  TabsList().BeginUpdate();
  for (int i = 0; i < captions.size(); ++i) {
    if (i < PagesCount())
      PutPage(i, captions[i]);
    else
      AddPage(captions[i]);
  }
  while (PagesCount() > captions.size()) DeletePage(PagesCount() - 1);
  TabsList().EndUpdate();
  ShowOnlyActivePage();
}

QStringList TRuvCustomTabControl::Pages() const {
  QStringList captions;
  for (TRuvTabPage* page : FPagesList) captions << page->Caption();
  return captions;
}

void TRuvCustomTabControl::SetColorPage(TColor value) {
  if (FColorPage == value) return;
  FColorPage = value;
  ShowActivePage();
  update();
}

void TRuvCustomTabControl::paintEvent(QPaintEvent* event) {
  TRuvCustomTabSet::paintEvent(event);
  // Whatever happened to the selection, the page on view is the selected one.
  ShowActivePage();
}

void TRuvCustomTabControl::ClearPages() {
  TabsList().Clear();
  qDeleteAll(FPagesList);
  FPagesList.clear();
}

QString TRuvCustomTabControl::ActivePage() const { return PageCaption(TabIndex()); }

void TRuvCustomTabControl::SetActivePage(const QString& caption) {
  int found = -1;
  for (int i = 0; i < PagesCount() && found < 0; ++i)
    if (QString::compare(FPagesList[i]->Caption(), caption, Qt::CaseInsensitive) == 0) found = i;
  if (found < 0) {
    // No such page: nothing is chosen and every page goes.
    HidePages();
  }
  SetTabIndex(found);
}

void TRuvCustomTabControl::TabsList_Assign_PagesList() {
  TabsList().BeginUpdate();
  TabsList().Clear();
  for (TRuvTabPage* page : FPagesList) TabsList().Add(page->Caption());
  SetTabIndex(TabsCount() > 0 && TabIndex() < 0 ? 0 : TabIndex());
  TabsList().EndUpdate();
  ShowActivePage();
}

void TRuvCustomTabControl::HidePages() {
  for (TRuvTabPage* page : FPagesList) page->hide();
}

void TRuvCustomTabControl::ChangeTab(int index) {
  HidePages();
  TRuvCustomTabSet::ChangeTab(index);
  // A refused change shows the old page again.
  ShowActivePage();
}

void TRuvCustomTabControl::ShowActivePage() {
  TRuvTabPage* page = PageAt(TabIndex());
  if (!page) return;
  page->setEnabled(isEnabled());
  QPalette colour = page->palette();
  if (colour.color(QPalette::Window) != ToQColor(FColorPage, &palette())) {
    colour.setColor(QPalette::Window, ToQColor(FColorPage, &palette()));
    page->setPalette(colour);
  }
  if (page->isHidden()) page->show();
  // Raised only when something lies over it, so a paint asks for no other.
  if (page->parentWidget()->children().last() != page) page->raise();
  QWidget* focused = QApplication::focusWidget();
  if (focused && page->isAncestorOf(focused) && !focused->isVisible()) {
    if (page->focusPolicy() != Qt::NoFocus)
      page->setFocus();
    else
      setFocus();
  }
}

void TRuvCustomTabControl::changeEvent(QEvent* event) {
  TRuvCustomTabSet::changeEvent(event);
  if (event->type() != QEvent::EnabledChange) return;
  // Every page, and every control on it, follows the tab control.
  for (TRuvTabPage* page : FPagesList) {
    page->setEnabled(isEnabled());
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(page->isEnabled());
  }
}

void TRuvCustomTabControl::childEvent(QChildEvent* event) {
  TRuvCustomTabSet::childEvent(event);
  // A control dropped on the tab control itself goes onto the chosen page.
  if (event->type() != QEvent::ChildPolished) return;
  auto* widget = qobject_cast<QWidget*>(event->child());
  TRuvTabPage* page = PageAt(TabIndex());
  // The page area and the scroller are the tab set's own.
  if (!widget || !page || widget == PageArea() || widget == static_cast<QWidget*>(Scroller()) || widget->isWindow())
    return;
  widget->setParent(page);
  widget->show();
  update();
}
