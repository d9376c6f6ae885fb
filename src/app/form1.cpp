#include "app/form1.h"

#include "app/opml_commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFileDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "controls/panels/ruv_groupbox.h"
#include "controls/menus/popup_menu.h"
#include "controls/tabs/tab_set.h"
#include "controls/buttons/xp_speed_button.h"
#include "archive/archive_templates.h"
#include "controls/close_up_combo.h"
#include "controls/number_list_model.h"
#include "feeds/downloader.h"
#include "platform/app_timer.h"
#include "platform/local_files.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/widget_hooks.h"
#include "reading/rss_view_item.h"
#include "reading/url_label.h"
#include "settings/about.h"
#include "settings/form_setting.h"

#ifndef QUORVANE_HOME_PAGE
#define QUORVANE_HOME_PAGE "https://quorvane.org/"
#endif

namespace {

constexpr int kFormWidth = 510;
constexpr int kFormHeight = 300;
constexpr int kWidthWithSidePanel = 670;
constexpr int kLeastTabsWidth = 480;

QLabel* HiddenLabel(QWidget* parent, const char* name, const char* caption) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QLatin1String(name));
  label->hide();
  return label;
}

// A panel parted from its neighbour by one line in the palette's mid colour along its top
// or bottom edge; the line's row is not the children's. Painted here rather than through a
// style sheet, which would restyle every child of the panel as well.
class EdgeLinePanel : public QFrame {
 public:
  EdgeLinePanel(QWidget* parent, Qt::Edge edge) : QFrame(parent), edge_(edge) {
    setContentsMargins(0, edge == Qt::TopEdge ? 1 : 0, 0, edge == Qt::BottomEdge ? 1 : 0);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(0, edge_ == Qt::TopEdge ? 0 : height() - 1, width(), 1, palette().color(QPalette::Mid));
  }

 private:
  Qt::Edge edge_;
};

QFrame* MakePanel(QWidget* parent, const char* name, Qt::Edge lineEdge) {
  auto* panel = new EdgeLinePanel(parent, lineEdge);
  panel->setObjectName(QLatin1String(name));
  return panel;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int width) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setFixedSize(width, 25);
  button->setEnabled(false);
  return button;
}

}  // namespace

TForm1::TForm1(const Services& services)
    : TrayIcon1(services.tray), services_(services), downloader_(std::make_unique<FeedDownloader>()),
      newsDownloader_(std::make_unique<FeedDownloader>()) {
  // The news page is small: a page past a megabyte or a stall of 20 seconds falls back.
  newsDownloader_->limits.maxBytes = 1024 * 1024;
  newsDownloader_->limits.stallTimeoutMs = 20000;
  newsDownloader_->limits.deadlineMs = 60000;
  setObjectName(QStringLiteral("Form1"));
  BuildControls();
  BuildMenus();
  FormCreate();
}

TForm1::~TForm1() {
  destroying_ = true;
  startupHold_.reset();
  if (services_.tray) {
    // The tray outlives the window; it must not call back into it.
    services_.tray->OnClick = nullptr;
    services_.tray->OnDblClick = nullptr;
    services_.tray->OnContextMenu = nullptr;
  }
  // Taking the controls down (hiding the jump list, stopping timers) must not call into a
  // window that is half gone: every way back into it is cut while it is still whole.
  static_cast<CloseUpComboBox*>(CBFastTransition)->OnCloseUp = nullptr;
  for (TURLLabel* link : {ChannelTitleLabel, ItemView ? ItemView->ViRSSTitle() : nullptr,
                          ItemView ? ItemView->ViRSSComments() : nullptr})
    if (link) link->OnRefused = nullptr;
  RuvTabSet1->OnChanged = nullptr;
  RuvTabSet1->OnCanResize = nullptr;
  RuvTabSet1->OnDrawTitle = nullptr;
  for (AppTimer* timer : {Timer1, Timer2, TimerAdvertisingShow, TimerHideBallon}) {
    timer->SetEnabled(false);
    timer->OnTimer = nullptr;
  }
  for (QObject* child : findChildren<QObject*>()) {
    QObject::disconnect(child, nullptr, this, nullptr);
    child->removeEventFilter(this);
    if (auto* hook = dynamic_cast<ResizeHook*>(child)) hook->handler = nullptr;
  }
  hide();
}

