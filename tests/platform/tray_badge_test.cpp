// The count on the tray icon, as painted: a red badge with white figures inside the icon at
// the sizes a panel asks for, "99+" above 99, nothing at 0.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include "platform/qt_services.h"
#include "platform/tray_badge.h"

namespace {

bool Reddish(QColor c) { return c.alpha() > 200 && c.red() > 150 && c.green() < 90 && c.blue() < 90; }
bool Whitish(QColor c) { return c.alpha() > 200 && c.red() > 200 && c.green() > 200 && c.blue() > 200; }

struct Ink {
  int red = 0, white = 0;
  QRect whiteBox;  // the figures' extent
};

Ink InkOf(const QImage& image, const QRect& area) {
  Ink ink;
  for (int y = area.top() + 2; y <= area.bottom() - 2; ++y)
    for (int x = area.left() + 2; x <= area.right() - 2; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (Reddish(c)) ++ink.red;
      if (Whitish(c)) {
        ++ink.white;
        ink.whiteBox |= QRect(x, y, 1, 1);
      }
    }
  return ink;
}

}  // namespace

TEST(TrayBadge, TheCountIsDrawnLegiblyInsideTheIconAtEveryPanelSize) {
  EXPECT_EQ(BadgeText(0), QString());
  EXPECT_EQ(BadgeText(7), QStringLiteral("7"));
  EXPECT_EQ(BadgeText(99), QStringLiteral("99"));
  EXPECT_EQ(BadgeText(120), QStringLiteral("99+"));
  const QIcon icon = MakeAppIcon();
  for (int size : {16, 22, 24}) {
    const QImage bare = BadgedImage(icon, 0, size);
    EXPECT_EQ(bare.size(), QSize(size, size));
    EXPECT_EQ(bare, icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    int lastWidth = 0;
    for (int count : {7, 42, 120}) {
      const QRect badge = BadgeRect(count, size);
      // Whole inside the icon, in its lower right corner, and wider for more figures.
      EXPECT_TRUE(QRect(0, 0, size, size).contains(badge)) << size << " " << count;
      EXPECT_EQ(badge.right(), size - 1);
      EXPECT_EQ(badge.bottom(), size - 1);
      EXPECT_GE(badge.height(), size * 6 / 10) << size;
      EXPECT_GE(badge.width(), lastWidth) << size << " " << count;
      lastWidth = badge.width();
      const QImage image = BadgedImage(icon, count, size);
      const Ink ink = InkOf(image, badge);
      // Red around, white figures in it: figures at least half the badge high.
      EXPECT_GT(ink.red, (badge.width() - 4) * (badge.height() - 4) / 3) << size << " " << count;
      EXPECT_GT(ink.white, 4) << size << " " << count;
      EXPECT_GE(ink.whiteBox.height(), badge.height() / 2 - 1) << size << " " << count;
      // Nothing of the badge outside its place: the icon is untouched elsewhere.
      for (int y = 0; y < badge.top() - 1; ++y)
        for (int x = 0; x < size; ++x) ASSERT_EQ(image.pixel(x, y), bare.pixel(x, y)) << size << " " << count;
    }
    // Two counts of the same width draw different figures.
    EXPECT_NE(BadgedImage(icon, 7, size), BadgedImage(icon, 8, size)) << size;
  }
}
