/*
 * Keeps one feed file parsed for the view. It holds the shown file, its parse and the file
 * identity the parse came from, the item positions that pass the keyword filter with their keys,
 * and the item on screen. ReadHeader parses again when the file on disk has changed; ShowItem and
 * FindItem reuse any parse of the same path. The passing list and its keys are kept for one filter
 * value and dropped with the parse. ReadHeader and ShowItem turn parse failures into error reports
 * rather than letting them escape.
 */
#include "session/shown_feed.h"

#include <QFileInfo>
#include <numeric>
#include <QFile>
#include <sys/stat.h>

#include "feeds/site_list.h"
#include "reading/item_texts.h"
#include "reading/keyword_filter.h"
#include "reading/text_cleanup.h"

namespace {

const QString kDocumentTitle = QStringLiteral("Документ");

QString ParseFailureText(const QString& what, const QString& detail) {
  // The detail goes on its own line after CRLF; an empty detail leaves the message as it is.
  return detail.isEmpty() ? what : what + QStringLiteral("\r\n") + detail;
}

const QString kHeaderFailure = QStringLiteral("Ошибка парсинга заголовка XML-документа (LoadXmlFileGetTitle).");

}  // namespace

QString HeaderParseFailure(const QString& detail) { return ParseFailureText(kHeaderFailure, detail); }

ShownFeed::ShownFeed() = default;

void ShownFeed::SetFile(const QString& fileName, const QUrl& feedUrl) {
  feedUrl_ = feedUrl;
  // Naming the same file keeps everything, including its parse; only the URL changes.
  if (fileName == file_) return;
  file_ = fileName;
  // A parse of another file stays until the new one is read: the load may hand it over.
}

void ShownFeed::Clear() {
  file_.clear();
  feedUrl_.clear();
  ForgetShown();
  ForgetParse();
}

void ShownFeed::ForgetParse() {
  parsedFrom_.reset();
  parsedPath_.clear();
  passing_.clear();
  passingFor_.reset();
  passingKeys_.reset();
  feed_.reset();
}

