/*
 * Builds the settings window: a tab control with a sites page and an options page. The sites page
 * has a site list, the site's name, a scrolling list of feed rows, and New, Add, Save and Delete
 * buttons; the options page holds check boxes and lists. FormCreate, run from the constructor,
 * reads the stored options through RuvTextResIni1 and the watch options from their own ini file,
 * loads the site list and tells the host the options and the sites. Option changes are written
 * back as the user makes them unless the host is starting, and each change also reaches the host
 * through OptionsChanged. Feed rows are built lazily: choosing a site marks them pending, and they
 * are made when the window shows or when Rows() is asked for.
 */
#include "settings/form_setting.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QStringListModel>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/panels/ruv_groupbox.h"
#include "controls/tabs/tab_control.h"
#include "platform/app_timer.h"
#include "platform/ini_file.h"
#include "platform/local_files.h"
#include "platform/paths.h"
#include "settings/rss_item.h"

namespace {
// The initial index is set before any handler is connected, so no handler sees it.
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

// Has no parent widget, so it is a tool window of its own, kept above others. The host may be
// null, and the uses below check it.
TFormSetting::TFormSetting(const Services& services, SettingsHost* host)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), services_(services), Form1(host) {
  setObjectName(QStringLiteral("FormSetting"));
  setWindowTitle(QStringLiteral("  Настройки"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));

  RuvTabControl1 = new TRuvTabControl(this);
  RuvTabControl1->setObjectName(QStringLiteral("RuvTabControl1"));
  // Square tabs down the left side, their captions at the left, shaded from the left.
  RuvTabControl1->SetTabsPosition(etpLeft);
  RuvTabControl1->SetTabsStyle(etsRectangular);
  RuvTabControl1->TabsSelectCustomize().SetGradientMode(fdLeftToRight);
  RuvTabControl1->TabsNoSelectCustomize().SetGradientMode(fdLeftToRight);
  RuvTabControl1->SetAlignment(Qt::AlignLeft);
  RuvTabControl1->SetMarkTabFocused(false);
  RuvTabControl1->SetTabsBorderWidth(2);
  BuildSitesPage(RuvTabControl1->AddPage(QStringLiteral("Сайты")));
  BuildOptionsPage(RuvTabControl1->AddPage(QStringLiteral("Настройки")));
  RuvTabControl1->TabsList_Assign_PagesList();

  Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(RuvTabControl1, 1);
  layout->addLayout(buttons);

  // Runs last, once every control exists.
  FormCreate();
}

TFormSetting::~TFormSetting() { FormDestroy(); }

