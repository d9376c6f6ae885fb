#pragma once
// The tab set's drawing: a tab's picture from its gradient and outline, the page frame and
// the caption. The painter draws what the layout gives; it decides nothing about places.

#include <QFont>
#include <QPainter>
#include <QPixmap>

#include "controls/style/style_settings.h"
#include "controls/tabs/tab_layout.h"

enum TEdgeBorder : std::uint8_t { ebLeft = 1, ebTop = 2, ebRight = 4, ebBottom = 8 };
constexpr int kAllEdges = ebLeft | ebTop | ebRight | ebBottom;

struct TabLook {
  TRuvTabsPosition position = etpTop;
  TRuvTabsStyle style = etsObliqueRectangular;
  TColor borderColor = clWindowFrame;
  bool ctl3D = true;
  const QPalette* palette = nullptr;
};

// A tab's picture: its gradient inside the outline, the outline drawn, the rest
// see-through. Drawn once per look and size, then found in the cache.
QPixmap PrepareTabImage(const QRect& rect, const TabPoints& outline, const TGradientCustom& gradient,
                        const TabLook& look);
// The frame lines listed in edges, each from point to point without its end point.
void DrawPageBorder(QPainter& canvas, const QRect& rect, int edges, const TabLook& look);
