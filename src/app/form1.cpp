#include "app/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/add_feed_window.h"
#include "app/feed_view.h"
#include "app/opml_commands.h"
#include "feeds/opml.h"
#include "controls/menus/popup_menu.h"
#include "controls/tabs/tab_set.h"
#include "news/news_panel.h"
#include "platform/local_files.h"
#include "platform/paths.h"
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

}  // namespace

TForm1::TForm1(const Services& services) : services_(services) {
  setObjectName(QStringLiteral("Form1"));
  reporter_ = std::make_unique<Reporter>(
      services_.tray, services_.sound,
      services_.resourceFolder.isEmpty() ? services_.programFolder : services_.resourceFolder, this);
  SessionEnvironment environment;
  environment.programFolder = services_.programFolder;
  environment.reporter = reporter_.get();
  environment.clock = services_.clock;
  environment.connection = services_.connection;
  environment.applicationTitle = QCoreApplication::applicationName();
  environment.homePage = QStringLiteral(QUORVANE_HOME_PAGE);
  environment.generalError = [this](const QString& text) { ShowGeneralError(text); };
  session_ = std::make_unique<FeedSession>(environment);
  BuildControls();
  BuildMenus();
  ConnectSession();
  FormCreate();
}

TForm1::~TForm1() {
  destroying_ = true;
  session_->Close();
  SetBusyPointer(false);
  reporter_->Stop();
  if (services_.tray) {
    // The tray outlives the window; it must not call back into it.
    services_.tray->OnClick = nullptr;
    services_.tray->OnDblClick = nullptr;
    services_.tray->OnContextMenu = nullptr;
    services_.tray->OnBalloonClicked = nullptr;
  }
  // Taking the controls down must not call into a window that is half gone.
  RuvTabSet1_->OnChanged = nullptr;
  RuvTabSet1_->OnCanResize = nullptr;
  RuvTabSet1_->OnDrawTitle = nullptr;
  session_->OnViewChanged = nullptr;
  session_->OnCategoriesChanged = nullptr;
  session_->OnGoToFeed = nullptr;
  session_->OnCountsChanged = nullptr;
  session_->OnSiteCountsChanged = nullptr;
  session_->OnLoading = nullptr;
  for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
  hide();
}