void TForm1::BuildControls() {
  // A tool window has no task-bar button; without a tray the task bar is the only
  // way back to a minimized window, so it stays a normal window there.
  if (TrayIcon1.HasTray()) setWindowFlag(Qt::Tool, true);
  setMinimumSize(kFormWidth, kFormHeight);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  setWindowIcon(QApplication::windowIcon());

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(true);
  setStatusBar(StatusBar1);

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  setCentralWidget(central);

  // Site tabs with the feed view.
  RuvTabSet1 = new TRuvTabSet(central);
  RuvTabSet1->setObjectName(QStringLiteral("RuvTabSet1"));
  RuvTabSet1->TabsList().Add(QStringLiteral("Архив"));
  RuvTabSet1->SetTabIndex(0);
  RuvTabSet1->SetHotTrack(true);
  RuvTabSet1->SetTabsBorderWidth(0);  // the feed view reaches the frame
  RuvTabSet1->OnChanged = [this](TRuvCustomTabSet* sender, int index) { RuvTabSet1Changed(sender, index); };
  RuvTabSet1->OnCanResize = [this](TRuvCustomTabSet*, int& w, int& h, bool& r) { RuvTabSet1CanResize(w, h, r); };
  RuvTabSet1->OnDrawTitle = [this](TRuvCustomTabSet*, QRect& rect, bool focused, bool selected, TabTitleFont& font,
                                   QString& text, int flags, bool canDraw) {
    RuvTabSet1DrawTitle(rect, focused, selected, font, text, flags, canDraw);
  };
  row->addWidget(RuvTabSet1, 1);

  lft = HiddenLabel(RuvTabSet1, "lft", "0");
  lfl = HiddenLabel(RuvTabSet1, "lfl", "0");
  lfw = HiddenLabel(RuvTabSet1, "lfw", "670");
  lfh = HiddenLabel(RuvTabSet1, "lfh", "300");
  lti = HiddenLabel(RuvTabSet1, "lti", "0");
  lwqvv = HiddenLabel(RuvTabSet1, "lwqvv", "-1");

  ScrollBox1 = new QScrollArea(RuvTabSet1->PageArea());
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setWidgetResizable(true);
  auto* pageLayout = new QVBoxLayout(RuvTabSet1->PageArea());
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(ScrollBox1);

  auto* view = new QWidget;
  auto* viewLayout = new QVBoxLayout(view);
  viewLayout->setContentsMargins(0, 0, 0, 0);
  viewLayout->setSpacing(0);
  ScrollBox1->setWidget(view);

  // Channel header.
  Panel2 = MakePanel(view, "Panel2", Qt::BottomEdge);
  Panel2->setMinimumHeight(21);
  Panel2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* header = new QVBoxLayout(Panel2);
  header->setContentsMargins(8, 4, 4, 2);
  header->setSpacing(1);
  viewLayout->addWidget(Panel2);

  // The item, between the header and the item bar.
  ScrollBox2 = new QScrollArea(view);
  ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
  ScrollBox2->setFrameShape(QFrame::NoFrame);
  ScrollBox2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox2->setWidgetResizable(true);
  ScrollBox2->setBackgroundRole(QPalette::Base);
  auto* itemArea = new QWidget;
  itemArea->setBackgroundRole(QPalette::Base);
  auto* itemLayout = new QVBoxLayout(itemArea);
  itemLayout->setContentsMargins(6, 2, 6, 2);
  ScrollBox2->setWidget(itemArea);
  viewLayout->addWidget(ScrollBox2, 1);

  // Item bar.
  Panel3 = MakePanel(view, "Panel3", Qt::TopEdge);
  Panel3->setFixedHeight(35);
  EditFilter = new QLineEdit(Panel3);
  EditFilter->setObjectName(QStringLiteral("EditFilter"));
  EditFilter->setFixedSize(88, 21);
  SetHint(EditFilter, QStringLiteral("Введите ключевые слова через пробел"));
  ChBFiltered = new QCheckBox(QStringLiteral("Фильтр"), Panel3);
  ChBFiltered->setObjectName(QStringLiteral("ChBFiltered"));
  ChBFiltered->setFixedWidth(76);
  ChBFiltered->setEnabled(false);
  connect(ChBFiltered, &QCheckBox::clicked, this, [this] { ChBFilteredClick(); });
  EditFilter->installEventFilter(this);
  ChBFiltered->installEventFilter(this);
  // The filter's state lives in the reading core; the item bar only edits it.
  connect(EditFilter, &QLineEdit::textChanged, this, [this](const QString& text) { Session.filter.words = text; });
  connect(ChBFiltered, &QCheckBox::toggled, this, [this](bool on) { Session.filter.checked = on; });
  Button3 = MakeButton(Panel3, "Button3", QStringLiteral("Удалить"), 62);
  Button2 = MakeButton(Panel3, "Button2", QStringLiteral("<Назад"), 56);
  auto* jumpList = new CloseUpComboBox(Panel3);
  jumpList->OnCloseUp = [this] { CBFastTransitionCloseUp(); };
  CBFastTransition = jumpList;
  jumpNumbers_ = new NumberListModel(jumpList);
  jumpList->setModel(jumpNumbers_);
  CBFastTransition->setObjectName(QStringLiteral("CBFastTransition"));
  CBFastTransition->setFixedWidth(40);
  SetHint(CBFastTransition, QStringLiteral("Быстрый переход"));
  Button1 = MakeButton(Panel3, "Button1", QStringLiteral("Далее>"), 56);
  // The filter at the left, the buttons anchored to the right edge so they stay in reach.
  FitItemBar();
  OnResize(Panel3, [this] {
    int right = Panel3->width() - 8;
    const std::pair<QWidget*, int> anchored[] = {{Button1, 6}, {CBFastTransition, 6}, {Button2, 14}, {Button3, 0}};
    for (const auto& [widget, gap] : anchored) {
      right -= widget->width();
      widget->move(right, (Panel3->height() - widget->height()) / 2);
      right -= gap;
    }
  });
  viewLayout->addWidget(Panel3);

  // Side-panel column: the switch strip and the news panel.
  NewsPanelServices newsServices;
  newsServices.programFolder = ProgramFolder();
  newsServices.resourceFolder = services_.resourceFolder;
  newsServices.newsUrl = NewsPageUrl(QStringLiteral(QUORVANE_HOME_PAGE));
  newsServices.fetch = [this](const QUrl& url, const QString& file) { return FetchNewsPage(url, file); };
  newsServices.playShowSound = [this] { SoundFilePlay(stWQVShow); };
  newsServices.windowShown = [this] { return IsShown(); };
  newsServices.columnChanged = [this] { UpdateWidthLimit(); };
  newsServices.saveWindowState = [this] { SaveWindowState(); };
  newsServices.urls = services_.urls;
  News = new NewsPanel(central, newsServices);
  row->addWidget(News->Panel1);
  Panel1 = News->Panel1;
  Panel4 = News->Panel4;
  RuvXPSpeedButton1 = News->RuvXPSpeedButton1;
  RGBScrollBoxAdvertising = News->RGBScrollBoxAdvertising;
  ImageLoader = News->ImageLoader;
  ScrollBoxAdvertising = News->ScrollBoxAdvertising;
  TimerAdvertisingShow = News->TimerAdvertisingShow;
  SetHint(RuvXPSpeedButton1, QStringLiteral("Отключить \"Тарвел\""));

  Timer1 = new AppTimer(this);
  Timer1->OnTimer = [this](AppTimer* t) { Timer1Timer(t); };
  Timer2 = new AppTimer(this, 500);
  Timer2->OnTimer = [this](AppTimer* t) { Timer2Timer(t); };
  TimerHideBallon = new AppTimer(this);
  TimerHideBallon->OnTimer = [this](AppTimer* t) { TimerHideBallonTimer(t); };

  UpdateWidthLimit();

  RegisterComponents();

  // A user's move or resize is saved once the window has been still for a moment;
  // the desktop tells us of no "move ended" here.
  startupWait_ = new QTimer(this);
  startupWait_->setInterval(10);
  connect(startupWait_, &QTimer::timeout, this, [this] { ReleaseStartupLoads(); });

  windowStill_ = new QTimer(this);
  windowStill_->setSingleShot(true);
  windowStill_->setInterval(500);
  connect(windowStill_, &QTimer::timeout, this, [this] {
    if (!destroying_ && !AppStart) SaveWindowState();
  });
}

