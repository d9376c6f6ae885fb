#include "session/feed_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <algorithm>
#include <QFileInfo>

#include "archive/archive_templates.h"
#include "feeds/current_feed.h"
#include "feeds/source_index.h"
#include "platform/app_timer.h"
#include "platform/local_files.h"
#include "reading/feed_index.h"
#include "reading/keyword_filter.h"

namespace {
const QString kDocumentTitle = QStringLiteral("Документ");
}  // namespace

std::optional<FeedSource> FeedSession::StoreCopyBook::Find(const QString& fileName) const {
  const std::optional<CopySource> copy = store_.Copy(fileName);
  if (!copy) return std::nullopt;
  return FeedSource{copy->address, copy->etag, copy->lastModified};
}

void FeedSession::StoreCopyBook::Put(const QString& fileName, const FeedSource& source) {
  store_.PutCopy(fileName, {AddressWithoutCredentials(source.url), source.etag, source.lastModified});
}

FeedSession::FeedSession(SessionEnvironment environment)
    : env_(std::move(environment)),
      store_(QDir(env_.programFolder).filePath(QStringLiteral("qv_store.db")),
             [clock = env_.clock] { return (clock ? clock->Now() : QDateTime::currentDateTime()).toMSecsSinceEpoch(); }),
      channelTemplate_(MakeArchiveChannelTemplate(env_.applicationTitle, env_.homePage)),
      itemTemplate_(MakeArchiveItemTemplate()),
      timer1_(new AppTimer(&owner_)),
      timer2_(new AppTimer(&owner_, 500)),
      watch_({&downloader_, &newItems_, env_.clock, env_.connection,
              [this](const ReportRequest& request) { Report(request); },
              QDir(env_.programFolder).filePath(QStringLiteral("xml"))}),
      alive_(std::make_shared<FeedSession*>(this)) {
  downloader_.SetCopyBook(&copyBook_);
  store_.OnCountChanged = [this](const QString& address) { FeedCountChanged(address); };
  // Earlier records beside the copies go into the store once; a store that had to be made
  // anew, or that cannot be used, is told of.
  const QString feedFolder = QDir(env_.programFolder).filePath(QStringLiteral("xml"));
  store_.Open([feedFolder] { return TakeOverOldRecords(feedFolder); },
              [this](FeedStore::Opening, const QString& message) {
                // Told once the start has shown its first feed, so its own words do not cover it.
                storeMessage_ = message;
                if (!Loading()) TellStoreMessageSoon();
                watch_.Reschedule();
                CountsChanged();
              });
  timer1_->OnTimer = [this](AppTimer*) { UpdateTick(); };
  timer2_->OnTimer = [this](AppTimer*) { Timer2Timer(false); };
  watch_.ShownAddress = [this] { return ShownAddress(); };
  // A feed chosen while the watch was fetching it shows the copy that came.
  watch_.OnNewItemsReported = [this](const QString& text, const Arrival& first) {
    notified_ = {text, first.address, first.firstKey};
  };
  watch_.OnFetchEnded = [this](const QString& file, const FetchEnd& end) {
    if (closed_ || file != ShownFile()) return;
    if (file == awaitingWatch_) {
      // The view waited for this fetch: it ends as the view's own would have.
      const QString url = std::exchange(awaitingUrl_, QString());
      awaitingWatch_.clear();
      const bool served = std::exchange(awaitingServed_, false);
      if (served && end.keptAs != file) {
        // No body came into the view's file (unchanged since the store's copy, failed, or
        // let go): the view fetches it itself now.
        if (awaitingChoice_ == choice_) return UpdateTick();
        return LoadingChanged();
      }
      LoadingChanged();
      if (awaitingChoice_ == choice_) AfterFetch(choice_, url, file, end, true);
      return;
    }
    if (end.kind == FetchEnd::Kind::Saved && !Loading()) UpdateTick();
  };
}

FeedSession::~FeedSession() {
  *alive_ = nullptr;
  Close();
}

void FeedSession::Close() {
  const bool wasOpen = !closed_;
  closed_ = true;
  starting_ = true;
  watch_.Close();
  for (AppTimer* timer : {timer1_, timer2_}) timer->SetEnabled(false);
  // What waits to be written goes in now.
  if (wasOpen) store_.Close();
  counting_.clear();
  if (fetch_) fetch_->Drop();
  fetch_.reset();
  parsing_.clear();
  awaitingWatch_.clear();
  aside_.Cancel();
  downloader_.Cancel();
}

