#pragma once
// The feed on screen and every command on it: the site and category chosen, the feed's
// address and file, its parse with the item index and the filter, the download running for
// it, the update and filter timers, and the archive commands. Nothing here waits: a download
// runs beside the view, which keeps answering steps, jumps, the filter and the archive
// button on what it shows. It knows no window: it tells what to paint by plain values and
// reports through the reporter.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>
#include <memory>
#include <optional>

#include "feeds/downloader.h"
#include "platform/aside.h"
#include "session/new_items.h"
#include "feeds/site_list.h"
#include "platform/reporter.h"
#include "session/feed_fetch.h"
#include "session/feed_watch.h"
#include "session/shown_feed.h"

class AppTimer;

// The options the feed view follows.
struct SessionOptions {
  QString timeOut = QStringLiteral("30");  // the update interval in minutes, as the list shows it
  bool storeItemPos = false;               // keep the shown item by its link across updates
  bool anyWord = false;                    // "ИЛИ": any filter word passes
  bool watchAll = false;                   // every site's feeds kept current, new items counted
  bool onlyNew = false;                    // an update that brought nothing new is told on the status line only
  bool operator==(const SessionOptions&) const = default;
};

// What the feed view shows: the channel header, the item, and the item bar's controls.
struct FeedViewState {
  ShownChannel header;
  ShownItem item;  // all texts empty when no item is shown
  bool backEnabled = false;
  bool nextEnabled = false;
  int jumpCount = 0;   // the jump list holds the numbers 1 to jumpCount
  int jumpIndex = -1;  // its selected entry; none when negative
  bool jumpEnabled = false;
  bool archiveRemoves = true;  // "Удалить" on the archive tab, "В архив" elsewhere
  bool archiveEnabled = false;
  bool filterEnabled = false;  // the "Фильтр" box can be used: there are words
  QList<int> newItems;         // entries of the jump list whose items are new
  bool operator==(const FeedViewState&) const = default;
};

// What the session is given.
struct SessionEnvironment {
  QString programFolder;
  Reporter* reporter = nullptr;
  const Clock* clock = nullptr;            // the real time when none
  ConnectionProbe* connection = nullptr;   // connected when none
  QString applicationTitle = QStringLiteral("Quorvane");
  QString homePage;                        // the archive channel's link
  // Errors no report covers (a file that cannot be read or written), for the error box.
  std::function<void(const QString&)> generalError;
};

class FeedSession {
 public:
  explicit FeedSession(SessionEnvironment environment);
  ~FeedSession();
  FeedSession(const FeedSession&) = delete;
  FeedSession& operator=(const FeedSession&) = delete;

  // ---- what the window hands in
  // While starting (and again once closing), choosing a site only sets the archive button.
  void SetStarting(bool starting) {
    starting_ = starting;
    if (!starting) TellStoreMessageSoon();
  }
  // The first site is chosen but loads a moment later, once the window is on screen; until
  // then the session counts as loading.
  void BeginSoon();
  // Ends the start: the current site loads.
  void Begin();
  // Whether the window is on screen (neither hidden to the tray nor minimised): only an item
  // shown there counts as seen. Coming on screen, the item shown is seen.
  void SetWindowShown(bool shown);
  // Options as edited take effect for the next command.
  void OptionsChanged(const SessionOptions& options);
  // Options read or stored: the update interval too, which starts counting anew (with an
  // update at once unless starting).
  void ApplyOptions(const SessionOptions& options);
  // The site list the tabs show; the records are shared with the settings window.
  void SetSites(SiteList sites);
  // A site tab became current: the categories of the site, its first feed loaded.
  void ChooseSite(int index);
  // A category chosen by its place in the menu; nothing reloads the current one (the filter).
  void ChooseCategory(std::optional<int> position);
  void Step(int delta);
  void Jump(int index);
  // Adds the shown item to the archive, or on the archive tab removes it.
  void ArchiveCommand();
  // The filter's words as the box holds them; a key released in the box; the check box.
  void SetFilterText(const QString& text);
  void SetFilterChecked(bool checked) { shown_.filter.checked = checked; }
  void FilterKeyUp(bool modifiersHeld);
  void FilterBoxClicked(bool checked);
  void RestoreFilter(const QString& words, bool checked);
  // The periodic update of a remote feed (and how a choice loads one).
  void UpdateTick();
  // Gives the running download up: "Загрузка прервана.", the copy kept.
  void Cancel();
  // Fetches the shown feed now, however fresh its copy ("Обновить").
  void UpdateNow();
  // Fetches every watched feed now, the shown one too ("Обновить все"); without the watch,
  // the shown one.
  void RefreshAll();
  // Shows the next new item of the shown feed after the one on screen, from the start again
  // past the last, then those that have left the feed; then the first of the next feed with
  // new items: the shown site's other categories, then the next sites in tab order
  // ("Следующий новый").
  void NextNew();
  // The feed NextNew goes to when the shown one has no new item left: its site and category.
  std::optional<std::pair<int, int>> NextFeedWithNew() const;
  // Every item of the shown category, of a site, or of every site counts as seen.
  void MarkCategorySeen();
  void MarkSiteSeen(int site);
  void MarkAllSeen();
  // The item on screen counts as new again.
  void MarkShownNew();
  // The last report of new items, and a click on it: the window goes to its first item.
  const QString& NotifiedText() const { return notified_.text; }
  void GoToNotified();
  // The window is going: the download ends, the timers stop, nothing more is reported.
  void Close();

