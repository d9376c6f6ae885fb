#pragma once
// The glyph and caption of an XP button: which picture of the glyph shows (engraved when
// disabled, gray until the pointer is over it), where it and the caption go, and how the
// caption is written. Shared by the speed and the bit button.

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QString>

#include "controls/buttons/caption_layout.h"
#include "controls/style/style_settings.h"

// The glyph's picture for this paint, and the colour that is see-through in it: the one set
// on the glyph, else the glyph's bottom-left pixel; the engraved picture's own top-left pixel.
QImage ShownGlyph(const QImage& glyph, bool disabled, bool hot, const TCustomRuvGrayStyle& grayStyle,
                  TColor transparentColor = clNone, TColor* shownKey = nullptr);

struct GlyphCaptionInput {
  QString caption;
  QImage glyph;        // the glyph as set (its size lays the button out)
  QImage shownGlyph;   // the picture drawn in its place
  int numGlyphs = 1;
  bool transparent = true;
  TColor glyphKey = clNone;  // the shown picture's see-through colour; clNone: its bottom-left pixel
  TButtonLayout layout = blGlyphLeft;
  int margin = -1;
  int spacing = 4;
  int captionSpacing = 16;
  bool wordWrap = false;
  bool endEllipsis = true;
  Qt::Alignment alignment = Qt::AlignHCenter;
  bool disabled = false;
  int shift = 0;  // the pressed look's caption shift
  bool rightToLeft = false;
  const QPalette* palette = nullptr;
};

// Draws the glyph (one pixel below its place) and the caption on a client of width × height.
void DrawGlyphAndCaption(QPainter& canvas, int width, int height, const GlyphCaptionInput& in);
