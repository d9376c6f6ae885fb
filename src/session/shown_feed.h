#pragma once
// The feed on screen: its file read once into what the view needs, the item index and count,
// and the keyword filter. Every step, jump, filter change and position search is answered
// from memory; a load looks at the file again and reads it anew when it changed on disk.
// It knows no window: it hands back plain values and report requests.

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <vector>

#include "reading/feed_index.h"
#include "reading/item_texts.h"
#include "platform/report.h"
#include <memory>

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
  bool operator==(const ShownChannel&) const = default;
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

class ShownFeed {
 public:
  ShownFeed();

  // The feed file shown, and the address it came from (relative links resolve against it);
  // an empty name shows nothing.
  void SetFile(const QString& fileName, const QUrl& feedUrl = {});
  const QString& File() const { return file_; }
  const QUrl& FeedUrl() const { return feedUrl_; }
  // Takes a parse made elsewhere (while a download's body was checked, or on a worker) as
  // the parse of `fileName` as it is on disk now.
  void Adopt(const QString& fileName, std::shared_ptr<FeedIndex> parsed);
  // Whether the parse in memory is of `fileName` as it is on disk now.
  bool ParsedAsOnDisk(const QString& fileName) const;
  // The server said the copy is unchanged and its time was renewed: the parse stays its own.
  void Renewed(const QString& fileName);
  // Whether the parse in memory is of `fileName`, as it was when read.
  bool Holds(const QString& fileName) const { return feed_ && parsedPath_ == fileName; }

  FilterState filter;
  int CurrentItemIndex = 0;
  int ItemCount = 0;

  HeaderResult ReadHeader();
  // Shows the item at `index` among those the filter passes.
  ItemResult ShowItem(int index);
  // The index, among the items the filter passes, of the first one whose link reads as
  // `link`; -1 when none does or the file does not parse.
  int FindItem(const QString& link);
  // Forgets the shown file and the parse.
  void Clear();
  // The file was written here: the next item shown reads it anew.
  void Forget() { ForgetParse(); }
  // The item on screen, as the last ShowItem found it; the archive and the update take it
  // from here.
  const std::optional<ShownItem>& Shown() const { return shown_; }
  void ForgetShown() { shown_.reset(); shownPosition_ = -1; }
  // What tells the items apart (their keys) for every item of the parse in memory, in the
  // feed's order; for the item on screen; and for the items the filter passes, in the jump
  // list's order.
  QStringList Keys() const;
  QString ShownKey() const;
  const QStringList& PassingKeys();
  // The parse in memory, for what is read of it beside the view.
  std::shared_ptr<const FeedIndex> Parsed() const { return feed_; }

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
  // Parses the shown file unless the parse in memory is of it as it is on disk (`recheck`),
  // or of it at all (not `recheck`: steps and jumps never look at the disk).
  void EnsureParsed(bool recheck);
  void Keep(std::shared_ptr<FeedIndex> parsed, const QString& path, const FileIdentity& identity);
  void ForgetParse();
  // Positions (in the feed) of the items the filter passes; all when the filter is off.
  const std::vector<int>& Passing();

  QString file_;
  QUrl feedUrl_;
  std::shared_ptr<const FeedIndex> feed_;
  QString parsedPath_;
  std::optional<FileIdentity> parsedFrom_;
  std::vector<int> passing_;
  std::optional<FilterState> passingFor_;
  std::optional<QStringList> passingKeys_;  // the keys of passing_, once asked for
  std::optional<ShownItem> shown_;
  int shownPosition_ = -1;  // the shown item's place in the feed
  int parses_ = 0;
};

// The report of a feed that does not parse, with the parser's words when there are any.
QString HeaderParseFailure(const QString& detail);
