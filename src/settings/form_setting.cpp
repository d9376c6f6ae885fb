#include "settings/form_setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/form1.h"
#include "controls/ruv_groupbox.h"
#include "controls/ruv_tabset.h"
#include "platform/app_timer.h"
#include "platform/ini_file.h"
#include "platform/local_files.h"
#include "platform/paths.h"

namespace {
QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items, int initial) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->addItems(items);
  box->setCurrentIndex(initial);
  return box;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QWidget* buddy) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QLatin1String(name));
  label->setBuddy(buddy);
  return label;
}
}  // namespace

TFormSetting::TFormSetting(const Services& services, TForm1* mainForm)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), services_(services), Form1(mainForm) {
  if (Form1) Form1->FormSetting = this;
  setObjectName(QStringLiteral("FormSetting"));
  setWindowTitle(QStringLiteral("  Настройки"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  resize(429, 330);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }

  CBSites = new QComboBox(this);
  CBSites->setObjectName(QStringLiteral("CBSites"));

  RuvGroupBox2 = new TRuvGroupBox(QStringLiteral(" Настройки программы "), this);
  RuvGroupBox2->setObjectName(QStringLiteral("RuvGroupBox2"));

  ChBStayOnTop = MakeCheck(RuvGroupBox2, "ChBStayOnTop", QStringLiteral("  Поверх других окон"));
  CBTimeOut = MakeList(RuvGroupBox2, "CBTimeOut",
                       {"1", "2", "3", "4", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60",
                        "90", "120", "180", "240"},
                       9);
  LabelTimeOut = MakeLabel(RuvGroupBox2, "LabelTimeOut", QStringLiteral("Таймаут обновлений (минуты)"), CBTimeOut);
  ChBStoreXMLItemPos = MakeCheck(RuvGroupBox2, "ChBStoreXMLItemPos",
                                 QStringLiteral("  Сохранять позицию после обновления данных "));
  CBFilterAssociation =
      MakeList(RuvGroupBox2, "CBFilterAssociation", {QStringLiteral("И"), QStringLiteral("ИЛИ")}, 0);
  LabelFilterAssociation = MakeLabel(RuvGroupBox2, "LabelFilterAssociation",
                                     QStringLiteral("Объединение поисковых слов"), CBFilterAssociation);
  CBAlphaBlend = MakeList(RuvGroupBox2, "CBAlphaBlend",
                          {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}, 2);
  LabelAlphaBlend = MakeLabel(RuvGroupBox2, "LabelAlphaBlend", QStringLiteral("Прозрачность %"), CBAlphaBlend);
  ChBBallonsOff = MakeCheck(RuvGroupBox2, "ChBBallonsOff", QStringLiteral(" Отключить всплывающие сообщения"));
  ChBSoundsUse = MakeCheck(RuvGroupBox2, "ChBSoundsUse", QStringLiteral(" Отключить звуки"));

  auto* grid = new QGridLayout(RuvGroupBox2);
  int row = 0;
  grid->addWidget(ChBStayOnTop, row++, 0, 1, 2);
  grid->addWidget(LabelTimeOut, row, 0);
  grid->addWidget(CBTimeOut, row++, 1);
  grid->addWidget(ChBStoreXMLItemPos, row++, 0, 1, 2);
  grid->addWidget(LabelFilterAssociation, row, 0);
  grid->addWidget(CBFilterAssociation, row++, 1);
  grid->addWidget(LabelAlphaBlend, row, 0);
  grid->addWidget(CBAlphaBlend, row++, 1);
  grid->addWidget(ChBBallonsOff, row++, 0, 1, 2);
  grid->addWidget(ChBSoundsUse, row++, 0, 1, 2);
  grid->setRowStretch(row, 1);

  Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CBSites);
  layout->addWidget(RuvGroupBox2, 1);
  layout->addLayout(buttons);

  FormCreate();
}

