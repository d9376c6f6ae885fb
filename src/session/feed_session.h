#pragma once
// The reading core: the shown feed's parsed document, the item index and count, the
// keyword filter. It parses a feed file once and answers every step, jump, filter change
// and position search from memory until the file changes on disk. It knows no window: it
// hands back plain values and report requests.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "reading/feed_index.h"
#include "reading/item_texts.h"
#include "session/load_queue.h"
#include "session/report.h"

// The keyword filter as the item bar holds it.
struct FilterState {
  QString words;
  bool checked = false;  // the "Фильтр" box
  bool enabled = false;  // the box can be used (there are words)
  bool anyWord = false;  // "ИЛИ": any word passes; else all words must be found

  bool Active() const { return checked && enabled && !words.isEmpty(); }
  bool operator==(const FilterState&) const = default;
};

struct ShownChannel {
  QString title;
  QString link;
  QString date;  // the caption under the title: "Обновлено: ..."
};

// An item as the view shows it: its texts after the clean-up.
using ShownItem = ItemTexts;

// What the header read gives: the channel, or nothing with the reason reported.
struct HeaderResult {
  std::optional<ShownChannel> channel;
  bool parseFailed = false;
  std::vector<ReportRequest> reports;
};

// What showing an item gives: the item when found, the count of items that pass the
// filter, the step buttons' states and what to report.
struct ItemResult {
  std::optional<ShownItem> item;
  bool parseFailed = false;
  int count = 0;
  bool backEnabled = false;
  bool nextEnabled = false;
  bool archiveEnabled = false;
  std::vector<ReportRequest> reports;
  QString walkError;  // for the general error box
};

// What fetching the shown feed came to, for the update tick.
enum class FetchOutcome {
  Fetched,    // a copy is there to show
  Failed,     // no copy to show
  Abandoned,  // the program is going away: nothing more is done
};

// What an update tick did: whether the feed is to be shown again, and what to report first.
struct TickResult {
  bool show = false;
  std::vector<ReportRequest> reports;
};

class FeedSession {
 public:
  FeedSession();

  // The feed file shown; an empty name shows nothing.
  void SetFile(const QString& fileName);
  const QString& File() const { return file_; }
  // Parses a file that is about to replace the shown one (a download's body), so the
  // replaced file is not parsed again. Nothing when it is a feed, else why it is not.
  std::optional<QString> Preload(const QString& candidate);

  FilterState filter;
  LoadQueue loads;
  // The chosen category (feed) of the shown site, by its place in the site's list.
  std::optional<int> category;
  int CurrentItemIndex = 0;
  int ItemCount = 0;

  HeaderResult ReadHeader();
  // Shows the item at `index` among those the filter passes.
  ItemResult ShowItem(int index);
  // The index, among the items the filter passes, of the first one whose link reads as
  // `link`; -1 when none does or the file does not parse.
  int FindItem(const QString& link);
  // The periodic update of a remote feed: fetches it into `file`, and when a copy is there
  // makes it the shown file and, with `keepPosition`, finds the shown item again by its link.
  TickResult UpdateTick(const QString& url, const QString& file, bool keepPosition, bool filterChanged,
                        const std::function<FetchOutcome(const QString& url, const QString& file)>& fetch);

  // Forgets the shown file and the parse.
  void Clear();
  // The item on screen, as the last ShowItem found it; the archive and the update take it
  // from here.
  const std::optional<ShownItem>& Shown() const { return shown_; }
  void ForgetShown() { shown_.reset(); }

  // How many times a file was parsed, for tests of the parse-once rule.
  int Parses() const { return parses_; }

 private:
  struct FileIdentity {
    QString path;
    qint64 size = -1;
    qint64 modified = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
  };
  static std::optional<FileIdentity> Identify(const QString& path);
  // Parses the shown file unless the parse in memory is of the same file content.
  void EnsureParsed();
  void Adopt(FeedIndex&& parsed, const FileIdentity& identity);
  void ForgetParse();
  // Positions (in the feed) of the items the filter passes; all when the filter is off.
  const std::vector<int>& Passing();

  QString file_;
  std::optional<FeedIndex> feed_;
  std::optional<FileIdentity> parsedFrom_;
  std::vector<int> passing_;
  std::optional<FilterState> passingFor_;
  std::optional<ShownItem> shown_;
  int parses_ = 0;
};

// The report of a feed that does not parse, with the parser's words when there are any.
QString HeaderParseFailure(const QString& detail);
