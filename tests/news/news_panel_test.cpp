#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "feeds/downloader.h"
#include "news/news_panel.h"
#include "platform/ansi_text.h"
#include "platform/app_timer.h"
#include "controls/view/url_label.h"
#include "support/files.h"
#include "support/http_test_server.h"
#include "support/wait.h"

namespace {

// A window with the news column, a program folder, a fetch that serves what the test says
// and a recorder for the sound.
struct PanelWindow {
  explicit PanelWindow(std::function<bool(const QUrl&, const QString&)> fetch = {}, bool ownDownloads = false) {
    QDir(folder.path()).mkpath(QStringLiteral("html"));
    WriteBytes(QDir(folder.path()).filePath(QStringLiteral("defaultqv.html")),
               ansi::Encode(QStringLiteral("<a color=green>Шипованная страница</a>")));
    NewsPanelServices services;
    services.programFolder = folder.path();
    services.newsUrl = QUrl(QStringLiteral("http://127.0.0.1:9/news"));
    // A fetch that answers at once, with what the test says.
    std::function<bool(const QUrl&, const QString&)> serve = fetch ? fetch : [this](const QUrl& url, const QString& file) {
      fetchedUrls << url;
      if (page.isEmpty()) return false;
      return WriteBytes(file, page);
    };
    if (!ownDownloads)
      services.fetch = [serve](const QUrl& url, const QString& file, std::function<void(bool)> done) {
        done(serve(url, file));
      };
    services.playShowSound = [this] { ++sounds; };
    services.windowShown = [this] { return windowShown; };
    window.resize(500, 300);
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    panel = new NewsPanel(&window, services);
    row->addWidget(panel->Panel1);
  }
  QStringList Lines() const {
    QStringList texts;
    for (TURLLabel* line : panel->Lines()) texts << line->Caption();
    return texts;
  }

  ManualTimerClock clock;
  QTemporaryDir folder;
  QWidget window;
  NewsPanel* panel;
  QByteArray page;
  QList<QUrl> fetchedUrls;
  int sounds = 0;
  bool windowShown = true;
};

}  // namespace

TEST(NewsPanel, TheCycleShowsTheLoaderFetchesRendersAndComesBackIn15Minutes) {
  PanelWindow w;
  w.page = ansi::Encode(QStringLiteral("<a href=\"https://x/\">Первая</a>\r\n<a color=teal>Вто\r\nрая</a>"));
  w.window.show();
  w.panel->UpdateTimer();
  ASSERT_TRUE(w.panel->TimerAdvertisingShow->Enabled());
  w.clock.Advance(1000);  // the first run, a second after start
  EXPECT_TRUE(w.panel->ImageLoader->isVisible());
  EXPECT_FALSE(w.panel->ScrollBoxAdvertising->isVisible());
  EXPECT_TRUE(w.fetchedUrls.isEmpty());  // the loader shows for a moment first
  w.clock.Advance(NewsPanel::kPauseMs);
  ASSERT_EQ(w.fetchedUrls.size(), 1);
  EXPECT_EQ(w.fetchedUrls[0], QUrl(QStringLiteral("http://127.0.0.1:9/news")));
  // The page's lines joined without a separator, then a spacer line.
  EXPECT_EQ(w.Lines(), (QStringList{QStringLiteral("Первая"), QStringLiteral("Вторая"), QStringLiteral("  ")}));
  EXPECT_EQ(w.sounds, 1);
  EXPECT_FALSE(w.panel->ImageLoader->isVisible());
  EXPECT_TRUE(w.panel->ScrollBoxAdvertising->isVisible());
  EXPECT_TRUE(w.panel->Lines()[0]->wordWrap());
  EXPECT_EQ(w.panel->Lines()[0]->URL(), QStringLiteral("https://x/"));
  EXPECT_EQ(w.panel->TimerAdvertisingShow->Interval(), 900000);
  w.clock.Advance(900000 - 1);
  EXPECT_EQ(w.fetchedUrls.size(), 1);
  w.clock.Advance(1 + NewsPanel::kPauseMs);
  EXPECT_EQ(w.fetchedUrls.size(), 2);
  EXPECT_EQ(w.Lines().size(), 3);  // rendered again, not added to
}

