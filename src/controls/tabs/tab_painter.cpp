/*
 * Turns a tab's rectangle, outline and gradient into a cached picture, and draws the page frame.
 * PrepareTabImage builds a key from everything that changes the pixels, the palette-resolved
 * colours and all nine outline points included, and hands CachedPicture the drawing to run:
 * gradient, see-through outside the outline, then the outline itself. DrawPageBorder draws only
 * the edges asked for, left and top in the light colour and right and bottom in the frame colour.
 */
#include "controls/tabs/tab_painter.h"

#include <QPolygon>

#include "controls/style/drawing.h"

QPixmap PrepareTabImage(const QRect& rect, const TabPoints& outline, const TGradientCustom& gradient,
                        const TabLook& look) {
  // Room for the slanted end beyond the rectangle.
  QSize size = rect.size();
  // The picture is larger than the rectangle to hold the slanted end: on top or bottom one tab
  // height wider, on the sides half the width taller. A 60×20 top tab gives an 80×20 picture.
  if (look.position == etpTop || look.position == etpBottom)
    size.rwidth() += rect.height();
  else
    size.rheight() += rect.width() / 2;
  if (size.isEmpty()) return {};
  const QPalette* pal = look.palette;
  // Colours go into the key resolved through this control's palette, so controls with different
  // palettes never share a picture.
  QString key = QStringLiteral("tab:%1:%2:%3:%4:%5:%6:%7:%8:%9")
                    .arg(int(look.position))
                    .arg(int(look.style))
                    .arg(ResolveColor(look.borderColor, pal))
                    .arg(int(look.ctl3D))
                    .arg(ResolveColor(gradient.ColorStart(), pal))
                    .arg(ResolveColor(gradient.ColorEnd(), pal))
                    .arg(int(gradient.GradientMode()))
                    .arg(int(gradient.GradientUse()))
                    .arg(ResolveColor(clBtnHighlight, pal));
  // The rectangle's size reaches the key only through these points, and an outline changed by a
  // handler gives a key of its own.
  for (const QPoint& p : outline) key += QStringLiteral(":%1,%2").arg(p.x()).arg(p.y());
  return CachedPicture(key, size, [&](QPainter& canvas) {
    TGradientCustom fill;
    fill.Assign(gradient);
    // The copy with radius 0 fills the whole picture square; the see-through fill below gives the
    // tab its shape.
    fill.SetRadius(0);
    // The gradient drawn in resolved colours, so the palette of this control counts.
    fill.SetColorStart(ResolveColor(gradient.ColorStart(), pal));
    fill.SetColorEnd(ResolveColor(gradient.ColorEnd(), pal));
    DrawGradient(canvas, 0, 0, size.width(), size.height(), fill);
    // Everything outside the outline is see-through.
    const QRegion inside = TabRegion(outline);
    // The clip is the picture less the outline, so the see-through colour covers only the corners
    // outside the tab and leaves the gradient inside.
    canvas.setClipRegion(QRegion(0, 0, size.width(), size.height()).subtracted(inside));
    canvas.fillRect(0, 0, size.width(), size.height(), ToQColor(PackTransparentColor));
    canvas.setClipping(false);
    const QPolygon line(QList<QPoint>(outline.begin(), outline.end()));
    // Without 3D the whole outline is drawn once in the frame colour.
    if (!look.ctl3D) {
      canvas.setPen(ToQColor(look.borderColor, pal));
      canvas.drawPolyline(line);
      return;
    }
    canvas.setPen(ToQColor(clBtnHighlight, pal));
    canvas.drawPolyline(line);
    // The far sides in the frame colour.
    canvas.setPen(ToQColor(look.borderColor, pal));
    const bool topOrLeft = look.position == etpTop || look.position == etpLeft;
    // Over the highlight outline, points 4 to 7 are drawn again in the frame colour for top and
    // left tabs, points 3 to 7 for right and bottom tabs.
    canvas.drawPolyline(line.mid(topOrLeft ? 4 : 3, topOrLeft ? 4 : 5));
  });
}

void DrawPageBorder(QPainter& canvas, const QRect& rect, int edges, const TabLook& look) {
  // Right and bottom are x + width and y + height; PaintStrip passes width() - 1 and height() - 1,
  // so these land on the last pixel of the widget.
  const int l = rect.x(), t = rect.y(), r = rect.x() + rect.width(), b = rect.y() + rect.height();
  const QColor light = ToQColor(look.ctl3D ? clBtnHighlight : look.borderColor, look.palette);
  const QColor frame = ToQColor(look.borderColor, look.palette);
  // A line from a to b without b itself.
  auto line = [&](QPoint a, QPoint z, const QColor& color) {
    canvas.setPen(color);
    // The step is -1, 0 or 1 per axis, toward z; drawing to z - step leaves z for the next edge,
    // so no corner is drawn twice. From (0, 10) to (0, 0) the line ends at (0, 1); a and z equal
    // draw nothing.
    const QPoint step((z.x() > a.x()) - (z.x() < a.x()), (z.y() > a.y()) - (z.y() < a.y()));
    if (step.isNull()) return;
    canvas.drawLine(a, z - step);
  };
  // Without 3D the light colour is the frame colour as well, so all four edges match.
  if (edges & ebLeft) line({l, b}, {l, t}, light);
  if (edges & ebTop) line({l, t}, {r, t}, light);
  if (edges & ebRight) line({r, t}, {r, b}, frame);
  if (edges & ebBottom) line({r, b}, {l, b}, frame);
}
