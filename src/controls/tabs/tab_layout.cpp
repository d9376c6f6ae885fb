/*
 * Computes where each tab of a strip lies, where its caption and picture sit inside it, where the
 * page frame and the scroller go, and the outline each tab is drawn with. GetTabRect measures one
 * tab and places it after the visible tabs from range.firstIndex. CalcLastIndex walks forward with
 * it to find the last tab that fits. ScrollToTab moves firstIndex one step at a time until the
 * wanted tab falls in that range. Caption widths are cached in each Tab, so a caption change needs
 * captionWidth set negative again.
 */
#include "controls/tabs/tab_layout.h"

#include <QPolygon>

#include "controls/style/accelerators.h"

namespace {

// Rectangles here are (left, top, right, bottom) with the right and bottom edges excluded.
QRect Ltrb(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }
// One past the last column, unlike QRect::right(), which is x + width - 1.
int Right(const QRect& r) { return r.x() + r.width(); }
int Bottom(const QRect& r) { return r.y() + r.height(); }

bool Horizontal(TRuvTabsPosition p) { return p == etpTop || p == etpBottom; }
// An empty image size means the strip draws no pictures.
bool HasImages(const StripSettings& s) { return !s.imageSize.isEmpty(); }

}  // namespace

QString StripAmpersands(const QString& caption) { return ShownCaption(caption); }

int CaptionWidth(Tab& tab, const TabMetrics& metrics) {
  // A negative width marks the cache as not yet measured.
  if (tab.captionWidth < 0) tab.captionWidth = metrics.textWidth(StripAmpersands(tab.caption));
  return tab.captionWidth;
}

// A mark of 150 shows as "99+".
QString MarkText(int mark) { return mark > 99 ? QStringLiteral("99+") : QString::number(mark); }

int MarkWidth(int mark, const TabMetrics& metrics) {
  // The digits with a little room either side; never narrower than it is high.
  return mark > 0 ? std::max(metrics.textWidth(MarkText(mark)) + 6, metrics.textHeight) : 0;
}

int TitleWidth(Tab& tab, const TabMetrics& metrics) {
  const int caption = CaptionWidth(tab, metrics);
  return tab.mark > 0 ? caption + kMarkGap + MarkWidth(tab.mark, metrics) : caption;
}

