// Draws the control pack's small pictures into assets/: the panel switch's two arrows, the
// feed row's delete cross and the bit button kinds' glyphs. Run by hand when a picture
// changes; the PNGs it writes are kept in the repository.
//   draw_pictures ASSETS_FOLDER

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

// The back colour of every picture: the buttons drop the colour of the top-left pixel.
const QColor kBack(255, 0, 255);

QImage Picture(int w, int h, const std::function<void(QPainter&)>& draw, bool smooth = true) {
  QImage ink(w, h, QImage::Format_ARGB32);
  ink.fill(Qt::transparent);
  QPainter p(&ink);
  p.setRenderHint(QPainter::Antialiasing, smooth);
  draw(p);
  p.end();
  // Smoothed edges are made whole or dropped, so no pixel mixes the ink with the key colour.
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QColor c = ink.pixelColor(x, y);
      image.setPixelColor(x, y, c.alpha() >= 110 ? QColor(c.red(), c.green(), c.blue()) : kBack);
    }
  return image;
}

QImage Strip(const QList<QImage>& pictures) {
  QImage strip(pictures.first().width() * int(pictures.size()), pictures.first().height(), QImage::Format_RGB32);
  QPainter p(&strip);
  for (int i = 0; i < pictures.size(); ++i) p.drawImage(i * pictures.first().width(), 0, pictures[i]);
  return strip;
}

void Arrow(QPainter& p, bool left) {
  // A solid triangle 4 wide and 8 high, in the middle of 4 × 10.
  const QColor ink(0, 51, 153);
  for (int row = 0; row < 8; ++row) {
    const int len = row < 4 ? row + 1 : 8 - row;
    for (int i = 0; i < len; ++i) p.fillRect(left ? 3 - i : i, row + 1, 1, 1, ink);
  }
}

QPen Stroke(const QColor& color, double width) { return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Check(QPainter& p, const QColor& color, double dx = 0) {
  p.setPen(Stroke(color, 2.6));
  p.drawPolyline(QPolygonF({QPointF(3.5 + dx, 9), QPointF(7 + dx, 12.5), QPointF(13.5 + dx, 4)}));
}

void Cross(QPainter& p, const QColor& color, double a, double b, double width) {
  p.setPen(Stroke(color, width));
  p.drawLine(QPointF(a, a), QPointF(b, b));
  p.drawLine(QPointF(a, b), QPointF(b, a));
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_pictures ASSETS_FOLDER\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(out.filePath(QStringLiteral("kinds")));
  bool ok = true;
  auto save = [&](const QImage& image, const QString& name) { ok = image.save(out.filePath(name), "PNG") && ok; };

  // The panel switch: picture 0 while the panel is hidden (points left, where it opens),
  // picture 1 while it is shown.
  save(Strip({Picture(4, 10, [](QPainter& p) { Arrow(p, true); }, false),
              Picture(4, 10, [](QPainter& p) { Arrow(p, false); }, false)}),
       QStringLiteral("imagelist_4x10.png"));
  // The tab strip's scroller: left, right, up and down, in blues.
  auto tabArrow = [](int direction) {
    return Picture(9, 9, [direction](QPainter& p) {
      const QColor dark(0, 0, 128), light(64, 96, 224);
      // A triangle 4 deep and 7 across, pointing by direction (0 left, 1 right, 2 up, 3 down).
      for (int depth = 0; depth < 4; ++depth)
        for (int across = 1 + depth; across <= 7 - depth; ++across) {
          const int along = direction == 0 || direction == 2 ? 5 - depth : 3 + depth;
          const QColor ink = depth == 0 ? dark : light;
          if (direction < 2)
            p.fillRect(along, across, 1, 1, ink);
          else
            p.fillRect(across, along, 1, 1, ink);
        }
    }, false);
  };
  save(Strip({tabArrow(0), tabArrow(1), tabArrow(2), tabArrow(3)}), QStringLiteral("tab_arrows_9x9.png"));
  // The feed row's delete button.
  save(Picture(12, 12, [](QPainter& p) { Cross(p, QColor(192, 0, 0), 2.5, 9.5, 2.2); }),
       QStringLiteral("imagelist_12x12.png"));

  const QColor green(0, 128, 0), red(192, 0, 0), blue(0, 64, 192), dark(64, 64, 64);
  auto kind = [&](const char* name, const std::function<void(QPainter&)>& draw) {
    save(Picture(16, 16, draw), QStringLiteral("kinds/%1.png").arg(QLatin1String(name)));
  };
  kind("XBOK", [&](QPainter& p) { Check(p, green); });
  kind("XBYES", [&](QPainter& p) { Check(p, green); });
  kind("XBCANCEL", [&](QPainter& p) { Cross(p, red, 4, 12, 2.4); });
  kind("XBNO", [&](QPainter& p) {
    p.setPen(Stroke(red, 2));
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
  });
  kind("XBHELP", [&](QPainter& p) {
    p.setPen(Stroke(blue, 2.2));
    QPainterPath hook;
    hook.moveTo(5, 5.5);
    hook.cubicTo(5, 1.5, 11.5, 1.5, 11.5, 5);
    hook.cubicTo(11.5, 7.5, 8, 7.5, 8, 10);
    p.drawPath(hook);
    p.setBrush(blue);
    p.drawEllipse(QRectF(7, 12.5, 2, 2));
  });
  kind("XBCLOSE", [&](QPainter& p) {
    p.setPen(Stroke(dark, 1.5));
    p.drawRect(QRectF(2.5, 2.5, 7, 11));
    p.setPen(Stroke(blue, 2));
    p.drawLine(QPointF(7, 8), QPointF(14, 8));
    p.drawPolyline(QPolygonF({QPointF(11.5, 5.5), QPointF(14, 8), QPointF(11.5, 10.5)}));
  });
  kind("XBABORT", [&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawPolygon(QPolygonF({QPointF(5, 1.5), QPointF(11, 1.5), QPointF(14.5, 5), QPointF(14.5, 11), QPointF(11, 14.5),
                             QPointF(5, 14.5), QPointF(1.5, 11), QPointF(1.5, 5)}));
    p.setPen(Stroke(Qt::white, 2));
    p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
  });
  kind("XBRETRY", [&](QPainter& p) {
    p.setPen(Stroke(green, 2));
    p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
    p.drawPolyline(QPolygonF({QPointF(8.5, 1), QPointF(11, 3.5), QPointF(8.5, 6)}));
  });
  kind("XBIGNORE", [&](QPainter& p) {
    p.setPen(Stroke(dark, 2));
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
    p.drawPolyline(QPolygonF({QPointF(10, 5), QPointF(13, 8), QPointF(10, 11)}));
  });
  kind("XBALL", [&](QPainter& p) {
    Check(p, green, -2);
    p.setPen(Stroke(green.darker(130), 2));
    p.drawPolyline(QPolygonF({QPointF(9, 11), QPointF(10, 12.5), QPointF(15, 5)}));
  });
  if (!ok) std::fprintf(stderr, "draw_pictures: cannot write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
