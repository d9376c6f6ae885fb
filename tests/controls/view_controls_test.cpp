#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <QEnterEvent>
#include <QPlainTextEdit>
#include <QTest>

#include "controls/view/rss_view_item.h"
#include "controls/view/url_label.h"
#include "support/fakes.h"

TEST(URLLabel, LinkColourClickAndHover) {
  FakeUrls urls;
  TURLLabel label(&urls);
  label.SetCaption("Заголовок");
  label.resize(200, 20);
  label.show();
  const QColor own = label.ShownColour();
  std::vector<QString> clicks;
  label.OnClick = [&] { clicks.push_back(label.URL()); };

  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(urls.asked.isEmpty());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&label, &enter);
  EXPECT_FALSE(label.font().underline());

  label.SetURL("http://news.example/1");
  EXPECT_EQ(label.ShownColour(), QColor(0, 128, 192));
  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_EQ(urls.opened, QStringList{"http://news.example/1"});
  QApplication::sendEvent(&label, &enter);
  EXPECT_TRUE(label.font().underline());
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&label, &leave);
  EXPECT_FALSE(label.font().underline());

  label.SetURL(QString());
  EXPECT_EQ(label.ShownColour(), own);

  // Only web addresses reach the browser.
  label.SetURL("file:///etc/passwd");
  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_EQ(urls.asked.size(), 2);
  EXPECT_EQ(urls.opened.size(), 1);
}

TEST(URLLabel, CaptionsAreKeptAsSetAndShownAsPlainText) {
  TURLLabel label(nullptr);
  label.SetCaption("a\r\n<b>b</b>");
  EXPECT_EQ(label.Caption(), QStringLiteral("a\r\n<b>b</b>"));
  EXPECT_EQ(label.text(), QStringLiteral("a\n<b>b</b>"));
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

TEST(RSSViewItem, StacksItsLinesAndHidesEmptyOnes) {
  FakeUrls urls;
  QWidget host;
  host.resize(300, 400);
  auto* view = new TRSSViewItem(&urls, &host);
  view->resize(300, 400);
  EXPECT_EQ(view->ViRSSPubDate()->Caption(), QStringLiteral("FViRSSPubDate"));
  EXPECT_EQ(view->Description(), QStringLiteral("FViRSSDescription"));
  EXPECT_EQ(view->ViRSSComments()->Caption(), QStringLiteral("FViRSSComments"));
  EXPECT_TRUE(view->ViRSSDescription()->isReadOnly());

  view->ViRSSTitle()->SetCaption(QString(60, u'W') + " " + QString(60, u'W'));
  view->ViRSSCategory()->hide();
  view->ViRSSComments()->SetCaption("Комментарии");
  view->SetDescription("one\r\ntwo");
  host.show();
  QApplication::processEvents();
  EXPECT_GT(view->ViRSSTitle()->height(), view->ViRSSPubDate()->height());  // the long title wraps
  EXPECT_EQ(view->ViRSSComments()->y(), view->ViRSSPubDate()->geometry().bottom() + 1);
  EXPECT_EQ(view->Description(), QStringLiteral("one\r\ntwo"));
  EXPECT_EQ(view->ViRSSDescription()->toPlainText(), QStringLiteral("one\ntwo"));
}

namespace {

// The colours a widget's painted pixels use, the background left out.
std::vector<QColor> InkOf(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  const QColor background = image.pixelColor(image.width() - 1, image.height() - 1);
  std::vector<QColor> ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != background) ink.push_back(image.pixelColor(x, y));
  return ink;
}

// Whether the darkest painted pixel (the glyphs' core) is near the colour.
bool InkedIn(QWidget* widget, const QColor& colour, int tolerance = 40) {
  const std::vector<QColor> ink = InkOf(widget);
  if (ink.empty()) return false;
  const auto darkest = *std::min_element(ink.begin(), ink.end(), [](const QColor& a, const QColor& b) {
    return a.lightness() < b.lightness();
  });
  return std::abs(darkest.red() - colour.red()) <= tolerance && std::abs(darkest.green() - colour.green()) <= tolerance &&
         std::abs(darkest.blue() - colour.blue()) <= tolerance;
}

}  // namespace

TEST(RSSViewItem, TextsArePaintedInTheirColoursOnTheWhiteItemArea) {
  FakeUrls urls;
  QWidget area;  // as the main window's item area: a Base background
  area.setBackgroundRole(QPalette::Base);
  area.setAutoFillBackground(true);
  area.resize(400, 300);
  TRSSViewItem view(&urls, &area);
  view.resize(400, 300);
  view.ViRSSTitle()->SetCaption("Заголовок новости");
  view.ViRSSTitle()->SetURL("http://news.example/1");
  view.ViRSSPubDate()->SetCaption("Sat, 12 Dec 2026");
  view.ViRSSCategory()->SetCaption("Наука");
  view.ViRSSComments()->SetCaption("Комментарии");
  view.ViRSSComments()->SetURL("http://news.example/c");
  area.show();
  EXPECT_TRUE(InkedIn(view.ViRSSTitle(), QColor(0, 0, 255)));
  EXPECT_TRUE(InkedIn(view.ViRSSComments(), QColor(0, 128, 192)));
  for (QWidget* grey : {static_cast<QWidget*>(view.ViRSSPubDate()), static_cast<QWidget*>(view.ViRSSCategory())}) {
    EXPECT_TRUE(InkedIn(grey, QColor(0x6D, 0x6D, 0x6D), 20)) << grey->objectName().toStdString();
  }
}

TEST(URLLabel, ALinkThatIsNotOpenedSaysWhy) {
  FakeUrls urls;
  TURLLabel label(&urls);
  label.SetCaption("Ссылка");
  label.resize(200, 20);
  label.show();
  QStringList said;
  label.OnRefused = [&](const QString& why) { said << why; };
  label.SetURL("javascript:alert(1)");
  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_TRUE(urls.opened.isEmpty());
  EXPECT_EQ(said, QStringList{"Ссылка не открыта: открываются только адреса http и https."});
  label.SetURL("www.example.org/a b");
  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_EQ(urls.opened, QStringList{"http://www.example.org/a%20b"});
  EXPECT_EQ(said.size(), 1);
}
