// The archive button: copies the shown item into the archive feed, or on the archive tab
// removes it from there.

#include <QFileInfo>

#include "archive/archive.h"
#include "platform/local_files.h"
#include "session/archive_item_reader.h"
#include "session/feed_session.h"

namespace {
const QString kArchiveBalloon = QStringLiteral("Архив");

// The shown item as the archive stores it; nothing when no item is shown.
std::optional<ArchivedItem> Candidate(const std::optional<ShownItem>& shown) {
  if (!shown) return std::nullopt;
  ArchivedItem item{shown->title, shown->link, shown->pubDate, shown->category, shown->description, shown->comments};
  // A view with neither title nor link shows no item.
  if (item.title.isEmpty() && item.link.isEmpty()) return std::nullopt;
  return item;
}
}  // namespace

void FeedSession::ArchiveCommand() {
  if (closed_) return;
  try {
    if (site_ == 0)
      RemoveFromArchive();
    else
      AddToArchive();
  } catch (const LocalFileError& error) {
    if (env_.generalError) env_.generalError(error.Message());
  }
}

void FeedSession::AddToArchive() {
  const std::optional<ArchivedItem> item = Candidate(shown_.Shown());
  if (!item) {
    Report({ReportLevel::Warning, kArchiveBalloon, QStringLiteral("Не найден элемент для добавления в архив."), stError});
    return;
  }
  const QString file = ArchiveFileName();
  const QDateTime now = env_.clock ? env_.clock->Now() : QDateTime::currentDateTime();
  const ArchiveAddResult added =
      ::AddToArchive(GetLocalFile(file), channelTemplate_, itemTemplate_, env_.applicationTitle, *item, now);
  switch (added.outcome) {
    case ArchiveAdd::Duplicate:
      Report({ReportLevel::Info, kArchiveBalloon, QStringLiteral("Элемент уже существует в архиве."), stWarning});
      return;
    case ArchiveAdd::NoMarker:
      Report({ReportLevel::Error, kArchiveBalloon,
              QStringLiteral("Файл архива изменён вручную: в нём нет места для новых элементов.\r") + file, stError});
      return;
    case ArchiveAdd::Unreadable:
      Report({ReportLevel::Error, kArchiveBalloon,
              QStringLiteral("Файл архива повреждён: его разметка не читается, элемент не добавлен.\r") + file, stError});
      return;
    case ArchiveAdd::Added:
      break;
  }
  SaveLocalFile(file, added.text);
  Report({ReportLevel::Info, kArchiveBalloon, QStringLiteral("Элемент добавлен в архив."), stAdd});
}

void FeedSession::RemoveFromArchive() {
  const std::optional<ArchivedItem> item = Candidate(shown_.Shown());
  if (!item) return;
  const QString file = ArchiveFileName();
  const std::optional<QString> rest = ::RemoveFromArchive(GetLocalFile(file), channelTemplate_, *item, ReadArchivedItem);
  if (!rest) {
    // Nothing in the file matches what the view shows: the file stays as it is.
    Report({ReportLevel::Warning, kArchiveBalloon, QStringLiteral("Элемент не найден в архиве."), stWarning});
    return;
  }
  SaveLocalFile(file, *rest);
  shown_.Forget();  // the archive on screen is read again
  Report({ReportLevel::Info, kArchiveBalloon, QStringLiteral("Элемент удален из архив."), std::nullopt});
  const bool wasLast = shown_.CurrentItemIndex == shown_.ItemCount - 1;
  --shown_.ItemCount;
  if (shown_.ItemCount > 0) {
    if (wasLast) shown_.CurrentItemIndex = std::max(shown_.CurrentItemIndex - 1, 0);
    view_.jumpCount = 0;
    LoadXmlFileGetItem(shown_.CurrentItemIndex);
  } else {
    ClearData();
  }
  if (!closed_ && env_.reporter) env_.reporter->SoundFilePlay(stDel);
}