void FeedSession::Changed() {
  if (!closed_ && OnViewChanged) OnViewChanged();
}

void FeedSession::Report(const ReportRequest& request) {
  if (!closed_ && env_.reporter) env_.reporter->Report(request);
}

// ---- options, sites, categories ----

void FeedSession::OptionsChanged(const SessionOptions& options) {
  const bool watching = options_.watchAll;
  options_ = options;
  shown_.filter.anyWord = options.anyWord;
  watch_.SetInterval(options.timeOut);
  watch_.SetEnabled(options.watchAll && !closed_);
  if (watching != options.watchAll) {
    if (options.watchAll) WatchSites();
    CountsChanged();
  }
}

void FeedSession::ApplyOptions(const SessionOptions& options) {
  OptionsChanged(options);
  // Without a chosen interval there is no number for the timer.
  bool ok = false;
  const int minutes = options.timeOut.toInt(&ok);
  if (ok) timer1_->SetInterval(minutes * 60000 + 5000);
  if (starting_)
    timer1_->SetEnabled(true);
  else
    TimerRestart(*timer1_, true);
}

void FeedSession::BeginSoon() {
  beginPending_ = true;
  LoadingChanged();
}

void FeedSession::Begin() {
  if (closed_) return;
  starting_ = false;
  beginPending_ = false;
  ChooseSite(site_);
  LoadingChanged();
  if (!Loading()) TellStoreMessageSoon();
}

void FeedSession::TellStoreMessage() {
  if (storeMessage_.isEmpty() || closed_ || starting_ || beginPending_ || Loading()) return;
  Report({ReportLevel::Warning, QStringLiteral("Хранилище"), std::exchange(storeMessage_, QString()), std::nullopt});
}

void FeedSession::SetSites(SiteList sites) {
  sites_ = std::move(sites);
  MapAddresses();
  WatchSites();
  CountsChanged();
}

void FeedSession::MapAddresses() {
  listed_.clear();
  total_ = 0;
  for (int site = 1; site < int(sites_.size()); ++site) {
    const TRSSItemData* record = sites_[site].data.get();
    if (!record) continue;
    for (int category = 0; category < record->Count(); ++category)
      if (const std::optional<QString> url = CurrentFeedUrl(site, record, category))
        // Listed twice, counted twice, as the site's tab counts it.
        listed_[StoreAddress(*url)].sites << site;
  }
  for (auto it = listed_.begin(); it != listed_.end(); ++it) {
    it->counted = newItems_.Count(it.key());
    total_ += it->counted * int(it->sites.size());
  }
}

void FeedSession::FeedCountChanged(const QString& address) {
  const auto listing = listed_.find(address);
  if (listing == listed_.end()) return;
  const int count = newItems_.Count(address);
  total_ += (count - listing->counted) * int(listing->sites.size());
  listing->counted = count;
  const bool waiting = !sitesChanged_.isEmpty();
  for (int site : listing->sites) sitesChanged_.insert(site);
  if (waiting || closed_) return;
  // The feeds a batch of the store changes are told together.
  QTimer::singleShot(0, &owner_, [this] { TellSiteCounts(); });
}

void FeedSession::TellSiteCounts() {
  if (sitesChanged_.isEmpty()) return;
  QList<int> sites(sitesChanged_.cbegin(), sitesChanged_.cend());
  sitesChanged_.clear();
  std::sort(sites.begin(), sites.end());
  if (closed_ || !Watching()) return;
  if (OnSiteCountsChanged)
    OnSiteCountsChanged(sites);
  else
    CountsChanged();
}

void FeedSession::WatchSites() {
  if (!options_.watchAll) return;
  std::vector<WatchedFeed> feeds;
  for (int site = 1; site < int(sites_.size()); ++site) {
    const TRSSItemData* record = sites_[site].data.get();
    if (!record) continue;
    for (int category = 0; category < record->Count(); ++category)
      if (const std::optional<QString> url = CurrentFeedUrl(site, record, category)) {
        // The listing's own key: one string per address, however many hold it.
        const auto listing = listed_.constFind(StoreAddress(*url));
        feeds.push_back({sites_[site].title, *url, record->Name.value(category), FeedFileName(env_.programFolder, site, *url),
                         listing != listed_.cend() ? listing.key() : QString()});
      }
  }
  watch_.SetFeeds(feeds);
}

QString FeedSession::ShownAddress() const {
  if (site_ <= 0) return {};
  const std::optional<QString> url = CurrentUrl();
  return url ? StoreAddress(*url) : QString();
}

