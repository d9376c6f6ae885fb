#pragma once
// The main window: the site tabs with the feed view, the side-panel column, the status
// line, the menus and the tray icon. Handlers are named after control and event; the reports
// (status line, balloons, sounds) live in form1_status.cpp.

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "app/sound_types.h"
#include "archive/archive.h"
#include "controls/tabs/tab_set.h"
#include "controls/ruv_textresini.h"
#include "controls/style/image_list.h"
#include "news/news_panel.h"
#include "controls/widget_components.h"
#include "reading/feed_index.h"
#include "session/feed_session.h"
#include "platform/services.h"
#include "platform/tray_icon.h"
#include "settings/options.h"

class AppTimer;
class FeedDownloader;
class NumberListModel;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTimer;
class TFormSetting;
class TRSSViewItem;
class TRuvGroupBox;
class TRuvPopupMenu;
class TRuvXPSpeedButton;
class TURLLabel;
class CaptionLabel;
struct TRSSItemData;

class TForm1 : public QMainWindow, public SettingsHost {
 public:
  explicit TForm1(const Services& services);
  ~TForm1() override;

  // True from creation until the first show, and again once a close is requested.
  bool AppStart = true;
  bool RuvTabSet1Updating = false;

  // Feed view state shared by the reading, filter and archive handlers.
  TURLLabel* ChannelTitleLabel = nullptr;
  CaptionLabel* ChannelDateLabel = nullptr;
  TRSSViewItem* ItemView = nullptr;
  QString ArchiveChannelTemplate;
  QString ArchiveItemTemplate;
  // The reading core: the shown feed, parsed once, with the item index and the filter.
  FeedSession Session;
  int& CurrentItemIndex = Session.CurrentItemIndex;
  int& ItemCount = Session.ItemCount;
  bool FilterChanged = false;
  bool FilterKeyPending = false;
  QString LastFilterText;

  // Controls.
  QStatusBar* StatusBar1;
  TRuvTabSet* RuvTabSet1;
  QLabel *lft, *lfl, *lfw, *lfh, *lti, *lwqvv;
  QScrollArea* ScrollBox1;
  QFrame* Panel2;
  QFrame* Panel3 = nullptr;
  QLineEdit* EditFilter;
  QCheckBox* ChBFiltered;
  QPushButton* Button3;
  QPushButton* Button2;
  QComboBox* CBFastTransition;
  QPushButton* Button1;
  QScrollArea* ScrollBox2;
  QWidget* Panel1;
  QWidget* Panel4;
  TRuvXPSpeedButton* RuvXPSpeedButton1;
  TRuvGroupBox* RGBScrollBoxAdvertising = nullptr;
  QLabel* ImageLoader;
  QScrollArea* ScrollBoxAdvertising;
  AppTimer* Timer1;
  AppTimer* Timer2;
  AppTimer* TimerAdvertisingShow;
  AppTimer* TimerHideBallon;
  TrayIcon TrayIcon1;
  TRuvTextResIni RuvTextResIni1;  // the state file qv.ini

  // Main menu.
  QMenu* N1;
  QAction* N13;
  QAction* N4;
  QMenu* N17;
  QMenu* N3;
  QAction* N2;
  QMenu* N15;
  QAction* N16;
  QAction* N19;
  // Tray menu.
  TRuvPopupMenu* RuvPopupMenu1;
  QAction* N9;
  QAction* N7;
  QMenu* N6;
  QMenu* N5;
  QAction* N8;

  // The settings window, created right after this one; it holds the options.
  TFormSetting* FormSetting = nullptr;

  // Told when the window has closed, so the program can end.
  std::function<void()> OnClosed;