QRect GetTabRect(std::vector<Tab>& tabs, StripRange& range, int index, const StripSettings& s, const TabMetrics& m) {
  const int n = int(tabs.size());
  // Any index outside the list, including every index of an empty list, gives an empty rectangle.
  if (range.firstIndex < 0 || range.firstIndex > n - 1 || range.lastIndex < 0 || range.lastIndex > n - 1 || index < 0 ||
      index > n - 1)
    return {};
  // v is the tab's depth across the strip and h the padding along the caption, each spacing
  // counted once per side.
  int v = 2 * s.spacingV, h = 2 * s.spacingH;
  const bool images = HasImages(s);
  if (images) {
    // A picture above or below the caption deepens the tab; one beside it widens the tab.
    if (s.imagesPosition == eipTop || s.imagesPosition == eipBottom)
      v += s.imageSize.height() + s.imagesSpacing;
    else
      h += s.imageSize.width() + s.imagesSpacing;
  }
  v += m.textHeight;
  if (Horizontal(s.position)) {
    int w = TitleWidth(tabs[index], m) + h;
    if (images) {
      // The tab is never smaller than its picture plus padding.
      v = std::max(v, s.imageSize.height() + 2 * s.spacingV);
      w = std::max(w, s.imageSize.width() + 2 * s.spacingH);
    }
    // A trapeze adds its depth to its width to make room for its slanted ends.
    if (s.style == etsTrapeze) w += v;
    // The gap to the next tab is tabsSpacing for rectangular tabs, half the depth for oblique
    // ones, and the full depth otherwise.
    const int step = s.style == etsRectangular ? s.tabsSpacing : s.style == etsObliqueRectangular ? v / 2 : v;
    int x = s.firstShift;
    // Only visible tabs take room. With firstShift 4, two visible tabs before this one with
    // 40-pixel titles, h of 8 and a step of 2, x = 4 + 2 × (48 + 2) = 104.
    for (int j = range.firstIndex; j < index; ++j)
      if (tabs[j].props.Visible) x += TitleWidth(tabs[j], m) + h + step;
    range.tabSize = v;
    // A bottom strip is placed against the bottom edge of the inner area.
    return s.position == etpTop ? Ltrb(x, 0, x + w, v) : Ltrb(x, s.inner.height() - v, x + w, s.inner.height());
  }
  int d = 0;
  // In a column, every tab is as wide as the widest title, hidden tabs included.
  for (Tab& tab : tabs) d = std::max(d, TitleWidth(tab, m));
  // The slot counts the visible tabs before it in the displayed range, so none overlap.
  int k = index - range.firstIndex;
  for (int j = range.firstIndex; j < index; ++j)
    if (!tabs[j].props.Visible) --k;
  // An index before firstIndex still gets the first slot.
  k = std::max(0, k);
  d += h;
  if (images) {
    v = std::max(v, s.imageSize.height() + 2 * s.spacingV);
    d = std::max(d, s.imageSize.width() + 2 * s.spacingH);
  }
  // In a column, the gap comes from the width: a quarter of it for oblique tabs, half of it
  // otherwise.
  const int step = s.style == etsRectangular ? s.tabsSpacing : s.style == etsObliqueRectangular ? d / 4 : d / 2;
  // With firstShift 2, k of 3, v of 20 and a step of 2, y = 2 + 60 + 6 = 68.
  const int y = s.firstShift + k * v + k * step;
  // The trapeze grows only after y is set, so slots keep the spacing of the un-grown height and
  // the slants overlap.
  if (s.style == etsTrapeze) v += d;
  range.tabSize = d;
  // A right-hand column is placed against the right edge of the inner area.
  return s.position == etpLeft ? Ltrb(0, y, d, y + v) : Ltrb(s.inner.width() - d, y, s.inner.width(), y + v);
}

void CalcLastIndex(std::vector<Tab>& tabs, StripRange& range, int from, const StripSettings& s, const TabMetrics& m) {
  // If not even the first tab tried fits, lastIndex stays 0.
  range.lastIndex = 0;
  for (int i = std::max(from, 0); i < int(tabs.size()); ++i) {
    if (!tabs[i].props.Visible) {
      // A hidden tab takes no room, so it joins the range without a fit test.
      range.lastIndex = i;
      continue;
    }
    const QRect r = GetTabRect(tabs, range, i, s, m);
    // The whole control and the scroller count, whether the scroller shows or not.
    const bool fits = Horizontal(s.position)
                          ? Right(r) <= s.control.width() - s.scroller.width() - s.scrollerSfH - r.height()
                          : Bottom(r) <= s.control.height() - s.scroller.height() - s.scrollerSfV - r.width() / 2;
    // The walk stops at the first visible tab that does not fit, so a narrower tab after it is
    // never counted.
    if (!fits) break;
    range.lastIndex = i;
  }
}

void ScrollToTab(std::vector<Tab>& tabs, StripRange& range, int index, const StripSettings& s, const TabMetrics& m) {
  const int n = int(tabs.size());
  // An empty strip resets both ends to 0.
  if (n == 0) {
    range.firstIndex = 0;
    range.lastIndex = 0;
    return;
  }
  // lastIndex is refreshed for the current first tab before anything moves.
  CalcLastIndex(tabs, range, range.firstIndex, s, m);
  // A negative index only refreshes the range.
  if (index <= -1) return;
  // The loop ends once the wanted tab is in range, or when lastIndex falls below firstIndex
  // because the range's first tab no longer fits.
  while (range.lastIndex >= range.firstIndex && (index < range.firstIndex || index > range.lastIndex)) {
    if (index < range.firstIndex) {
      // Scrolling back past the first tab pins the range at 0.
      if (--range.firstIndex < 0) {
        range.firstIndex = 0;
        CalcLastIndex(tabs, range, 0, s, m);
        break;
      }
    } else if (++range.firstIndex > n - 1) {
      // Scrolling forward past the last tab pins the range at n - 1.
      range.firstIndex = n - 1;
      CalcLastIndex(tabs, range, range.firstIndex, s, m);
      break;
    }
    CalcLastIndex(tabs, range, range.firstIndex, s, m);
  }
}