void TForm1::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  auto named = [](QAction* action, const char* name) {
    action->setObjectName(QLatin1String(name));
    return action;
  };
  auto namedMenu = [](QMenu* menu, const char* name) {
    menu->setObjectName(QLatin1String(name));
    return menu;
  };

  N1 = namedMenu(bar->addMenu(QStringLiteral("Файл")), "N1");
  N13 = named(N1->addAction(QStringLiteral("Скрыть")), "N13");
  named(N1->addSeparator(), "N14");
  NImportOpml = named(N1->addAction(QStringLiteral("Импорт OPML…")), "NImportOpml");
  NExportOpml = named(N1->addAction(QStringLiteral("Экспорт OPML…")), "NExportOpml");
  named(N1->addSeparator(), "NOpmlSeparator");
  N4 = named(N1->addAction(QStringLiteral("Выход")), "N4");
  N17 = namedMenu(bar->addMenu(QStringLiteral("Источник")), "N17");
  N3 = namedMenu(bar->addMenu(QStringLiteral("Категория")), "N3");
  N17->menuAction()->setEnabled(false);
  N3->menuAction()->setEnabled(false);
  N2 = named(bar->addAction(QStringLiteral("Настройки")), "N2");
  N15 = namedMenu(bar->addMenu(QStringLiteral("Справка")), "N15");
  N16 = named(N15->addAction(QStringLiteral("Сайт программы")), "N16");
  named(N15->addSeparator(), "N18");
  N19 = named(N15->addAction(QStringLiteral("О программе")), "N19");

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(CBFastTransition, &QComboBox::activated, this, [this] { CBFastTransitionClick(); });
  connect(N13, &QAction::triggered, this, [this] { N9Click(N13); });
  connect(N4, &QAction::triggered, this, [this] { N4Click(); });
  connect(N2, &QAction::triggered, this, [this] { N2Click(); });
  connect(N16, &QAction::triggered, this, [this] { N16Click(); });
  connect(N19, &QAction::triggered, this, [this] { N19Click(); });

  RuvPopupMenu1 = new TRuvPopupMenu(this);
  RuvPopupMenu1->setObjectName(QStringLiteral("RuvPopupMenu1"));
  // The silver set, no title bar.
  RuvPopupMenu1->SetReadySetsOptionsMenu(roSilver);
  RuvPopupMenu1->MenuTitle().TitleBarWidth = 0;
  RuvPopupMenu1->MenuTitle().BitmapOffsetY = -4;
  RuvPopupMenu1->MenuTitle().TitleGradient.SetColorStart(12615680);
  RuvPopupMenu1->MenuTitle().TitleGradient.SetColorEnd(clNavy);
  N9 = named(RuvPopupMenu1->addAction(QStringLiteral("Показать")), "N9");
  RuvPopupMenu1->setDefaultAction(N9);
  named(RuvPopupMenu1->addSeparator(), "N10");
  N7 = named(RuvPopupMenu1->addAction(QStringLiteral("Настройки")), "N7");
  named(RuvPopupMenu1->addSeparator(), "N11");
  N6 = namedMenu(RuvPopupMenu1->addMenu(QStringLiteral("Сайт")), "N6");
  N5 = namedMenu(RuvPopupMenu1->addMenu(QStringLiteral("Категория")), "N5");
  named(RuvPopupMenu1->addSeparator(), "N12");
  N8 = named(RuvPopupMenu1->addAction(QStringLiteral("Выход")), "N8");

  connect(RuvPopupMenu1, &QMenu::aboutToShow, this, [this] { RuvPopupMenu1Popup(); });
  connect(N9, &QAction::triggered, this, [this] { N9Click(N9); });
  connect(NImportOpml, &QAction::triggered, this, [this] { ImportOpmlClick(); });
  connect(NExportOpml, &QAction::triggered, this, [this] { ExportOpmlClick(); });
  connect(N7, &QAction::triggered, this, [this] { N2Click(); });
  connect(N8, &QAction::triggered, this, [this] { N4Click(); });

  if (services_.tray) {
    services_.tray->OnClick = [this] { TrayIcon1Click(); };
    services_.tray->OnDblClick = [this] { TrayIcon1DblClick(); };
    services_.tray->OnContextMenu = [this] {
      if (!destroying_) RuvPopupMenu1->popup(QCursor::pos());
    };
  }
}

