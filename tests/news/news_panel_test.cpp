#include <gtest/gtest.h>

#include <QAccessible>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "feeds/downloader.h"
#include "news/news_panel.h"
#include "platform/ansi_text.h"
#include "platform/app_timer.h"
#include "controls/view/url_label.h"
#include "support/fakes.h"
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
      services.fetch = [this, serve](const QUrl& url, const QString& file, std::function<void(bool)> done) {
        if (deferred) return deferred(url, file, std::move(done));
        done(serve(url, file));
      };
    services.playShowSound = [this] { ++sounds; };
    services.windowShown = [this] { return windowShown; };
    services.urls = &urls;
    window.resize(500, 300);
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    panel = new NewsPanel(&window, services);
    row->addWidget(panel->Panel1);
  }
  QStringList Lines() const {
    QStringList texts;
    for (const NewsLine& line : panel->Lines()) texts << line.text;
    return texts;
  }

  ManualTimerClock clock;
  FakeUrls urls;
  QTemporaryDir folder;
  QWidget window;
  NewsPanel* panel;
  QByteArray page;
  // When set, the fetch ends when the test calls what it was handed.
  std::function<void(const QUrl&, const QString&, std::function<void(bool)>)> deferred;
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
  EXPECT_EQ(w.panel->Lines()[0].url, QStringLiteral("https://x/"));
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
  // A sideways turn, either way, moves nothing.
  for (int delta : {120, -120}) {
    QWheelEvent sideways(QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(delta, 0), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &sideways);
    EXPECT_EQ(bar->value(), 4) << delta;
  }
}

// The columns of a line's rectangle that hold ink (anything darker than the background).
std::pair<int, int> InkColumns(const QImage& image, const QRect& rect) {
  int left = image.width(), right = -1;
  for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 160) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left, right};
}