QString FeedSession::ShownFile() const {
  if (site_ <= 0) return {};
  const std::optional<QString> url = CurrentUrl();
  return url ? FeedFile(*url) : QString();
}

int FeedSession::SiteNewCount(int site) {
  if (!Watching() || site <= 0 || site >= int(sites_.size()) || !sites_[site].data) return 0;
  const TRSSItemData* record = sites_[site].data.get();
  int count = 0;
  for (int category = 0; category < record->Count(); ++category)
    if (const std::optional<QString> url = CurrentFeedUrl(site, record, category))
      count += newItems_.Count(StoreAddress(*url));
  return count;
}

QList<int> FeedSession::CategoryNewCounts() {
  QList<int> counts;
  const TRSSItemData* record = Record();
  if (!record) return counts;
  for (int category = 0; category < record->Count(); ++category) {
    const std::optional<QString> url = Watching() && site_ > 0 ? CurrentFeedUrl(site_, record, category) : std::nullopt;
    counts << (url ? newItems_.Count(StoreAddress(*url)) : 0);
  }
  return counts;
}

int FeedSession::TotalNewCount() { return Watching() ? total_ : 0; }

void FeedSession::CountsChanged() {
  if (!closed_ && OnCountsChanged) OnCountsChanged();
}

void FeedSession::SetWindowShown(bool shown) {
  if (shown == windowShown_) return;
  windowShown_ = shown;
  if (!shown || closed_) return;
  NoteShown();
  Changed();
}

void FeedSession::NoteShown() {
  view_.newItems.clear();
  if (!Watching() || site_ <= 0 || !shown_.Shown()) return;
  const QString address = ShownAddress();
  // What the user looks at is counted at once, not with the next batch.
  if (windowShown_ && newItems_.MarkSeen(address, shown_.ShownKey())) TellSiteCounts();
  if (newItems_.Count(address) > 0) view_.newItems = newItems_.Positions(address, shown_.PassingKeys());
}

void FeedSession::NextNew() {
  if (closed_) return;
  nextNewHops_ = 0;
  if (Watching() && site_ > 0 && !shown_.File().isEmpty() && newItems_.Count(ShownAddress()) > 0) {
    const int next = newItems_.Next(ShownAddress(), shown_.PassingKeys(), shown_.CurrentItemIndex);
    if (next >= 0) return Jump(next);
    // New items that have left the feed since it was fetched are kept: shown from the store.
    const QString address = ShownAddress();
    const QStringList inFeed = shown_.Keys();
    const quint64 choice = choice_;
    return store_.Items(address, [this, alive = alive_, address, inFeed, choice](std::vector<StoredItem> items,
                                                                                 QList<bool> fresh) {
      if (!*alive || closed_ || choice != choice_) return;
      for (int i = 0; i < int(items.size()); ++i)
        if (fresh[i] && !inFeed.contains(items[size_t(i)].key)) return ShowStoredItem(address, items[size_t(i)]);
      GoToNextFeedWithNew();
    });
  }
  GoToNextFeedWithNew();
}

QStringList FeedSession::SiteAddresses(int site) const {
  QStringList addresses;
  if (site <= 0 || site >= int(sites_.size()) || !sites_[site].data) return addresses;
  const TRSSItemData* record = sites_[site].data.get();
  for (int category = 0; category < record->Count(); ++category) {
    const std::optional<QString> url = CurrentFeedUrl(site, record, category);
    addresses << (url ? StoreAddress(*url) : QString());
  }
  return addresses;
}

std::optional<std::pair<int, int>> FeedSession::NextFeedWithNew() const {
  if (!Watching() || total_ <= 0) return std::nullopt;
  const int sites = int(sites_.size());
  const QString shown = site_ > 0 ? ShownAddress() : QString();
  // The shown site's other categories after the shown one, then every other site from the
  // next on, then the shown site's categories before the shown one.
  const int from = site_ > 0 ? site_ : 0;
  for (int step = 0; step <= sites; ++step) {
    const int site = step < sites ? (from + step) % sites : from;
    if (site <= 0) continue;
    const QStringList addresses = SiteAddresses(site);
    const int first = step == 0 ? category_.value_or(-1) + 1 : 0;
    const int last = step == sites ? category_.value_or(0) : int(addresses.size());
    for (int category = first; category < last && category < int(addresses.size()); ++category) {
      const QString& address = addresses[category];
      if (!address.isEmpty() && address != shown && newItems_.Count(address) > 0) return std::pair(site, category);
    }
  }
  return std::nullopt;
}