  // ---- the reading operations the window's handlers are named after
  void LoadXmlFileGetTitle();
  void LoadXmlFileGetItem(int itemIndex);
  void ClearData();
  int FindXmlFileIndexItem(const QString& link);
  bool ApplyFilter(const QString& text) const;

  // ---- what the window paints
  const FeedViewState& View() const { return view_; }
  const SiteList& Sites() const { return sites_; }
  int Site() const { return site_; }
  // The feeds of the current site, as the "Категория" menu lists them, and the chosen one.
  QStringList CategoryNames() const;
  std::optional<int> Category() const { return category_; }
  // The current feed's address and file; nothing when the category has none.
  std::optional<QString> CurrentUrl() const;
  QString FeedFile(const QString& url) const;
  QString ArchiveFileName() const;
  // A download runs for the shown site.
  bool Loading() const {
    return fetch_ != nullptr || !parsing_.isEmpty() || !awaitingWatch_.isEmpty() || !counting_.isEmpty() || beginPending_;
  }
  int CurrentItemIndex() const { return shown_.CurrentItemIndex; }
  int ItemCount() const { return shown_.ItemCount; }
  const FilterState& Filter() const { return shown_.filter; }
  bool FilterChanged() const { return filterChanged_; }
  // The words as the last key in the box left them.
  const QString& LastFilterText() const { return lastFilterText_; }
  const ShownFeed& Shown() const { return shown_; }
  AppTimer* UpdateTimer() const { return timer1_; }
  AppTimer* FilterTimer() const { return timer2_; }
  FeedDownloader& Downloader() { return downloader_; }
  const QString& ArchiveChannelTemplate() const { return channelTemplate_; }

  // ---- what is new (while every site is watched)
  bool Watching() const { return options_.watchAll && !closed_; }
  // New items of a site's feeds together, of each category of the current site, of all.
  int SiteNewCount(int site);
  QList<int> CategoryNewCounts();
  int TotalNewCount();
  FeedWatch& Watch() { return watch_; }
  FeedStore& Store() { return store_; }
  // Told when any count of new items may have changed (the sites or the option changed).
  std::function<void()> OnCountsChanged;
  // Told, once for the feeds that changed together, which sites' counts changed.
  std::function<void(const QList<int>& sites)> OnSiteCountsChanged;

  // Told after every change of View(); after a change of the site's categories; when a
  // download for the view starts or ends.
  std::function<void()> OnViewChanged;
  std::function<void()> OnCategoriesChanged;
  // Another feed is to be shown (NextNew): the window moves its tab and category menu as a
  // choice would. Without it the session chooses them itself.
  std::function<void(int site, int category)> OnGoToFeed;
  std::function<void(bool loading)> OnLoading;

  // Starts GetInetFile's rule for the address into the file with this session's options.
  FeedFetchPtr GetInetFile(const QString& fileURL, const QString& fileName, bool outMess,
                           std::function<void(FetchEnd)> done);

