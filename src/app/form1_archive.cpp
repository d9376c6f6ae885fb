// The archive button: copies the shown item into the archive feed, or removes it from there.

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "app/form1.h"
#include "app/archive_item_reader.h"
#include "archive/archive.h"
#include "feeds/current_feed.h"
#include "feeds/site_list.h"
#include "platform/local_files.h"
#include "platform/paths.h"
#include "reading/rss_view_item.h"
#include "reading/url_label.h"

namespace {
const QString kArchiveTitleText = QStringLiteral("Архив");
}

// The archive is kept as the feed file of tab 0, named from kArchiveFeedUrl inside the program
// folder. This is the same name LoadXmlFileGetTitle builds when the archive tab is shown.
QString TForm1::ArchiveFileName() const { return FeedFileName(ProgramFolder(), 0, kArchiveFeedUrl); }

// While a load runs, the command is handed to the session's loads as LoadCommand::Archive instead
// of running now. On tab 0, the archive itself, the button removes the shown item. On any other
// tab it adds the item. A LocalFileError from reading or saving the file is shown as a general
// error.
void TForm1::Button3Click() {
  if (destroying_) return;
  if (Loading()) {
    Session.loads.Ask(LoadCommand::Archive);
    return;
  }
  LoadScope scope(*this);
  try {
    if (RuvTabSet1->TabIndex() == 0)
      RemoveFromArchiveCommand();
    else
      AddToArchiveCommand();
  } catch (const LocalFileError& error) {
    ShowGeneralError(error.Message());
  }
}

// Built from the session's shown item, copying its six texts. There is no candidate when the item
// view is absent or nothing is shown.
std::optional<ArchivedItem> TForm1::ArchiveCandidate() const {
  const std::optional<::ShownItem>& shown = Session.Shown();
  if (!ItemView || !shown) return std::nullopt;
  ArchivedItem item{shown->title, shown->link, shown->pubDate, shown->category, shown->description, shown->comments};
  // A view with neither title nor link shows no item.
  if (item.title.isEmpty() && item.link.isEmpty()) return std::nullopt;
  return item;
}

// The file text is passed through AddToArchive, and only the Added outcome saves it. Duplicate and
// NoMarker leave the file untouched and report at levels 1 and 3. The time stamp comes from the
// services clock when one is given, otherwise from the current time.
void TForm1::AddToArchiveCommand() {
  const std::optional<ArchivedItem> item = ArchiveCandidate();
  if (!item) {
    StatusInfo(2, kArchiveTitleText, QStringLiteral("Не найден элемент для добавления в архив."));
    SoundFilePlay(stError);
    return;
  }
  const QString file = ArchiveFileName();
  const QDateTime now = services_.clock ? services_.clock->Now() : QDateTime::currentDateTime();
  const ArchiveAddResult added = AddToArchive(GetLocalFile(file), ArchiveChannelTemplate, ArchiveItemTemplate,
                                              QCoreApplication::applicationName(), *item, now);
  switch (added.outcome) {
    case ArchiveAdd::Duplicate:
      StatusInfo(1, kArchiveTitleText, QStringLiteral("Элемент уже существует в архиве."));
      SoundFilePlay(stWarning);
      return;
    case ArchiveAdd::NoMarker:
      StatusInfo(3, kArchiveTitleText,
                 QStringLiteral("Файл архива изменён вручную: в нём нет места для новых элементов.\r") + file);
      SoundFilePlay(stError);
      return;
    case ArchiveAdd::Added:
      break;
  }
  SaveLocalFile(file, added.text);
  StatusInfo(1, kArchiveTitleText, QStringLiteral("Элемент добавлен в архив."));
  SoundFilePlay(stAdd);
}

// After the save, the count drops by one. With 5 items and index 4 (the last) shown, the count
// becomes 4 and the index 3. With index 2 shown, the index stays 2 and now holds the item that
// followed. From 1 item the count reaches 0 and the view is cleared. The jump list is emptied
// before the item is read again, and that read refills it.
void TForm1::RemoveFromArchiveCommand() {
  const std::optional<ArchivedItem> item = ArchiveCandidate();
  if (!item) return;
  const QString file = ArchiveFileName();
  const std::optional<QString> rest = RemoveFromArchive(GetLocalFile(file), ArchiveChannelTemplate, *item, ReadArchivedItem);
  if (!rest) {
    // Nothing in the file matches what the view shows: the file stays as it is.
    StatusInfo(2, kArchiveTitleText, QStringLiteral("Элемент не найден в архиве."));
    SoundFilePlay(stWarning);
    return;
  }
  SaveLocalFile(file, *rest);
  StatusInfo(1, kArchiveTitleText, QStringLiteral("Элемент удален из архив."));
  const bool wasLast = CurrentItemIndex == ItemCount - 1;
  --ItemCount;
  if (ItemCount > 0) {
    if (wasLast) CurrentItemIndex = std::max(CurrentItemIndex - 1, 0);
    CBFastTransition->clear();
    LoadXmlFileGetItem(CurrentItemIndex);
  } else {
    ClearData();
  }
  SoundFilePlay(stDel);
}
