#pragma once
// The main window: the site tabs with the feed view, the side-panel column, the status
// line, the menus and the tray icon. It paints what the feed session hands it and passes
// every command on; the reporter carries out the reports.

#include <QMainWindow>
#include <functional>
#include <memory>

#include "controls/ruv_textresini.h"
#include "controls/widget_components.h"
#include "platform/reporter.h"
#include "platform/services.h"
#include "session/feed_session.h"
#include "settings/options.h"

class FeedView;
class NewsPanel;
class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QTimer;
class TFormSetting;
class AddFeedWindow;
class TRuvPopupMenu;
class TRuvTabSet;
class TRuvCustomTabSet;
struct TabTitleFont;

class TForm1 : public QMainWindow, public SettingsHost {
 public:
  explicit TForm1(const Services& services);
  ~TForm1() override;

  // The settings window, made right after this one; it holds the options and the site list.
  void SetSettingsWindow(TFormSetting* settings) { formSetting_ = settings; }
  // Told when the window has closed, so the program can end.
  void SetOnClosed(std::function<void()> closed) { onClosed_ = std::move(closed); }
  // Picks the OPML file (for saving when true); a file dialog unless a test hands in its own.
  void SetFileChooser(std::function<QString(bool save)> choose) { chooseFile_ = std::move(choose); }

  FeedSession& Session() { return *session_; }
  Reporter& Reports() { return *reporter_; }
  FeedView& View() const { return *view_; }
  NewsPanel& News() const { return *news_; }
  TRuvTabSet& Tabs() const { return *RuvTabSet1_; }
  QStatusBar& Status() const { return *StatusBar1_; }
  bool Destroying() const { return destroying_; }
  // Whether the user can see the window: hidden to the tray, or minimized where there is
  // no tray, counts as not shown.
  bool IsShown() const;
  bool StayOnTop() const;
  int AlphaBlendValue() const { return alphaBlendValue_; }

  // Show or hide through the tray; close; the settings window; the home page; about.
  void N9Click();
  // Another start of the program asked for the window: shown, raised and given the focus.
  void ComeToFront();
  // "Импорт OPML" with the file already chosen.
  void ImportOpmlFile(const QString& file);
  // "Добавить ленту…": the window that finds a feed by its address and adds it.
  void AddFeedClick();
  void N4Click();
  void N2Click();
  void N16Click();
  void N19Click();
  void SaveWindowState();
  void ImportOpmlClick();
  void ExportOpmlClick();
  // The tab strip's change; the tray menu opening.
  void RuvTabSet1Changed(int Index);
  void RuvPopupMenu1Popup();
  // A width asked for below the least the window's contents need is raised to it.
  void FormCanResize(int& NewWidth, int& NewHeight, bool& Resize);

  // What the settings window hands over.
  bool Starting() const override { return AppStart; }
  bool Closing() const override { return destroying_; }
  void OptionsChanged(const Options& options) override;
  void ApplyOptions(const Options& options) override;
  void ShowSites(const SiteList& sites, int index) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The window came on screen or went from it: the news timer and what counts as seen follow.
  void VisibilityChanged();
  void BuildControls();
  void BuildMenus();
  void ConnectSession();
  void RegisterComponents();
  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& CanClose);
  void FormClose();
  void TrayIcon1Click();
  void AppOnHint(const QString& hint);
  int LeastWidth() const;
  void UpdateWidthLimit();
  void WindowMovedByUser();
  void RefreshStateLabels();
  void ShowGeneralError(const QString& text);
  void SetBusyPointer(bool on);

  // Site tabs and menus.
  void SiteClick(QAction* entry);
  void CategoryClick(QAction* entry);
  void ClearMenus();
  // Makes the "Источник" entries, one a tab, when they are not made yet.
  void FillSiteMenu();
  void FillCategories();
  // Shows the site's tab and the category as the user's choice would (NextNew).
  void GoToFeed(int site, int category);
  // The pop-up menu of the site tab under `at`.
  void SiteTabMenu(const QPoint& at);
  void RuvTabSet1CanResize(int& NewWidth, int& NewHeight, bool& Resize);
  void RuvTabSet1DrawTitle(QRect& aRect, bool aFocused, bool aSelected, TabTitleFont& aFont, QString& aText,
                           int aFlags, bool CanDraw);
  QAction* AddMenuEntry(QMenu* menu, const QString& caption, int tag, bool checked,
                        void (TForm1::*handler)(QAction*));
  // The commands on the shown feed with their keys, listed in "Источник" below the sites.
  void BuildCommands();
  // The arrows and Enter of the window: the item steps and its link opens, unless the
  // keyboard is where those keys have a use of their own. True when the key was taken.
  bool WindowKey(QObject* receiver, QKeyEvent* event);
  void OpenShownLink();
  // The counts of new items on the tabs, in "Категория" and in the tray's hint.
  // The counts of new items: of the sites given, or of every site.
  void ShowNewCounts(const QList<int>* sites = nullptr);

  // The window state file.
  void RuvTextResIni1AfterExecute(TRuvTextResIni* Sender);
  void RuvXPSpeedButton1Click(QObject* Sender);
  void SetStayOnTop(bool on);
  void SetAlphaBlendValue(int value);

  // True from creation until the first show, and again once a close is requested.
  bool AppStart = true;
  bool RuvTabSet1Updating = false;
  bool destroying_ = false;
  bool busyPointer_ = false;
  bool pointerFollowsLoading_ = false;  // from the first site's begin on
  Services services_;
  std::unique_ptr<Reporter> reporter_;
  std::unique_ptr<FeedSession> session_;
  TFormSetting* formSetting_ = nullptr;
  AddFeedWindow* addFeed_ = nullptr;
  QString addedText_;  // told when the added feed's load has ended
  // Adds a found feed to the site list and shows it; false with `message` when it cannot.
  bool AddFoundFeed(const QString& site, const QString& category, const QString& url, QString& message);
  std::function<void()> onClosed_;
  std::function<QString(bool save)> chooseFile_;

  QStatusBar* StatusBar1_ = nullptr;
  TRuvTabSet* RuvTabSet1_ = nullptr;
  QLabel *lft_ = nullptr, *lfl_ = nullptr, *lfw_ = nullptr, *lfh_ = nullptr, *lti_ = nullptr, *lwqvv_ = nullptr;
  QScrollArea* ScrollBox1_ = nullptr;
  FeedView* view_ = nullptr;
  NewsPanel* news_ = nullptr;
  QMenu* N17_ = nullptr;
  bool siteMenuStale_ = false;  // the tabs changed since N17_'s entries were made
  QMenu* N3_ = nullptr;
  QList<QAction*> commands_;
  QAction* markAllSeen_ = nullptr;  // in "Источник" and the tray menu
  QAction* markShownNew_ = nullptr;
  QString trayBadge_;  // what the tray icon's badge says now; empty: no badge
  TRuvPopupMenu* RuvPopupMenu1_ = nullptr;
  QAction* N9_ = nullptr;
  QMenu* N6_ = nullptr;
  QMenu* N5_ = nullptr;
  TRuvTextResIni RuvTextResIni1;  // the state file qv.ini
  std::unique_ptr<WidgetComponent> components_;
  int alphaBlendValue_ = 255;
  QTimer* windowStill_ = nullptr;
};