 private:
  void Timer2Timer(bool fromCheckBox);
  void LoadCurrentFeed();
  void Changed();
  void Report(const ReportRequest& request);
  void SetFetch(FeedFetchPtr fetch);
  void LoadingChanged();
  // `byWatch`: the watch fetched it, and has taken its answer into account already.
  void AfterFetch(quint64 choice, const QString& url, const QString& file, FetchEnd end, bool byWatch = false);
  // Shows the feed of `file` after it came: the shown item found again, header, item.
  void ShowFetched(const QString& file);
  // Runs `then` once the file's parse is in memory; a large file is read on a worker.
  void ParseThen(const QString& file, quint64 choice, std::function<void()> then);
  // No copy to show after a failed fetch: nothing of another feed stays on screen.
  void ClearView();
  void ShowItemResult(const ItemResult& result);
  // A new item that has left the feed, as the store keeps it.
  void ShowStoredItem(const QString& address, const StoredItem& item);
  void AddToArchive();
  void RemoveFromArchive();
  const TRSSItemData* Record() const;
  QString ShownFile() const;
  void WatchSites();
  // The shown item is seen now; the marks of the jump list follow.
  void NoteShown();
  void CountsChanged();
  // A feed's count changed: its sites are told a moment later, with the others that change.
  void FeedCountChanged(const QString& address);
  // The sites whose counts changed are told now.
  void TellSiteCounts();
  // What the store's opening had to say, once the start is over and no load is under way
  // (so the load's own words do not cover it).
  void TellStoreMessage();
  void TellStoreMessageSoon();
  void MapAddresses();

  // The store as the downloader's book of where each copy came from.
  class StoreCopyBook : public CopyBook {
   public:
    explicit StoreCopyBook(FeedStore& store) : store_(store) {}
    std::optional<FeedSource> Find(const QString& fileName) const override;
    void Put(const QString& fileName, const FeedSource& source) override;

   private:
    FeedStore& store_;
  };
  // What the shown feed's copy brought is counted, then it is shown.
  void CountThenShow(const QString& file, quint64 choice);
  void ShowCounted(int fresh, const MergeResult& merged);
  void ShowKeptItem(const QString& address, const QString& key);
  // The feed's addresses of a site, category by category; empty where a category has none.
  QStringList SiteAddresses(int site) const;
  void MarkAddressesSeen(const QStringList& addresses);
  void GoToNextFeedWithNew();
  // Shows that site's category as the window's choice would; true when it is the shown one now.
  bool GoToFeed(int site, int category);
  QString ShownAddress() const;

  SessionEnvironment env_;
  FeedStore store_;
  StoreCopyBook copyBook_{store_};
  FeedDownloader downloader_;
  ShownFeed shown_;
  SiteList sites_;
  int site_ = 0;
  std::optional<int> category_;
  SessionOptions options_;
  FeedViewState view_;
  QString channelTemplate_, itemTemplate_;
  bool starting_ = true;
  bool beginPending_ = false;
  bool closed_ = false;
  bool filterChanged_ = false;
  bool filterKeyPending_ = false;
  QString lastFilterText_;
  quint64 choice_ = 0;  // counts the user's choices: what a superseded load finds has no say
  FeedFetchPtr fetch_;
  bool forceFetch_ = false;  // the next fetch of the shown feed ignores the copy's freshness
  QString parsing_;  // the file being read on a worker for the view
  // The shown feed's first copy, which the watch is fetching: the view waits for that fetch.
  QString awaitingWatch_, awaitingUrl_;
  quint64 awaitingChoice_ = 0;
  bool awaitingServed_ = false;
  struct Notified {
    QString text, address, key;
  } notified_;
  quint64 showKeyChoice_ = 0;  // the choice GoToNotified made: it opens at `showKey_`
  QString showKey_;
  quint64 nextNewChoice_ = 0;  // the choice NextNew made: it opens at its first new item
  int nextNewHops_ = 0;        // feeds NextNew went through without finding an item  // the watch's fetch goes to a file of its own and fills the view's too
  bool windowShown_ = true;
  bool toldLoading_ = false;
  QObject owner_;  // the timers' parent
  AppTimer* timer1_;
  AppTimer* timer2_;
  NewItems newItems_{store_};
  std::weak_ptr<const FeedIndex> counted_;  // the shown feed's parse last counted
  QString counting_;                        // the shown file whose copy is being counted
  // Each listed address: the sites it belongs to, and its count as total_ has it.
  struct Listing {
    QVarLengthArray<int, 1> sites;  // nearly always one: no allocation of its own
    int counted = 0;
  };
  QHash<QString, Listing> listed_;
  QSet<int> sitesChanged_;  // sites whose counts changed, not yet told
  QString storeMessage_;     // the store's word, until the start is over
  int total_ = 0;           // new items of every listed address
  FeedWatch watch_;
  std::shared_ptr<FeedSession*> alive_;  // cleared when the session goes; read on its thread only
  AsideGuard aside_;                      // the copy read beside the view; last, so it goes first
};
