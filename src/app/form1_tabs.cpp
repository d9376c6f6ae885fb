// The menus, the site tabs and the "Источник" and "Категория" menus, in the main menu and
// the tray menu.

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "app/form1.h"
#include "controls/menus/menu_bar_keys.h"
#include "controls/menus/popup_menu.h"
#include "controls/tabs/tab_set.h"
#include "platform/qt_services.h"
#include "platform/tray_badge.h"

namespace {

// A title as a tab's or a menu entry's caption: "&" in it is a character, not an accelerator
// mark. Tab captions are kept this way, so the menus built from the tabs take them as they are.
QString CaptionOf(QString title) { return title.replace(u'&', QStringLiteral("&&")); }

// A category's entry: its name, and the count of its new items in the keys' column.
QString CategoryCaption(const QString& name, int count) {
  return count > 0 ? CaptionOf(name) + u'\t' + QString::number(count) : CaptionOf(name);
}

// A menu is enabled exactly while it has entries.
void EnableByEntries(QMenu* menu) { menu->menuAction()->setEnabled(!menu->actions().isEmpty()); }

template <typename T>
T* Named(T* object, const char* name) {
  object->setObjectName(QLatin1String(name));
  return object;
}

}  // namespace

void TForm1::BuildMenus() {
  QMenuBar* bar = menuBar();
  // F10 as well as Alt takes the keyboard to the bar; a letter of no item goes on to where the
  // keyboard was.
  new MenuBarKeys(bar);
  bar->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* N1 = Named(bar->addMenu(QStringLiteral("Файл")), "N1");
  QAction* N13 = Named(N1->addAction(QStringLiteral("Скрыть")), "N13");
  Named(N1->addSeparator(), "N14");
  QAction* importOpml = Named(N1->addAction(QStringLiteral("Импорт OPML…")), "NImportOpml");
  QAction* exportOpml = Named(N1->addAction(QStringLiteral("Экспорт OPML…")), "NExportOpml");
  Named(N1->addSeparator(), "NOpmlSeparator");
  QAction* N4 = Named(N1->addAction(QStringLiteral("Выход")), "N4");
  N17_ = Named(bar->addMenu(QStringLiteral("Источник")), "N17");
  // The site entries are made as the menu opens: a list of thousands of sites costs its
  // menu nothing until then.
  connect(N17_, &QMenu::aboutToShow, this, [this] {
    FillSiteMenu();
    markAllSeen_->setEnabled(session_->TotalNewCount() > 0);
  });
  N3_ = Named(bar->addMenu(QStringLiteral("Категория")), "N3");
  // The commands on what is new are there while there is some.
  connect(N3_, &QMenu::aboutToShow, this, [this] {
    const QList<int> counts = session_->CategoryNewCounts();
    const std::optional<int> chosen = session_->Category();
    if (QAction* category = N3_->findChild<QAction*>(QStringLiteral("NMarkCategorySeen")))
      category->setEnabled(chosen && counts.value(*chosen) > 0);
    if (QAction* site = N3_->findChild<QAction*>(QStringLiteral("NMarkSiteSeen")))
      site->setEnabled(session_->SiteNewCount(session_->Site()) > 0);
  });
  N17_->menuAction()->setEnabled(false);
  N3_->menuAction()->setEnabled(false);
  QAction* N2 = Named(bar->addAction(QStringLiteral("Настройки")), "N2");
  QMenu* N15 = Named(bar->addMenu(QStringLiteral("Справка")), "N15");
  QAction* N16 = Named(N15->addAction(QStringLiteral("Сайт программы")), "N16");
  Named(N15->addSeparator(), "N18");
  QAction* N19 = Named(N15->addAction(QStringLiteral("О программе")), "N19");
  BuildCommands();
  connect(N13, &QAction::triggered, this, [this] { N9Click(); });
  connect(importOpml, &QAction::triggered, this, [this] { ImportOpmlClick(); });
  connect(exportOpml, &QAction::triggered, this, [this] { ExportOpmlClick(); });
  connect(N4, &QAction::triggered, this, [this] { N4Click(); });
  connect(N2, &QAction::triggered, this, [this] { N2Click(); });
  connect(N16, &QAction::triggered, this, [this] { N16Click(); });
  connect(N19, &QAction::triggered, this, [this] { N19Click(); });

  RuvPopupMenu1_ = Named(new TRuvPopupMenu(this), "RuvPopupMenu1");
  // The silver set, no title bar.
  RuvPopupMenu1_->SetReadySetsOptionsMenu(roSilver);
  RuvPopupMenu1_->MenuTitle().TitleBarWidth = 0;
  RuvPopupMenu1_->MenuTitle().BitmapOffsetY = -4;
  RuvPopupMenu1_->MenuTitle().TitleGradient.SetColorStart(12615680);
  RuvPopupMenu1_->MenuTitle().TitleGradient.SetColorEnd(clNavy);
  N9_ = Named(RuvPopupMenu1_->addAction(QStringLiteral("Показать")), "N9");
  RuvPopupMenu1_->setDefaultAction(N9_);
  Named(RuvPopupMenu1_->addSeparator(), "N10");
  QAction* N7 = Named(RuvPopupMenu1_->addAction(QStringLiteral("Настройки")), "N7");
  Named(RuvPopupMenu1_->addSeparator(), "N11");
  N6_ = Named(RuvPopupMenu1_->addMenu(QStringLiteral("Сайт")), "N6");
  N5_ = Named(RuvPopupMenu1_->addMenu(QStringLiteral("Категория")), "N5");
  Named(RuvPopupMenu1_->addSeparator(), "NMarkSeparator");
  QAction* trayAddFeed = Named(RuvPopupMenu1_->addAction(QStringLiteral("Добавить ленту…")), "NTrayAddFeed");
  connect(trayAddFeed, &QAction::triggered, this, [this] {
    if (!IsShown()) N9Click();
    AddFeedClick();
  });
  QAction* trayRefreshAll = Named(RuvPopupMenu1_->addAction(QStringLiteral("Обновить все")), "NTrayRefreshAll");
  connect(trayRefreshAll, &QAction::triggered, this, [this] {
    if (!destroying_ && !AppStart) session_->RefreshAll();
  });
  QAction* trayMarkAllSeen = Named(RuvPopupMenu1_->addAction(QStringLiteral("Отметить все как просмотренные")), "NTrayMarkAllSeen");
  connect(trayMarkAllSeen, &QAction::triggered, this, [this] {
    if (!destroying_ && !AppStart) session_->MarkAllSeen();
  });
  Named(RuvPopupMenu1_->addSeparator(), "N12");
  QAction* N8 = Named(RuvPopupMenu1_->addAction(QStringLiteral("Выход")), "N8");
  connect(RuvPopupMenu1_, &QMenu::aboutToShow, this, [this] { RuvPopupMenu1Popup(); });
  connect(N9_, &QAction::triggered, this, [this] { N9Click(); });
  connect(N7, &QAction::triggered, this, [this] { N2Click(); });
  connect(N8, &QAction::triggered, this, [this] { N4Click(); });

  if (services_.tray) {
    services_.tray->OnClick = [this] { TrayIcon1Click(); };
    services_.tray->OnDblClick = [this] { N9Click(); };  // TrayIcon1DblClick
    services_.tray->OnContextMenu = [this] {
      if (!destroying_) RuvPopupMenu1_->popup(QCursor::pos());
    };
    // A click on a balloon brings the window; on the report of new items, at its first item.
    services_.tray->OnBalloonClicked = [this](const QString&, const QString& text) {
      if (destroying_ || AppStart) return;
      if (IsShown())
        TrayIcon1Click();
      else
        N9Click();
      if (!text.isEmpty() && text == session_->NotifiedText()) session_->GoToNotified();
    };
  }
}

