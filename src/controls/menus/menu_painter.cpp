/*
 * Draws the pack's menu items with a QPainter from plain values. DrawMenuItem paints a dropdown
 * item's background, icon strip, selection frame and gradient, then hands the check box, picture,
 * text and submenu arrow to the helpers. DrawMainMenuBarItem does the same for a bar item through
 * DrawBarCaption. DrawTitleBar paints the popup's left-hand title bar on its own, and the Measure
 * functions adjust the sizes the toolkit proposes. The only shared state is AcceleratorsShown,
 * which decides whether accelerators are stripped.
 */
#include "controls/menus/menu_painter.h"

#include <QFontMetrics>
#include <cmath>

#include "controls/style/drawing.h"
#include "controls/style/image_list.h"

// Read by DrawItemText and DrawBarCaption: while it is false and the menu's hideAccelerator is
// set, captions lose their accelerator marks.
bool AcceleratorsShown = false;

namespace {

// Rectangles here are (left, top, right, bottom) with the right and bottom edges excluded.
QRect Ltrb(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }
// One past the right edge, unlike QRect::right(): a rect at x 10 with width 20 gives 30, not 29. B
// does the same for the bottom.
int R(const QRect& r) { return r.x() + r.width(); }
int B(const QRect& r) { return r.y() + r.height(); }

QColor Q(TColor c, const MenuLook& look) { return ToQColor(c, look.palette); }

// A line from a through b to c, without c itself.
void Polyline(QPainter& canvas, QPoint a, QPoint b, QPoint c) {
  canvas.drawLine(a, b);
  // step is the sign of c minus b on each axis: b (10,13) and c (16,7) give (1,-1), so the second
  // segment stops at (15,8).
  const QPoint step((c.x() > b.x()) - (c.x() < b.x()), (c.y() > b.y()) - (c.y() < b.y()));
  canvas.drawLine(b, c - step);
}

}  // namespace

// The toolkit's width plus the title bar and the icon strip, less 16: proposing 100 with a
// 24-pixel bar and a 24-pixel strip gives 132.
int MeasureTopItemWidth(int proposed, int titleBarWidth, int xpBorderWidth) {
  return proposed + titleBarWidth + xpBorderWidth - 16;
}

// No title bar here, and 18 is taken off: 100 with a 24-pixel strip gives 106.
int MeasureSubItemWidth(int proposed, int xpBorderWidth) { return proposed + xpBorderWidth - 18; }

// Separators are always 3 pixels tall; every other item takes the owner's item height.
int MeasureItemHeight(bool separator, int itemHeight) { return separator ? 3 : itemHeight; }

void DrawTick(QPainter& canvas, const QRect& box, bool selected, bool enabled, const MenuLook& look) {
  // The centre is one pixel up and left of the box's middle: a box at (2,3) sized 20 by 20 gives
  // (11,12).
  const int cx = box.x() + box.width() / 2 - 1, cy = box.y() + box.height() / 2 - 1;
  // Two strokes, the second one pixel lower, make the tick two pixels thick. A disabled tick pairs
  // white with the shadow colour, and an unselected tick under an active gray style uses
  // clBackground for both.
  TColor first = clBlack, second = clBlack;
  if (!enabled) {
    first = clWhite;
    second = clBtnShadow;
  } else if (!selected && look.grayStyle && look.grayStyle->GrayType() != gtNone) {
    first = second = clBackground;
  }
  canvas.setPen(Q(first, look));
  Polyline(canvas, {cx - 3, cy}, {cx, cy + 3}, {cx + 6, cy - 3});
  canvas.setPen(Q(second, look));
  Polyline(canvas, {cx - 3, cy + 1}, {cx, cy + 4}, {cx + 6, cy - 2});
}