TabPoints TabOutline(const QRect& rect, bool absolute, TRuvTabsPosition position, TRuvTabsStyle style) {
  // When absolute is false, the points are relative to the rect's own corner.
  int x = absolute ? rect.x() : 0, y = absolute ? rect.y() : 0;
  // Right and bottom tabs are shifted one pixel back, matching the shift in ExcludeNextTabOverlap.
  if (position == etpRight) --x;
  if (position == etpBottom) --y;
  // d2, half the width, sets the slant of vertical tabs.
  const int w = rect.width(), h = rect.height(), d2 = w / 2;
  auto P = [&](int dx, int dy) { return QPoint(x + dx, y + dy); };
  switch (position) {
    case etpTop:
      // Every shape has nine points. A rectangle has two-pixel bevelled corners and closes on its
      // first point; shapes with fewer corners repeat their last point to fill the list.
      if (style == etsRectangular) return {P(0, h), P(0, 2), P(1, 1), P(2, 0), P(w - 2, 0), P(w - 1, 1), P(w, 2), P(w, h), P(0, h)};
      if (style == etsObliqueRectangular) return {P(0, h), P(0, 2), P(1, 1), P(2, 0), P(w, 0), P(w + h, h), P(0, h), P(0, h), P(0, h)};
      return {P(0, h), P(h, 0), P(w, 0), P(w, 0), P(w, 0), P(w + h, h), P(0, h), P(0, h), P(0, h)};
    case etpLeft:
      if (style == etsRectangular) return {P(w, 0), P(2, 0), P(1, 1), P(0, 2), P(0, h - 2), P(1, h - 1), P(2, h), P(w, h), P(w, 0)};
      if (style == etsObliqueRectangular) return {P(w, 0), P(2, 0), P(1, 1), P(0, 2), P(0, h), P(w, h + d2), P(w, 0), P(w, 0), P(w, 0)};
      return {P(w, 0), P(w, 0), P(w, 0), P(0, d2), P(0, d2 + h - w), P(w, h), P(w, 0), P(w, 0), P(w, 0)};
    case etpRight:
      if (style == etsRectangular) return {P(0, 0), P(w - 2, 0), P(w - 1, 1), P(w, 2), P(w, h - 2), P(w - 1, h - 1), P(w - 2, h), P(0, h), P(0, 0)};
      if (style == etsObliqueRectangular) return {P(0, 0), P(w - 2, 0), P(w - 1, 1), P(w, 2), P(w, h), P(0, h + d2), P(0, 0), P(0, 0), P(0, 0)};
      return {P(0, 0), P(w, d2), P(w, d2), P(w, d2 + 1), P(w, d2 + h - w), P(0, h), P(0, 0), P(0, 0), P(0, 0)};
    case etpBottom:
      if (style == etsRectangular) return {P(0, 0), P(0, h - 2), P(1, h - 1), P(2, h), P(w - 2, h), P(w - 1, h - 1), P(w, h - 2), P(w, 0), P(0, 0)};
      if (style == etsObliqueRectangular) return {P(0, 0), P(0, h - 2), P(1, h - 1), P(2, h), P(w, h), P(w + h, 0), P(0, 0), P(0, 0), P(0, 0)};
      return {P(0, 0), P(h - 1, h - 1), P(h, h), P(h + 1, h), P(w, h), P(w + h, 0), P(0, 0), P(0, 0), P(0, 0)};
  }
  return {};
}

QRegion TabRegion(const TabPoints& points) {
  // Winding fill keeps the repeated points from cutting holes in the shape.
  return QRegion(QPolygon(QList<QPoint>(points.begin(), points.end())), Qt::WindingFill);
}