void FeedSession::GoToNextFeedWithNew() {
  const std::optional<std::pair<int, int>> next = NextFeedWithNew();
  // A feed counted new whose items cannot be found is passed over once, never gone round.
  if (!next || nextNewHops_ > int(listed_.size())) {
    nextNewHops_ = 0;
    return Report({ReportLevel::StatusOnly, kDocumentTitle, QStringLiteral("Новых элементов нет."), std::nullopt});
  }
  ++nextNewHops_;
  if (GoToFeed(next->first, next->second)) nextNewChoice_ = choice_;
}

bool FeedSession::GoToFeed(int site, int category) {
  if (OnGoToFeed) {
    OnGoToFeed(site, category);
  } else {
    if (site != site_) ChooseSite(site);
    ChooseCategory(category);
  }
  return site_ == site && category_ == category;
}

void FeedSession::GoToNotified() {
  if (closed_ || notified_.address.isEmpty()) return;
  const auto listing = listed_.constFind(notified_.address);
  if (listing == listed_.cend() || listing->sites.isEmpty()) return;
  const int site = listing->sites.front();
  const int category = int(SiteAddresses(site).indexOf(notified_.address));
  if (category < 0) return;
  showKey_ = notified_.key;
  if (site == site_ && category_ == category && shown_.Shown() && !Loading()) {
    const int at = int(shown_.PassingKeys().indexOf(showKey_));
    return at >= 0 ? Jump(at) : ShowKeptItem(notified_.address, showKey_);
  }
  if (GoToFeed(site, category)) showKeyChoice_ = choice_;
}

void FeedSession::ShowKeptItem(const QString& address, const QString& key) {
  // An item that has left the feed is shown from the store, as NextNew shows it.
  const quint64 choice = choice_;
  store_.Items(address, [this, alive = alive_, address, key, choice](std::vector<StoredItem> items, QList<bool>) {
    if (!*alive || closed_ || choice != choice_) return;
    for (const StoredItem& item : items)
      if (item.key == key) return ShowStoredItem(address, item);
  });
}

void FeedSession::MarkAddressesSeen(const QStringList& addresses) {
  if (closed_ || !Watching()) return;
  int marked = 0;
  for (const QString& address : addresses)
    if (!address.isEmpty()) marked += newItems_.Store().MarkAllSeen(address);
  TellSiteCounts();
  if (site_ > 0 && shown_.Shown()) view_.newItems = newItems_.Positions(ShownAddress(), shown_.PassingKeys());
  Changed();
  Report({ReportLevel::StatusOnly, kDocumentTitle, QStringLiteral("Отмечено как просмотренные: %1.").arg(marked), std::nullopt});
}

void FeedSession::MarkCategorySeen() {
  if (site_ > 0 && CurrentUrl()) MarkAddressesSeen({ShownAddress()});
}

void FeedSession::MarkSiteSeen(int site) { MarkAddressesSeen(SiteAddresses(site)); }

void FeedSession::MarkAllSeen() { MarkAddressesSeen(listed_.keys()); }

void FeedSession::MarkShownNew() {
  if (closed_ || !Watching() || site_ <= 0 || !shown_.Shown() || view_.jumpIndex < 0) return;
  const ShownItem& item = view_.item;
  const QString address = ShownAddress();
  if (newItems_.Store().MarkNew(address, {shown_.ShownKey(), item.title, item.link, item.pubDate, item.description}))
    TellSiteCounts();
  view_.newItems = newItems_.Positions(address, shown_.PassingKeys());
  Changed();
  Report({ReportLevel::StatusOnly, kDocumentTitle, QStringLiteral("Элемент отмечен как новый."), std::nullopt});
}

void FeedSession::ShowStoredItem(const QString& address, const StoredItem& item) {
  // Shown as the feed had it; it is in no list of the copy, so it has no place in the jump
  // list and cannot go to the archive from here.
  view_.item = ShownItem{item.title, item.link, item.date, {}, item.text, {}};
  view_.jumpIndex = -1;
  view_.archiveEnabled = false;
  if (windowShown_ && newItems_.MarkSeen(address, item.key)) TellSiteCounts();
  view_.newItems = newItems_.Positions(address, shown_.PassingKeys());
  Changed();
  Report({ReportLevel::StatusOnly, kDocumentTitle, QStringLiteral("Этого элемента уже нет в ленте."), std::nullopt});
}

void FeedSession::RefreshAll() {
  if (closed_) return;
  if (Watching()) watch_.RefreshAll();
  UpdateNow();
}

