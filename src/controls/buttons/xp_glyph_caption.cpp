/*
 * Picks the picture an XP button's glyph shows in one paint, then draws that picture and the
 * caption. ShownGlyph runs first and returns the picture and its see-through colour, which the
 * caller puts into shownGlyph and glyphKey. DrawGlyphAndCaption then fits the caption to the width
 * and measures it. LayoutGlyphAndCaption places both, and the picture and text are painted there.
 */
#include "controls/buttons/xp_glyph_caption.h"

#include "controls/style/drawing.h"
#include "controls/style/image_list.h"

QImage ShownGlyph(const QImage& glyph, bool disabled, bool hot, const TCustomRuvGrayStyle& grayStyle,
                  TColor transparentColor, TColor* shownKey) {
  // A colour set on the glyph wins; clNone falls back to the colour AutoTransparentColor finds in
  // the glyph.
  TColor key = transparentColor != clNone ? transparentColor : AutoTransparentColor(glyph);
  QImage shown = glyph;
  if (glyph.isNull()) {
  } else if (disabled) {
    // The engraved picture is built against clBtnFace from the glyph's top-left pixel. key goes by
    // address, so the colour reported for that picture comes back from this call.
    shown = CreateDisabledGlyph(glyph, clBtnFace, FromQColor(glyph.pixelColor(0, 0)), true, &key);
  } else if (!hot && grayStyle.GrayType() != gtNone) {
    // The gray copy keeps the glyph's see-through colour.
    shown = CreateGrayBitmap(glyph, &grayStyle, key).value_or(glyph);
  }
  if (shownKey) *shownKey = key;
  return shown;
}

void DrawGlyphAndCaption(QPainter& canvas, int width, int height, const GlyphCaptionInput& in) {
  CaptionFit fit;
  fit.endEllipsis = in.endEllipsis;
  fit.captionSpacing = in.captionSpacing;
  fit.layout = in.layout;
  fit.glyphWidth = in.glyph.width();
  fit.spacing = in.spacing;
  fit.enabled = !in.disabled;
  fit.controlWidth = width;
  const QFontMetrics metrics = canvas.fontMetrics();
  const QString caption =
      DisplayCaption(in.caption, fit, [&](const QString& s) { return metrics.horizontalAdvance(s); });
  const int textFlags = (in.wordWrap ? Qt::TextWordWrap : 0) | int(in.alignment) | Qt::TextShowMnemonic;

  LayoutInput layout;
  layout.client = QRect(0, 0, width, height);
  // Only one frame of a strip of numGlyphs pictures is laid out: a 64-wide glyph with 4 pictures
  // lays out 16 wide. max(1, …) keeps a count of 0 from dividing by zero.
  layout.glyph = in.glyph.isNull() ? QSize() : QSize(in.glyph.width() / std::max(1, in.numGlyphs), in.glyph.height());
  layout.glyphBitmapWidth = in.glyph.width();
  if (!caption.isEmpty()) {
    // The room the caption may take: the width less the kept space and the glyph's share.
    QRect room(0, 0, width - in.captionSpacing, height);
    // Worked case with the glyph left or right: width 100, captionSpacing 16, glyph 16 and spacing
    // 4 give a room 84 wide. Its right edge moves from 83 to 63, so the caption may wrap within 64
    // pixels. A negative spacing or margin counts as 0.
    if (!in.glyph.isNull()) {
      if (in.layout == blGlyphLeft || in.layout == blGlyphRight)
        room.setRight(room.right() - in.glyph.width() - std::max(0, in.spacing));
      else
        room.setBottom(room.bottom() - in.glyph.height() - std::max(0, in.margin));
    }
    // A button narrower than the space taken off would give a negative width; it is clamped to 0.
    room.setWidth(std::max(0, room.width()));
    layout.text = canvas.boundingRect(room, textFlags, caption).size();
  }
  layout.layout = in.layout;
  layout.margin = in.margin;
  layout.spacing = in.spacing;
  layout.captionSpacing = in.captionSpacing;
  layout.shift = in.shift;
  layout.rightToLeft = in.rightToLeft;
  const GlyphAndCaption at = LayoutGlyphAndCaption(layout);

  if (!in.shownGlyph.isNull())
    canvas.drawImage(at.glyph + QPoint(0, 1),
                     !in.transparent       ? in.shownGlyph
                     : in.glyphKey != clNone ? WithoutColor(in.shownGlyph, in.glyphKey)
                                             : WithoutBackColor(in.shownGlyph));
  // With no caption, only the glyph is drawn.
  if (caption.isEmpty()) return;
  const int flags = Qt::TextExpandTabs | Qt::AlignVCenter | textFlags;
  // Transparent mode keeps the text from filling its background over the button face.
  canvas.setBackgroundMode(Qt::TransparentMode);
  if (in.disabled) {
    QRect r = at.caption;
    DrawEmbossedText(canvas, caption, r, flags);
  } else {
    canvas.setPen(in.palette ? in.palette->color(QPalette::ButtonText) : QColor(Qt::black));
    canvas.drawText(at.caption, flags, caption);
  }
}