void DrawCheckBox(QPainter& canvas, const QRect& A, const MenuItemLook& item, int corner, bool selected,
                  const MenuLook& look) {
  const TRuvMenuColors& c = *look.colors;
  // dcCheckOnly draws only the box, dcTickOnly only the tick and dcAll both. A
  // CheckBoxBackgroundColor of clNone also skips the box.
  if (c.DrawChecked == dcNone) return;
  // Disabled items fill with clBtnFace whether selected or not.
  const TColor brush = !item.enabled ? clBtnFace : selected ? c.CheckBoxBackgroundSelectColor : c.CheckBoxBackgroundColor;
  const int x = c.XPBorderWidth;
  // The box sits inside the icon strip, 2 pixels in from A's left and from the strip's right and 3
  // from top and bottom. With a 24-pixel strip and A at (0,0) 26 tall, it spans (2,3) to (22,23).
  const QRect box = Ltrb(A.x() + 2, A.y() + 3, A.x() + x - 2, B(A) - 3);
  if (c.CheckBoxBackgroundColor != clNone && c.DrawChecked != dcTickOnly) {
    canvas.setPen(Q(item.enabled ? c.CheckBoxFrameColor : clBtnShadow, look));
    canvas.setBrush(Q(brush, look));
    // One pixel smaller on the right and bottom so the pen's outline stays inside box. corner acts
    // as a diameter, so the drawn radius is half of it.
    const QRect shape(box.x(), box.y(), box.width() - 1, box.height() - 1);
    if (corner > 0)
      canvas.drawRoundedRect(shape, corner / 2.0, corner / 2.0);
    else
      canvas.drawRect(shape);
  }
  // A picture of its own stands for the tick.
  if ((c.DrawChecked == dcAll || c.DrawChecked == dcTickOnly) && item.image.isNull())
    DrawTick(canvas, box, selected, item.enabled, look);
}

void DrawItemImage(QPainter& canvas, const QRect& A, bool selected, const MenuItemLook& item, const MenuLook& look) {
  if (item.image.isNull()) return;
  // m is top plus bottom, so (m - height) / 2 centres the picture: A from y 0 to 26 with a
  // 16-pixel picture puts it at y 5.
  const int x = A.x() + 3, m = A.y() + B(A);
  QImage shown = item.image;
  // Selected enabled items show the picture as it is. Disabled ones get a disabled glyph, passing
  // the colour of the picture's top-left pixel. Other unselected ones get a grayed copy under an
  // active gray style, or the original if none comes back.
  if (!(selected && item.enabled)) {
    if (!item.enabled)
      shown = CreateDisabledGlyph(item.image, clBtnFace, FromQColor(item.image.pixelColor(0, 0)), true);
    else if (look.grayStyle && look.grayStyle->GrayType() != gtNone)
      shown = CreateGrayBitmap(item.image, look.grayStyle).value_or(item.image);
  }
  canvas.drawImage(QPoint(x, (m - shown.height()) / 2), shown);
}