TEST(NewsPanel, AFailedFetchShowsTheShippedPageAndAnEmptyOneNothing) {
  PanelWindow w;
  w.window.show();
  // An older copy of the page is not what a failed fetch shows.
  WriteBytes(QDir(w.folder.path()).filePath(QStringLiteral("html/worldqv.html")), "<a>Старая</a>");
  w.panel->FetchNewsPage(QUrl(QStringLiteral("http://127.0.0.1:9/news")));
  EXPECT_EQ(w.Lines(), (QStringList{QStringLiteral("Шипованная страница"), QStringLiteral("  ")}));
  EXPECT_EQ(w.sounds, 1);

  WriteBytes(QDir(w.folder.path()).filePath(QStringLiteral("defaultqv.html")), "");
  w.panel->FetchNewsPage(QUrl(QStringLiteral("http://127.0.0.1:9/news")));
  EXPECT_TRUE(w.Lines().isEmpty());
  EXPECT_EQ(w.sounds, 1);
}

TEST(NewsPanel, AStalledOrOversizedDownloadFallsBackWhileTheWindowGoesOn) {
  HttpTestServer server;
  TestResponse stall = TestResponse::Body(QByteArray(100, 'x'));
  stall.mode = TestResponse::Mode::Stall;
  stall.partial = 10;
  server.Route(QStringLiteral("/stall"), stall);
  server.Route(QStringLiteral("/big"), TestResponse::Body(QByteArray(5000, 'x')));
  server.Route(QStringLiteral("/page"), TestResponse::Body(ansi::Encode(QStringLiteral("<a>С сервера</a>"))));
  PanelWindow w({}, /*ownDownloads=*/true);
  w.panel->Downloader().limits.stallTimeoutMs = 300;
  w.panel->Downloader().limits.maxBytes = 1000;
  w.window.show();
  struct Case {
    const char* path;
    QString first;
  };
  for (const Case& c : {Case{"/stall", QStringLiteral("Шипованная страница")},
                        Case{"/big", QStringLiteral("Шипованная страница")},
                        Case{"/page", QStringLiteral("С сервера")}}) {
    w.panel->ClearNewsLabels();
    w.panel->FetchNewsPage(QUrl(server.Url(QLatin1String(c.path))));
    // The fetch runs beside the window: nothing is there yet when the call returns.
    EXPECT_TRUE(w.Lines().isEmpty()) << c.path;
    ASSERT_TRUE(WaitUntil([&] { return !w.Lines().isEmpty(); })) << c.path;
    EXPECT_EQ(w.Lines().first(), c.first) << c.path;
  }
}

TEST(NewsPanel, OneFetchAtATime) {
  int calls = 0;
  NewsPanel* panel = nullptr;
  PanelWindow w([&](const QUrl& url, const QString&) {
    ++calls;
    // A tick that falls due while the page is still coming starts no second fetch.
    panel->TimerAdvertisingShowTimer();
    panel->FetchNewsPage(url);
    return false;
  });
  panel = w.panel;
  w.window.show();
  w.panel->FetchNewsPage(QUrl(QStringLiteral("http://127.0.0.1:9/news")));
  EXPECT_EQ(calls, 1);
}

