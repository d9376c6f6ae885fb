#pragma once
// Where a button's glyph and caption go, and how a caption too long for the button is
// shortened: plain functions of sizes, so the text measure is handed in.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

using TextWidth = std::function<int(const QString&)>;

struct CaptionFit {
  bool endEllipsis = true;
  int captionSpacing = 16;  // pixels of the width kept free of caption
  TButtonLayout layout = blGlyphLeft;
  int glyphWidth = 0;       // the whole glyph bitmap
  int spacing = 4;
  bool enabled = true;
  int controlWidth = 0;
};

// The caption as shown: shortened with "..." when it does not fit, its accelerator "&" kept
// where it stood when that place is still inside the shortened text.
QString DisplayCaption(const QString& caption, const CaptionFit& fit, const TextWidth& width);

struct GlyphAndCaption {
  QPoint glyph;
  QRect caption;
};

struct LayoutInput {
  QRect client;
  QSize glyph{0, 0};  // one glyph's size (the bitmap's width divided by the glyph count)
  int glyphBitmapWidth = 0;
  QSize text{0, 0};   // the measured caption; empty without one
  TButtonLayout layout = blGlyphLeft;
  int margin = -1;
  int spacing = 4;
  int captionSpacing = 16;
  int shift = 0;    // the pressed look's caption shift
  bool rightToLeft = false;
};

// Glyph position and caption rectangle, as the button lays them out.
GlyphAndCaption LayoutGlyphAndCaption(const LayoutInput& in);