QRegion ExcludeNextTabOverlap(const QRect& rect, const QRegion& region, TRuvTabsPosition position,
                              TRuvTabsStyle style) {
  // Rectangular tabs have no slanted end, so nothing is cut.
  if (style == etsRectangular) return region;
  QRect r = rect;
  if (position == etpRight) r.translate(-1, 0);
  if (position == etpBottom) r.translate(0, -1);
  const int l = r.x(), t = r.y(), rr = Right(r), b = Bottom(r);
  const int h = r.height(), w = r.width(), h2 = h / 2, w2 = w / 2, w4 = w / 4;
  const bool oblique = style == etsObliqueRectangular;
  QPolygon triangle;
  switch (position) {
    case etpTop:
      // This triangle lies under the slanted right end of a top tab.
      triangle = oblique ? QPolygon({QPoint(rr + h2, b), QPoint(rr + h2, h2), QPoint(rr + h, b)})
                         : QPolygon({QPoint(rr, b), QPoint(rr + h2, h2), QPoint(rr + h, b)});
      break;
    case etpLeft:
      triangle = oblique ? QPolygon({QPoint(rr, b + w4), QPoint(rr - w2, b + w4), QPoint(rr, b + w2)})
                         : QPolygon({QPoint(rr, b - w2), QPoint(rr - w2, b - w2 + w4), QPoint(rr, b - w2 + 2 * w4)});
      break;
    case etpRight:
      triangle = oblique ? QPolygon({QPoint(l, b + w4), QPoint(l + w2, b + w4), QPoint(l, b + w2)})
                         : QPolygon({QPoint(l, b - w2), QPoint(l + w2, b - w2 + w4), QPoint(l, b - w2 + 2 * w4)});
      break;
    case etpBottom:
      triangle = oblique ? QPolygon({QPoint(rr + h2, t), QPoint(rr + h2, t + h2), QPoint(rr + h, t)})
                         : QPolygon({QPoint(rr, t), QPoint(rr + h2, t + h2), QPoint(rr + h, t)});
      break;
  }
  // Xor removes the part of the triangle inside the region and adds any part of it that lies
  // outside.
  return region.xored(QRegion(triangle));
}

QRect PageFrameRect(const QRect& client, const QRect& lastTab, TRuvTabsPosition position) {
  int l = client.x(), t = client.y(), r = Right(client), b = Bottom(client);
  switch (position) {
    case etpTop:
      // The frame starts one pixel above the tab's bottom, so tab and frame share one line.
      t += lastTab.height() - 1;
      --r;
      --b;
      break;
    case etpLeft:
      l += lastTab.width() - 1;
      --r;
      --b;
      break;
    case etpRight:
      // Right and bottom strips subtract the full tab size, with no shared line.
      r -= lastTab.width();
      --b;
      break;
    case etpBottom:
      --r;
      b -= lastTab.height();
      break;
  }
  return Ltrb(l, t, r, b);
}

QRect AdjustClientRect(const QRect& client, int tabsBorderWidth, int tabDepth, TRuvTabsPosition position) {
  // Insets one pixel of frame and then the border on every side. For a 1000x1000 client with a
  // border of 2 and a top strip 20 deep, the result is (3, 22) to (997, 997), which is 994x975.
  int l = client.x() + 1, t = client.y() + 1, r = Right(client) - 1, b = Bottom(client) - 1;
  l += tabsBorderWidth;
  t += tabsBorderWidth;
  r -= tabsBorderWidth;
  b -= tabsBorderWidth;
  if (tabDepth > 0) {
    // depth - 1 because the tab's edge is shared with the frame.
    const int a = tabDepth - 1;
    switch (position) {
      case etpTop: t += a; break;
      case etpLeft: l += a; break;
      case etpRight: r -= a; break;
      case etpBottom: b -= a; break;
    }
  }
  // A client too small for the insets gives an empty rectangle, not one of negative size.
  return Ltrb(l, t, std::max(l, r), std::max(t, b));
}

TScrlOrientation ScrollerOrientation(TRuvTabsPosition position) {
  return Horizontal(position) ? soHorizontal : soVertical;
}