void TForm1::FormCreate() {
  setWindowTitle(QStringLiteral("  ") + QCoreApplication::applicationName());

  // The data folders come into being with their placeholder files.
  for (const char* placeholder : {"xml/null.txt", "xslt/null.txt", "html/null.txt"}) {
    const QString path = DataPath(ProgramFolder(), QLatin1String(placeholder));
    // One already in place costs no write at every start.
    const QFileInfo present(path);
    if (present.isFile() && present.size() == 0) continue;
    try {
      SaveLocalFile(path, QString());
    } catch (const LocalFileError& error) {
      ShowGeneralError(error.Message());
    }
  }

  ArchiveChannelTemplate =
      MakeArchiveChannelTemplate(QCoreApplication::applicationName(), QStringLiteral(QUORVANE_HOME_PAGE));
  ArchiveItemTemplate = MakeArchiveItemTemplate();

  AppStart = true;
  RuvTabSet1Updating = false;

  // Near the bottom-right corner of the screen; the stored state may move it later.
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
  resize(kFormWidth, kFormHeight);  // as wide as the width limit allows
  move(screen.x() + screen.width() - width() - 50, screen.y() + screen.height() - height() - 100);

  EditFilter->clear();
  CBFastTransition->clear();
  RuvTextResIni1.FileName = DataPath(ProgramFolder(), QStringLiteral("qv.ini"));
  RuvTextResIni1.FormControl = components_.get();
  RuvTextResIni1.ListPropertyControl = {"Caption", "Text", "Checked"};
  RuvTextResIni1.ListIncludeName = {"lft", "lfl", "lfw", "lfh", "lti", "lwqvv", "EditFilter", "ChBFiltered"};
  RuvTextResIni1.Boxes = services_.boxes;
  RuvTextResIni1.OnAfterExecute = [this](TRuvTextResIni* sender, bool result) {
    RuvTextResIni1AfterExecute(sender, result);
  };
  RuvTextResIni1.OnUseReadVal = [this](PersistComponent* instance, const QString& prop, const QVariant& value,
                                       bool& use) { RuvTextResIni1UseReadVal(instance, prop, value, use); };
  CBFastTransition->setEnabled(false);

  const int headerPoints = Panel2->font().pointSize();
  ChannelTitleLabel = new TURLLabel(services_.urls, Panel2);
  ChannelTitleLabel->setObjectName(QStringLiteral("ChannelTitleLabel"));
  ChannelTitleLabel->setWordWrap(false);
  QFont titleFont = Panel2->font();
  titleFont.setPointSize(RoundHalfEven(headerPoints * 1.4));
  ChannelTitleLabel->setFont(titleFont);
  Panel2->layout()->addWidget(ChannelTitleLabel);

  ChannelDateLabel = new CaptionLabel(Panel2);
  ChannelDateLabel->setObjectName(QStringLiteral("ChannelDateLabel"));
  ChannelDateLabel->setWordWrap(false);
  QFont dateFont = Panel2->font();
  dateFont.setPointSize(RoundHalfEven(headerPoints * 0.9));
  ChannelDateLabel->setFont(dateFont);
  QPalette grey = ChannelDateLabel->palette();
  grey.setColor(QPalette::WindowText, QColor(0x6A, 0x6A, 0x6A));
  ChannelDateLabel->setPalette(grey);
  Panel2->layout()->addWidget(ChannelDateLabel);

  QWidget* itemArea = ScrollBox2->widget();
  ItemView = new TRSSViewItem(services_.urls, itemArea);
  QFont itemTitle = ItemView->ViRSSTitle()->font();
  itemTitle.setPointSize(RoundHalfEven(ScrollBox2->font().pointSize() * 1.2));
  ItemView->ViRSSTitle()->setFont(itemTitle);
  itemArea->layout()->addWidget(ItemView);
  for (TURLLabel* link : {ChannelTitleLabel, ItemView->ViRSSTitle(), ItemView->ViRSSComments()})
    link->OnRefused = [this](const QString& why) { Report(ReportLevel::StatusOnly, QStringLiteral("Документ"), why, std::nullopt); };

  TrayIcon1.SetVisible(true);

  Panel4->setAutoFillBackground(true);
}

