// Site tabs and the "Источник" and "Категория" menus, in the main menu and the tray menu.

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include "app/form1.h"
#include "controls/menus/popup_menu.h"
#include "feeds/site_list.h"
#include "platform/app_timer.h"
#include "reading/url_label.h"

QString TForm1::MenuCaption(const QString& title) {
  // "&" in a title is a character, not an accelerator mark.
  QString caption = title;
  return caption.replace(u'&', QStringLiteral("&&"));
}

void TForm1::EnableByEntries(QMenu* menu) { menu->menuAction()->setEnabled(!menu->actions().isEmpty()); }

QAction* TForm1::AddMenuEntry(QMenu* menu, const QString& caption, int tag, bool checked,
                              void (TForm1::*handler)(QObject*)) {
  QAction* entry = menu->addAction(caption);
  entry->setCheckable(true);
  entry->setChecked(checked);
  entry->setData(tag);
  connect(entry, &QAction::triggered, this, [this, entry, handler] { (this->*handler)(entry); });
  return entry;
}

TForm1::LoadScope::~LoadScope() {
  if (const std::optional<LoadCommand> next = form_.Session.loads.End()) form_.RunPendingLoad(*next);
}

void TForm1::RunPendingLoad(LoadCommand command) {
  if (destroying_) return;
  switch (command) {
    case LoadCommand::TabChange:
      RuvTabSet1Changed(RuvTabSet1, RuvTabSet1->TabIndex());
      break;
    case LoadCommand::Category:
      CategoryClick(Timer2);
      break;
    case LoadCommand::Tick:
      Timer1Timer(Timer1);
      break;
    case LoadCommand::Archive:
      Button3Click();
      break;
  }
}

void TForm1::RuvTabSet1Changed(QObject*, int Index) {
  if (destroying_ || RuvTabSet1Updating) return;
  TimerHideBallonTimer(TimerHideBallon);
  Button3->setEnabled(false);
  Button3->setText(Index == 0 ? QStringLiteral("Удалить") : QStringLiteral("В архив"));
  if (AppStart) return;
  if (Loading()) {
    Session.loads.Ask(LoadCommand::TabChange);
    return;
  }
  LoadScope scope(*this);

  ClearData();
  ClearMenus();
  if (Index < 0 || Index >= RuvTabSet1->TabsCount()) {
    N17->clear();
  } else {
    const auto record = RuvTabSet1->TabsList().Objects(Index).value<std::shared_ptr<TRSSItemData>>();
    if (record) {
      for (int k = 0; k < record->Count(); ++k) AddMenuEntry(N3, MenuCaption(record->Name[k]), k, k == 0, &TForm1::CategoryClick);
      if (record->Count() > 0) Session.category = 0;
    }
    const QList<QAction*> sites = N17->actions();
    for (int i = 0; i < sites.size(); ++i) sites[i]->setChecked(i == Index);
  }
  EnableByEntries(N17);
  EnableByEntries(N3);
  CurrentItemIndex = 0;
  LoadCurrentFeed();
  if (destroying_) return;
  lti->setText(QString::number(RuvTabSet1->TabIndex()));
  EnableByEntries(N3);
}

void TForm1::SiteClick(QObject* Sender) {
  auto* entry = qobject_cast<QAction*>(Sender);
  if (!entry) return;
  // Choosing the current site changes nothing; the menu has already unticked it.
  if (entry->data().toInt() == RuvTabSet1->TabIndex()) {
    entry->setChecked(true);
    return;
  }
  RuvTabSet1->SetTabIndex(entry->data().toInt());
}

void TForm1::CategoryClick(QObject* Sender) {
  if (destroying_) return;
  TimerHideBallonTimer(TimerHideBallon);
  if (auto* entry = qobject_cast<QAction*>(Sender)) {
    // An entry of the tray copy marks the entry at the same place in "Категория".
    int position = N3->actions().indexOf(entry);
    if (position < 0) position = N5->actions().indexOf(entry);
    const QList<QAction*> categories = N3->actions();
    for (int i = 0; i < categories.size(); ++i) categories[i]->setChecked(i == position);
    if (position >= 0 && position < categories.size()) Session.category = categories[position]->data().toInt();
  }
  if (Loading()) {
    Session.loads.Ask(LoadCommand::Category);
    return;
  }
  LoadScope scope(*this);

  StatusBar1->showMessage(QString());
  if (ChannelTitleLabel) {
    ChannelTitleLabel->SetCaption(QString());
    ChannelTitleLabel->SetURL(QString());
  }
  if (ChannelDateLabel) ChannelDateLabel->SetCaption(QString());
  CurrentItemIndex = 0;
  LoadCurrentFeed();
}

void TForm1::LoadCurrentFeed() {
  // The archive is a local file; every other feed comes through the update tick.
  if (RuvTabSet1->TabIndex() > 0) {
    TimerRestart(Timer1, true);
  } else {
    LoadXmlFileGetTitle();
    LoadXmlFileGetItem(0);
  }
}

void TForm1::ClearMenus() {
  Session.category.reset();
  N3->clear();
  N3->menuAction()->setEnabled(false);
  N5->clear();
  N5->menuAction()->setEnabled(false);
}

void TForm1::RuvPopupMenu1Popup() {
  if (destroying_) return;
  N9->setText(IsShown() ? QStringLiteral("Скрыть") : QStringLiteral("Показать"));
  N6->clear();
  for (int i = 0; i < RuvTabSet1->TabsCount(); ++i)
    AddMenuEntry(N6, MenuCaption(RuvTabSet1->TabsList().Strings(i)), i, i == RuvTabSet1->TabIndex(), &TForm1::SiteClick);
  EnableByEntries(N6);
  N5->clear();
  for (QAction* category : N3->actions())
    AddMenuEntry(N5, category->text(), category->data().toInt(), category->isChecked(), &TForm1::CategoryClick);
  EnableByEntries(N5);
}

void TForm1::RuvTabSet1CanResize(int& NewWidth, int&, bool&) {
  if (NewWidth < 480) NewWidth = 480;
}

void TForm1::RuvTabSet1DrawTitle(QRect&, bool, bool aSelected, TabTitleFont& aFont, QString&, int, bool) {
  if (aSelected) aFont.Color = QColor(0x80, 0x80, 0x00);  // olive
}

void TForm1::ShowSites(const SiteList& sites, int index) {
  if (destroying_) return;
  TRuvTabSet& tabs = *RuvTabSet1;
  tabs.hide();
  tabs.TabsList().BeginUpdate();
  RuvTabSet1Updating = true;
  ClearData();
  ClearMenus();
  N17->clear();
  N6->clear();
  tabs.TabsList().Clear();
  if (sites.empty()) {
    tabs.TabsList().Add(QStringLiteral("unknow"));
  } else {
    for (const SiteEntry& site : sites) tabs.TabsList().AddObject(site.title, QVariant::fromValue(site.data));
  }
  if (tabs.TabsCount() > 0) {
    tabs.SetTabIndex(std::max(index, 0));
    for (int i = 0; i < tabs.TabsCount(); ++i)
      AddMenuEntry(N17, MenuCaption(tabs.TabsList().Strings(i)), i, i == tabs.TabIndex(), &TForm1::SiteClick);
    EnableByEntries(N17);
  }
  tabs.TabsList().EndUpdate();
  tabs.show();
  RuvTabSet1Updating = false;
  EnableByEntries(N3);
  RuvTabSet1Changed(&tabs, tabs.TabIndex());
}