QPoint ScrollerPlace(const StripSettings& s) {
  // The scroller is placed with its far edge a margin away from the inner area's right or bottom
  // edge.
  const int right = s.inner.width() - s.scroller.width() - s.scrollerSfH;
  const int bottom = s.inner.height() - s.scroller.height() - s.scrollerSfV;
  switch (s.position) {
    case etpTop: return {right, s.scrollerSfV};
    case etpLeft: return {s.scrollerSfH, bottom};
    case etpRight:
    case etpBottom: return {right, bottom};
  }
  return {};
}

QRect TitleArea(const QRect& tab, const StripSettings& s) {
  QRect r = tab;
  // A horizontal trapeze's caption starts after its left slant, which is as wide as the tab is
  // high.
  if (s.style == etsTrapeze && Horizontal(s.position)) r.setLeft(r.left() + r.height());
  return r;
}

QRect TitleRect(const QRect& tab, int tw, int th, Qt::Alignment alignment, const StripSettings& s) {
  int l = tab.x(), t = tab.y(), r = Right(tab);
  const int height = tab.height();
  const int ih = s.imageSize.height(), is = s.imagesSpacing;
  if (!HasImages(s)) {
    // Without pictures, the caption is centred across the tab.
    t += (height - th) / 2;
  } else {
    // The picture's height moves the caption also where the picture sits beside it.
    switch (s.imagesPosition) {
      // With a height of 40, text 14 high, a picture 16 high and spacing 2, t moves down by (40 -
      // 14 + 18) / 2 = 22.
      case eipTop: t += (height - th + ih + is) / 2; break;
      case eipLeft: t += (height - th) / 2; l += ih + is; break;
      case eipRight: t += (height - th) / 2; r -= ih + is; break;
      case eipBottom: t += (height - th + ih + is) / 2 - ih - is; break;
    }
  }
  // Left alignment insets by twice spacingV and trims the right edge to the text plus spacingH.
  if (alignment & Qt::AlignLeft) {
    const int oldLeft = l;
    l += 2 * s.spacingV;
    r = oldLeft + tw + s.spacingH;
  } else if (alignment & Qt::AlignRight) {
    const int oldRight = r;
    r -= 2 * s.spacingV;
    l = oldRight - tw - s.spacingH;
  }
  // The bottom edge is one pixel past the text height.
  return Ltrb(l, t, r, t + th + 1);
}

QRect TabImageRect(const QRect& tab, int tw, int th, Qt::Alignment alignment, const StripSettings& s) {
  const int iw = s.imageSize.width(), ih = s.imageSize.height();
  const int sv = s.spacingV, is = s.imagesSpacing;
  const int l = tab.x(), r = Right(tab);
  int top = 0;
  switch (s.imagesPosition) {
    // Above the caption, the picture is stacked up from the tab's bottom edge.
    case eipTop: top = Bottom(tab) - th - sv - is - ih; break;
    case eipLeft:
    case eipRight: top = tab.y() + (tab.height() - ih) / 2; break;
    case eipBottom: top = tab.y() + th + sv + is; break;
  }
  const bool left = alignment & Qt::AlignLeft, right = alignment & Qt::AlignRight;
  int x = 0;
  switch (s.imagesPosition) {
    case eipTop:
      // Under left or right alignment the picture is centred over the caption; otherwise it is
      // centred in the tab.
      x = left ? l + 2 * sv + tw / 2 - iw / 2 : right ? r - 2 * sv - tw / 2 - iw / 2 : l + (r - l - iw) / 2;
      break;
    case eipLeft:
      x = left ? l + 2 * sv : right ? r - tw - iw - is - 2 * sv : l + (r - l - tw - iw - is) / 2;
      break;
    case eipRight:
      x = left ? l + tw + is + 2 * sv : right ? r - 2 * iw + 2 * sv : l + tw + is + 2 * sv;
      break;
    case eipBottom:
      x = left ? l + tw / 2 : right ? r - tw / 2 - iw : l + (r - l - iw) / 2;
      break;
  }
  return QRect(x, top, iw, ih);
}