TEST(NewsPanel, EveryLineWrapsAtThePanelWidthAndALongWordBreaksInside) {
  PanelWindow w;
  QFile fixture(QStringLiteral(QUORVANE_TEST_FIXTURES "/news/unbreakable_words.html"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  w.page = fixture.readAll();
  w.window.show();
  w.panel->FetchNewsPage(QUrl(QStringLiteral("http://127.0.0.1:9/news")));
  QCoreApplication::processEvents();
  ASSERT_EQ(w.panel->Lines().size(), 5u);
  NewsLinesView* view = w.panel->LinesView();
  QWidget* viewport = w.panel->ScrollBoxAdvertising->viewport();
  // The lines are as wide as the panel shows, never as wide as their longest word.
  EXPECT_EQ(view->width(), viewport->width());
  const int width = view->width();
  const QImage image = view->grab().toImage();
  const QFontMetrics metrics(view->font());
  const int row = metrics.height();
  // Margins of 8 at the sides and 6 above the first line and below the last.
  const int margin = 8;
  EXPECT_EQ(view->LineRect(0).top(), 6);

  // "centred", whole and about the middle.
  const auto [centredLeft, centredRight] = InkColumns(image, view->LineRect(0));
  EXPECT_GE(centredRight - centredLeft + 1, metrics.horizontalAdvance(QStringLiteral("centred")) - 3);
  EXPECT_NEAR((centredLeft + centredRight) / 2.0, width / 2.0, 3);
  // The line with the long word wraps, inside the margins.
  EXPECT_GE(view->LineRect(1).height(), 2 * row);
  const auto [wrappedLeft, wrappedRight] = InkColumns(image, view->LineRect(1));
  EXPECT_GE(wrappedLeft, margin);
  EXPECT_LT(wrappedRight, width - margin);
  // "right" ends at the right margin.
  const auto [rightLeft, rightRight] = InkColumns(image, view->LineRect(2));
  EXPECT_LT(rightRight, width - margin);
  EXPECT_GE(rightRight, width - margin - 3);
  // 560 letters without a blank break inside the word, every row within the width.
  const int rows = view->LineRect(3).height() / metrics.lineSpacing();
  EXPECT_GE(rows, int(QFontMetricsF(view->font()).horizontalAdvance(QString(560, u'x')) /
                      (width - 2 * margin)));
  const auto [longLeft, longRight] = InkColumns(image, view->LineRect(3));
  EXPECT_GE(longLeft, margin);
  EXPECT_LT(longRight, width - margin);
  // The panel scrolls down to the spacer line, and no further.
  EXPECT_EQ(view->height(), view->ContentHeight() + 6);
}

TEST(NewsPanel, TheSwitchsHintIsOnTheStatusLineTooWhenThePanelStartsHidden) {
  PanelWindow w;
  w.window.show();
  w.panel->RGBScrollBoxAdvertising->hide();  // as the state file left it
  QObject persister;
  w.panel->RuvXPSpeedButton1Click(&persister);
  EXPECT_EQ(w.panel->RuvXPSpeedButton1->toolTip(), QStringLiteral("Включить \"Тарвел\""));
  EXPECT_EQ(w.panel->RuvXPSpeedButton1->statusTip(), QStringLiteral("Включить \"Тарвел\""));
  w.panel->RuvXPSpeedButton1->click();
  EXPECT_EQ(w.panel->RuvXPSpeedButton1->statusTip(), QStringLiteral("Отключить \"Тарвел\""));
}

TEST(NewsPanel, SwitchedOffAndOnDuringAFetchItShowsTheLoaderThenThePage) {
  std::function<void(bool)> finish;
  PanelWindow w;
  int requests = 0;
  w.deferred = [&](const QUrl&, const QString& file, std::function<void(bool)> done) {
    ++requests;
    WriteBytes(file, ansi::Encode(QStringLiteral("<a>Свежая</a>")));
    finish = std::move(done);
  };
  w.window.show();
  w.panel->UpdateTimer();
  w.clock.Advance(1000 + NewsPanel::kPauseMs);
  ASSERT_EQ(requests, 1);
  ASSERT_TRUE(finish);
  w.panel->RuvXPSpeedButton1->click();  // off
  EXPECT_FALSE(w.panel->ImageLoader->isVisible());
  w.panel->RuvXPSpeedButton1->click();  // on again, the fetch still under way
  EXPECT_TRUE(w.panel->ImageLoader->isVisible());
  EXPECT_FALSE(w.panel->ScrollBoxAdvertising->isVisible());
  w.clock.Advance(NewsPanel::kPauseMs + 1000);
  EXPECT_EQ(requests, 1);  // no second fetch meanwhile
  EXPECT_TRUE(w.panel->ImageLoader->isVisible());
  std::exchange(finish, nullptr)(true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.panel->ImageLoader->isVisible());
  EXPECT_TRUE(w.panel->ScrollBoxAdvertising->isVisible());
  ASSERT_FALSE(w.panel->Lines().empty());
  EXPECT_EQ(w.panel->Lines()[0].text, QStringLiteral("Свежая"));
}

TEST(NewsPanel, ALongPageGoesInAndIsLaidOutAgainABatchAtATimeAndLeavesAtOnce) {
  PanelWindow w;
  w.window.show();
  QString page;
  for (int i = 0; i < 1200; ++i) page += QStringLiteral("<a href=\"https://n.example/%1\">Новость %1</a>").arg(i);
  w.panel->RenderNewsPage(page);
  // The window has its turn between batches.
  size_t before = w.panel->Lines().size();
  EXPECT_LE(before, size_t(NewsPanel::kRenderBatch));
  while (w.panel->Rendering()) {
    QCoreApplication::processEvents();
    EXPECT_LE(w.panel->Lines().size() - before, size_t(NewsPanel::kRenderBatch));
    before = w.panel->Lines().size();
  }
  ASSERT_EQ(w.panel->Lines().size(), 1201u);
  // A new width lays the lines out again, also a batch at a time.
  NewsLinesView* view = w.panel->LinesView();
  view->SetWidth(view->width() - 20);
  EXPECT_TRUE(view->Relaying());
  while (view->Relaying()) QCoreApplication::processEvents();
  for (int i = 1; i < view->Count(); ++i) ASSERT_EQ(view->LineRect(i).top(), view->LineRect(i - 1).bottom() + 1) << i;
  // Switched off, the panel lets every line go at once.
  w.panel->RuvXPSpeedButton1->click();
  EXPECT_TRUE(w.panel->Lines().empty());
  EXPECT_EQ(view->ContentHeight(), 0);
}

TEST(NewsPanel, ALinkLineIsBlueUnderlinedUnderThePointerAndOpensOnAClick) {
  PanelWindow w;
  w.page = ansi::Encode(QStringLiteral("<a href=\"https://n.example/jobs\" color=red align=left>Вакансии</a>"
                                       "<a color=teal align=left>Просто текст</a>"));
  w.window.show();
  w.panel->FetchNewsPage(QUrl(QStringLiteral("http://127.0.0.1:9/news")));
  QCoreApplication::processEvents();
  NewsLinesView* view = w.panel->LinesView();
  ASSERT_EQ(view->Count(), 3);
  // The line's most covered pixel (its colour) and its lowest row of ink.
  auto inks = [&](int line) {
    const QImage image = view->grab().toImage();
    QRgb darkest = qRgb(255, 255, 255);
    const QRect rect = view->LineRect(line);
    int lowest = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (qGray(image.pixel(x, y)) < 160) {
          if (qGray(image.pixel(x, y)) < qGray(darkest)) darkest = image.pixel(x, y);
          lowest = std::max(lowest, y);
        }
    return std::pair{QColor(darkest), lowest};
  };
  auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
  };
  // The link in the link blue whatever its colour; the plain line in its own.
  EXPECT_TRUE(near(inks(0).first, QColor(0, 0, 255))) << inks(0).first.name().toStdString();
  EXPECT_TRUE(near(inks(1).first, QColor(0, 128, 128))) << inks(1).first.name().toStdString();
  // Under the pointer the link is underlined: ink lower down than its letters reach.
  const int letters = inks(0).second;
  const QPoint onLink = view->LineRect(0).center();
  QMouseEvent move(QEvent::MouseMove, onLink, view->mapToGlobal(onLink), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  EXPECT_EQ(view->HotLine(), 0);
  EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_GT(inks(0).second, letters);
  // A click focuses the panel and opens the link; the plain line opens nothing.
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, onLink);
  EXPECT_EQ(w.urls.asked, QStringList{QStringLiteral("https://n.example/jobs")});
  EXPECT_TRUE(w.panel->ScrollBoxAdvertising->hasFocus());
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->LineRect(1).center());
  EXPECT_EQ(w.urls.asked.size(), 1);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(view, &leave);
  EXPECT_EQ(view->HotLine(), -1);
  EXPECT_EQ(inks(0).second, letters);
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

TEST(NewsPanel, TheLoaderIsARingOfDotsWithABrightOneGoingRound) {
  // The bright dot: at the right of the ring in the first frame, at the bottom two frames on.
  const QColor bright(0, 128, 0);
  const QImage first = LoaderFrame(0).toImage(), third = LoaderFrame(2).toImage();
  EXPECT_EQ(first.pixelColor(20, 12), bright);
  EXPECT_NE(first.pixelColor(12, 20), bright);
  EXPECT_EQ(third.pixelColor(12, 20), bright);
  EXPECT_NE(third.pixelColor(20, 12), bright);
  EXPECT_EQ(first.pixelColor(12, 12).alpha(), 0);  // the middle is see-through

  // On the panel it turns while it shows.
  PanelWindow w;
  w.window.show();
  w.panel->UpdateTimer();
  w.clock.Advance(1000);
  ASSERT_TRUE(w.panel->ImageLoader->isVisible());
  const QImage shown = w.panel->ImageLoader->pixmap().toImage();
  ASSERT_FALSE(shown.isNull());
  ASSERT_TRUE(WaitUntil([&] { return w.panel->ImageLoader->pixmap().toImage() != shown; }, 2000));
}

// The switch has an arrow and no caption: a screen reader names it by what it does now.
TEST(NewsPanel, TheSwitchIsANamedButtonForAScreenReader) {
  PanelWindow w;
  w.window.show();
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w.panel->RuvXPSpeedButton1);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->role(), QAccessible::Button);
  EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Отключить \"Тарвел\""));
  w.panel->RuvXPSpeedButton1->click();
  EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Включить \"Тарвел\""));
}
