// Reading the shown feed: the channel header, one item at a time, navigation and the
// keyword filter.

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include "app/form1.h"
#include "controls/number_list_model.h"
#include "controls/tabs/tab_set.h"
#include "feeds/current_feed.h"
#include "feeds/site_list.h"
#include "platform/local_files.h"
#include "reading/keyword_filter.h"
#include "reading/rss_view_item.h"
#include "reading/text_cleanup.h"
#include "reading/url_label.h"

namespace {
// Title of the reports about reading the shown feed.
const QString kDocumentTitle = QStringLiteral("Документ");
}

// The tab's record is the shared TRSSItemData kept as the tab's object. With no tab selected (-1)
// the record stays null, and CurrentFeedUrl gets a null pointer.
TForm1::CurrentFeedInfo TForm1::CurrentFeed() const {
  CurrentFeedInfo feed;
  feed.tab = RuvTabSet1->TabIndex();
  feed.category = Session.category;
  if (feed.tab >= 0) feed.record = RuvTabSet1->TabsList().Objects(feed.tab).value<std::shared_ptr<TRSSItemData>>();
  feed.url = CurrentFeedUrl(feed.tab, feed.record.get(), feed.category);
  return feed;
}

// Resets every label, makes the session forget its shown item, and sets the index and count to 0.
// The jump list and both step buttons end empty or disabled.
void TForm1::ClearData() {
  StatusBar1->showMessage(QString());
  if (ChannelTitleLabel) {
    ChannelTitleLabel->SetCaption(QString());
    ChannelTitleLabel->SetURL(QString());
  }
  if (ChannelDateLabel) ChannelDateLabel->SetCaption(QString());
  if (ItemView) {
    ItemView->ViRSSTitle()->SetCaption(QString());
    ItemView->ViRSSTitle()->SetURL(QString());
    ItemView->ViRSSPubDate()->SetCaption(QString());
    ItemView->ViRSSCategory()->SetCaption(QString());
    ItemView->SetDescription(QString());
    ItemView->ViRSSComments()->SetCaption(QString());
  }
  Session.ForgetShown();
  CurrentItemIndex = 0;
  ItemCount = 0;
  CBFastTransition->clear();
  CBFastTransition->setEnabled(false);
  // Nothing shown, nothing to step to.
  Button1->setEnabled(false);
  Button2->setEnabled(false);
}

// Stepping is switched off first, so every early return leaves nothing to step to. A missing
// category or tab returns silently, while a missing URL is an error with a sound. The archive tab
// creates its file from the skeleton on first visit; any other missing file clears the session's
// file and reports without a sound.
void TForm1::LoadXmlFileGetTitle() {
  if (destroying_) return;
  Button2->setEnabled(false);
  Button1->setEnabled(false);
  CBFastTransition->clear();
  CBFastTransition->setEnabled(false);

  const CurrentFeedInfo feed = CurrentFeed();
  if (!feed.category || feed.tab < 0) return;
  if (!feed.url) {
    Report(ReportLevel::Error, kDocumentTitle, QStringLiteral("Не определен URL RSS ленты."), stError);
    return;
  }
  const QString file = FeedFileName(ProgramFolder(), feed.tab, *feed.url);
  if (!QFileInfo::exists(file) && feed.tab == 0) {
    // First visit of the archive: an empty archive from its skeleton.
    try {
      SaveLocalFile(file, ArchiveChannelTemplate);
    } catch (const LocalFileError& error) {
      ShowGeneralError(error.Message());
    }
  }
  if (!QFileInfo::exists(file)) {
    Session.SetFile(QString());
    Report(ReportLevel::Error, kDocumentTitle, QStringLiteral("Файл не найден: \r") + file, std::nullopt);
    return;
  }

  Session.SetFile(file);
  const HeaderResult header = Session.ReadHeader();
  // A failed parse clears the view, but a channel that was still read is shown and its reports are
  // still replayed.
  if (header.parseFailed) ClearData();
  if (header.channel) {
    ChannelTitleLabel->SetCaption(header.channel->title);
    ChannelTitleLabel->SetURL(header.channel->link);
    ChannelDateLabel->SetCaption(header.channel->date);
  }
  for (const ReportRequest& report : header.reports) Report(report);
}