QAction* TForm1::AddMenuEntry(QMenu* menu, const QString& caption, int tag, bool checked,
                              void (TForm1::*handler)(QAction*)) {
  QAction* entry = menu->addAction(caption);
  entry->setCheckable(true);
  entry->setChecked(checked);
  entry->setData(tag);
  connect(entry, &QAction::triggered, this, [this, entry, handler] { (this->*handler)(entry); });
  return entry;
}

void TForm1::RuvTabSet1Changed(int Index) {
  if (destroying_ || RuvTabSet1Updating) return;
  session_->ChooseSite(Index);  // with the category menu through FillCategories
  if (AppStart || destroying_) return;
  if (Index < 0 || Index >= RuvTabSet1_->TabsCount()) {
    N17_->clear();
    siteMenuStale_ = false;
    EnableByEntries(N17_);
  } else if (!siteMenuStale_) {
    const QList<QAction*> sites = N17_->actions();
    for (int i = 0; i < sites.size(); ++i) sites[i]->setChecked(i == Index);
    EnableByEntries(N17_);
  }
  lti_->setText(QString::number(RuvTabSet1_->TabIndex()));
}

void TForm1::FillCategories() {
  ClearMenus();
  const QStringList names = session_->CategoryNames();
  const std::optional<int> chosen = session_->Category();
  const QList<int> counts = session_->CategoryNewCounts();
  for (int k = 0; k < names.size(); ++k)
    AddMenuEntry(N3_, CategoryCaption(names[k], counts.value(k)), k, chosen == k, &TForm1::CategoryClick);
  // What is new of the shown category, or of its whole site, read at once.
  if (!names.isEmpty() && session_->Site() > 0) {
    Named(N3_->addSeparator(), "NMarkCategorySeparator");
    connect(Named(N3_->addAction(QStringLiteral("Отметить как просмотренные")), "NMarkCategorySeen"), &QAction::triggered, this,
            [this] { session_->MarkCategorySeen(); });
    connect(Named(N3_->addAction(QStringLiteral("Отметить сайт как просмотренный")), "NMarkSiteSeen"), &QAction::triggered,
            this, [this] { session_->MarkSiteSeen(session_->Site()); });
  }
  EnableByEntries(N3_);
}