bool TForm1::IsShown() const {
  if (!isVisible()) return false;
  return TrayIcon1.HasTray() || !isMinimized();
}

bool TForm1::StayOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FormShow();
}

void TForm1::FormShow() {
  if (destroying_ || !AppStart) return;
  AppStart = false;
  // The window is on screen before the first feed is fetched, so a slow server cannot keep
  // it from appearing: the loads asked for from here wait until it has been painted.
  startupHold_.emplace(*this);
  if (QFileInfo(RuvTextResIni1.FileName).isFile()) {
    RuvTextResIni1.ActionText = atRead;
    RuvTextResIni1.Execute();
    if (destroying_) return;
  }
  // Tab 0 was current all along, so no tab change loads the archive by itself.
  if (RuvTabSet1->TabIndex() == 0) RuvTabSet1Changed(RuvTabSet1, 0);
  UpdateAdvertisingTimer();
  startupWait_->start();
}

void TForm1::ReleaseStartupLoads() {
  if (!startupHold_) return;
  // Painted once it is exposed; a desktop that never says so gets the loads after a while.
  const bool exposed = windowHandle() && windowHandle()->isExposed();
  if (!destroying_ && !exposed && ++startupWaits_ < 100) return;
  startupWait_->stop();
  if (!destroying_ && exposed) repaint();
  startupHold_.reset();
}

