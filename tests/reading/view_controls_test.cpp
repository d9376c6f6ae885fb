/*
 * Tests the link label and the feed item view built from such labels. Both are given a FakeUrls,
 * which records every address it is asked to open and the ones it actually opens.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPlainTextEdit>
#include <QTest>

#include "reading/rss_view_item.h"
#include "reading/url_label.h"
#include "support/fakes.h"

TEST(URLLabel, LinkColourClickAndHover) {
  FakeUrls urls;
  TURLLabel label(&urls);
  label.SetCaption("Заголовок");
  label.resize(200, 20);
  label.show();
  // Kept to show that clearing the address restores the label's own colour.
  const QColor own = label.ShownColour();
  std::vector<QString> clicks;
  label.OnClick = [&] { clicks.push_back(label.URL()); };

  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_EQ(clicks.size(), 1u);
  // Without an address a click still calls OnClick but asks the opener for nothing, and hovering
  // adds no underline.
  EXPECT_TRUE(urls.asked.isEmpty());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&label, &enter);
  EXPECT_FALSE(label.font().underline());

  label.SetURL("http://news.example/1");
  // With an address the label turns to the colour (0, 128, 192). A click opens the address, and
  // hovering underlines it and shows a pointing hand.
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
  // The file address is asked for but refused, so the opener records two requests and only one
  // opening.
  EXPECT_EQ(urls.asked.size(), 2);
  EXPECT_EQ(urls.opened.size(), 1);
}

TEST(URLLabel, CaptionsAreKeptAsSetAndShownAsPlainText) {
  TURLLabel label(nullptr);
  label.SetCaption("a\r\n<b>b</b>");
  EXPECT_EQ(label.Caption(), QStringLiteral("a\r\n<b>b</b>"));
  // The caption is kept exactly as set, while the label shows CR LF as a single line break in
  // plain text, so the markup is not rendered.
  EXPECT_EQ(label.text(), QStringLiteral("a\n<b>b</b>"));
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

TEST(RSSViewItem, StacksItsLinesAndHidesEmptyOnes) {
  FakeUrls urls;
  QWidget host;
  host.resize(300, 400);
  auto* view = new TRSSViewItem(&urls, &host);
  view->resize(300, 400);
  // Until set, each line shows its own field name as the caption.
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
  // The hidden category line leaves no gap: the comments line starts right under the publication
  // date.
  EXPECT_EQ(view->ViRSSComments()->y(), view->ViRSSPubDate()->geometry().bottom() + 1);
  EXPECT_EQ(view->Description(), QStringLiteral("one\r\ntwo"));
  EXPECT_EQ(view->ViRSSDescription()->toPlainText(), QStringLiteral("one\ntwo"));
}