void TForm1::GoToFeed(int site, int category) {
  if (destroying_ || site < 0 || site >= RuvTabSet1_->TabsCount()) return;
  if (site != RuvTabSet1_->TabIndex()) RuvTabSet1_->SetTabIndex(site);
  const QList<QAction*> entries = N3_->actions();
  for (QAction* entry : entries)
    if (entry->isCheckable() && entry->data().toInt() == category) return CategoryClick(entry);
}

void TForm1::SiteTabMenu(const QPoint& at) {
  const int site = RuvTabSet1_->TabAt(at);
  if (destroying_ || AppStart || site <= 0 || !session_->Watching()) return;
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setObjectName(QStringLiteral("SiteTabMenu"));
  QAction* mark = Named(menu->addAction(QStringLiteral("Отметить сайт как просмотренный")), "NTabMarkSiteSeen");
  mark->setEnabled(session_->SiteNewCount(site) > 0);
  connect(mark, &QAction::triggered, this, [this, site] { session_->MarkSiteSeen(site); });
  menu->popup(RuvTabSet1_->mapToGlobal(at));
}

void TForm1::ShowNewCounts(const QList<int>* sites) {
  if (destroying_) return;
  // The marks change only where a count did, so a long strip is laid out once at most.
  TRuvTabsList& tabs = RuvTabSet1_->TabsList();
  std::vector<std::pair<int, int>> changed;
  auto look = [&](int i) {
    if (const int count = session_->SiteNewCount(i); count != tabs.Mark(i)) changed.emplace_back(i, count);
  };
  if (sites) {
    for (int i : *sites)
      if (i >= 0 && i < tabs.Count()) look(i);
  } else {
    for (int i = 0; i < tabs.Count(); ++i) look(i);
  }
  if (!changed.empty()) {
    tabs.BeginUpdate();
    for (const auto& [tab, count] : changed) tabs.PutMark(tab, count);
    tabs.EndUpdate();
  }
  // The categories are the shown site's: they change only with it.
  if (!sites || sites->contains(session_->Site())) {
    const QStringList names = session_->CategoryNames();
    const QList<int> counts = session_->CategoryNewCounts();
    const QList<QAction*> entries = N3_->actions();
    for (int k = 0; k < entries.size() && k < names.size(); ++k)
      entries[k]->setText(CategoryCaption(names[k], counts.value(k)));
  }
  if (services_.tray) {
    const int total = session_->TotalNewCount();
    services_.tray->SetToolTip(total > 0 ? QCoreApplication::applicationName() + QStringLiteral(": новых элементов %1").arg(total)
                                         : QCoreApplication::applicationName());
    // The icon is drawn anew only when what its badge says changes.
    if (BadgeText(total) != trayBadge_) {
      trayBadge_ = BadgeText(total);
      services_.tray->SetIcon(BadgedIcon(MakeAppIcon(), total));
    }
  }
}