  const Services& Env() const { return services_; }
  QString ProgramFolder() const { return services_.programFolder; }
  bool Destroying() const { return destroying_; }
  // Whether the loads asked for at start-up still wait for the window's first paint.
  bool StartupLoadsHeld() const { return startupHold_.has_value(); }
  // Whether the user can see the window: hidden to the tray, or minimized where
  // there is no tray, counts as not shown.
  bool IsShown() const;
  bool StayOnTop() const;

  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& CanClose);
  void FormClose();
  void N9Click(QObject* Sender);
  void N4Click();
  void N2Click();
  void N16Click();
  void N19Click();
  void TrayIcon1Click();
  void TrayIcon1DblClick();
  void AppOnHint(const QString& hint);
  void FormCanResize(int& NewWidth, int& NewHeight, bool& Resize);
  void Panel1Resize();
  // The news page fetched for the side panel.
  bool FetchNewsPage(const QUrl& url, const QString& file);
  // "Импорт OPML…" and "Экспорт OPML…" of the "Файл" menu.
  void ImportOpmlClick();
  void ExportOpmlClick();
  QAction* NImportOpml = nullptr;
  QAction* NExportOpml = nullptr;
  // Picks the OPML file (for saving when true); a file dialog unless a test hands in its own.
  std::function<QString(bool save)> ChooseFile;
  NewsPanel* News = nullptr;
  void Panel4Resize();
  void SaveWindowState();
  // The place, size and side panel of the window into the labels the state file keeps.
  void RefreshStateLabels();
  void TimerRestart(AppTimer* Sender, bool ExecuteBeforeOnTimer);

  // Reports: where the status line, the balloon and the sound meet.
  void Report(ReportLevel level, const QString& title, const QString& text, std::optional<TSoundType> sound);
  void Report(const ReportRequest& request) { Report(request.level, request.title, request.text, request.sound); }
  void StatusInfo(int bt, const QString& t, const QString& s);
  bool SoundFilePlay(int SoundType);
  void TimerHideBallonTimer(AppTimer* Sender);
  void HideBallon();
  void ReshowBallon();

  // Downloads.
  bool GetInetFile(const QString& fileURL, const QString& FileName, bool OutMess);
  bool MyCheckInetConnect();
  FeedDownloader& Downloader() { return *downloader_; }

  // Reading the shown feed.
  struct CurrentFeedInfo {
    int tab = -1;
    std::optional<int> category;  // index of the checked "Категория" entry
    std::shared_ptr<TRSSItemData> record;
    std::optional<QString> url;
  };
  CurrentFeedInfo CurrentFeed() const;
  void LoadXmlFileGetTitle();
  void ClearData();
  void LoadXmlFileGetItem(int ItemIndex);
  int FindXmlFileIndexItem(const QString& Link);
  void Button1Click();
  void Button2Click();
  void CBFastTransitionClick();
  void CBFastTransitionCloseUp();
  bool ApplyFilter(const QString& str) const;
  bool ApplyFilterWords(const QString& str) const;

  // Site tabs and menus.
  void RuvTabSet1Changed(QObject* Sender, int Index);
  void SiteClick(QObject* Sender);
  void CategoryClick(QObject* Sender);
  void ClearMenus();
  void RuvPopupMenu1Popup();
  void RuvTabSet1CanResize(int& NewWidth, int& NewHeight, bool& Resize);
  void RuvTabSet1DrawTitle(QRect& aRect, bool aFocused, bool aSelected, TabTitleFont& aFont, QString& aText,
                           int aFlags, bool CanDraw);
  // One checkable entry of a site or category menu; its Tag is kept as the entry's data.
  QAction* AddMenuEntry(QMenu* menu, const QString& caption, int tag, bool checked,
                        void (TForm1::*handler)(QObject*));
  static QString MenuCaption(const QString& title);
  // A menu is enabled exactly while it has entries.
  static void EnableByEntries(QMenu* menu);

  // Periodic update.
  void Timer1Timer(QObject* Sender);

  // Filter typing.
  void EditFilterKeyUp(int Key, Qt::KeyboardModifiers Shift);
  void EditFilterExit();
  void ChBFilteredClick();
  void ChBFilteredMouseEnter();
  void Timer2Timer(QObject* Sender);
  void LabelChBFilteredClick();

  // The archive.
  void Button3Click();
  QString ArchiveFileName() const;

  // Window state.
  void RuvTextResIni1AfterExecute(TRuvTextResIni* Sender, bool AResult);
  void RuvTextResIni1UseReadVal(PersistComponent* Instance, const QString& PropName, const QVariant& Value,
                                bool& UseVal);
  static int MyStrToInt(const QString& text);
  // The side panel's switch: toggles the panel when Sender is the switch itself.
  void RuvXPSpeedButton1Click(QObject* Sender);
  void RuvXPSpeedButton1MouseEnter();
  PersistComponent* Components() const { return components_.get(); }

  // What the settings window hands over.
  bool Starting() const override { return AppStart; }
  bool Closing() const override { return destroying_; }
  void OptionsChanged(const Options& options) override;
  void ApplyOptions(const Options& options) override;
  void ShowSites(const SiteList& sites, int index) override;
  const Options& CurrentOptions() const { return options_; }

  void SetStayOnTop(bool on);
  int AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(int value);

  // The general error box: errors that reach a handler end here, never in Qt's loop.
  void ShowGeneralError(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void UpdateAdvertisingTimer();
  void WindowMovedByUser();
  void RegisterComponents();
  // Item bar widths from the font on screen; the window's least width follows.
  void FitItemBar();
  int LeastWidth() const;
  void UpdateWidthLimit();
  bool FilterActive() const;
  // Paints the item, or an empty view.
  void ShowItem(const ::ShownItem* item);
  void FillJumpList(int count);
  // The shown item as the archive stores it; nothing when no item is shown.
  std::optional<ArchivedItem> ArchiveCandidate() const;
  void AddToArchiveCommand();
  void RemoveFromArchiveCommand();

  // A load in the reading core's queue for as long as it lives; what waited runs after it.
  class LoadScope {
   public:
    explicit LoadScope(TForm1& form) : form_(form) { form_.Session.loads.Begin(); }
    ~LoadScope();
   private:
    TForm1& form_;
  };
  bool Loading() const { return Session.loads.Busy(); }
  // Shows the current tab's checked feed from its first item.
  void LoadCurrentFeed();
  void RunPendingLoad(LoadCommand command);
  bool eventFilter(QObject* watched, QEvent* event) override;

  void ReleaseStartupLoads();

  Services services_;
  bool destroying_ = false;
  std::optional<LoadScope> startupHold_;  // loads asked for at start-up wait for the first paint
  QTimer* startupWait_ = nullptr;
  int startupWaits_ = 0;
  std::unique_ptr<FeedDownloader> downloader_;
  std::unique_ptr<FeedDownloader> newsDownloader_;
  std::unique_ptr<WidgetComponent> components_;
  int alphaBlendValue_ = 255;
  Options options_;
  QTimer* windowStill_;
  NumberListModel* jumpNumbers_ = nullptr;  // the jump list's numbers
};
