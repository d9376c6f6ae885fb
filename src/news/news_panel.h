#pragma once
// The news side panel "Тарвел": the column with its switch strip and group box, the loader
// picture, the lines of the news page, and the cycle that fetches the page every 15
// minutes (falling back to the page shipped with the program), renders it and plays its
// sound. It knows the main window only through the functions it is handed.

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "controls/buttons/xp_speed_button.h"
#include "controls/panels/ruv_groupbox.h"
#include "controls/style/image_list.h"
#include "feeds/downloader.h"
#include "news/news_lines_view.h"
#include "news/news_page.h"
#include "platform/app_timer.h"
#include "platform/aside.h"

class UrlOpener;

struct NewsPanelServices {
  QString programFolder;
  QString resourceFolder;  // where the shipped page lies; the program folder when empty
  QUrl newsUrl;
  // Downloads url into the file and tells, later or at once, whether a usable copy came.
  // Without one the panel fetches with a downloader of its own.
  std::function<void(const QUrl& url, const QString& file, std::function<void(bool saved)> done)> fetch;
  std::function<void()> playShowSound;
  // Whether the main window is on screen (not hidden to the tray or minimized).
  std::function<bool()> windowShown;
  // The column changed its width: the window lays itself out again.
  std::function<void()> columnChanged;
  std::function<void()> saveWindowState;
  UrlOpener* urls = nullptr;
};

// The news page's address: the home server of the home page with the panel's path, unless
// QUORVANE_NEWS_URL in the environment gives another.
QUrl NewsPageUrl(const QString& homePage);

// One frame of the loading picture: eight dots on a ring, the one at `step` bright and the
// three before it fading.
QPixmap LoaderFrame(int step);

class NewsPanel : public QObject {
 public:
  static constexpr int kSwitchStripWidth = 10;
  static constexpr int kColumnWidth = 170;
  static constexpr int kCycleMs = 900000;  // 15 minutes
  static constexpr int kPauseMs = 2005;    // the loader shows this long before the fetch

  NewsPanel(QWidget* parent, NewsPanelServices services);
  ~NewsPanel() override;

  QWidget* Panel1;
  QWidget* Panel4;
  TRuvXPSpeedButton* RuvXPSpeedButton1;
  TRuvGroupBox* RGBScrollBoxAdvertising;
  QLabel* ImageLoader;
  QScrollArea* ScrollBoxAdvertising;
  AppTimer* TimerAdvertisingShow;
  // The switch's two arrows: picture 1 while the panel is shown, 0 while it is hidden.
  TImageList ImageList_4x10;

  bool Shown() const { return !RGBScrollBoxAdvertising->isHidden(); }
  // Toggles the panel when the sender is the switch; always brings hint, arrow, timer and
  // the window's place up to date.
  void RuvXPSpeedButton1Click(QObject* Sender);
  void RuvXPSpeedButton1MouseEnter();
  void TimerAdvertisingShowTimer();
  // The loader in place of the lines while the page is on its way (at the first show).
  void ShowLoader();
  // Download or fall back, read, render, sound; the cycle ends when the page is on view.
  void FetchNewsPage(const QUrl& url);
  // The page's lines go in a batch at a time, so a long page never holds the window up;
  // `rendered` runs once the last is in.
  void RenderNewsPage(const QString& page, std::function<void()> rendered = {});
  bool Rendering() const { return !queue_.empty(); }
  // A cycle is under way: the loader's pause, the fetch or the rendering.
  bool InCycle() const { return fetching_ || Rendering() || pause_->Enabled(); }
  void AddNewsLine(const NewsLine& line);
  void ClearNewsLabels();
  int NewsContentHeight() const;
  const std::vector<NewsLine>& Lines() const { return lines_->Lines(); }
  NewsLinesView* LinesView() const { return lines_; }
  // The timer runs exactly while the panel and the window are both on screen.
  void UpdateTimer();
  // The switch kept vertically centred in the column, the group box beside the strip.
  void LayOut();
  // Scrolling by one step of 4 pixels per wheel notch.
  void Wheel(int notches);
  // Ends a cycle at once: loader off, lines on view.
  void EndCycle();
  // The window closes: every timer stops and the page under way is given up.
  void Close();
  // Whether anything of the panel still runs: a timer, a fetch or a rendering.
  bool Running() const {
    return TimerAdvertisingShow->Enabled() || pause_->Enabled() || renderStep_->isActive() || loaderTurn_->isActive() ||
           fetching_ || job_;
  }
  // The downloader the panel fetches with when it was given no fetch of its own.
  FeedDownloader& Downloader() { return downloader_; }
  static constexpr int kRenderBatch = 250;
  // A page this long (in characters) is read on a worker.
  static constexpr int kPageReadAside = 64 * 1024;
  // The loading picture's side and frames.
  static constexpr int kLoaderSize = 24;
  static constexpr int kLoaderFrames = 8;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PageArrived(bool fetched);
  void LinesRead(quint64 render, std::vector<NewsLine> lines);
  void RenderBatch();

  NewsPanelServices services_;
  FeedDownloader downloader_;
  DownloadJobPtr job_;
  std::vector<NewsLine> queue_;  // lines still to go in, last first
  std::function<void()> rendered_;
  QTimer* renderStep_;
  quint64 renders_ = 0;             // counts pages begun: a late one has no say
  NewsLinesView* lines_;
  // The loading picture: a ring of dots with a bright one going round, drawn here.
  void TurnLoader();
  QTimer* loaderTurn_;
  std::vector<QPixmap> loaderFrames_;
  int loaderStep_ = 0;
  AppTimer* pause_;
  bool fetching_ = false;
  bool destroying_ = false;
  AsideGuard aside_;  // a long page read beside the window; last, so it goes first
};