QWidget* TFormSetting::BuildSitesPage(QWidget* page) {
  CBSites = new QComboBox(page);
  CBSites->setObjectName(QStringLiteral("CBSites"));
  // Only the titles: a plain list of strings keeps a list of thousands of sites light.
  CBSites->setModel(new QStringListModel(CBSites));
  // activated fires only on a user's choice; code that changes the index calls CBSitesChange
  // itself.
  connect(CBSites, &QComboBox::activated, this, [this] { CBSitesChange(); });

  RuvGroupBox1 = new TRuvGroupBox(QStringLiteral(" Сайт "), page);
  RuvGroupBox1->setObjectName(QStringLiteral("RuvGroupBox1"));
  RuvGroupBox1->SetCtl3D(false);  // one rounded line in the button shadow
  RuvGroupBox1->SetRadius(4);
  RuvGroupBox1->SetColorSimpleFrame(clBtnShadow);
  LESiteName = new QLineEdit(RuvGroupBox1);
  LESiteName->setObjectName(QStringLiteral("LESiteName"));
  LESiteNameLabel = MakeLabel(RuvGroupBox1, "LESiteNameLabel", QStringLiteral("Наименование"), LESiteName);
  // textEdited fires only on typing, so the setText in CBSitesChange does not enable Save.
  connect(LESiteName, &QLineEdit::textEdited, this, [this] { LESiteNameChange(); });
  Label1 = MakeLabel(RuvGroupBox1, "Label1", QStringLiteral("RSS ленты"), nullptr);
  Label2 = MakeLabel(RuvGroupBox1, "Label2", QStringLiteral("Наименование"), nullptr);
  Label3 = MakeLabel(RuvGroupBox1, "Label3", QStringLiteral("URL"), nullptr);
  Label2->setFixedWidth(133);

  ScrollBox1 = new QScrollArea(RuvGroupBox1);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setWidgetResizable(true);
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  // Holds the feed rows. The trailing stretch stays last, because AddRow inserts above it.
  rowsHost_ = new QWidget;
  auto* rows = new QVBoxLayout(rowsHost_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(1);
  rows->addStretch(1);
  ScrollBox1->setWidget(rowsHost_);

  // Makes a group-box button wired to a member handler given by pointer.
  auto button = [this](const char* name, const QString& caption, void (TFormSetting::*handler)()) {
    auto* b = new QPushButton(caption, RuvGroupBox1);
    b->setObjectName(QLatin1String(name));
    connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return b;
  };
  Button3 = button("Button3", QStringLiteral("Новый"), &TFormSetting::Button3Click);
  Button4 = button("Button4", QStringLiteral("Добавить RSS"), &TFormSetting::Button4Click);
  Button2 = button("Button2", QStringLiteral("Сохранить"), &TFormSetting::Button2Click);
  Button6 = button("Button6", QStringLiteral("Удалить"), &TFormSetting::Button6Click);
  // Save waits for an edit, and Delete for a chosen site.
  Button2->setEnabled(false);
  Button6->setEnabled(false);

  auto* headings = new QHBoxLayout;
  headings->setSpacing(0);
  headings->addWidget(Label2);
  headings->addWidget(Label3, 1);
  auto* actions = new QHBoxLayout;
  for (QPushButton* b : {Button3, Button4, Button2, Button6}) actions->addWidget(b);
  auto* group = new QVBoxLayout(RuvGroupBox1);
  group->addWidget(LESiteNameLabel);
  group->addWidget(LESiteName);
  group->addWidget(Label1);
  group->addLayout(headings);
  group->addWidget(ScrollBox1, 1);
  group->addLayout(actions);

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(CBSites);
  layout->addWidget(RuvGroupBox1, 1);
  return page;
}

QWidget* TFormSetting::BuildOptionsPage(QWidget* page) {
  RuvGroupBox2 = new TRuvGroupBox(QStringLiteral(" Настройки программы "), page);
  RuvGroupBox2->setObjectName(QStringLiteral("RuvGroupBox2"));
  RuvGroupBox2->SetCtl3D(false);  // one rounded line in the button shadow
  RuvGroupBox2->SetRadius(4);
  RuvGroupBox2->SetColorSimpleFrame(clBtnShadow);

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
  ChBWatchAll = MakeCheck(RuvGroupBox2, "ChBWatchAll", QStringLiteral(" Следить за всеми сайтами"));
  ChBWatchAll->setToolTip(QStringLiteral("Обновлять в фоне ленты всех сайтов и считать новые элементы"));
  ChBOnlyNew = MakeCheck(RuvGroupBox2, "ChBOnlyNew", QStringLiteral(" Сообщать только о новых элементах"));
  ChBOnlyNew->setToolTip(QStringLiteral("Обновление без новых элементов видно только в строке состояния"));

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
  grid->addWidget(ChBWatchAll, row++, 0, 1, 2);
  grid->addWidget(ChBOnlyNew, row++, 0, 1, 2);
  grid->setRowStretch(row, 1);

  // Every option is stored and applied as soon as the user changes it.
  for (QComboBox* list : {CBTimeOut, CBFilterAssociation, CBAlphaBlend})
    connect(list, &QComboBox::activated, this, [this] { CBTimeOutChange(); });
  // The watch boxes are left out here: their own handlers store them in a separate file.
  for (QCheckBox* box : {ChBStayOnTop, ChBStoreXMLItemPos, ChBBallonsOff, ChBSoundsUse})
    connect(box, &QCheckBox::clicked, this, [this] { CBTimeOutChange(); });
  // Every change, by the user or by the stored options, reaches the host at once.
  auto changed = [this] {
    if (Form1) Form1->OptionsChanged(CurrentOptions());
  };
  // currentIndexChanged and toggled also fire on changes made by code, such as the ini read, so
  // the host sees values as they are read.
  for (QComboBox* list : {CBTimeOut, CBFilterAssociation, CBAlphaBlend})
    connect(list, &QComboBox::currentIndexChanged, this, changed);
  connect(ChBWatchAll, &QCheckBox::clicked, this, [this] { ChBWatchAllClick(); });
  connect(ChBOnlyNew, &QCheckBox::clicked, this, [this] { ChBOnlyNewClick(); });
  for (QCheckBox* box : {ChBStayOnTop, ChBStoreXMLItemPos, ChBBallonsOff, ChBSoundsUse, ChBWatchAll, ChBOnlyNew})
    connect(box, &QCheckBox::toggled, this, changed);

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(RuvGroupBox2);
  return page;
}

void TFormSetting::FormCreate() {
  // Texts are never cut: labels, buttons and check boxes are at least as wide as their
  // text in the font on screen, and the window grows beyond its 429 × 330 where they need it.
  for (QWidget* w : findChildren<QWidget*>()) {
    // Only labels and buttons are widened to fit their text; a widget whose minimum equals its
    // maximum keeps that fixed width.
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
    if (w->minimumWidth() == w->maximumWidth()) continue;  // a width of its own
    QSizePolicy policy = w->sizePolicy();
    policy.setHorizontalPolicy(policy.horizontalPolicy() == QSizePolicy::Expanding ? QSizePolicy::MinimumExpanding
                                                                                   : QSizePolicy::Minimum);
    w->setSizePolicy(policy);
  }
  resize(429, 330);
  // Centred on the primary screen's free area, not on the main window.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  RuvTabControl1->SetTabIndex(0);

  // Each control is registered with the component that RuvTextResIni1 works through.
  // ListIncludeName names the seven whose ItemIndex or Checked is stored.
  components_ = std::make_unique<WidgetComponent>(this, FormClassChain(QStringLiteral("TFormSetting")), nullptr);
  for (QObject* control : std::initializer_list<QObject*>{
           RuvTabControl1, CBSites, RuvGroupBox1, LESiteName, Label1, Label2, Label3, ScrollBox1, Button3, Button4,
           Button2, Button6, RuvGroupBox2, ChBStayOnTop, LabelTimeOut, CBTimeOut, ChBStoreXMLItemPos,
           LabelFilterAssociation, CBFilterAssociation, LabelAlphaBlend, CBAlphaBlend, ChBBallonsOff, ChBSoundsUse,
           ChBWatchAll, ChBOnlyNew, Button1})
    components_->Own(control);
  RuvTextResIni1.FormControl = components_.get();
  RuvTextResIni1.FileName = DataPath(services_.programFolder, QStringLiteral("qvss.ini"));
  RuvTextResIni1.ListPropertyControl = {"ItemIndex", "Checked"};
  RuvTextResIni1.ListIncludeName = {"CBTimeOut",    "ChBStayOnTop",  "ChBStoreXMLItemPos", "CBFilterAssociation",
                                    "CBAlphaBlend", "ChBBallonsOff", "ChBSoundsUse"};
  RuvTextResIni1.Boxes = services_.boxes;
  RuvTextResIni1.OnAfterExecute = [this](TRuvTextResIni* sender, bool result) {
    RuvTextResIni1AfterExecute(sender, result);
  };
  RuvTextResIni1.OnUseReadVal = [this](PersistComponent* instance, const QString& prop, const QVariant& value,
                                       bool& use) { RuvTextResIni1UseReadVal(instance, prop, value, use); };
  // The watch boxes are read first, so the options applied after the main read already carry them.
  ReadWatchOption();
  // With no ini file, the after-read handler is called directly, so the host still applies the
  // defaults.
  if (QFileInfo(RuvTextResIni1.FileName).isFile()) {
    RuvTextResIni1.ActionText = atRead;
    RuvTextResIni1.Execute();
  } else {
    RuvTextResIni1AfterExecute(&RuvTextResIni1, true);
  }

  // A list that cannot be loaded is reported, and the window opens with no sites.
  try {
    LoadSiteList();
  } catch (const LocalFileError& error) {
    if (services_.boxes) services_.boxes->ShowError(error.Message());
  }
  // With no earlier choice, the first site is chosen, and its rows are marked pending.
  if (CBSites->count() > 0 && CBSites->currentIndex() < 0) CBSites->setCurrentIndex(0);
  if (CBSites->count() > 0) CBSitesChange();
  // The host gets the site list as loaded.
  SetTabs();
  // The watch boxes were set with their signals blocked, so the host hears of them only here.
  if (Form1) Form1->OptionsChanged(CurrentOptions());
}

void TFormSetting::FormDestroy() {
  ClearRSSItems();
  // Rows are cleared first, while the rows host still exists.
  CBSites->clear();
}

void TFormSetting::showEvent(QShowEvent* event) {
  // Pending rows are built before the base show, so they appear already laid out.
  BuildPendingRows();
  QWidget::showEvent(event);
  FormShow();
}

// Every show starts with Save disabled.
void TFormSetting::FormShow() { Button2->setEnabled(false); }

void TFormSetting::Button1Click() { close(); }

void TFormSetting::keyPressEvent(QKeyEvent* event) {
  // "Закрыть" is the window's cancel button.
  if (event->key() == Qt::Key_Escape) {
    Button1Click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// ---- the site list ----

QString TFormSetting::SiteListPath() const { return DataPath(services_.programFolder, kSiteListFile); }

void TFormSetting::LoadSiteList() {
  // The chosen site stays chosen when the new list still holds it, and shows as it now stands.
  const int chosen = CBSites->currentIndex();
  // The chosen site is copied before sites_ is replaced.
  const std::optional<SiteEntry> before =
      chosen >= 0 && chosen < int(sites_.size()) ? std::optional<SiteEntry>(sites_[size_t(chosen)]) : std::nullopt;
  sites_ = LoadSiteListFile(SiteListPath());
  QStringList titles;
  titles.reserve(qsizetype(sites_.size()));
  for (const SiteEntry& site : sites_) titles << site.title;
  // Filled in one step, not title by title.
  CBSites->setCurrentIndex(-1);
  static_cast<QStringListModel*>(CBSites->model())->setStringList(titles);
  if (!before) return;
  // If the site is not found again, the first one is chosen; an empty list leaves nothing chosen.
  const int again = FindSite(sites_, *before);
  CBSites->setCurrentIndex(again >= 0 ? again : (CBSites->count() > 0 ? 0 : -1));
  // The editor is refilled, since the chosen site's record may have changed.
  CBSitesChange();
}

void TFormSetting::SaveSiteList() { SaveSiteListFile(SiteListPath(), Sites()); }

// Returns false after reporting the error.
bool TFormSetting::TrySaveSiteList() {
  try {
    SaveSiteList();
    return true;
  } catch (const LocalFileError& error) {
    if (services_.boxes) services_.boxes->ShowError(error.Message());
    return false;
  }
}

std::shared_ptr<TRSSItemData> TFormSetting::SiteRecord(int index) const {
  // Out-of-range indexes, -1 included, give null.
  return index >= 0 && index < int(sites_.size()) ? sites_[index].data : nullptr;
}

// Writes every stored option, not just the one changed. Nothing is written while the host is
// starting, so values set during start-up are not stored back.
void TFormSetting::CBTimeOutChange() {
  if (!Form1 || Form1->Starting()) return;
  RuvTextResIni1.ActionText = atWrite;
  RuvTextResIni1.Execute();
}

void TFormSetting::RuvTextResIni1UseReadVal(PersistComponent*, const QString&, const QVariant& Value, bool& UseVal) {
  // An empty stored value keeps the control as it is, so a missing key never clears a choice.
  UseVal = !Value.toString().isEmpty();
}

namespace {
const QString kWatchSection = QStringLiteral("Watch");
const QString kWatchKey = QStringLiteral("AllSites");
const QString kOnlyNewKey = QStringLiteral("OnlyNew");
}  // namespace

QString TFormSetting::WatchOptionPath() const { return DataPath(services_.programFolder, kWatchOptionFile); }

void TFormSetting::ReadWatchOption() {
  try {
    const IniFile file(WatchOptionPath());
    // Blocking keeps the toggled signals from reaching the host mid-read; FormCreate tells it once
    // at the end.
    const QSignalBlocker quiet(ChBWatchAll);
    const QSignalBlocker quietToo(ChBOnlyNew);
    // Only "1" counts as on; any other value reads as off.
    ChBWatchAll->setChecked(file.ReadString(kWatchSection, kWatchKey) == QStringLiteral("1"));
    ChBOnlyNew->setChecked(file.ReadString(kWatchSection, kOnlyNewKey) == QStringLiteral("1"));
  } catch (const LocalFileError& error) {
    if (services_.boxes) services_.boxes->ShowError(error.Message());
  }
}

void TFormSetting::ChBWatchAllClick() { WriteWatchOption(kWatchKey, ChBWatchAll->isChecked()); }

void TFormSetting::ChBOnlyNewClick() { WriteWatchOption(kOnlyNewKey, ChBOnlyNew->isChecked()); }

// Writes "1" or "0" and saves at once, but nothing while the host is starting. Failures are
// reported, not thrown.
void TFormSetting::WriteWatchOption(const QString& key, bool on) {
  if (!Form1 || Form1->Starting()) return;
  try {
    IniFile file(WatchOptionPath());
    file.WriteString(kWatchSection, key, on ? QStringLiteral("1") : QStringLiteral("0"));
    file.Save();
  } catch (const LocalFileError& error) {
    if (services_.boxes) services_.boxes->ShowError(error.Message());
  }
}

Options TFormSetting::CurrentOptions() const {
  Options options;
  options.timeOut = CBTimeOut->currentText();
  options.stayOnTop = ChBStayOnTop->isChecked();
  options.storeItemPos = ChBStoreXMLItemPos->isChecked();
  // Index 1 is "ИЛИ"; any other index, none included, joins all words.
  options.filterJoin = CBFilterAssociation->currentIndex() == 1 ? FilterJoin::AnyWord : FilterJoin::AllWords;
  // With no transparency chosen, -1 is given.
  options.alphaBlendPercent = CBAlphaBlend->currentIndex() >= 0 ? CBAlphaBlend->currentText().toInt() : -1;
  options.balloonsOff = ChBBallonsOff->isChecked();
  options.soundsOff = ChBSoundsUse->isChecked();
  options.watchAll = ChBWatchAll->isChecked();
  options.onlyNew = ChBOnlyNew->isChecked();
  return options;
}

void TFormSetting::RuvTextResIni1AfterExecute(TRuvTextResIni*, bool) {
  // Skipped while the host is closing. The read's result is not looked at.
  if (!Form1 || Form1->Closing()) return;
  Form1->ApplyOptions(CurrentOptions());
}

void TFormSetting::SetTabs() {
  if (!Form1) return;
  // With no site chosen, index 0 is sent.
  Form1->ShowSites(Sites(), std::max(CBSites->currentIndex(), 0));
}

// ---- the site editor ----

std::vector<TRSSItem*> TFormSetting::Rows() {
  // Pending rows are built first, so callers always see the chosen site's rows.
  BuildPendingRows();
  std::vector<TRSSItem*> rows;
  // The layout's stretch is not a child object, so only the rows are collected, in creation order.
  for (QObject* child : rowsHost_->children())
    if (auto* row = dynamic_cast<TRSSItem*>(child)) rows.push_back(row);
  return rows;
}

// The tag is the row's place in the stored record, or -1 for a row with nothing stored behind it.
// RSSDelClick relies on it.
TRSSItem* TFormSetting::AddRow(const QString& name, const QString& url, int tag) {
  auto* row = new TRSSItem(rowsHost_);
  row->RSSName()->setText(name);
  row->RSSURL()->setText(url);
  row->SetTag(tag);
  row->SetButton(Button2);
  connect(row->RSSDel(), &QToolButton::clicked, this, [this, row] { RSSDelClick(row); });
  auto* layout = static_cast<QVBoxLayout*>(rowsHost_->layout());
  layout->insertWidget(layout->count() - 1, row);  // below the rows before it
  return row;
}

void TFormSetting::FillRSSItems() {
  // The pending mark is cleared first, so BuildPendingRows cannot fill the rows twice.
  rowsPending_ = false;
  const auto record = CBSites->currentIndex() >= 0 ? SiteRecord(CBSites->currentIndex()) : nullptr;
  if (record && record->Count() > 0) {
    for (int k = 0; k < record->Count(); ++k) AddRow(record->Name[k], record->URL[k], k);
  } else {
    // A site with no feeds, or no chosen site, still gets one empty row to type into.
    AddRow(QString(), QString(), -1);  // no stored feed behind it
  }
}

void TFormSetting::ClearRSSItems() {
  // The pending mark is cleared so a later show does not build rows for a site just cleared.
  rowsPending_ = false;
  const QObjectList children = rowsHost_->children();  // each delete shortens the list
  for (QObject* child : children)
    if (auto* row = dynamic_cast<TRSSItem*>(child)) delete row;
}

void TFormSetting::BuildPendingRows() {
  if (!rowsPending_) return;
  FillRSSItems();
  // The archive site, the first, is the program's own: its feed is shown, never edited.
  if (CBSites->currentIndex() == 0)
    for (TRSSItem* row : Rows()) row->SetReadOnly(true);
}

std::shared_ptr<TRSSItemData> TFormSetting::GetRSSItemData() {
  auto record = std::make_shared<TRSSItemData>();
  // Rows keep their on-screen order. A row with both fields empty is dropped, and a row with
  // either one filled is kept.
  for (TRSSItem* row : Rows()) {
    const QString name = row->RSSName()->text();
    const QString url = row->RSSURL()->text();
    if (name.isEmpty() && url.isEmpty()) continue;
    record->Append(StoredName(name), StoredUrl(url));
  }
  return record;
}

void TFormSetting::CBSitesChange() {
  RuvGroupBox1->setEnabled(true);
  LESiteName->setText(CBSites->currentText());
  ClearRSSItems();
  // Rows are built now only when the window is visible; otherwise showEvent builds them.
  rowsPending_ = true;
  if (isVisible()) BuildPendingRows();
  Button2->setEnabled(false);
  Button6->setEnabled(CBSites->currentIndex() >= 0);
  // The archive site, the first, is the program's own: shown, never edited.
  const bool archive = CBSites->currentIndex() == 0;
  SetEditable(LESiteName, !archive);
  for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3), static_cast<QWidget*>(Button4)})
    w->setEnabled(!archive);
  if (archive) {
    Button2->setEnabled(false);
    Button6->setEnabled(false);
  }
}

