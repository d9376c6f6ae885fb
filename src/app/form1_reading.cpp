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
#include "controls/ruv_tabset.h"
#include "feeds/current_feed.h"
#include "feeds/site_list.h"
#include "platform/local_files.h"
#include "reading/item_texts.h"
#include "reading/keyword_filter.h"
#include "reading/rss_view_item.h"
#include "reading/text_cleanup.h"
#include "reading/url_label.h"

namespace {
const QString kDocumentTitle = QStringLiteral("Документ");
}

TForm1::CurrentFeedInfo TForm1::CurrentFeed() const {
  CurrentFeedInfo feed;
  feed.tab = RuvTabSet1->TabIndex();
  for (QAction* action : N3->actions()) {
    if (action->isChecked()) {
      feed.category = action->data().toInt();
      break;
    }
  }
  if (feed.tab >= 0) feed.record = RuvTabSet1->TabsList().Objects(feed.tab).value<std::shared_ptr<TRSSItemData>>();
  feed.url = CurrentFeedUrl(feed.tab, feed.record.get(), feed.category);
  return feed;
}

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
  CurrentItemIndex = 0;
  ItemCount = 0;
  CBFastTransition->clear();
  CBFastTransition->setEnabled(false);
}

QString TForm1::HeaderParseFailure(const QString& detail) {
  const QString text = QStringLiteral("Ошибка парсинга заголовка XML-документа (LoadXmlFileGetTitle).");
  return detail.isEmpty() ? text : text + QStringLiteral("\r\n") + detail;
}

void TForm1::LoadXmlFileGetTitle() {
  if (destroying_) return;
  Button2->setEnabled(false);
  Button1->setEnabled(false);
  CBFastTransition->clear();
  CBFastTransition->setEnabled(false);

  const CurrentFeedInfo feed = CurrentFeed();
  if (!feed.category || feed.tab < 0) return;
  if (!feed.url) {
    StatusInfo(3, kDocumentTitle, QStringLiteral("Не определен URL RSS ленты."));
    SoundFilePlay(stError);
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
    XMLDocument1.SetFileName(QString());
    StatusInfo(3, kDocumentTitle, QStringLiteral("Файл не найден: \r") + file);
    return;
  }

  XMLDocument1.Deactivate();
  XMLDocument1.SetFileName(file);
  try {
    XMLDocument1.Activate();
  } catch (const FeedParseError& error) {
    XMLDocument1.Deactivate();
    ClearData();
    StatusInfo(3, kDocumentTitle, HeaderParseFailure(error.Message()));
    SoundFilePlay(stError);
    return;
  } catch (const std::exception&) {
    XMLDocument1.Deactivate();
    ClearData();
    StatusInfo(3, kDocumentTitle, HeaderParseFailure(QString()));
    SoundFilePlay(stError);
    return;
  }

  try {
    const FeedNode root = XMLDocument1.Root();
    if (root.HasChildNodes()) {
      const FeedNode channel = root.ChildElement("channel");
      ChannelTitleLabel->SetCaption(channel.ChildElement("title").Text());
      ChannelTitleLabel->SetURL(channel.ChildElement("link").Text());
      QString built = channel.ChildElement("lastBuildDate").Text();
      if (built.isEmpty()) built = QStringLiteral("неизвестно");
      ChannelDateLabel->SetCaption(QStringLiteral("Обновлено: ") + built);
    }
    StatusInfo(-1, kDocumentTitle, QStringLiteral("Файл загружен."));
  } catch (const std::exception& error) {
    ClearData();
    StatusInfo(3, kDocumentTitle, QString::fromLocal8Bit(error.what()));
  }
  XMLDocument1.Deactivate();
}

bool TForm1::FilterActive() const {
  return !ChBFiltered->isHidden() && ChBFiltered->isEnabled() && ChBFiltered->isChecked() &&
         !EditFilter->text().isEmpty();
}

bool TForm1::ApplyFilter(const QString& str) const {
  if (str.isEmpty() || !FilterActive()) return true;
  return FilterPasses(EditFilter->text(), str, FilterOrMode());
}

bool TForm1::ApplyFilterWords(const QString& str) const {
  return ::ApplyFilterWords(EditFilter->text(), str, FilterOrMode());
}

bool TForm1::FilterOrMode() const { return options_.filterJoin == FilterJoin::AnyWord; }