void TFormSetting::FormCreate() {
  ApplyUpdateInterval();
  try {
    LoadSiteList();
  } catch (const LocalFileError& error) {
    if (services_.boxes) services_.boxes->ShowError(error.Message());
  }
  if (CBSites->count() > 0 && CBSites->currentIndex() < 0) CBSites->setCurrentIndex(0);
  SetTabs();
}

void TFormSetting::ApplyUpdateInterval() {
  if (!Form1) return;
  bool ok = false;
  const int minutes = CBTimeOut->currentText().toInt(&ok);
  if (ok) Form1->Timer1->SetInterval(minutes * 60000 + 5000);
  if (Form1->AppStart)
    Form1->Timer1->SetEnabled(true);
  else
    Form1->TimerRestart(Form1->Timer1, true);
}

void TFormSetting::SetTabs() {
  if (!Form1) return;
  TForm1& form = *Form1;
  TRuvTabSet& tabs = *form.RuvTabSet1;
  tabs.hide();
  tabs.TabsList().BeginUpdate();
  form.RuvTabSet1Updating = true;
  form.ClearData();
  form.ClearMenus();
  form.N17->clear();
  form.N6->clear();
  tabs.TabsList().Clear();
  if (CBSites->count() == 0) {
    tabs.TabsList().Add(QStringLiteral("unknow"));
  } else {
    for (int i = 0; i < CBSites->count(); ++i) tabs.TabsList().AddObject(CBSites->itemText(i), CBSites->itemData(i));
  }
  if (tabs.TabsCount() > 0) {
    tabs.SetTabIndex(std::max(CBSites->currentIndex(), 0));
    for (int i = 0; i < tabs.TabsCount(); ++i) {
      QString caption = tabs.TabsList().Strings(i);
      form.AddMenuEntry(form.N17, caption.replace(u'&', QStringLiteral("&&")), i, i == tabs.TabIndex(),
                        &TForm1::SiteClick);
    }
    form.N17->menuAction()->setEnabled(!form.N17->actions().isEmpty());
  }
  tabs.TabsList().EndUpdate();
  tabs.show();
  form.RuvTabSet1Updating = false;
  form.N3->menuAction()->setEnabled(!form.N3->actions().isEmpty());
  form.RuvTabSet1Changed(&tabs, tabs.TabIndex());
}

QString TFormSetting::SiteListPath() const { return DataPath(services_.programFolder, kSiteListFile); }

void TFormSetting::LoadSiteList() {
  CBSites->clear();
  const IniFile ini(SiteListPath());
  for (SiteEntry& site : ReadSiteList(ini)) CBSites->addItem(site.title, QVariant::fromValue(site.data));
  if (CBSites->count() == 0 || CBSites->itemText(0) != kArchiveTitle) {
    InsertArchiveSite();
    SaveSiteList();
  }
}

void TFormSetting::InsertArchiveSite() {
  SiteEntry archive = MakeArchiveSite();
  CBSites->insertItem(0, archive.title, QVariant::fromValue(archive.data));
}

void TFormSetting::SaveSiteList() {
  IniFile ini(SiteListPath());
  WriteSiteList(ini, Sites());
  ini.Save();
}

SiteList TFormSetting::Sites() const {
  SiteList sites;
  sites.reserve(CBSites->count());
  for (int i = 0; i < CBSites->count(); ++i) sites.push_back({CBSites->itemText(i), SiteRecord(i)});
  return sites;
}

std::shared_ptr<TRSSItemData> TFormSetting::SiteRecord(int index) const {
  return CBSites->itemData(index).value<std::shared_ptr<TRSSItemData>>();
}

void TFormSetting::Button1Click() { hide(); }

void TFormSetting::keyPressEvent(QKeyEvent* event) {
  // "Закрыть" is the window's cancel button.
  if (event->key() == Qt::Key_Escape) {
    Button1Click();
    return;
  }
  QWidget::keyPressEvent(event);
}