void DrawItemText(QPainter& canvas, const QRect& T, const MenuItemLook& item, bool selected, const MenuLook& look) {
  const TRuvMenuColors& c = *look.colors;
  canvas.setBackgroundMode(Qt::TransparentMode);
  // x0 is where text starts. In a main menu's dropdown it lies past the strip plus 4, and
  // elsewhere 18 past T's left. DrawMenuItem starts T at the strip's width less 10, so with a
  // 24-pixel strip popup text begins 32 pixels into A.
  const int x0 = look.mainMenu ? T.x() + c.XPBorderWidth + 4 : T.x() + 18;
  if (item.separator) {
    canvas.setPen(Q(c.SeparatorColor, look));
    // The line runs one pixel below T's top, from x0 + 4 to T's last pixel, and is left out when T
    // is too narrow to hold it.
    if (R(T) - 1 >= x0 + 4) canvas.drawLine(x0 + 4, T.y() + 1, R(T) - 1, T.y() + 1);
    return;
  }
  QFont font = look.font;
  if (item.isDefault && item.enabled) font.setBold(true);
  canvas.setFont(font);
  QString text = item.caption;
  // Disabled items always lose their accelerator marks. Enabled ones lose them only when hiding is
  // on and AcceleratorsShown is false.
  if (!item.enabled || (look.hideAccelerator && !AcceleratorsShown)) text = StripAccelerators(text);
  const QFontMetrics fm(font);
  const int h = fm.height();
  // Centres one text line in T, as DrawItemImage does for the picture.
  const int y = (B(T) + T.y() - h) / 2;
  QRect r = Ltrb(look.mainMenu ? x0 + 4 : x0, y, R(T), B(T));
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
  canvas.setPen(Q(selected ? c.FontHilightColor : c.FontNormalColor, look));
  if (item.enabled)
    canvas.drawText(r, flags, text);
  else
    DrawEmbossedText(canvas, text, r, flags);
  const QString shortcut = item.shortcut.trimmed();
  if (shortcut.isEmpty()) return;
  // The shortcut ends 8 pixels plus one X's width short of T's right. In a main menu's dropdown
  // T's width stands for its right, which is the same point when T starts at 0. A submenu moves
  // the shortcut left to clear the arrow, and selection shifts it right.
  int sx = (look.mainMenu ? R(T) - T.x() : R(T)) - fm.horizontalAdvance(shortcut + QStringLiteral("X")) - 8;
  if (item.hasSubmenu) sx -= look.mainMenu ? 8 : 4;
  if (selected) sx += look.mainMenu ? 4 : 3;
  QRect s = Ltrb(sx, y, R(T), B(T));
  if (item.enabled)
    canvas.drawText(s, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shortcut);
  else
    DrawEmbossedText(canvas, shortcut, s, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
}

void DrawMenuItem(QPainter& canvas, const QRect& A, const MenuItemLook& item, bool selected, int w,
                  const MenuLook& look) {
  // The caller has already shifted A right by the title width w, so R(A) - w is the item's own
  // right end, where the frame, gradient and arrow stop. save and restore keep the pen, brush and
  // render hint from reaching the caller.
  if (!look.colors || !look.items) return;
  const TRuvMenuColors& c = *look.colors;
  const TRuvItemCustom& ic = *look.items;
  const int x = c.XPBorderWidth;
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.fillRect(A, Q(c.BackgroundColor, look));
  // A grasp bitmap for this state drops the icon strip and lets the frame and gradient start at
  // A's left. Otherwise they start 2 pixels past the strip.
  const bool grasp = selected ? ic.GraspBitmapSelected : ic.GraspBitmapNoSelected;
  int s = 0;
  if (!grasp) {
    // The icon strip down the item's left.
    DrawThreeColorsGradient(canvas, A.x(), A.y(), A.x() + x, B(A), c.IconBackgroundGradient);
    s = x + 2;
  }
  QRect T;
  if (selected) {
    canvas.setPen(Q(item.enabled ? c.FrameColor : clBtnShadow, look));
    canvas.setBrush(Qt::NoBrush);
    const QRect frame = Ltrb(A.x() + s, A.y(), R(A) - w, B(A));
    // Doubled here and halved when drawn, so the frame's corner radius equals the gradient's
    // Radius.
    const int corner = 2 * ic.SelectedItemGradient.Radius();
    const QRect shape(frame.x(), frame.y(), frame.width() - 1, frame.height() - 1);
    if (corner > 0)
      canvas.drawRoundedRect(shape, corner / 2.0, corner / 2.0);
    else
      canvas.drawRect(shape);
    if (item.enabled) {
      DrawThreeColorsGradient(canvas, A.x() + s + 1, A.y() + 1, R(A) - w - 1, B(A) - 1, ic.SelectedItemGradient);
      // With a grasp bitmap the check box and picture move one pixel right.
      const QRect place = ic.GraspBitmapSelected ? A.adjusted(1, 0, -1, 0) : A;
      if (item.checked) DrawCheckBox(canvas, place, item, ic.CheckRadiusSelected, true, look);
      DrawItemImage(canvas, place, true, item, look);
      T = look.mainMenu ? A.adjusted(1, 0, -2, 0) : Ltrb(A.x() + x - 9, A.y() + 1, R(A) - w - 2, B(A) - 1);
    } else {
      // A selected but disabled item gets only a frame in the shadow colour and no gradient, and
      // its check box and picture draw as unselected.
      if (item.checked) DrawCheckBox(canvas, A, item, ic.CheckRadiusSelected, false, look);
      DrawItemImage(canvas, A, false, item, look);
      T = look.mainMenu ? A : Ltrb(A.x() + x - 10, A.y(), R(A) - w, B(A) - 1);
    }
  } else {
    // Unselected items get their gradient from one pixel above A. Disabled items and separators
    // keep the plain background.
    if (item.enabled && !item.separator)
      DrawThreeColorsGradient(canvas, A.x() + s, A.y() - 1, R(A) - w, B(A), ic.NoSelectedItemGradient);
    if (item.separator) {
      // Separators pull T left by the strip's width, plus 8 more in a main menu, before
      // DrawItemText adds its offsets. With a 24-pixel strip a popup's line starts 2 pixels left
      // of A.
      T = look.mainMenu ? Ltrb(A.x() - x - 8, A.y(), R(A), B(A)) : Ltrb(A.x() - x, A.y(), R(A), B(A));
    } else {
      if (item.checked) DrawCheckBox(canvas, A, item, ic.CheckRadiusNoSelected, false, look);
      DrawItemImage(canvas, A, false, item, look);
      T = look.mainMenu ? A : Ltrb(A.x() + x - 10, A.y() - 1, R(A) - w, B(A));
    }
  }
  DrawItemText(canvas, T, item, selected && item.enabled, look);
  if (item.hasSubmenu && !item.separator) {
    // The sub-menu's arrow at the right end.
    const int ax = R(A) - w - 10, ay = A.y() + A.height() / 2;
    canvas.setPen(Q(selected ? c.FontHilightColor : c.FontNormalColor, look));
    // Four columns, 7, 5, 3 and 1 pixels tall, make a right-pointing triangle 4 pixels wide that
    // starts 10 pixels from the item's right end.
    for (int i = 0; i < 4; ++i) canvas.drawLine(ax + i, ay - 3 + i, ax + i, ay + 3 - i);
  }
  canvas.restore();
}

void DrawBarCaption(QPainter& canvas, const QRect& T, const MenuItemLook& item, bool selected, const MenuLook& look,
                    const BarLook& bar) {
  const TRuvMenuColors& c = *look.colors;
  canvas.setBackgroundMode(Qt::TransparentMode);
  // The text starts 2 pixels left of T and moves right by the picture's width. Unlike
  // DrawItemText, the shortcut joins the caption between spaces and the whole text is centred.
  int x = T.x() - 2;
  if (!item.image.isNull()) x += item.image.width();
  QString text = item.caption;
  if (!item.shortcut.isEmpty()) text += QStringLiteral(" ") + item.shortcut + QStringLiteral(" ");
  // A disabled form strips accelerators and embosses the text just as a disabled item does.
  if (!bar.formEnabled || !item.enabled || (look.hideAccelerator && !AcceleratorsShown)) text = StripAccelerators(text);
  QFont font = look.font;
  if (item.isDefault && item.enabled) font.setBold(true);
  canvas.setFont(font);
  const int h = QFontMetrics(font).height();
  QRect r = Ltrb(x, (B(T) + T.y() - h) / 2, R(T) - 1, B(T) - 1);
  const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
  if (bar.formEnabled && item.enabled) {
    TColor colour = selected ? c.FontHilightColor : c.FontNormalColor;
    // An inactive form overrides either colour with deactiveFontColor.
    if (!bar.formActive) colour = bar.deactiveFontColor;
    canvas.setPen(Q(colour, look));
    canvas.drawText(r, flags, text);
  } else {
    DrawEmbossedText(canvas, text, r, flags);
  }
}

void DrawMainMenuBarItem(QPainter& canvas, const QRect& R, const MenuItemLook& item, bool selected,
                         const MenuLook& look, const BarLook& bar) {
  const TRuvMenuColors& c = *look.colors;
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, false);
  // A reaches six pixels past the item, so the bar colour closes the gap to the next one.
  const QRect A = R.adjusted(0, 0, 6, 0);
  canvas.fillRect(A, Q(bar.barColor, look));
  if (selected) {
    canvas.setPen(Q(item.enabled ? c.FrameColor : clBtnShadow, look));
    if (item.enabled)
      canvas.setBrush(Q(bar.activeColor, look));
    else
      canvas.setBrush(Qt::NoBrush);
    canvas.drawRoundedRect(QRect(R.x(), R.y(), R.width() - 1, R.height() - 1), 1, 1);
  }
  // The picture shows as selected only when the item is enabled.
  DrawItemImage(canvas, A, selected && item.enabled, item, look);
  DrawBarCaption(canvas, A, item, selected, look, bar);
  canvas.restore();
}