void FeedSession::UpdateNow() {
  if (closed_ || site_ <= 0) return;
  forceFetch_ = true;
  TimerRestart(*timer1_, true);
  forceFetch_ = false;
}

const TRSSItemData* FeedSession::Record() const {
  return site_ >= 0 && site_ < int(sites_.size()) ? sites_[site_].data.get() : nullptr;
}

QStringList FeedSession::CategoryNames() const {
  const TRSSItemData* record = Record();
  return record ? record->Name : QStringList();
}

std::optional<QString> FeedSession::CurrentUrl() const { return CurrentFeedUrl(site_, Record(), category_); }

QString FeedSession::FeedFile(const QString& url) const { return FeedFileName(env_.programFolder, site_, url); }

QString FeedSession::ArchiveFileName() const { return FeedFileName(env_.programFolder, 0, kArchiveFeedUrl); }

void FeedSession::ChooseSite(int index) {
  if (env_.reporter) env_.reporter->TimerHideBallonTimer();
  view_.archiveEnabled = false;
  view_.archiveRemoves = index == 0;
  if (starting_) {
    site_ = index;
    return Changed();
  }
  ++choice_;
  parsing_.clear();
  SetFetch(nullptr);  // the other site's download gives way, its copy kept
  ClearData();
  site_ = index;
  const TRSSItemData* record = Record();
  category_ = record && record->Count() > 0 ? std::optional<int>(0) : std::nullopt;
  if (OnCategoriesChanged) OnCategoriesChanged();
  shown_.CurrentItemIndex = 0;
  LoadCurrentFeed();
}

void FeedSession::ChooseCategory(std::optional<int> position) {
  if (closed_) return;
  if (env_.reporter) env_.reporter->TimerHideBallonTimer();
  if (position) {
    const TRSSItemData* record = Record();
    if (record && *position >= 0 && *position < record->Count()) category_ = *position;
    ++choice_;
    parsing_.clear();
    SetFetch(nullptr);
  }
  if (env_.reporter) env_.reporter->ClearStatus();
  view_.header = {};
  Changed();
  shown_.CurrentItemIndex = 0;
  LoadCurrentFeed();
}

void FeedSession::LoadCurrentFeed() {
  // The archive is a local file; every other feed comes through the update tick.
  if (site_ > 0) {
    TimerRestart(*timer1_, true);
  } else {
    LoadXmlFileGetTitle();
    LoadXmlFileGetItem(0);
  }
}

// ---- reading the shown feed ----

void FeedSession::ClearData() {
  if (env_.reporter) env_.reporter->ClearStatus();
  view_.header = {};
  view_.item = {};
  shown_.ForgetShown();
  shown_.CurrentItemIndex = 0;
  shown_.ItemCount = 0;
  view_.jumpCount = 0;
  view_.jumpIndex = -1;
  view_.jumpEnabled = false;
  // Nothing shown, nothing to step to.
  view_.backEnabled = false;
  view_.nextEnabled = false;
  Changed();
}

void FeedSession::ClearView() {
  ClearData();
  shown_.Clear();
  view_.archiveEnabled = false;
  Changed();
}

void FeedSession::LoadXmlFileGetTitle() {
  if (closed_) return;
  view_.backEnabled = false;
  view_.nextEnabled = false;
  view_.jumpCount = 0;
  view_.jumpIndex = -1;
  view_.jumpEnabled = false;
  Changed();
  if (!category_ || site_ < 0) return;
  const std::optional<QString> url = CurrentUrl();
  if (!url) {
    Report({ReportLevel::Error, kDocumentTitle, QStringLiteral("Не определен URL RSS ленты."), stError});
    return;
  }
  const QString file = FeedFile(*url);
  if (!QFileInfo::exists(file) && site_ == 0) {
    // First visit of the archive: an empty archive from its skeleton.
    try {
      SaveLocalFile(file, channelTemplate_);
    } catch (const LocalFileError& error) {
      if (env_.generalError) env_.generalError(error.Message());
    }
  }
  if (!QFileInfo::exists(file)) {
    shown_.SetFile(QString());
    Report({ReportLevel::Error, kDocumentTitle, QStringLiteral("Файл не найден: \r") + file, std::nullopt});
    return;
  }
  // Relative links resolve against the address as it is requested ("http://" in front of one
  // stored without a scheme); the archive keeps its own address, which is never requested.
  const QUrl from = site_ == 0 ? QUrl(*url) : FetchableUrl(*url).value_or(QUrl(*url));
  shown_.SetFile(file, from);
  const HeaderResult header = shown_.ReadHeader();
  if (header.parseFailed) ClearData();
  if (header.channel) view_.header = *header.channel;
  Changed();
  for (const ReportRequest& report : header.reports) Report(report);
}