void TForm1::UpdateAdvertisingTimer() { News->UpdateTimer(); }

void TForm1::N9Click(QObject*) {
  if (destroying_) return;
  if (IsShown()) {
    if (TrayIcon1.HasTray())
      hide();
    else
      showMinimized();
  } else {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    QCoreApplication::processEvents();
    if (destroying_) return;
    ReshowBallon();
  }
  UpdateAdvertisingTimer();
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::FontChange && Panel3 && !destroying_) FitItemBar();
  if (event->type() != QEvent::WindowStateChange || destroying_) return;
  if (isMinimized() && TrayIcon1.HasTray()) {
    // Minimizing sends the window to the tray, once the minimize itself is done.
    QMetaObject::invokeMethod(this, [this] {
      if (!destroying_ && isVisible() && isMinimized()) N9Click(this);
    }, Qt::QueuedConnection);
  } else {
    UpdateAdvertisingTimer();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
  if (OnClosed) OnClosed();
}

void TForm1::FormCloseQuery(bool& CanClose) {
  // A move or resize that had not come to rest yet is the window's last place.
  if (windowStill_->isActive()) {
    windowStill_->stop();
    RefreshStateLabels();
  }
  AppStart = true;
  RuvTextResIni1.ActionText = atWrite;
  RuvTextResIni1.Execute();
  CanClose = true;
}

