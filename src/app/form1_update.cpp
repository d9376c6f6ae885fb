// The periodic update: each tick fetches the shown remote feed and shows it again.

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>

#include "app/form1.h"
#include "feeds/current_feed.h"
#include "feeds/downloader.h"
#include "feeds/site_list.h"

// Returns at once while destroying or when the tab index is zero or below; during a running load
// the tick goes to Session.loads as LoadCommand::Tick instead of starting a second fetch.
void TForm1::Timer1Timer(QObject*) {
  if (destroying_ || RuvTabSet1->TabIndex() <= 0) return;
  if (Loading()) {
    Session.loads.Ask(LoadCommand::Tick);
    return;
  }
  LoadScope scope(*this);

  const CurrentFeedInfo feed = CurrentFeed();
  if (!feed.category || !feed.record || feed.record->URL.isEmpty() || !feed.url) return;
  const QString file = FeedFileName(ProgramFolder(), feed.tab, *feed.url);
  const TickResult tick = Session.UpdateTick(
      *feed.url, file, options_.storeItemPos, FilterChanged, [this](const QString& url, const QString& target) {
        const bool fetched = GetInetFile(url, target, true);
        if (destroying_) return FetchOutcome::Abandoned;
        if (!fetched) return FetchOutcome::Failed;
        // Events processed here may start the window's destruction, so destroying_ is read again
        // afterwards.
        QCoreApplication::processEvents();
        return destroying_ ? FetchOutcome::Abandoned : FetchOutcome::Fetched;
      });
  for (const ReportRequest& report : tick.reports) Report(report);
  // Reports come first; only a tick that asks to show clears FilterChanged and reloads the title,
  // then the item at CurrentItemIndex.
  if (!tick.show) return;
  FilterChanged = false;
  LoadXmlFileGetTitle();
  LoadXmlFileGetItem(CurrentItemIndex);
}
