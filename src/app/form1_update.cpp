// The periodic update: each tick fetches the shown remote feed and shows it again.

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>

#include "app/form1.h"
#include "feeds/current_feed.h"
#include "feeds/downloader.h"
#include "feeds/site_list.h"
#include "reading/rss_view_item.h"
#include "reading/url_label.h"

void TForm1::Timer1Timer(QObject*) {
  if (destroying_ || RuvTabSet1->TabIndex() <= 0) return;
  if (Loading()) {
    tickPending_ = true;
    return;
  }
  LoadScope scope(*this);

  const CurrentFeedInfo feed = CurrentFeed();
  if (!feed.category || !feed.record || feed.record->URL.isEmpty() || !feed.url) return;
  const QString file = FeedFileName(ProgramFolder(), feed.tab, *feed.url);
  const QString title = QStringLiteral("Документ");

  if (!GetInetFile(*feed.url, file, true)) {
    if (destroying_) return;
    StatusInfo(2, title,
               WithoutPassword(*feed.url) + QStringLiteral("\rНет подключения к Internet.\rСписок пуст."));
    SoundFilePlay(stNoconnect);
    return;
  }
  if (destroying_) return;
  QCoreApplication::processEvents();
  if (destroying_) return;
  if (!QFileInfo::exists(file)) {
    StatusInfo(1, title, QStringLiteral("Список пуст."));
    SoundFilePlay(stItemempty);
    return;
  }

  // Keep the shown item by its link, looked up in the copy just fetched; after a category
  // change the document still names the previous feed, and the new one opens at its start.
  const bool keepPosition = options_.storeItemPos;
  const std::optional<ShownItem>& shown = Session.Shown();
  if (keepPosition && shown && !shown->link.isEmpty() && !FilterChanged && Session.File() == file) {
    const int index = FindXmlFileIndexItem(shown->link);
    if (index >= 0) {
      CurrentItemIndex = index;
    } else {
      CurrentItemIndex = 0;
      if (!ChBFiltered->isChecked()) {
        StatusInfo(1, title, QStringLiteral("Элемент не найден."));
        SoundFilePlay(stItemfail);
      }
    }
  }
  FilterChanged = false;
  LoadXmlFileGetTitle();
  LoadXmlFileGetItem(CurrentItemIndex);
}
