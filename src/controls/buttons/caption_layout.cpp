/*
 * Two independent layout helpers. DisplayCaption shortens a caption to fit the width left after
 * the reserved space. LayoutGlyphAndCaption places the glyph and the caption along the layout
 * axis; a margin or spacing of -1 takes a share of the free space.
 */
#include "controls/buttons/caption_layout.h"

QString DisplayCaption(const QString& caption, const CaptionFit& fit, const TextWidth& width) {
  if (caption.isEmpty() || !fit.endEllipsis) return caption;
  const qsizetype amp = caption.indexOf(u'&');
  QString text = caption;
  text.remove(u'&');
  // The reserved width is the caption spacing, plus the glyph and its spacing only when the glyph
  // sits beside the text; a disabled button gets 2 pixels more room.
  int reserve = fit.captionSpacing;
  if ((fit.layout == blGlyphLeft || fit.layout == blGlyphRight) && fit.glyphWidth > 0)
    reserve += fit.glyphWidth + fit.spacing;
  if (!fit.enabled) reserve -= 2;
  // The caption is measured without its "&", but a caption that fits is returned with it.
  if (width(text) + reserve <= fit.controlWidth) return caption;
  while (!text.isEmpty()) {
    if (width(text + QStringLiteral("...")) + reserve <= fit.controlWidth) break;
    text.chop(1);
  }
  text += QStringLiteral("...");
  // The accelerator stays where it stood while that is at most two before the end.
  if (amp >= 0 && amp + 1 <= text.size() - 2) text.insert(amp, u'&');
  return text;
}

GlyphAndCaption LayoutGlyphAndCaption(const LayoutInput& in) {
  TButtonLayout layout = in.layout;
  if (in.rightToLeft) {
    if (layout == blGlyphLeft)
      layout = blGlyphRight;
    else if (layout == blGlyphRight)
      layout = blGlyphLeft;
  }
  const QSize client = in.client.size();
  // An absent glyph or caption counts as zero by zero.
  const QSize glyph = in.glyph.expandedTo(QSize(0, 0));
  const QSize text = in.text.expandedTo(QSize(0, 0));
  const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  QPoint glyphPos, textPos;
  // Across the layout axis both are centred.
  if (horizontal) {
    glyphPos.setY((client.height() - glyph.height() + 1) / 2);
    textPos.setY((client.height() - text.height() + 1) / 2);
  } else {
    glyphPos.setX((client.width() - glyph.width() + 1) / 2);
    textPos.setX((client.width() - text.width() + 1) / 2);
  }
  int margin = in.margin, spacing = in.spacing;
  const int s = horizontal ? client.width() : client.height();
  const int g = horizontal ? glyph.width() : glyph.height();
  const int t = horizontal ? text.width() : text.height();
  // When one of the two parts is missing there is no gap; this tests widths even for the vertical
  // layouts.
  if (text.width() == 0 || glyph.width() == 0) spacing = 0;
  // Trace with s = 75, g = 16, t = 35. With both at -1, margin and spacing are each 8. With only
  // the margin at -1 and spacing 4, the margin is (75 - 55 + 1) / 2 = 10, which centres the pair.
  if (margin == -1 && spacing == -1) {
    margin = (s - (g + t)) / 3;
    spacing = margin;
  } else if (margin == -1) {
    margin = (s - (g + spacing + t) + 1) / 2;
  } else if (spacing == -1) {
    spacing = (s - (margin + g) - t) / 2;
  }
  switch (layout) {
    case blGlyphLeft:
      glyphPos.setX(margin);
      textPos.setX(margin + glyph.width() + spacing);
      break;
    case blGlyphRight:
      glyphPos.setX(client.width() - margin - glyph.width());
      textPos.setX(glyphPos.x() - spacing - text.width());
      break;
    case blGlyphTop:
      glyphPos.setY(margin);
      textPos.setY(margin + glyph.height() + spacing);
      break;
    case blGlyphBottom:
      glyphPos.setY(client.height() - margin - glyph.height());
      textPos.setY(glyphPos.y() - spacing - text.height());
      break;
  }
  // The caption is moved by the client origin and the pressed shift, while the glyph position
  // stays relative to the client rectangle.
  QRect caption(QPoint(0, 0), text);
  caption.translate(textPos.x() + in.client.left() + in.shift, textPos.y() + in.client.top() + in.shift);
  return {glyphPos, caption};
}
