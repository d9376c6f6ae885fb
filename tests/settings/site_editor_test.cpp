/*
 * Tests the site page of TFormSetting. A qvs.ini of four sites, the archive first, is written
 * before the window is built. Each test drives the site combo box, the buttons and the feed rows.
 * It then checks the combo titles, the rows, the stored file and what RecordingHost received.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "controls/tabs/tab_control.h"
#include "platform/ansi_text.h"
#include "settings/form_setting.h"
#include "settings/rss_item.h"
#include "support/files.h"
#include "settings/recording_host.h"
#include "support/fakes.h"

namespace {

class SiteEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // Feed keys start with the site number and the feed number: 11_url is site 1's second feed.
    ASSERT_TRUE(WriteBytes(env.Path("qvs.ini"),
                           ansi::Encode(QStringLiteral(
                               "[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n00_url=qv_arhive.xml\r\n"
                               "[item_1]\r\ntitle=Первый\r\n10_name=Один\r\n10_url=http://127.0.0.1:9/1\r\n"
                               "11_name=Два\r\n11_url=http://127.0.0.1:9/2\r\n12_name=Три\r\n12_url=http://127.0.0.1:9/3\r\n"
                               "[item_2]\r\ntitle=Второй\r\n20_name=Лента\r\n20_url=http://127.0.0.1:9/b\r\n"
                               "[item_3]\r\ntitle=Третий\r\n30_name=Лента\r\n30_url=http://127.0.0.1:9/c\r\n"))));
    window = std::make_unique<TFormSetting>(env.services, &host);
    host.starting = false;
    editor = window.get();
  }
  void Choose(int index) {
    editor->CBSites->setCurrentIndex(index);
    // Calling the handler directly reloads the page even when the index is unchanged, as Choose(0)
    // at the start of a test needs.
    editor->CBSitesChange();
  }
  QString Stored() const { return ansi::Decode(ReadBytes(env.Path("qvs.ini"))); }
  QStringList Titles() const {
    QStringList out;
    for (int i = 0; i < editor->CBSites->count(); ++i) out << editor->CBSites->itemText(i);
    return out;
  }

  FakeEnvironment env;
  RecordingHost host;
  std::unique_ptr<TFormSetting> window;
  TFormSetting* editor = nullptr;
};

// Typing, one key event per character (Cyrillic included).
void TypeInto(QLineEdit* edit, const QString& text) {
  for (QChar c : text) {
    // Key code 0 with the character as the event's text; QLineEdit inserts that text.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
}

}  // namespace

TEST_F(SiteEditor, TheArchiveSiteIsReadOnly) {
  EXPECT_EQ(editor->RuvTabControl1->TabsList().ToStringList(), (QStringList{"Сайты", "Настройки"}));
  EXPECT_EQ(editor->CBSites->itemText(0), QStringLiteral("Архив"));
  EXPECT_EQ(editor->CBSites->currentIndex(), 0);
  Choose(0);
  EXPECT_FALSE(editor->LESiteName->isEnabled());
  // For the archive, every editing control is disabled.
  for (QWidget* w : {static_cast<QWidget*>(editor->Label2), static_cast<QWidget*>(editor->Label3),
                     static_cast<QWidget*>(editor->Button4), static_cast<QWidget*>(editor->Button2),
                     static_cast<QWidget*>(editor->Button6)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  ASSERT_EQ(editor->Rows().size(), 1u);
  EXPECT_FALSE(editor->Rows()[0]->RSSName()->isEnabled());
  EXPECT_FALSE(editor->Rows()[0]->RSSDel()->isEnabled());
  EXPECT_EQ(editor->Rows()[0]->RSSURL()->text(), QStringLiteral("qv_arhive.xml"));

  Choose(1);
  EXPECT_TRUE(editor->LESiteName->isEnabled());
  EXPECT_TRUE(editor->Button6->isEnabled());
  // Saving stays disabled until something on the site changes.
  EXPECT_FALSE(editor->Button2->isEnabled());
  EXPECT_EQ(editor->Rows().size(), 3u);
}

TEST_F(SiteEditor, TheFeedRowsAreBuiltWhenTheWindowIsShownNotAtStart) {
  // The rows in the window, without asking the editor for them (which builds them).
  auto built = [this] {
    std::vector<TRSSItem*> rows;
    for (QWidget* w : editor->findChildren<QWidget*>())
      if (auto* row = dynamic_cast<TRSSItem*>(w)) rows.push_back(row);
    return rows;
  };
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(built().empty());
  Choose(1);
  EXPECT_TRUE(built().empty());
  // A row added before they are built goes below the site's own.
  editor->Button4Click();
  ASSERT_EQ(built().size(), 4u);
  EXPECT_EQ(built()[0]->RSSURL()->text(), QStringLiteral("http://127.0.0.1:9/1"));
  EXPECT_TRUE(built()[3]->RSSURL()->text().isEmpty());
  // Choosing the site again and showing the window rebuilds only its three stored rows; the added
  // empty row is gone.
  Choose(1);
  editor->show();
  ASSERT_EQ(built().size(), 3u);
  EXPECT_EQ(built()[2]->RSSURL()->text(), QStringLiteral("http://127.0.0.1:9/3"));
  // While shown, choosing a site shows its rows at once; the archive's stay read-only.
  Choose(0);
  ASSERT_EQ(built().size(), 1u);
  EXPECT_FALSE(built()[0]->RSSName()->isEnabled());
  editor->hide();
}

TEST_F(SiteEditor, ANewSiteIsAppendedStoredAndShownAsTheCurrentTab) {
  editor->Button3->click();
  // The unsaved new site is not yet in the list, so nothing is chosen and it cannot be deleted.
  EXPECT_EQ(editor->CBSites->currentIndex(), -1);
  EXPECT_EQ(editor->LESiteName->text(), QStringLiteral("Новый"));
  EXPECT_FALSE(editor->Button6->isEnabled());
  ASSERT_EQ(editor->Rows().size(), 1u);
  editor->LESiteName->clear();
  TypeInto(editor->LESiteName, "Блог");
  TypeInto(editor->Rows()[0]->RSSName(), "Записи");
  TypeInto(editor->Rows()[0]->RSSURL(), "http://127.0.0.1:9/blog");
  editor->Button4->click();  // an empty row, dropped on save
  EXPECT_EQ(editor->Rows().size(), 2u);
  ASSERT_TRUE(editor->Button2->isEnabled());
  editor->Button2->click();

  EXPECT_EQ(Titles(), (QStringList{"Архив", "Первый", "Второй", "Третий", "Блог"}));
  EXPECT_EQ(editor->CBSites->currentIndex(), 4);
  // The new site is saved as the fifth section, item_4, and its feed keys start with 40. The empty
  // row is not written.
  EXPECT_TRUE(Stored().endsWith("[item_4]\r\ntitle=Блог\r\n40_name=Записи\r\n40_url=http://127.0.0.1:9/blog\r\n"));
  EXPECT_EQ(host.sites.size(), 5u);
  EXPECT_EQ(host.index, 4);
  EXPECT_EQ(host.sites[4].data->Count(), 1);
  // After saving, the rows are rebuilt from the stored record, which has one feed.
  EXPECT_EQ(editor->Rows().size(), 1u);
  EXPECT_FALSE(editor->Button2->isEnabled());
}

TEST_F(SiteEditor, ASiteWithOnlyEmptyRowsHasNoFeeds) {
  editor->Button3->click();
  editor->Button2->click();
  // A site whose rows are all empty is stored with its title alone, and choosing it later shows
  // one empty row.
  EXPECT_TRUE(Stored().endsWith("[item_4]\r\ntitle=Новый\r\n"));
  Choose(4);
  ASSERT_EQ(editor->Rows().size(), 1u);
  EXPECT_EQ(editor->Rows()[0]->RSSName()->text(), QString());
}

TEST_F(SiteEditor, DeletingSitesChoosesTheNeighbour) {
  Choose(3);
  editor->Button6->click();
  EXPECT_EQ(Titles(), (QStringList{"Архив", "Первый", "Второй"}));
  // Deleting the last site chooses the one before it.
  EXPECT_EQ(editor->CBSites->currentIndex(), 2);  // the new last one
  EXPECT_FALSE(Stored().contains("item_3"));
  EXPECT_EQ(host.index, 2);

  Choose(1);
  editor->Button6->click();
  EXPECT_EQ(Titles(), (QStringList{"Архив", "Второй"}));
  EXPECT_EQ(editor->CBSites->currentIndex(), 1);  // the one that followed
  // Deleting a middle site renumbers the later sections and their keys: item_2 becomes item_1 with
  // keys starting at 10.
  EXPECT_TRUE(Stored().contains("[item_1]\r\ntitle=Второй\r\n10_name=Лента\r\n"));
  EXPECT_EQ(host.Titles(), (QStringList{"Архив", "Второй"}));
}

TEST_F(SiteEditor, DeletingAFeedAsksFirstAndChangesTheRecordInPlace) {
  Choose(1);
  // The record is read again after each deletion below, which shows deletion changes this same
  // object.
  const auto record = editor->SiteRecord(1);
  env.boxes.answer = false;
  editor->Rows()[2]->RSSDel()->click();
  ASSERT_EQ(env.boxes.questions.size(), 1);
  // The question is passed as caption and text split by '|'; answering no leaves the record's
  // three feeds.
  EXPECT_EQ(env.boxes.questions[0], QStringLiteral("Удаление RSS ленты|http://127.0.0.1:9/3\r\nУдалить RSS ленту?"));
  EXPECT_EQ(record->Count(), 3);

  env.boxes.answer = true;
  editor->Rows()[2]->RSSDel()->click();
  EXPECT_EQ(record->Name, (QStringList{"Один", "Два"}));
  EXPECT_EQ(editor->Rows().size(), 2u);
  EXPECT_TRUE(editor->Button2->isEnabled());
  // The record changed, but the file keeps the feed until Button2 saves.
  EXPECT_TRUE(Stored().contains("12_url=http://127.0.0.1:9/3"));  // the file waits for "Сохранить"

  editor->Rows()[0]->RSSDel()->click();  // the first feed goes too
  EXPECT_EQ(record->Name, QStringList{"Два"});

  // A row without a stored feed behind it asks nothing.
  editor->Button4->click();
  const int asked = env.boxes.questions.size();
  editor->Rows().back()->RSSDel()->click();
  EXPECT_EQ(env.boxes.questions.size(), asked);
  EXPECT_EQ(editor->Rows().size(), 2u);
}

TEST_F(SiteEditor, RenamingASiteRenamesItsTab) {
  Choose(2);
  editor->LESiteName->selectAll();
  TypeInto(editor->LESiteName, "Новости");
  editor->Button2->click();
  // Saving a rename passes the new title to the host's site list and leaves the chosen index at 2.
  EXPECT_EQ(host.sites[2].title, QStringLiteral("Новости"));
  EXPECT_TRUE(Stored().contains("[item_2]\r\ntitle=Новости\r\n"));
  EXPECT_EQ(host.index, 2);
}
