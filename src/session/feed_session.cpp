#include "session/feed_session.h"

#include <QFileInfo>
#include <numeric>
#include <sys/stat.h>

#include "reading/item_texts.h"
#include "feeds/downloader.h"
#include "reading/keyword_filter.h"
#include "reading/text_cleanup.h"

namespace {

const QString kDocumentTitle = QStringLiteral("Документ");

QString ParseFailureText(const QString& what, const QString& detail) {
  return detail.isEmpty() ? what : what + QStringLiteral("\r\n") + detail;
}

const QString kHeaderFailure = QStringLiteral("Ошибка парсинга заголовка XML-документа (LoadXmlFileGetTitle).");

}  // namespace

QString HeaderParseFailure(const QString& detail) { return ParseFailureText(kHeaderFailure, detail); }

FeedSession::FeedSession() = default;

void FeedSession::SetFile(const QString& fileName) {
  if (fileName == file_) return;
  file_ = fileName;
  // A parse of another file stays until the new one is read: it may be the preloaded one.
}

void FeedSession::Clear() {
  file_.clear();
  shown_.reset();
  ForgetParse();
}

void FeedSession::ForgetParse() {
  parsedFrom_.reset();
  passing_.clear();
  passingFor_.reset();
  feed_.reset();
}

std::optional<FeedSession::FileIdentity> FeedSession::Identify(const QString& path) {
  struct stat info {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return FileIdentity{QString(), qint64(info.st_size),
                      qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, std::uint64_t(info.st_ino)};
}

void FeedSession::Adopt(FeedIndex&& parsed, const FileIdentity& identity) {
  ForgetParse();
  feed_.emplace(std::move(parsed));
  parsedFrom_ = identity;
}

std::optional<QString> FeedSession::Preload(const QString& candidate) {
  const std::optional<FileIdentity> identity = Identify(candidate);
  if (!identity) return QStringLiteral("файл не найден");
  // The parse in memory is of the copy being replaced: it goes first, so two large feeds
  // are never held at once.
  ForgetParse();
  try {
    ++parses_;
    FeedIndex parsed = FeedIndex::Read(candidate);
    if (!parsed.HasChannel()) return QStringLiteral("документ не является лентой RSS");
    // Renamed into place, the file keeps its content, size, time and inode.
    Adopt(std::move(parsed), *identity);
  } catch (const FeedDocumentError& error) {
    return error.Message();
  }
  return std::nullopt;
}

void FeedSession::EnsureParsed() {
  const std::optional<FileIdentity> identity = Identify(file_);
  if (identity && parsedFrom_ && *identity == *parsedFrom_ && feed_) return;
  ForgetParse();
  ++parses_;
  Adopt(FeedIndex::Read(file_), identity.value_or(FileIdentity{}));  // raises on a file that does not parse
}

const std::vector<int>& FeedSession::Passing() {
  if (passingFor_ && *passingFor_ == filter) return passing_;
  passing_.clear();
  if (!filter.Active()) {
    passing_.resize(feed_->ItemCount());
    std::iota(passing_.begin(), passing_.end(), 0);
  } else {
    auto passes = [this](const QString& text) {
      return text.isEmpty() || FilterPasses(filter.words, text, filter.anyWord);
    };
    for (int i = 0; i < feed_->ItemCount(); ++i) {
      const QString title = CheckXMLStr(feed_->Field(i, ItemField::Title));
      const QString link = CheckXMLStr(feed_->Field(i, ItemField::Link));
      const QString description = CheckXMLStr(feed_->Field(i, ItemField::Description));
      if (passes(title) || passes(link) || passes(description)) passing_.push_back(i);
    }
  }
  passingFor_ = filter;
  return passing_;
}

HeaderResult FeedSession::ReadHeader() {
  HeaderResult result;
  const QString& failure = kHeaderFailure;
  try {
    EnsureParsed();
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
  if (feed_->RootHasChildren()) {
    channel.title = feed_->ChannelTitle();
    channel.link = feed_->ChannelLink();
    QString built = feed_->ChannelBuilt();
    if (built.isEmpty()) built = QStringLiteral("неизвестно");
    channel.date = QStringLiteral("Обновлено: ") + built;
    result.channel = channel;
  }
  result.reports.push_back({ReportLevel::StatusOnly, kDocumentTitle, QStringLiteral("Файл загружен."), std::nullopt});
  return result;
}

ItemResult FeedSession::ShowItem(int index) {
  ItemResult result;
  ItemCount = 0;
  shown_.reset();
  const bool fileThere = !file_.isEmpty() && QFileInfo::exists(file_);
  int total = 0, passed = 0;
  bool found = false;
  if (fileThere) {
    const QString failure = QStringLiteral("Ошибка парсинга элемента XML-документа (LoadXmlFileGetItem).");
    try {
      EnsureParsed();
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
      if (index < passed) {
        result.item = ReadItemTexts(*feed_, passing[index]);
        shown_ = result.item;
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
  result.nextEnabled = passed > 0 && CurrentItemIndex < passed - 1;
  result.archiveEnabled = passed > 0;
  return result;
}

int FeedSession::FindItem(const QString& link) {
  if (file_.isEmpty() || !QFileInfo::exists(file_)) return -1;
  try {
    EnsureParsed();
  } catch (const std::exception&) {
    return -1;
  }
  const std::vector<int>& passing = Passing();
  for (int i = 0; i < int(passing.size()); ++i)
    if (CheckXMLStr(feed_->Field(passing[i], ItemField::Link)) == link) return i;
  return -1;
}

TickResult FeedSession::UpdateTick(const QString& url, const QString& file, bool keepPosition, bool filterChanged,
                                   const std::function<FetchOutcome(const QString&, const QString&)>& fetch) {
  TickResult tick;
  switch (fetch(url, file)) {
    case FetchOutcome::Abandoned:
      return tick;
    case FetchOutcome::Failed:
      tick.reports.push_back({ReportLevel::Warning, kDocumentTitle,
                              WithoutPassword(url) + QStringLiteral("\rНет подключения к Internet.\rСписок пуст."),
                              stNoconnect});
      return tick;
    case FetchOutcome::Fetched:
      break;
  }
  if (!QFileInfo::exists(file)) {
    tick.reports.push_back({ReportLevel::Info, kDocumentTitle, QStringLiteral("Список пуст."), stItemempty});
    return tick;
  }
  // Keep the shown item by its link, looked up in the copy just fetched; after a category
  // change the shown file is still the previous feed's, and the new one opens at its start.
  if (keepPosition && shown_ && !shown_->link.isEmpty() && !filterChanged && file_ == file) {
    const int index = FindItem(shown_->link);
    if (index >= 0) {
      CurrentItemIndex = index;
    } else {
      CurrentItemIndex = 0;
      if (!filter.checked)
        tick.reports.push_back({ReportLevel::Info, kDocumentTitle, QStringLiteral("Элемент не найден."), stItemfail});
    }
  }
  tick.show = true;
  return tick;
}