void FeedSession::LoadXmlFileGetItem(int itemIndex) {
  if (closed_) return;
  ShowItemResult(shown_.ShowItem(itemIndex));
}

void FeedSession::ShowItemResult(const ItemResult& result) {
  if (result.parseFailed) {
    ClearData();
    shown_.ItemCount = result.count;
  }
  view_.item = result.item.value_or(ShownItem{});
  Changed();
  for (const ReportRequest& report : result.reports) Report(report);
  view_.backEnabled = result.backEnabled;
  view_.nextEnabled = result.nextEnabled;
  // The jump list always holds "1" to the count.
  view_.jumpCount = result.count;
  view_.jumpIndex = shown_.CurrentItemIndex < result.count ? shown_.CurrentItemIndex : -1;
  view_.jumpEnabled = result.count > 1;
  view_.archiveEnabled = result.archiveEnabled;
  NoteShown();
  Changed();
  if (!result.walkError.isEmpty() && env_.generalError) env_.generalError(result.walkError);
}

int FeedSession::FindXmlFileIndexItem(const QString& link) { return shown_.FindItem(link); }

bool FeedSession::ApplyFilter(const QString& text) const {
  if (text.isEmpty() || !shown_.filter.Active()) return true;
  return FilterPasses(shown_.filter.words, text, shown_.filter.anyWord);
}

void FeedSession::Step(int delta) {
  if (closed_) return;
  shown_.CurrentItemIndex += delta;
  LoadXmlFileGetItem(shown_.CurrentItemIndex);
}

void FeedSession::Jump(int index) {
  if (closed_ || index < 0) return;
  shown_.CurrentItemIndex = index;
  LoadXmlFileGetItem(index);
}

// ---- the filter ----

void FeedSession::SetFilterText(const QString& text) { shown_.filter.words = text; }

void FeedSession::FilterKeyUp(bool modifiersHeld) {
  if (modifiersHeld) return;
  const QString& text = shown_.filter.words;
  view_.filterEnabled = !text.isEmpty();
  shown_.filter.enabled = view_.filterEnabled;
  filterKeyPending_ = true;
  // A key that changed nothing stops a waiting reload.
  timer2_->SetEnabled(text != lastFilterText_);
  lastFilterText_ = text;
  filterChanged_ = true;
  Changed();
}

void FeedSession::FilterBoxClicked(bool checked) {
  shown_.filter.checked = checked;
  filterKeyPending_ = false;
  filterChanged_ = true;
  Timer2Timer(true);
}

void FeedSession::RestoreFilter(const QString& words, bool checked) {
  shown_.filter.words = words;
  shown_.filter.checked = checked;
  view_.filterEnabled = !words.isEmpty();
  shown_.filter.enabled = view_.filterEnabled;
  lastFilterText_ = words;
  Changed();
}

void FeedSession::Timer2Timer(bool fromCheckBox) {
  if (closed_) return;
  if (filterKeyPending_) {
    filterKeyPending_ = false;
    return;
  }
  timer2_->SetEnabled(false);
  // Words edited while the filter is off reload nothing.
  if (!CategoryNames().isEmpty() && (shown_.filter.checked || fromCheckBox)) ChooseCategory(std::nullopt);
}

// ---- the update ----

FeedFetchPtr FeedSession::GetInetFile(const QString& fileURL, const QString& fileName, bool outMess,
                                      std::function<void(FetchEnd)> done) {
  FetchContext context;
  context.downloader = &downloader_;
  context.clock = env_.clock;
  context.connection = env_.connection;
  context.freshnessMs = forceFetch_ ? -1 : FreshnessWindowMs(options_.timeOut);
  context.report = [alive = alive_](const ReportRequest& request) {
    if (!*alive) return;
    FeedSession& session = **alive;
    // Routine words of an update wait for what it brought: the status line has them.
    if (session.options_.onlyNew && request.level == ReportLevel::Info)
      return session.Report({ReportLevel::StatusOnly, request.title, request.text, std::nullopt});
    session.Report(request);
  };
  return FeedFetch::Start(context, fileURL, fileName, outMess, std::move(done));
}

void FeedSession::SetFetch(FeedFetchPtr fetch) {
  if (fetch_) fetch_->Drop();
  fetch_ = std::move(fetch);
  LoadingChanged();
}