void TForm1::BuildControls() {
  setMinimumSize(kFormWidth, kFormHeight);
  setFont(QFont(QStringLiteral("Tahoma"), 8));

  StatusBar1_ = new QStatusBar(this);
  StatusBar1_->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1_->setSizeGripEnabled(true);
  setStatusBar(StatusBar1_);

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  setCentralWidget(central);

  // Site tabs with the feed view.
  RuvTabSet1_ = new TRuvTabSet(central);
  RuvTabSet1_->setObjectName(QStringLiteral("RuvTabSet1"));
  RuvTabSet1_->TabsList().Add(QStringLiteral("Архив"));
  RuvTabSet1_->SetTabIndex(0);
  RuvTabSet1_->SetHotTrack(true);
  RuvTabSet1_->SetTabsBorderWidth(0);  // the feed view reaches the frame
  RuvTabSet1_->OnChanged = [this](TRuvCustomTabSet*, int index) { RuvTabSet1Changed(index); };
  RuvTabSet1_->OnCanResize = [this](TRuvCustomTabSet*, int& w, int& h, bool& r) { RuvTabSet1CanResize(w, h, r); };
  RuvTabSet1_->OnDrawTitle = [this](TRuvCustomTabSet*, QRect& rect, bool focused, bool selected, TabTitleFont& font,
                                    QString& text, int flags, bool canDraw) {
    RuvTabSet1DrawTitle(rect, focused, selected, font, text, flags, canDraw);
  };
  row->addWidget(RuvTabSet1_, 1);
  // A site's own commands on its tab.
  RuvTabSet1_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(RuvTabSet1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { SiteTabMenu(at); });

  lft_ = HiddenLabel(RuvTabSet1_, "lft", "0");
  lfl_ = HiddenLabel(RuvTabSet1_, "lfl", "0");
  lfw_ = HiddenLabel(RuvTabSet1_, "lfw", "670");
  lfh_ = HiddenLabel(RuvTabSet1_, "lfh", "300");
  lti_ = HiddenLabel(RuvTabSet1_, "lti", "0");
  lwqvv_ = HiddenLabel(RuvTabSet1_, "lwqvv", "-1");

  ScrollBox1_ = new QScrollArea(RuvTabSet1_->PageArea());
  ScrollBox1_->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1_->setFrameShape(QFrame::NoFrame);
  ScrollBox1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1_->setWidgetResizable(true);
  auto* pageLayout = new QVBoxLayout(RuvTabSet1_->PageArea());
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(ScrollBox1_);
  view_ = new FeedView(services_.urls, ScrollBox1_);  // in the window's font from the start
  ScrollBox1_->setWidget(view_);

  // Side-panel column: the switch strip and the news panel.
  NewsPanelServices newsServices;
  newsServices.programFolder = services_.programFolder;
  newsServices.resourceFolder = services_.resourceFolder;
  newsServices.newsUrl = NewsPageUrl(QStringLiteral(QUORVANE_HOME_PAGE));
  newsServices.playShowSound = [this] { reporter_->SoundFilePlay(stWQVShow); };
  newsServices.windowShown = [this] { return IsShown(); };
  newsServices.columnChanged = [this] { UpdateWidthLimit(); };
  newsServices.saveWindowState = [this] { SaveWindowState(); };
  newsServices.urls = services_.urls;
  news_ = new NewsPanel(central, newsServices);
  row->addWidget(news_->Panel1);

  UpdateWidthLimit();
  RegisterComponents();

  // A user's move or resize is saved once the window has been still for a moment;
  // the desktop tells us of no "move ended" here.
  windowStill_ = new QTimer(this);
  windowStill_->setSingleShot(true);
  windowStill_->setInterval(500);
  connect(windowStill_, &QTimer::timeout, this, [this] {
    if (!destroying_ && !AppStart) SaveWindowState();
  });
}

void TForm1::ConnectSession() {
  reporter_->OnStatus = [this](const QString& text) { StatusBar1_->showMessage(text); };
  reporter_->StayOnTop = [this] { return StayOnTop(); };
  FeedSession& session = *session_;
  session.OnViewChanged = [this] { view_->Show(session_->View()); };
  session.OnCategoriesChanged = [this] { FillCategories(); };
  session.OnGoToFeed = [this](int site, int category) { GoToFeed(site, category); };
  session.OnCountsChanged = [this] { ShowNewCounts(); };
  session.OnSiteCountsChanged = [this](const QList<int>& sites) { ShowNewCounts(&sites); };
  session.SetWindowShown(false);  // until the window is on screen
  session.OnLoading = [this](bool loading) {
    if (pointerFollowsLoading_) SetBusyPointer(loading);
    // A feed just added is told of once it is on screen, after its own load's words.
    if (!loading && !addedText_.isEmpty())
      reporter_->Report(ReportLevel::Info, QStringLiteral("Добавить ленту"), std::exchange(addedText_, QString()), std::nullopt);
  };
  view_->OnStep = [this](int delta) { session_->Step(delta); };  // Button1Click, Button2Click
  view_->OnJump = [this](int index) { session_->Jump(index); };  // CBFastTransitionClick
  view_->OnArchive = [this] { session_->ArchiveCommand(); };     // Button3Click
  view_->OnFilterText = [this](const QString& text) { session_->SetFilterText(text); };
  view_->OnFilterKeyUp = [this](bool held) { session_->FilterKeyUp(held); };  // EditFilterKeyUp
  view_->OnFilterChecked = [this](bool checked) { session_->SetFilterChecked(checked); };
  view_->OnFilterBox = [this](bool checked) { session_->FilterBoxClicked(checked); };  // ChBFilteredClick
  view_->OnJumpListClosed = [this] {  // CBFastTransitionCloseUp
    if (!destroying_) RuvTabSet1_->setFocus();
  };
  view_->OnLinkRefused = [this](const QString& why) {
    reporter_->StatusInfo(ReportLevel::StatusOnly, QStringLiteral("Документ"), why);
  };
  view_->OnItemBarWidth = [this] { UpdateWidthLimit(); };
}

