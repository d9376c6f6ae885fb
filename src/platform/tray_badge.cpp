#include "platform/tray_badge.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kBadge = 0xFFC62828;  // red, apart from the icon's orange by its darkness

struct Layout {
  QRect badge;
  QFont font;
  QRectF ink;           // the figures' outline at the font's size
  qreal narrow = 1.0;   // the figures are narrowed to this part of their width to fit
};

// Two thirds of the icon high, so the figures stay legible at 16 pixels; as wide as the
// figures need, up to the icon's width, where they are narrowed rather than made smaller.
Layout LayOut(const QString& text, int size) {
  Layout out;
  const int height = std::min(size, int(std::lround(size * 0.69)));
  out.font = QFont(QStringLiteral("DejaVu Sans"));
  out.font.setBold(true);
  out.font.setPixelSize(std::max(6, height - 2));
  out.ink = QFontMetricsF(out.font).tightBoundingRect(text);
  const qreal room = size - height / 3.0 - 1;
  if (out.ink.width() > room) out.narrow = std::max(0.6, room / out.ink.width());
  const int width = std::clamp(int(std::ceil(out.ink.width() * out.narrow + height / 2.0)), height, size);
  out.badge = QRect(size - width, size - height, width, height);
  return out;
}

}  // namespace

QString BadgeText(int count) {
  if (count <= 0) return {};
  return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QRect BadgeRect(int count, int size) {
  const QString text = BadgeText(count);
  if (text.isEmpty() || size <= 0) return {};
  return LayOut(text, size).badge;
}

QImage BadgedImage(const QIcon& icon, int count, int size) {
  QImage image = icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.size() != QSize(size, size)) image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  image.setDevicePixelRatio(1.0);
  const QString text = BadgeText(count);
  if (text.isEmpty() || size <= 0) return image;
  const Layout layout = LayOut(text, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // A white rim parts the badge from the icon and from any panel.
  const qreal rim = std::max(1.0, size / 16.0);
  const QRectF shape = QRectF(layout.badge).adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2);
  p.setPen(QPen(Qt::white, rim));
  p.setBrush(QColor::fromRgba(kBadge));
  p.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
  // Centred by the figures' own outline, not the font's line, so they sit in the middle.
  p.setFont(layout.font);
  p.setPen(Qt::white);
  p.translate(shape.center());
  p.scale(layout.narrow, 1.0);
  p.drawText(QPointF(-layout.ink.width() / 2 - layout.ink.left(), -layout.ink.height() / 2 - layout.ink.top()), text);
  return image;
}

QIcon BadgedIcon(const QIcon& icon, int count) {
  QIcon out;
  for (int size : {16, 22, 24, 32, 48, 64}) out.addPixmap(QPixmap::fromImage(BadgedImage(icon, count, size)));
  return out;
}