void FeedSession::LoadingChanged() {
  const bool now = Loading();
  if (now == toldLoading_ || closed_) return;
  toldLoading_ = now;
  if (OnLoading) OnLoading(now);
  if (!now) TellStoreMessageSoon();
}

void FeedSession::TellStoreMessageSoon() {
  // After the words of the load that just ended, so they do not cover it.
  if (!storeMessage_.isEmpty()) QTimer::singleShot(0, &owner_, [this] { TellStoreMessage(); });
}

void FeedSession::UpdateTick() {
  if (closed_ || site_ <= 0) return;
  const std::optional<QString> url = CurrentUrl();
  if (!url) return;
  const QString file = FeedFile(*url);
  if ((fetch_ && fetch_->FileName() == file) || parsing_ == file) {
    // This feed is on its way already; what is on screen of it answers the filter meanwhile.
    if (shown_.Holds(file)) ShowFetched(file);
    return;
  }
  SetFetch(nullptr);
  parsing_.clear();
  awaitingWatch_.clear();
  awaitingServed_ = false;
  counting_.clear();
  const quint64 choice = choice_;
  if (Watching() && watch_.ServeView(StoreAddress(*url), file)) {
    // The watch fetches this feed just now into a file of its own: its body comes here too,
    // and the feed is not downloaded twice.
    awaitingWatch_ = file;
    awaitingUrl_ = *url;
    awaitingChoice_ = choice;
    awaitingServed_ = true;
    LoadingChanged();
    return;
  }
  FeedFetchPtr fetch = GetInetFile(*url, file, true, [this, alive = alive_, choice, url = *url, file](FetchEnd end) {
    if (*alive) AfterFetch(choice, url, file, std::move(end));
  });
  if (fetch) SetFetch(std::move(fetch));
}

void FeedSession::AfterFetch(quint64 choice, const QString& url, const QString& file, FetchEnd end, bool byWatch) {
  if (closed_) return;
  // The view's fetch is the watch's too: the feed is not asked for again before it is due.
  if (Watching() && !byWatch) watch_.ViewFetched(url, end);
  if (choice != choice_) return;
  SetFetch(nullptr);
  if (!end.copy && end.kind == FetchEnd::Kind::Fresh && watch_.Fetching(file)) {
    // The watch fetches this very feed just now, and there is no copy yet: the view waits
    // for that one, with no word of a failure.
    awaitingWatch_ = file;
    awaitingUrl_ = url;
    awaitingChoice_ = choice;
    LoadingChanged();
    return;
  }
  if (!end.copy) {
    // The last word names the cause, and nothing of another feed stays on screen.
    const bool cancelled = end.kind == FetchEnd::Kind::Cancelled;
    ClearView();
    Report({cancelled ? ReportLevel::Info : ReportLevel::Warning, kDocumentTitle,
            WithoutPassword(url) + u'\r' + end.cause + QStringLiteral("\rСписок пуст."),
            cancelled ? std::nullopt : std::optional(stNoconnect)});
    return;
  }
  if (!QFileInfo::exists(file)) {
    Report({ReportLevel::Info, kDocumentTitle, QStringLiteral("Список пуст."), stItemempty});
    return;
  }
  if (end.parsed) shown_.Adopt(file, std::move(end.parsed));
  if (end.unchanged) shown_.Renewed(file);
  // A feed newly chosen opens at its start, whatever was stepped to meanwhile in the one before.
  const bool another = shown_.File() != file;
  ParseThen(file, choice, [this, file, another] {
    if (another) shown_.CurrentItemIndex = 0;
    ShowFetched(file);
  });
}

void FeedSession::ParseThen(const QString& file, quint64 choice, std::function<void()> then) {
  if (shown_.ParsedAsOnDisk(file)) return then();
  // Read beside the view, which meanwhile keeps showing what it shows.
  parsing_ = file;
  LoadingChanged();
  RunAside(aside_, AsideLane::View, [file]() -> std::shared_ptr<FeedIndex> {
    try {
      return std::make_shared<FeedIndex>(FeedIndex::Read(file));
    } catch (const FeedDocumentError&) {
      return nullptr;  // read again where the reports are made, with the parser's words
    }
  }, [this, file, choice, then = std::move(then)](std::shared_ptr<FeedIndex> parsed) {
    if (closed_ || parsing_ != file || choice != choice_) return;
    parsing_.clear();
    LoadingChanged();
    if (parsed) shown_.Adopt(file, std::move(parsed));
    then();
  });
}