// The identity is size, modification time in nanoseconds and inode, with the name left empty. An
// empty path, a failed stat or anything but a regular file has none.
std::optional<ShownFeed::FileIdentity> ShownFeed::Identify(const QString& path) {
  struct stat info {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return FileIdentity{QString(), qint64(info.st_size),
                      qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, std::uint64_t(info.st_ino)};
}

void ShownFeed::Keep(std::shared_ptr<FeedIndex> parsed, const QString& path, const FileIdentity& identity) {
  // The old parse goes first, so a passing list or keys built from it never outlive it.
  ForgetParse();
  feed_ = std::move(parsed);
  parsedPath_ = path;
  parsedFrom_ = identity;
}

void ShownFeed::Adopt(const QString& fileName, std::shared_ptr<FeedIndex> parsed) {
  const std::optional<FileIdentity> identity = Identify(fileName);
  // A parse is adopted only when its file can be identified now; otherwise it is dropped, and the
  // next EnsureParsed reads the file itself.
  if (!parsed || !identity) return;
  Keep(std::move(parsed), fileName, *identity);
}

bool ShownFeed::ParsedAsOnDisk(const QString& fileName) const {
  const std::optional<FileIdentity> identity = Identify(fileName);
  // The parse counts as current only for the same path and an identity that compares equal to the
  // one it was read with.
  return feed_ && parsedPath_ == fileName && identity && parsedFrom_ && *identity == *parsedFrom_;
}

void ShownFeed::Renewed(const QString& fileName) {
  const std::optional<FileIdentity> identity = Identify(fileName);
  if (!feed_ || parsedPath_ != fileName || !identity || !parsedFrom_) return;
  // With the same size and inode, the file is taken as the one parsed, and only its newer identity
  // is recorded, so the next recheck does not parse again. A change in size or inode keeps the old
  // identity, and the recheck reparses.
  if (identity->size == parsedFrom_->size && identity->inode == parsedFrom_->inode) parsedFrom_ = identity;
}

void ShownFeed::EnsureParsed(bool recheck) {
  // Without a recheck, any parse of the same path is used as is; with one, only a parse whose file
  // is unchanged.
  if (feed_ && parsedPath_ == file_ && (!recheck || ParsedAsOnDisk(file_))) return;
  // Taken before the read; when the file cannot be identified, an empty identity is kept in its
  // place.
  const std::optional<FileIdentity> identity = Identify(file_);
  // Dropped before reading, so a read that throws leaves no parse and the next call tries again.
  // `parses_` counts failed attempts too.
  ForgetParse();
  ++parses_;
  // Raises on a file that does not parse.
  // The archive is never downloaded: its address is the archive's own.
  const DocumentOrigin source = feedUrl_ == QUrl(kArchiveFeedUrl) ? DocumentOrigin::OwnArchive : DocumentOrigin::Download;
  Keep(std::make_shared<FeedIndex>(FeedIndex::Read(file_, source)), file_, identity.value_or(FileIdentity{}));
}

const std::vector<int>& ShownFeed::Passing() {
  // Reused while the filter equals the one the list was built for.
  if (passingFor_ && *passingFor_ == filter) return passing_;
  passing_.clear();
  passingKeys_.reset();
  if (!filter.Active()) {
    passing_.resize(feed_->ItemCount());
    std::iota(passing_.begin(), passing_.end(), 0);
  } else {
    auto passes = [this](const QString& text) {
      // An empty text passes, so an item with an empty title, link or description passes any
      // filter.
      return text.isEmpty() || FilterPasses(filter.words, text, filter.anyWord);
    };
    for (int i = 0; i < feed_->ItemCount(); ++i) {
      const QString title = ItemText(*feed_, i, ItemField::Title);
      const QString link = ItemText(*feed_, i, ItemField::Link);
      const QString description = ItemText(*feed_, i, ItemField::Description);
      if (passes(title) || passes(link) || passes(description)) passing_.push_back(i);
    }
  }
  passingFor_ = filter;
  return passing_;
}

HeaderResult ShownFeed::ReadHeader() {
  HeaderResult result;
  const QString& failure = kHeaderFailure;
  try {
    EnsureParsed(true);
  } catch (const FeedParseError& error) {
    result.parseFailed = true;
    result.reports.push_back({ReportLevel::Error, kDocumentTitle, ParseFailureText(failure, error.Message()), stError});
    return result;
  } catch (const std::exception&) {
    result.parseFailed = true;
    result.reports.push_back({ReportLevel::Error, kDocumentTitle, failure, stError});
    return result;
  }
  ShownChannel channel;
  // A root without children gives no channel, but still the "loaded" report.
  if (feed_->RootHasChildren()) {
    channel.title = feed_->ChannelTitle();
    channel.link = ChannelLinkOf(*feed_, feedUrl_);
    QString built = feed_->ChannelBuilt();
    if (built.isEmpty()) built = QStringLiteral("неизвестно");
    channel.date = QStringLiteral("Обновлено: ") + built;
    result.channel = channel;
  }
  result.reports.push_back({ReportLevel::StatusOnly, kDocumentTitle, QStringLiteral("Файл загружен."), std::nullopt});
  return result;
}

ItemResult ShownFeed::ShowItem(int index) {
  ItemResult result;
  // The count and shown item are cleared first, so a failure leaves nothing shown.
  // CurrentItemIndex is not cleared and keeps its earlier value.
  ItemCount = 0;
  ForgetShown();
  const bool fileThere = !file_.isEmpty() && QFileInfo::exists(file_);
  int total = 0, passed = 0;
  bool found = false;
  if (fileThere) {
    const QString failure = QStringLiteral("Ошибка парсинга элемента XML-документа (LoadXmlFileGetItem).");
    try {
      EnsureParsed(false);
    } catch (const FeedParseError& error) {
      result.parseFailed = true;
      result.reports.push_back({ReportLevel::Error, kDocumentTitle, ParseFailureText(failure, error.Message()), stError});
    } catch (const std::exception&) {
      result.parseFailed = true;
      result.reports.push_back({ReportLevel::Error, kDocumentTitle, failure, stError});
    }
    if (!result.parseFailed && index >= 0 && feed_->RootHasChildren()) {
      total = feed_->ItemCount();
      const std::vector<int>& passing = Passing();
      passed = int(passing.size());
      // `index` counts only passing items. If the filter passes feed items 2, 5 and 7, index 1
      // shows item 5, with "Элемент 2 загружен. Всего элементов 3."
      if (index < passed) {
        result.item = ReadItemTexts(*feed_, passing[index], feedUrl_);
        shown_ = result.item;
        shownPosition_ = passing[index];
        CurrentItemIndex = index;
        found = true;
      }
    }
  }
  if (!result.parseFailed) {
    if (found) {
      result.reports.push_back({ReportLevel::StatusOnly, kDocumentTitle,
                                QStringLiteral("Элемент %1 загружен. Всего элементов %2.").arg(index + 1).arg(passed),
                                filter.Active() ? std::optional<TSoundType>(stItemok) : std::nullopt});
    } else if (total < 1) {
      result.reports.push_back({ReportLevel::Info, kDocumentTitle,
                                fileThere ? QStringLiteral("Список пуст.") : QStringLiteral("Файл не найден."),
                                stItemempty});
    } else {
      result.reports.push_back({ReportLevel::Info, kDocumentTitle,
                                QStringLiteral("Элемент не найден. Всего элементов %1.").arg(total), stItemfail});
    }
  }
  ItemCount = passed;
  result.count = passed;
  result.backEnabled = CurrentItemIndex > 0;
  // These read CurrentItemIndex, which may still be an earlier call's value when nothing was
  // found.
  result.nextEnabled = passed > 0 && CurrentItemIndex < passed - 1;
  result.archiveEnabled = passed > 0;
  return result;
}

int ShownFeed::FindItem(const QString& link) {
  if (file_.isEmpty() || !QFileInfo::exists(file_)) return -1;
  try {
    EnsureParsed(false);
  } catch (const std::exception&) {
    // Any failure, parse errors included, gives -1 with no report.
    return -1;
  }
  const std::vector<int>& passing = Passing();
  for (int i = 0; i < int(passing.size()); ++i)
    if (ResolveLink(ItemText(*feed_, passing[i], ItemField::Link), feed_->LinkBase(passing[i]), feedUrl_) == link)
      return i;
  return -1;
}

QStringList ShownFeed::Keys() const { return feed_ ? ItemKeys(*feed_) : QStringList(); }

QString ShownFeed::ShownKey() const {
  // Empty when nothing is shown, or when the shown position lies outside the current parse.
  return feed_ && shown_ && shownPosition_ >= 0 && shownPosition_ < feed_->ItemCount()
             ? ItemKey(*feed_, shownPosition_)
             : QString();
}

const QStringList& ShownFeed::PassingKeys() {
  // A static empty list lets a reference come back when nothing is parsed.
  static const QStringList none;
  if (!feed_) return none;
  const std::vector<int>& passing = Passing();
  // Kept with the list they belong to, so a step in a long feed reads no link again.
  if (!passingKeys_) {
    QStringList keys;
    keys.reserve(qsizetype(passing.size()));
    for (int position : passing) keys << ItemKey(*feed_, position);
    passingKeys_ = std::move(keys);
  }
  return *passingKeys_;
}