void TForm1::FormClose() {
  downloader_->Cancel();
  newsDownloader_->Cancel();
  ClearData();
  ClearMenus();
  delete ChannelTitleLabel;
  ChannelTitleLabel = nullptr;
  delete ChannelDateLabel;
  ChannelDateLabel = nullptr;
  delete ItemView;
  ItemView = nullptr;
  TrayIcon1.SetVisible(false);
  // Nothing runs on a closed window: timers and late callbacks find it gone.
  destroying_ = true;
  for (AppTimer* timer : {Timer1, Timer2, TimerAdvertisingShow, TimerHideBallon}) timer->SetEnabled(false);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EditFilter) {
    if (event->type() == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      EditFilterKeyUp(key->key(), key->modifiers());
    } else if (event->type() == QEvent::FocusOut) {
      EditFilterExit();
    }
  } else if (watched == ChBFiltered && event->type() == QEvent::Enter) {
    ChBFilteredMouseEnter();
  } else if (watched == ChBFiltered && event->type() == QEvent::EnabledChange) {
    Session.filter.enabled = ChBFiltered->isEnabled();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::N4Click() { close(); }

void TForm1::N2Click() {
  if (destroying_ || !FormSetting) return;
  if (!FormSetting->isVisible()) FormSetting->show();
  FormSetting->raise();
  FormSetting->activateWindow();
}

void TForm1::N16Click() {
  // An address the desktop cannot open is ignored.
  if (services_.urls) services_.urls->Open(QStringLiteral(QUORVANE_HOME_PAGE));
}

void TForm1::N19Click() {
  if (destroying_) return;
  // The window frees itself when closed.
  auto* about = new TFormAbout(this);
  about->exec();
}

void TForm1::TrayIcon1Click() {
  if (destroying_) return;
  if (IsShown()) {
    raise();
    activateWindow();
  }
}

void TForm1::TrayIcon1DblClick() { N9Click(N9); }

void TForm1::AppOnHint(const QString& hint) {
  if (destroying_) return;
  StatusBar1->showMessage(QStringLiteral(" ") + hint);
}

bool TForm1::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::StatusTip:
      // Hints go to the status line in the program's own form, never as a passing message.
      AppOnHint(static_cast<QStatusTipEvent*>(event)->tip());
      return true;
    case QEvent::NonClientAreaMouseButtonPress:
      ReshowBallon();
      break;
    default:
      break;
  }
  return QMainWindow::event(event);
}

void TForm1::FitItemBar() {
  // Each control as wide as its design or as its text needs in the font on screen, the
  // widest of the two; the bar is never narrower than its controls side by side.
  const QFontMetrics metrics(Panel3->font());
  for (const auto& [button, design] : {std::pair{Button3, 62}, {Button2, 56}, {Button1, 56}}) {
    const int needed = std::max(metrics.horizontalAdvance(button->text()), metrics.horizontalAdvance(QStringLiteral("В архив"))) + 14;
    button->setFixedWidth(std::max(design, button == Button3 ? needed : metrics.horizontalAdvance(button->text()) + 14));
  }
  ChBFiltered->setFixedWidth(std::max(76, ChBFiltered->sizeHint().width()));
  EditFilter->move(6, 7);
  ChBFiltered->move(EditFilter->x() + EditFilter->width() + 7, 7);
  const int left = ChBFiltered->x() + ChBFiltered->width();
  const int right = 8 + Button1->width() + 6 + CBFastTransition->width() + 6 + Button2->width() + 14 + Button3->width();
  Panel3->setMinimumWidth(left + 8 + right);
  UpdateWidthLimit();
}