void TFormSetting::LESiteNameChange() { Button2->setEnabled(true); }

// Index -1 marks a new, unsaved site, which Button2Click appends.
void TFormSetting::Button3Click() {
  CBSites->setCurrentIndex(-1);
  LESiteName->setText(QStringLiteral("Новый"));
  SetEditable(LESiteName, true);
  for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3), static_cast<QWidget*>(Button4),
                     static_cast<QWidget*>(Button2)})
    w->setEnabled(true);
  ClearRSSItems();
  // With no site chosen, this gives one empty row.
  FillRSSItems();
  Button6->setEnabled(false);
}

void TFormSetting::Button4Click() {
  BuildPendingRows();  // the new row goes below the site's own
  TRSSItem* row = AddRow(QString(), QString(), -1);
  row->RSSName()->setFocus();
}

void TFormSetting::Button2Click() {
  Button2->setEnabled(false);
  Button6->setEnabled(false);
  const auto record = GetRSSItemData();
  const QString title = StoredName(LESiteName->text());
  // Example: with site 3 chosen, sites_[3] and its title are replaced. With none chosen, the site
  // goes at the end and becomes the chosen one.
  if (CBSites->currentIndex() < 0) {
    sites_.push_back({title, record});
    CBSites->addItem(title);
    CBSites->setCurrentIndex(CBSites->count() - 1);
  } else {
    const int i = CBSites->currentIndex();
    sites_[i] = {title, record};
    CBSites->setItemText(i, title);
    CBSites->setCurrentIndex(i);
  }
  // If saving fails, it stops here, leaving the edit in memory with Save disabled.
  if (!TrySaveSiteList()) return;
  // The rows are rebuilt from the saved record, so their tags match the stored feeds again.
  CBSitesChange();
  SetTabs();
  TrySaveSiteList();
}

