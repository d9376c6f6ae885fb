#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include "controls/panels/ruv_groupbox.h"

namespace {

struct NewsBox {
  NewsBox() : box(QStringLiteral(" Тарвел "), &parent) {
    parent.resize(200, 120);
    box.setGeometry(0, 0, 160, 100);
    box.SetCtl3D(false);
    box.SetRadius(0);
    box.SetColorSimpleFrame(clBtnShadow);
    parent.show();
  }
  QImage Grab() { return box.grab().toImage(); }
  QWidget parent;
  TRuvGroupBox box;
};

}  // namespace

TEST(GroupBox, ASquareOneLineFrameCutByTheCaption) {
  NewsBox news;
  const QImage image = news.Grab();
  const QColor frame = ToQColor(clBtnShadow);
  const int top = news.box.FrameRect().top();
  EXPECT_EQ(top, news.box.fontMetrics().height() / 2 - 1);  // through the middle of the caption's height
  EXPECT_EQ(image.pixelColor(0, top), frame);
  EXPECT_EQ(image.pixelColor(0, 99), frame);
  EXPECT_EQ(image.pixelColor(159, 99), frame);
  EXPECT_EQ(image.pixelColor(159, top), frame);
  EXPECT_EQ(image.pixelColor(4, top), frame);  // square corners: the line reaches them
  // The caption 8 pixels from the left edge, the frame line interrupted behind it.
  const QRect caption = news.box.CaptionRect();
  EXPECT_EQ(caption.left(), 8);
  for (int x = caption.left(); x < caption.left() + caption.width(); ++x)
    EXPECT_NE(image.pixelColor(x, top), frame) << x;
  EXPECT_EQ(image.pixelColor(caption.left() - 1, top), frame);
  EXPECT_EQ(image.pixelColor(caption.left() + caption.width() + 1, top), frame);
  // Children sit inside the frame, below the caption.
  EXPECT_GE(news.box.contentsRect().top(), news.box.fontMetrics().height());
}

TEST(GroupBox, WithoutACaptionTheFrameStartsAtTheTop) {
  NewsBox news;
  news.box.SetCaption(QString());
  EXPECT_EQ(news.box.FrameRect().top(), 0);
  EXPECT_EQ(news.Grab().pixelColor(80, 0), ToQColor(clBtnShadow));
  EXPECT_EQ(news.box.contentsRect().top(), 1);
}

TEST(GroupBox, DisabledItsCaptionIsEngravedAndItsChildrenOff) {
  NewsBox news;
  auto* child = new QLabel("x", &news.box);
  const QColor enabledInk = news.box.palette().color(QPalette::WindowText);
  news.box.setEnabled(false);
  EXPECT_FALSE(child->isEnabled());
  const QImage image = news.Grab();
  const QRect caption = news.box.CaptionRect();
  bool shadow = false, highlight = false, plainInk = false;
  for (int y = caption.top(); y <= caption.bottom() + 1; ++y)
    for (int x = caption.left(); x <= caption.right() + 1; ++x) {
      const QColor c = image.pixelColor(x, y);
      shadow |= c == ToQColor(clBtnShadow);
      highlight |= c == ToQColor(clBtnHighlight);
      plainInk |= c == enabledInk;
    }
  EXPECT_TRUE(shadow);
  EXPECT_TRUE(highlight);
  EXPECT_FALSE(plainInk);
}

TEST(GroupBox, CaptionPlaces) {
  NewsBox news;
  news.box.SetRadius(4);
  const int width = news.box.fontMetrics().horizontalAdvance(news.box.Caption());
  EXPECT_EQ(news.box.CaptionRect().left(), 4 + 8);
  news.box.SetAlignment(Qt::AlignRight);
  EXPECT_EQ(news.box.CaptionRect().left(), 160 - width - 4 - 8);
  news.box.SetAlignment(Qt::AlignHCenter);
  EXPECT_EQ(news.box.CaptionRect().left(), (160 - width) / 2);
}