void TForm1::FormCreate() {
  setWindowTitle(QStringLiteral("  ") + QCoreApplication::applicationName());

  // The data folders come into being with their placeholder files.
  for (const char* placeholder : {"xml/null.txt", "xslt/null.txt", "html/null.txt"}) {
    const QString path = DataPath(services_.programFolder, QLatin1String(placeholder));
    // One already in place costs no write at every start.
    const QFileInfo present(path);
    if (present.isFile() && present.size() == 0) continue;
    try {
      SaveLocalFile(path, QString());
    } catch (const LocalFileError& error) {
      ShowGeneralError(error.Message());
    }
  }

  // A tool window has no task-bar button; without a tray the task bar is the only
  // way back to a minimized window, so it stays a normal window there. Asked this late,
  // the desktop's answer has its bus connection ready.
  if (services_.tray && services_.tray->HasTray()) setWindowFlag(Qt::Tool, true);

  AppStart = true;
  RuvTabSet1Updating = false;
  session_->SetStarting(true);

  // Near the bottom-right corner of the screen; the stored state may move it later.
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
  resize(kFormWidth, kFormHeight);  // as wide as the width limit allows
  move(screen.x() + screen.width() - width() - 50, screen.y() + screen.height() - height() - 100);

  RuvTextResIni1.FileName = DataPath(services_.programFolder, QStringLiteral("qv.ini"));
  RuvTextResIni1.FormControl = components_.get();
  RuvTextResIni1.ListPropertyControl = {"Caption", "Text", "Checked"};
  RuvTextResIni1.ListIncludeName = {"lft", "lfl", "lfw", "lfh", "lti", "lwqvv", "EditFilter", "ChBFiltered"};
  RuvTextResIni1.Boxes = services_.boxes;
  RuvTextResIni1.OnAfterExecute = [this](TRuvTextResIni* sender, bool) { RuvTextResIni1AfterExecute(sender); };
  // A stored empty text never overwrites a holder; false still clears a check box.
  RuvTextResIni1.OnUseReadVal = [](PersistComponent*, const QString&, const QVariant& value, bool& use) {
    use = !value.toString().isEmpty();
  };
  if (services_.tray) services_.tray->SetVisible(true);
  news_->Panel4->setAutoFillBackground(true);
}

bool TForm1::IsShown() const {
  if (!isVisible()) return false;
  return (services_.tray && services_.tray->HasTray()) || !isMinimized();
}

bool TForm1::StayOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FormShow();
}

void TForm1::FormShow() {
  if (destroying_ || !AppStart) return;
  AppStart = false;
  if (QFileInfo(RuvTextResIni1.FileName).isFile()) {
    RuvTextResIni1.ActionText = atRead;
    RuvTextResIni1.Execute();
    if (destroying_) return;
  }
  // The chosen site loads once the window is on screen, so its first paint waits for no
  // file, balloon or download.
  // The pointer too: loading the pointer's picture would hold the window's first map.
  session_->BeginSoon();
  QTimer::singleShot(0, this, [this] {
    if (destroying_) return;
    pointerFollowsLoading_ = true;
    session_->Begin();
    if (!destroying_) SetBusyPointer(session_->Loading());
  });
  VisibilityChanged();
  // The loader stands in the panel until the first page is on view.
  if (news_->TimerAdvertisingShow->Enabled()) news_->ShowLoader();
}