int TForm1::LeastWidth() const {
  // The site tabs keep their least width beside the side-panel column, and the item bar
  // fits whole.
  const bool panel = !RGBScrollBoxAdvertising->isHidden();
  const int column = panel ? NewsPanel::kColumnWidth : NewsPanel::kSwitchStripWidth;
  const int tabs = std::max(kLeastTabsWidth, Panel3->minimumWidth());
  return std::max(panel ? kWidthWithSidePanel : kFormWidth, tabs + column);
}

void TForm1::UpdateWidthLimit() {
  if (!RGBScrollBoxAdvertising) return;
  setMinimumWidth(LeastWidth());
}

void TForm1::FormCanResize(int& NewWidth, int&, bool& Resize) {
  const int least = LeastWidth();
  if (NewWidth < least) NewWidth = least;
  Resize = true;
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (destroying_ || !event->spontaneous()) return;
  // Only the user's own resizing is held to the least width; the program sets sizes itself.
  int w = width(), h = height();
  bool resize = true;
  FormCanResize(w, h, resize);
  if (resize && w != width()) this->resize(w, h);
  WindowMovedByUser();
}

void TForm1::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (event->spontaneous()) WindowMovedByUser();
}

void TForm1::WindowMovedByUser() {
  if (!destroying_ && !AppStart && isVisible()) windowStill_->start();
}

void TForm1::Panel1Resize() { News->LayOut(); }

void TForm1::Panel4Resize() {
  if (!destroying_) News->LayOut();
}

void TForm1::ImportOpmlClick() {
  if (destroying_) return;
  const QString file = ChooseFile ? ChooseFile(false) : QFileDialog::getOpenFileName(
                                                            this, QStringLiteral("Импорт OPML"), QString(),
                                                            QStringLiteral("OPML (*.opml *.xml);;Все файлы (*)"));
  if (file.isEmpty()) return;
  QString summary;
  if (const std::optional<QString> problem = ImportOpml(DataPath(ProgramFolder(), kSiteListFile), file, summary)) {
    ShowGeneralError(QStringLiteral("Импорт OPML: ") + *problem);
    return;
  }
  // The new sites become tabs and menu entries at once.
  if (FormSetting) {
    FormSetting->LoadSiteList();
    FormSetting->SetTabs();
  }
  StatusInfo(1, QStringLiteral("OPML"), summary);
}

void TForm1::ExportOpmlClick() {
  if (destroying_) return;
  const QString file = ChooseFile ? ChooseFile(true) : QFileDialog::getSaveFileName(
                                                           this, QStringLiteral("Экспорт OPML"), QStringLiteral("quorvane.opml"),
                                                           QStringLiteral("OPML (*.opml)"));
  if (file.isEmpty()) return;
  QString summary;
  if (const std::optional<QString> problem = ExportOpml(DataPath(ProgramFolder(), kSiteListFile), file, summary)) {
    ShowGeneralError(QStringLiteral("Экспорт OPML: ") + *problem);
    return;
  }
  StatusInfo(1, QStringLiteral("OPML"), summary);
}

bool TForm1::FetchNewsPage(const QUrl& url, const QString& file) {
  if (destroying_) return false;
  // Its own transfer with small limits, so a slow news server never holds up a feed.
  return newsDownloader_->Download(url, file) == DownloadResult::Saved;
}

void TForm1::RefreshStateLabels() {
  lft->setText(QString::number(y()));
  lfl->setText(QString::number(x()));
  lfw->setText(QString::number(width()));
  lfh->setText(QString::number(height()));
  lwqvv->setText(RGBScrollBoxAdvertising->isHidden() ? QStringLiteral("0") : QStringLiteral("-1"));
}

void TForm1::SaveWindowState() {
  RefreshStateLabels();
  RuvTextResIni1.ActionText = atWrite;
  RuvTextResIni1.Execute();
}

void TForm1::TimerRestart(AppTimer* Sender, bool ExecuteBeforeOnTimer) {
  if (destroying_ || !Sender) return;
  ::TimerRestart(*Sender, ExecuteBeforeOnTimer);
}

void TForm1::ShowGeneralError(const QString& text) {
  if (services_.boxes) services_.boxes->ShowError(text);
}