QPoint TitleTextOrigin(int popupHeight, int h, const TRuvMenuTitle& title) {
  // y starts at the popup's bottom, raised by VerticalTextOffsetY and, for a bottom-aligned
  // picture, by its height, so the caption sits above the picture.
  int y = title.VerticalTextOffsetY + popupHeight;
  if (title.BitmapVertAlignment == bvaBottom) y -= title.Bitmap.height();
  // Centres the text height across the bar: a width of 24 and a height of 19 give nearbyint(2.0) -
  // 1 = 1.
  const int x = int(std::nearbyint((title.TitleBarWidth - h) / 2.0 - 0.5)) - 1;
  return {x, y};
}

void DrawTitleBar(QPainter& canvas, int popupHeight, const TRuvMenuTitle& title) {
  const int w = title.TitleBarWidth;
  if (w == 0) return;
  canvas.save();
  // The gradient stops 2 pixels short of the bar's width, and the right and centre picture
  // placements subtract the same 2.
  DrawGradient(canvas, 0, 0, w - 2, popupHeight, title.TitleGradient);
  canvas.setFont(title.VerticalFont);
  const QFontMetrics fm(title.VerticalFont);
  const QPoint origin = TitleTextOrigin(popupHeight, fm.height(), title);
  // The caption runs upward from its origin; its top edge faces the bar's left side.
  canvas.translate(origin);
  canvas.rotate(-90);
  canvas.setPen(ToQColor(title.VerticalFontColor));
  canvas.setBackgroundMode(Qt::TransparentMode);
  canvas.drawText(QPoint(0, fm.ascent()), title.VerticalText);
  // Restored before the picture so the picture is drawn unrotated.
  canvas.restore();
  if (title.Bitmap.isNull()) return;
  const QImage& bmp = title.Bitmap;
  // Top alignment uses the offset alone. Bottom alignment measures from the popup's bottom, so the
  // default -4 leaves 4 pixels below the picture. Middle alignment centres the picture and adds
  // the offset.
  int by = title.BitmapOffsetY;
  if (title.BitmapVertAlignment == bvaBottom) by = title.BitmapOffsetY + popupHeight - bmp.height();
  if (title.BitmapVertAlignment == bvaMiddle) by = (popupHeight - bmp.height()) / 2 + title.BitmapOffsetY;
  int bx = title.BitmapOffsetX;
  if (title.BitmapHorzAlignment == bhaRight) bx = w + title.BitmapOffsetX - bmp.width() - 2;
  if (title.BitmapHorzAlignment == bhaCenter) bx = (w - bmp.width() - 2) / 2 + title.BitmapOffsetX;
  canvas.drawImage(QPoint(bx, by), title.BitmapTransparent ? WithoutBackColor(bmp) : bmp);
}