void FeedSession::ShowFetched(const QString& file) {
  // Keep the shown item by its link, looked up in the copy that came; after a category
  // change the shown file is still the previous feed's, and the new one opens at its start.
  const std::optional<ShownItem>& shown = shown_.Shown();
  if (options_.storeItemPos && shown && !shown->link.isEmpty() && !filterChanged_ && shown_.File() == file) {
    const QString link = shown->link;
    shown_.SetFile(file, shown_.FeedUrl());
    const int index = shown_.FindItem(link);
    if (index >= 0) {
      shown_.CurrentItemIndex = index;
    } else {
      shown_.CurrentItemIndex = 0;
      if (!shown_.filter.checked)
        Report({ReportLevel::Info, kDocumentTitle, QStringLiteral("Элемент не найден."), stItemfail});
    }
  }
  filterChanged_ = false;
  // The feed's new items are counted before the first of them is shown.
  if (Watching() && site_ > 0 && shown_.Holds(file)) {
    const std::shared_ptr<const FeedIndex> parsed = shown_.Parsed();
    if (parsed && counted_.lock() != parsed) return CountThenShow(file, choice_);
    return ShowCounted(newItems_.Count(ShownAddress()), {});
  }
  ShowCounted(0, {});
}

void FeedSession::CountThenShow(const QString& file, quint64 choice) {
  const std::shared_ptr<const FeedIndex> parsed = shown_.Parsed();
  counted_ = parsed;
  counting_ = file;
  LoadingChanged();
  newItems_.Read(ShownAddress(), parsed, shown_.FeedUrl(), [this, alive = alive_, file, choice](const MergeResult& result) {
    if (!*alive || closed_ || counting_ != file) return;
    counting_.clear();
    LoadingChanged();
    if (choice != choice_ || !shown_.Holds(file)) return;
    ShowCounted(result.newCount, result);
  });
}

void FeedSession::ShowCounted(int fresh, const MergeResult& merged) {
  const int arrived = merged.arrived;
  LoadXmlFileGetTitle();
  if (closed_) return;
  // Opened by a click on a notification: at the item it named.
  bool named = false;
  if (showKeyChoice_ != 0 && showKeyChoice_ == choice_) {
    showKeyChoice_ = 0;
    const int at = int(shown_.PassingKeys().indexOf(showKey_));
    if (at >= 0)
      shown_.CurrentItemIndex = at;
    else
      named = true;
  }
  // Opened by NextNew: at its first new item, or its kept ones when none is in the feed.
  bool kept = false;
  if (nextNewChoice_ != 0 && nextNewChoice_ == choice_) {
    nextNewChoice_ = 0;
    const int first = newItems_.Next(ShownAddress(), shown_.PassingKeys(), -1);
    if (first >= 0)
      shown_.CurrentItemIndex = first;
    else
      kept = newItems_.Count(ShownAddress()) > 0;
  }
  ItemResult result = shown_.ShowItem(shown_.CurrentItemIndex);
  if (fresh > 0) {
    const QString count = QStringLiteral("Новых элементов: %1.").arg(fresh);
    if (!result.reports.empty() && result.reports.back().level == ReportLevel::StatusOnly)
      result.reports.back().text += u' ' + count;
    else
      result.reports.push_back({ReportLevel::StatusOnly, kDocumentTitle, count, std::nullopt});
  }
  ShowItemResult(result);
  // Out of sight, they stay new and are told as the watch tells of its own; so too when the
  // update's routine words were kept from the balloon.
  if (arrived > 0 && (!windowShown_ || options_.onlyNew) && site_ < int(sites_.size())) {
    const std::optional<int> category = category_;
    const QStringList names = CategoryNames();
    const Arrival arrival{sites_[size_t(site_)].title, category ? names.value(*category) : QString(), ShownAddress(), arrived,
                          merged.titles, merged.firstKey};
    const QString text = NewItemsText({arrival});
    notified_ = {text, arrival.address, arrival.firstKey};
    Report({ReportLevel::Info, kNewItemsTitle, text, stUpdate});
  }
  if (Watching()) CountsChanged();
  if (named) ShowKeptItem(ShownAddress(), showKey_);
  if (kept) {
    const int hops = nextNewHops_;
    NextNew();
    nextNewHops_ = std::max(nextNewHops_, hops);
  }
}

void FeedSession::Cancel() {
  if (fetch_) fetch_->Cancel();
  if (!awaitingWatch_.isEmpty()) {
    awaitingWatch_.clear();
    awaitingServed_ = false;
    LoadingChanged();
  }
}