bool TForm1::FilterActive() const { return Session.filter.Active(); }

// An empty string or an inactive filter passes. Otherwise the session's words are matched,
// requiring any word or all words according to anyWord.
bool TForm1::ApplyFilter(const QString& str) const {
  if (str.isEmpty() || !FilterActive()) return true;
  return FilterPasses(Session.filter.words, str, Session.filter.anyWord);
}

bool TForm1::ApplyFilterWords(const QString& str) const {
  return ::ApplyFilterWords(Session.filter.words, str, Session.filter.anyWord);
}

// After a failed parse, ClearData zeroes the count and it is then set back from the result.
// destroying_ is checked again after the reports and before any control is touched.
void TForm1::LoadXmlFileGetItem(int ItemIndex) {
  if (destroying_) return;
  const ItemResult result = Session.ShowItem(ItemIndex);
  if (result.parseFailed) {
    ClearData();
    ItemCount = result.count;
  }
  ShowItem(result.item ? &*result.item : nullptr);
  for (const ReportRequest& report : result.reports) Report(report);
  if (destroying_) return;

  Button2->setEnabled(result.backEnabled);
  Button1->setEnabled(result.nextEnabled);
  FillJumpList(result.count);
  Button3->setEnabled(result.archiveEnabled);
  if (!result.walkError.isEmpty()) ShowGeneralError(result.walkError);
}

// A null item shows blanks. Category and comments are hidden when empty, and comments show the
// fixed word "Комментарии" linked to the comments URL.
void TForm1::ShowItem(const ::ShownItem* item) {
  if (!ItemView) return;
  const ::ShownItem empty;
  const ::ShownItem& texts = item ? *item : empty;
  ItemView->ViRSSTitle()->SetCaption(texts.title);
  ItemView->ViRSSTitle()->SetURL(texts.link);
  ItemView->SetDescription(texts.description);
  ItemView->ViRSSPubDate()->SetCaption(texts.pubDate);
  ItemView->ViRSSCategory()->SetCaption(texts.category);
  ItemView->ViRSSCategory()->setVisible(!texts.category.isEmpty());
  ItemView->ViRSSComments()->SetCaption(texts.comments.isEmpty() ? QString() : QStringLiteral("Комментарии"));
  ItemView->ViRSSComments()->SetURL(texts.comments);
  ItemView->ViRSSComments()->setVisible(!texts.comments.isEmpty());
}

// The index is selected only inside the list. With count 5 and index 7 nothing is selected. A
// single item leaves the list disabled.
void TForm1::FillJumpList(int count) {
  // The list always holds "1" to count.
  jumpNumbers_->SetCount(count);
  CBFastTransition->setCurrentIndex(CurrentItemIndex < count ? CurrentItemIndex : -1);
  CBFastTransition->setEnabled(count > 1);
}

int TForm1::FindXmlFileIndexItem(const QString& Link) { return Session.FindItem(Link); }

// Button1 steps forward and Button2 back. Each moves CurrentItemIndex first, then reads the item
// at the new index.
void TForm1::Button1Click() {
  ++CurrentItemIndex;
  LoadXmlFileGetItem(CurrentItemIndex);
}

void TForm1::Button2Click() {
  --CurrentItemIndex;
  LoadXmlFileGetItem(CurrentItemIndex);
}

void TForm1::CBFastTransitionClick() {
  // -1 means no entry is selected, for instance while the list is cleared.
  const int index = CBFastTransition->currentIndex();
  if (index < 0) return;
  CurrentItemIndex = index;
  LoadXmlFileGetItem(index);
}

void TForm1::CBFastTransitionCloseUp() {
  // Focus goes back to the tab strip once the list closes.
  if (!destroying_) RuvTabSet1->setFocus();
}