TEST(NewsPanel, TheSwitchHidesAndShowsThePanelKeepingADockedWindowOnScreen) {
  PanelWindow w;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  w.window.show();
  w.window.move(screen.width() - w.window.width(), 100);  // docked at the right edge
  QCoreApplication::processEvents();
  const int panelWidth = w.panel->RGBScrollBoxAdvertising->width();
  const int before = w.window.width();
  w.panel->RuvXPSpeedButton1->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.panel->Shown());
  EXPECT_EQ(w.window.width(), before - panelWidth);
  EXPECT_EQ(w.window.x() + w.window.width(), screen.width());
  EXPECT_EQ(w.panel->Panel1->width(), NewsPanel::kSwitchStripWidth);
  EXPECT_FALSE(w.panel->TimerAdvertisingShow->Enabled());
  EXPECT_EQ(w.panel->RuvXPSpeedButton1->toolTip(), QStringLiteral("Включить \"Тарвел\""));
  EXPECT_EQ(w.panel->RuvXPSpeedButton1->Glyph(), w.panel->ImageList_4x10.Image(0));

  // Shown again: a cycle runs at once, the window is not widened.
  w.panel->RuvXPSpeedButton1->click();
  EXPECT_TRUE(w.panel->Shown());
  EXPECT_TRUE(w.panel->ImageLoader->isVisible());
  EXPECT_EQ(w.panel->RuvXPSpeedButton1->toolTip(), QStringLiteral("Отключить \"Тарвел\""));

  // While the window itself is hidden the timer stays off.
  w.panel->RuvXPSpeedButton1->click();
  w.windowShown = false;
  w.panel->RuvXPSpeedButton1->click();
  EXPECT_TRUE(w.panel->Shown());
  EXPECT_FALSE(w.panel->TimerAdvertisingShow->Enabled());
  w.windowShown = true;
  w.panel->UpdateTimer();
  EXPECT_TRUE(w.panel->TimerAdvertisingShow->Enabled());
}

TEST(NewsPanel, TheWheelScrollsFourPixelsANotch) {
  PanelWindow w;
  QByteArray page;
  for (int i = 0; i < 60; ++i) page += ansi::Encode(QStringLiteral("<a>Строка %1</a>").arg(i));
  w.page = page;
  w.window.show();
  w.panel->FetchNewsPage(QUrl(QStringLiteral("http://127.0.0.1:9/news")));
  w.panel->EndCycle();
  QCoreApplication::processEvents();
  QScrollBar* bar = w.panel->ScrollBoxAdvertising->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 8);
  QWidget* viewport = w.panel->ScrollBoxAdvertising->viewport();
  auto turn = [&](int delta) {
    QWheelEvent wheel(QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
  };
  turn(-120);
  EXPECT_EQ(bar->value(), 4);
  turn(-120);
  turn(120);
  EXPECT_EQ(bar->value(), 4);
}

TEST(NewsPanel, TheAddressFromTheHomePageOrTheEnvironment) {
  const QByteArray saved = qgetenv("QUORVANE_NEWS_URL");
  qunsetenv("QUORVANE_NEWS_URL");
  EXPECT_EQ(NewsPageUrl(QStringLiteral("https://quorvane.org/")),
            QUrl(QStringLiteral("https://quorvane.org/_qv_advertising/advertising_show.php")));
  qputenv("QUORVANE_NEWS_URL", "http://127.0.0.1:8080/own.html");
  EXPECT_EQ(NewsPageUrl(QStringLiteral("https://quorvane.org/")), QUrl(QStringLiteral("http://127.0.0.1:8080/own.html")));
  qputenv("QUORVANE_NEWS_URL", saved);
}

TEST(NewsPanel, APanelGoneDuringItsFetchIsNotTouchedAfterwards) {
  NewsPanel* panel = nullptr;
  PanelWindow w([&](const QUrl&, const QString&) {
    delete panel;  // the window closed while the page was coming
    return false;
  });
  panel = w.panel;
  const QPointer<NewsPanel> watch(panel);
  w.window.show();
  w.panel->TimerAdvertisingShowTimer();
  w.clock.Advance(NewsPanel::kPauseMs);
  EXPECT_TRUE(watch.isNull());
  EXPECT_EQ(w.sounds, 0);
}
