// "Добавить ленту…" through the window: a feed found by its page's link element, by a common
// path, or by its own address; a page with none, an address that does not answer, and a feed
// already on the list.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include "app/program_fixture.h"
#include "controls/tabs/tab_control.h"
#include "controls/view/rss_view_item.h"
#include "controls/view/url_label.h"
#include "platform/ansi_text.h"
#include "support/feed_bytes.h"
#include "support/files.h"
#include "support/http_test_server.h"

namespace {

// A fixture and two tests that drive the add-feed window as a user would and check what the
// program shows and writes. The main server serves a blog page whose link element points to its
// feed, a page with no links, and a feed at the site's /feed path; the second server holds only a
// bare page, so nothing there leads to a feed. Find opens the window from its command, types an
// address, presses the find button and waits for that button to be enabled again, which marks the
// search's end. Window and Part look widgets up by object name on every call.
class AddFeed : public ProgramTest {
 protected:
  void SetUp() override {
    server.Route("/blog/", TestResponse::Body(R"html(<html><head><title>Блог</title>
        <link rel="alternate" type="application/rss+xml" title="Записи" href="/blog/feed.xml"></head>
        <body>Привет</body></html>)html"));
    server.Route("/blog/feed.xml", TestResponse::Body(RssFeed(QStringLiteral("Заметки инженера"), {"n1", "n2"})));
    server.Route("/nolinks/", TestResponse::Body("<html><body>Нет ссылок</body></html>"));
    server.Route("/feed", TestResponse::Body(RssFeed(QStringLiteral("Общая лента"), {"g1"})));
    bare.Route("/page.html", TestResponse::Body("<html><body>Ничего</body></html>"));
    Start();
    form->show();
  }
  QWidget* Window() const { return form->findChild<QWidget*>(QStringLiteral("AddFeedWindow")); }
  template <typename T>
  T* Part(const char* name) const {
    return Window()->findChild<T*>(QLatin1String(name));
  }
  // The window opened from its command, the address typed, "Найти" pressed, the search ended.
  void Find(const QString& address) {
    Child<QAction>(form, "NAddFeed")->trigger();
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(Window()->isVisible());
    Part<QLineEdit>("AddFeedAddress")->setText(address);
    Part<QPushButton>("AddFeedFind")->click();
    ASSERT_TRUE(WaitUntil([this] { return Part<QPushButton>("AddFeedFind")->isEnabled(); }, 20000));
  }
  QString Message() const { return Part<QLabel>("AddFeedMessage")->text(); }
  QString Title() const { return View().ItemView()->ViRSSTitle()->Caption(); }

  HttpTestServer server, bare;
};

}  // namespace

TEST_F(AddFeed, APagesLinkedFeedIsFoundNamedByItsChannelAddedAndShown) {
  const int tabs = form->Tabs().TabsCount();
  Find(server.Url("/blog/"));
  // When the count differs, the window's message is printed with the failure.
  ASSERT_EQ(Part<QListWidget>("AddFeedList")->count(), 1) << Message().toStdString();
  // Site and category both default to the channel's title, not to the page title or the link
  // element's title.
  EXPECT_EQ(Part<QLineEdit>("AddFeedSite")->text(), QStringLiteral("Заметки инженера"));
  EXPECT_EQ(Part<QLineEdit>("AddFeedCategory")->text(), QStringLiteral("Заметки инженера"));
  Part<QLineEdit>("AddFeedCategory")->setText(QStringLiteral("Записи"));
  Part<QPushButton>("AddFeedAdd")->click();
  ASSERT_TRUE(WaitIdle(*form));
  EXPECT_FALSE(Window()->isVisible());
  ASSERT_EQ(form->Tabs().TabsCount(), tabs + 1);
  EXPECT_EQ(form->Tabs().TabIndex(), tabs);
  EXPECT_EQ(form->Tabs().TabsList().Strings(tabs), QStringLiteral("Заметки инженера"));
  EXPECT_EQ(Title(), QStringLiteral("n1"));
  ASSERT_FALSE(env.tray.balloons.empty());
  EXPECT_EQ(env.tray.balloons.back().text, QStringLiteral("Лента добавлена: Заметки инженера · Записи."));
  // qvs.ini is the site list; the added feed's address and its category after an equals sign must
  // both be in it.
  const QString list = ansi::Decode(ReadBytes(env.Path("qvs.ini")));
  EXPECT_TRUE(list.contains(server.Url("/blog/feed.xml"))) << list.toStdString();
  EXPECT_TRUE(list.contains(QStringLiteral("=Записи"))) << list.toStdString();

  // A page that announces none: the common paths of its site; added to the same site.
  Find(server.Url("/nolinks/"));
  // The page announces no feed, so the one found is the site's common /feed path.
  ASSERT_EQ(Part<QListWidget>("AddFeedList")->count(), 1) << Message().toStdString();
  EXPECT_TRUE(Part<QListWidget>("AddFeedList")->item(0)->text().endsWith(server.Url("/feed")));
  EXPECT_EQ(Part<QLineEdit>("AddFeedSite")->text(), QStringLiteral("Общая лента"));
  // Naming the existing site puts the feed under the same tab, so the tab count stays at tabs + 1
  // and its channel title becomes a second category at index 1.
  Part<QLineEdit>("AddFeedSite")->setText(QStringLiteral("Заметки инженера"));
  Part<QPushButton>("AddFeedAdd")->click();
  ASSERT_TRUE(WaitIdle(*form));
  EXPECT_EQ(form->Tabs().TabsCount(), tabs + 1);
  EXPECT_EQ(form->Session().CategoryNames(), (QStringList{"Записи", "Общая лента"}));
  EXPECT_EQ(form->Session().Category(), std::optional<int>(1));
  EXPECT_EQ(Title(), QStringLiteral("g1"));

  // A feed already on the list, by its own address: shown, not added again.
  ShowTab(0);
  // The feed added first, found by its own address, is shown rather than added again: its tab is
  // selected, its category goes back to 0 and the window stays open with an explanation.
  Find(server.Url("/blog/feed.xml"));
  ASSERT_EQ(Part<QListWidget>("AddFeedList")->count(), 1);
  Part<QPushButton>("AddFeedAdd")->click();
  ASSERT_TRUE(WaitIdle(*form));
  EXPECT_EQ(form->Tabs().TabsCount(), tabs + 1);
  EXPECT_EQ(form->Tabs().TabIndex(), tabs);
  EXPECT_EQ(form->Session().Category(), std::optional<int>(0));
  EXPECT_EQ(Message(), QStringLiteral("Эта лента уже есть в списке: Заметки инженера · Записи. Она показана."));
  EXPECT_TRUE(Window()->isVisible());
}

TEST_F(AddFeed, APageWithNoFeedAndAnAddressThatDoesNotAnswerAreRefusedInTheProgramsWords) {
  // The site list's bytes are kept so the end of the test can show that refused searches wrote
  // nothing.
  const QByteArray sites = ReadBytes(env.Path("qvs.ini"));
  Find(bare.Url("/page.html"));
  EXPECT_EQ(Part<QListWidget>("AddFeedList")->count(), 0);
  EXPECT_EQ(Message(), QStringLiteral("По этому адресу лент не найдено."));
  EXPECT_FALSE(Part<QPushButton>("AddFeedAdd")->isEnabled());
  Find(HttpTestServer::RefusedUrl());
  EXPECT_EQ(Message(), QStringLiteral("Адрес недоступен: Сервер отказал в соединении."));
  // An address of spaces only gets a prompt instead of a search.
  Find(QStringLiteral("   "));
  EXPECT_EQ(Message(), QStringLiteral("Введите адрес ленты или её сайта."));
  EXPECT_EQ(ReadBytes(env.Path("qvs.ini")), sites);
  // An address on the clipboard is offered when the window opens; other text is not.
  Window()->hide();
  QGuiApplication::clipboard()->setText(server.Url("/blog/"));
  Child<QAction>(form, "NAddFeed")->trigger();
  EXPECT_EQ(Part<QLineEdit>("AddFeedAddress")->text(), server.Url("/blog/"));
  Window()->hide();
  // Plain text on the clipboard is not taken, so the field still holds the address offered before.
  QGuiApplication::clipboard()->setText(QStringLiteral("просто текст"));
  Child<QAction>(form, "NAddFeed")->trigger();
  EXPECT_EQ(Part<QLineEdit>("AddFeedAddress")->text(), server.Url("/blog/"));
}