void TForm1::N9Click() {
  if (destroying_) return;
  if (IsShown()) {
    if (services_.tray && services_.tray->HasTray())
      hide();
    else
      showMinimized();
  } else {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    reporter_->ReshowBallon();
  }
  VisibilityChanged();
}

void TForm1::VisibilityChanged() {
  news_->UpdateTimer();
  session_->SetWindowShown(isVisible() && !isMinimized());
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || destroying_) return;
  if (isMinimized() && services_.tray && services_.tray->HasTray()) {
    // Minimizing sends the window to the tray, once the minimize itself is done.
    QMetaObject::invokeMethod(this, [this] {
      if (!destroying_ && isVisible() && isMinimized()) N9Click();
    }, Qt::QueuedConnection);
  } else {
    VisibilityChanged();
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
  if (onClosed_) onClosed_();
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

void TForm1::SetBusyPointer(bool on) {
  // The program stays usable while a feed comes: a busy pointer, not an hourglass.
  if (on == busyPointer_) return;
  busyPointer_ = on;
  if (on)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TForm1::FormClose() {
  session_->ClearData();
  session_->Close();
  SetBusyPointer(false);
  ClearMenus();
  if (services_.tray) services_.tray->SetVisible(false);
  // Nothing runs on a closed window: timers and late callbacks find it gone.
  destroying_ = true;
  reporter_->Stop();
  news_->Close();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Esc gives the running download up; the copy on disk stays.
  if (event->key() == Qt::Key_Escape && session_->Loading()) {
    session_->Cancel();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void TForm1::N4Click() { close(); }

void TForm1::N2Click() {
  if (destroying_ || !formSetting_) return;
  if (!formSetting_->isVisible()) formSetting_->show();
  formSetting_->raise();
  formSetting_->activateWindow();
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
  if (destroying_ || !IsShown()) return;
  raise();
  activateWindow();
}

void TForm1::AppOnHint(const QString& hint) {
  if (!destroying_) StatusBar1_->showMessage(QStringLiteral(" ") + hint);
}

bool TForm1::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::StatusTip:
      // Hints go to the status line in the program's own form, never as a passing message.
      AppOnHint(static_cast<QStatusTipEvent*>(event)->tip());
      return true;
    case QEvent::NonClientAreaMouseButtonPress:
      reporter_->ReshowBallon();
      break;
    default:
      break;
  }
  return QMainWindow::event(event);
}

int TForm1::LeastWidth() const {
  // The site tabs keep their least width beside the side-panel column, and the item bar
  // fits whole.
  const bool panel = news_->Shown();
  const int column = panel ? NewsPanel::kColumnWidth : NewsPanel::kSwitchStripWidth;
  const int tabs = std::max(kLeastTabsWidth, view_->Panel3()->minimumWidth());
  return std::max(panel ? kWidthWithSidePanel : kFormWidth, tabs + column);
}

void TForm1::UpdateWidthLimit() {
  if (news_ && view_) setMinimumWidth(LeastWidth());
}

void TForm1::FormCanResize(int& NewWidth, int&, bool& Resize) {
  NewWidth = std::max(NewWidth, LeastWidth());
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

void TForm1::ImportOpmlClick() {
  if (destroying_) return;
  const QString file = chooseFile_ ? chooseFile_(false)
                                   : QFileDialog::getOpenFileName(this, QStringLiteral("Импорт OPML"), QString(),
                                                                  QStringLiteral("OPML (*.opml *.xml);;Все файлы (*)"));
  if (!file.isEmpty()) ImportOpmlFile(file);
}

void TForm1::AddFeedClick() {
  if (destroying_ || AppStart) return;
  if (!addFeed_) {
    addFeed_ = new AddFeedWindow(session_->Downloader(), DataPath(services_.programFolder, QStringLiteral("xml/.find")), this);
    addFeed_->OnAdd = [this](const QString& site, const QString& category, const QString& url, QString& message) {
      return AddFoundFeed(site, category, url, message);
    };
  }
  addFeed_->Open();
}

bool TForm1::AddFoundFeed(const QString& site, const QString& category, const QString& url, QString& message) {
  if (destroying_ || !formSetting_) return false;
  const QString file = DataPath(services_.programFolder, kSiteListFile);
  Subscription added;
  try {
    SiteList list = LoadSiteListFile(file);
    added = AddFeedToSites(list, site, category, url);
    if (!added.already) SaveSiteListFile(file, list);
    formSetting_->LoadSiteList();
  } catch (const LocalFileError& error) {
    message = error.Message();
    return false;
  }
  // Shown at once; its first copy counts as seen.
  ShowSites(formSetting_->Sites(), added.site);
  GoToFeed(added.site, added.category);
  const SiteEntry& entry = formSetting_->Sites()[size_t(added.site)];
  const QString where = entry.title + QStringLiteral(" · ") + entry.data->Name.value(added.category);
  if (added.already) {
    // The window stays, saying why nothing was added; the feed is on screen behind it.
    message = QStringLiteral("Эта лента уже есть в списке: ") + where + QStringLiteral(". Она показана.");
    return false;
  }
  addedText_ = QStringLiteral("Лента добавлена: ") + where + u'.';
  if (!session_->Loading())
    reporter_->Report(ReportLevel::Info, QStringLiteral("Добавить ленту"), std::exchange(addedText_, QString()), std::nullopt);
  return true;
}

void TForm1::ComeToFront() {
  if (destroying_) return;
  if (!IsShown()) N9Click();
  raise();
  activateWindow();
}

void TForm1::ImportOpmlFile(const QString& file) {
  if (destroying_) return;
  QString summary;
  if (const std::optional<QString> problem = ImportOpml(DataPath(services_.programFolder, kSiteListFile), file, summary)) {
    ShowGeneralError(QStringLiteral("Импорт OPML: ") + *problem);
    return;
  }
  // The new sites become tabs and menu entries at once; the shown site stays on screen when
  // the list still holds it.
  if (formSetting_) {
    const int site = session_->Site();
    const SiteList& before = session_->Sites();
    const std::optional<SiteEntry> shown =
        site >= 0 && site < int(before.size()) ? std::optional<SiteEntry>(before[size_t(site)]) : std::nullopt;
    try {
      formSetting_->LoadSiteList();
    } catch (const LocalFileError& error) {
      ShowGeneralError(error.Message());
      return;
    }
    ShowSites(formSetting_->Sites(), shown ? std::max(FindSite(formSetting_->Sites(), *shown), 0) : 0);
  }
  reporter_->StatusInfo(ReportLevel::Info, QStringLiteral("OPML"), summary);
}

void TForm1::ExportOpmlClick() {
  if (destroying_) return;
  const QString file = chooseFile_ ? chooseFile_(true)
                                   : QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт OPML"),
                                                                  QStringLiteral("quorvane.opml"),
                                                                  QStringLiteral("OPML (*.opml)"));
  if (file.isEmpty()) return;
  QString summary;
  if (const std::optional<QString> problem = ExportOpml(DataPath(services_.programFolder, kSiteListFile), file, summary)) {
    ShowGeneralError(QStringLiteral("Экспорт OPML: ") + *problem);
    return;
  }
  reporter_->StatusInfo(ReportLevel::Info, QStringLiteral("OPML"), summary);
}

void TForm1::RefreshStateLabels() {
  lft_->setText(QString::number(y()));
  lfl_->setText(QString::number(x()));
  lfw_->setText(QString::number(width()));
  lfh_->setText(QString::number(height()));
  lwqvv_->setText(news_->Shown() ? QStringLiteral("-1") : QStringLiteral("0"));
}

void TForm1::SaveWindowState() {
  RefreshStateLabels();
  RuvTextResIni1.ActionText = atWrite;
  RuvTextResIni1.Execute();
}

void TForm1::ShowGeneralError(const QString& text) {
  if (services_.boxes) services_.boxes->ShowError(text);
}