void TForm1::LoadXmlFileGetItem(int ItemIndex) {
  if (destroying_) return;
  ItemCount = 0;
  if (ItemView) {
    ItemView->ViRSSTitle()->SetCaption(QString());
    ItemView->ViRSSTitle()->SetURL(QString());
    ItemView->SetDescription(QString());
    ItemView->ViRSSPubDate()->SetCaption(QString());
    ItemView->ViRSSCategory()->SetCaption(QString());
    ItemView->ViRSSCategory()->hide();
    ItemView->ViRSSComments()->SetCaption(QString());
    ItemView->ViRSSComments()->SetURL(QString());
    ItemView->ViRSSComments()->hide();
  }

  bool found = false, failed = false;
  int passed = 0, total = 0;
  QString walkError;
  const bool fileThere = !XMLDocument1.FileName().isEmpty() && QFileInfo::exists(XMLDocument1.FileName());
  if (fileThere) {
    const QString parseFailure = QStringLiteral("Ошибка парсинга элемента XML-документа (LoadXmlFileGetItem).");
    try {
      XMLDocument1.Activate();
    } catch (const FeedParseError& error) {
      failed = true;
      XMLDocument1.Deactivate();
      ClearData();
      StatusInfo(3, kDocumentTitle, parseFailure + QStringLiteral("\r\n") + error.Message());
      SoundFilePlay(stError);
    } catch (const std::exception&) {
      failed = true;
      XMLDocument1.Deactivate();
      ClearData();
      StatusInfo(3, kDocumentTitle, parseFailure);
      SoundFilePlay(stError);
    }
    if (!failed) {
      try {
        const FeedNode root = XMLDocument1.Root();
        // With the filter off every item passes, so only the wanted one needs its texts.
        const bool filtering = FilterActive();
        if (ItemIndex >= 0 && root.HasChildNodes()) {
          for (const FeedNode& node : root.ChildElement("channel").ChildNodes()) {
            if (!node.IsElementNamed("item")) continue;
            ++total;
            if (!filtering && passed != ItemIndex) {
              ++passed;
              continue;
            }
            const QString title = CheckXMLStr(node.ChildElement("title").Text());
            const QString link = CheckXMLStr(node.ChildElement("link").Text());
            const QString description = CheckXMLStr(node.ChildElement("description").Text());
            if (!ApplyFilter(title) && !ApplyFilter(link) && !ApplyFilter(description)) continue;
            if (passed == ItemIndex) ShowItem(node, passed, found);
            ++passed;
          }
        }
      } catch (const std::exception& error) {
        walkError = QString::fromLocal8Bit(error.what());
      }
      XMLDocument1.Deactivate();
    }
  }

  if (!failed) {
    if (found) {
      StatusInfo(-1, kDocumentTitle,
                 QStringLiteral("Элемент %1 загружен. Всего элементов %2.").arg(ItemIndex + 1).arg(passed));
      if (FilterActive()) SoundFilePlay(stItemok);
    } else if (total < 1) {
      StatusInfo(1, kDocumentTitle, fileThere ? QStringLiteral("Список пуст.") : QStringLiteral("Файл не найден."));
      SoundFilePlay(stItemempty);
    } else {
      StatusInfo(1, kDocumentTitle, QStringLiteral("Элемент не найден. Всего элементов %1.").arg(total));
      SoundFilePlay(stItemfail);
    }
  }
  if (destroying_) return;

  ItemCount = passed;
  Button2->setEnabled(CurrentItemIndex > 0);
  Button1->setEnabled(passed > 0 && CurrentItemIndex < passed - 1);
  FillJumpList(passed);
  Button3->setEnabled(passed > 0);
  if (!walkError.isEmpty()) ShowGeneralError(walkError);
}

void TForm1::ShowItem(const FeedNode& node, int index, bool& found) {
  found = true;
  CurrentItemIndex = index;
  if (!ItemView) return;
  const ItemTexts texts = ReadItemTexts(node);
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

void TForm1::FillJumpList(int count) {
  // The list always holds "1" to count; rebuild it only when the count changed.
  if (CBFastTransition->count() != count) {
    QStringList numbers;
    numbers.reserve(count);
    for (int i = 1; i <= count; ++i) numbers << QString::number(i);
    CBFastTransition->clear();
    CBFastTransition->addItems(numbers);
  }
  CBFastTransition->setCurrentIndex(CurrentItemIndex < count ? CurrentItemIndex : -1);
  CBFastTransition->setEnabled(count > 1);
}

int TForm1::FindXmlFileIndexItem(const QString& Link) {
  int result = -1;
  if (XMLDocument1.FileName().isEmpty() || !QFileInfo::exists(XMLDocument1.FileName())) return result;
  try {
    XMLDocument1.Activate();
    const FeedNode root = XMLDocument1.Root();
    const bool filtering = FilterActive();
    int counter = 0;
    if (root.HasChildNodes()) {
      for (const FeedNode& node : root.ChildElement("channel").ChildNodes()) {
        if (!node.IsElementNamed("item")) continue;
        const QString link = CheckXMLStr(node.ChildElement("link").Text());
        if (filtering) {
          const QString title = CheckXMLStr(node.ChildElement("title").Text());
          const QString description = CheckXMLStr(node.ChildElement("description").Text());
          if (!ApplyFilter(title) && !ApplyFilter(link) && !ApplyFilter(description)) continue;
        }
        if (link == Link) {
          result = counter;
          break;
        }
        ++counter;
      }
    }
  } catch (const std::exception&) {
    result = -1;
  }
  XMLDocument1.Deactivate();
  return result;
}

void TForm1::Button1Click() {
  ++CurrentItemIndex;
  LoadXmlFileGetItem(CurrentItemIndex);
}

void TForm1::Button2Click() {
  --CurrentItemIndex;
  LoadXmlFileGetItem(CurrentItemIndex);
}

void TForm1::CBFastTransitionClick() {
  const int index = CBFastTransition->currentIndex();
  if (index < 0) return;
  CurrentItemIndex = index;
  LoadXmlFileGetItem(index);
}

void TForm1::CBFastTransitionCloseUp() {
  if (!destroying_) RuvTabSet1->setFocus();
}