void TFormSetting::Button6Click() {
  Button2->setEnabled(false);
  Button6->setEnabled(false);
  const int i = CBSites->currentIndex();
  // The archive is never deleted, whatever the buttons say.
  if (i <= 0) return;
  sites_.erase(sites_.begin() + i);
  CBSites->removeItem(i);
  TrySaveSiteList();
  // Example: deleting site 4 of 6 chooses the site that moved into place 4; deleting the last site
  // chooses the one before it.
  if (CBSites->count() > 0)
    CBSites->setCurrentIndex(i < CBSites->count() ? i : (i - 1 >= 0 ? i - 1 : 0));
  else
    CBSites->setCurrentIndex(-1);
  CBSitesChange();
  SetTabs();
}

void TFormSetting::RSSDelClick(TRSSItem* row) {
  const int k = row->Tag();
  const int site = CBSites->currentIndex();
  // The tag counts against the chosen site's stored record.
  const auto record = site >= 0 ? SiteRecord(site) : nullptr;
  // A row with no stored feed behind it has nothing to delete.
  if (!record || k < 0 || k >= record->Count()) return;
  // Deletes only after the user confirms; with no message boxes, nothing is deleted.
  if (!services_.boxes ||
      !services_.boxes->Ask(QStringLiteral("Удаление RSS ленты"),
                            record->URL[k] + QStringLiteral("\r\nУдалить RSS ленту?")))
    return;
  // The record in sites_ is changed in place but not written to disk. The rows are rebuilt so
  // their tags count afresh, and Save is enabled so the change can be stored.
  DeleteRSSItemData(*record, k);
  ClearRSSItems();
  FillRSSItems();
  Button2->setEnabled(true);
}