void TForm1::FillSiteMenu() {
  if (destroying_ || !siteMenuStale_) return;
  siteMenuStale_ = false;
  N17_->clear();
  for (int i = 0; i < RuvTabSet1_->TabsCount(); ++i)
    AddMenuEntry(N17_, RuvTabSet1_->TabsList().Strings(i), i, i == RuvTabSet1_->TabIndex(), &TForm1::SiteClick);
  // The commands on the shown feed, with their keys, below the sites.
  N17_->addSeparator();
  N17_->addActions(commands_);
  EnableByEntries(N17_);
}

void TForm1::SiteClick(QAction* entry) {
  // Choosing the current site changes nothing; the menu has already unticked it.
  if (entry->data().toInt() == RuvTabSet1_->TabIndex()) {
    entry->setChecked(true);
    return;
  }
  RuvTabSet1_->SetTabIndex(entry->data().toInt());
}

void TForm1::CategoryClick(QAction* entry) {
  if (destroying_) return;
  // An entry of the tray copy marks the entry at the same place in "Категория".
  int position = N3_->actions().indexOf(entry);
  if (position < 0) position = N5_->actions().indexOf(entry);
  const QList<QAction*> categories = N3_->actions();
  for (int i = 0; i < categories.size(); ++i) categories[i]->setChecked(i == position);
  if (position >= 0 && position < categories.size()) session_->ChooseCategory(categories[position]->data().toInt());
}

void TForm1::ClearMenus() {
  N3_->clear();
  N3_->menuAction()->setEnabled(false);
  N5_->clear();
  N5_->menuAction()->setEnabled(false);
}

void TForm1::RuvPopupMenu1Popup() {
  if (destroying_) return;
  N9_->setText(IsShown() ? QStringLiteral("Скрыть") : QStringLiteral("Показать"));
  if (QAction* mark = RuvPopupMenu1_->findChild<QAction*>(QStringLiteral("NTrayMarkAllSeen")))
    mark->setEnabled(session_->TotalNewCount() > 0);
  N6_->clear();
  // Each site with the count of its new items, as "Категория" has its categories'.
  for (int i = 0; i < RuvTabSet1_->TabsCount(); ++i) {
    const int count = session_->SiteNewCount(i);
    const QString caption = RuvTabSet1_->TabsList().Strings(i);
    AddMenuEntry(N6_, count > 0 ? caption + u'\t' + QString::number(count) : caption, i, i == RuvTabSet1_->TabIndex(),
                 &TForm1::SiteClick);
  }
  EnableByEntries(N6_);
  N5_->clear();
  for (QAction* category : N3_->actions())
    if (category->isCheckable())
      AddMenuEntry(N5_, category->text(), category->data().toInt(), category->isChecked(), &TForm1::CategoryClick);
  EnableByEntries(N5_);
}

void TForm1::RuvTabSet1CanResize(int& NewWidth, int&, bool&) { NewWidth = std::max(NewWidth, 480); }

void TForm1::RuvTabSet1DrawTitle(QRect&, bool, bool aSelected, TabTitleFont& aFont, QString&, int, bool) {
  if (aSelected) aFont.Color = QColor(0x80, 0x80, 0x00);  // olive
}

void TForm1::ShowSites(const SiteList& sites, int index) {
  if (destroying_) return;
  TRuvTabSet& tabs = *RuvTabSet1_;
  tabs.hide();
  tabs.TabsList().BeginUpdate();
  RuvTabSet1Updating = true;
  session_->SetSites(sites);
  session_->ClearData();
  ClearMenus();
  N17_->clear();
  N6_->clear();
  tabs.TabsList().Clear();
  if (sites.empty()) {
    tabs.TabsList().Add(QStringLiteral("unknow"));
  } else {
    for (const SiteEntry& site : sites) tabs.TabsList().Add(CaptionOf(site.title));
  }
  if (tabs.TabsCount() > 0) {
    tabs.SetTabIndex(std::max(index, 0));
    // One entry a tab, made when the menu opens.
    siteMenuStale_ = true;
    N17_->menuAction()->setEnabled(true);
  }
  tabs.TabsList().EndUpdate();
  tabs.show();
  RuvTabSet1Updating = false;
  EnableByEntries(N3_);
  RuvTabSet1Changed(tabs.TabIndex());
  ShowNewCounts();  // the new tabs take their counts
}
