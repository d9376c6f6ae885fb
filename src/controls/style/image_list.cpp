/*
 * Cuts one strip image into equal cells and serves each cell in four forms: plain, grayed by a
 * gray style, engraved for the disabled look, or as an icon with its back colour keyed out. Load
 * fills a list from a compiled pack picture. The free functions decide see-through: a picture with
 * any non-opaque pixel keeps its own alpha, and otherwise one key colour is cleared to
 * transparent.
 */
#include "controls/style/image_list.h"

#include <QPixmap>

#include "controls/style/drawing.h"
#include "controls/style/pack_pictures.h"

bool TImageList::AddStrip(const QImage& strip) {
  // width_ <= 0 also keeps the modulo from dividing by zero; a 48x16 strip with 16x16 cells gives
  // three cells, while a 50-wide one leaves 2 pixels over and is refused.
  if (strip.isNull() || width_ <= 0 || strip.height() != height_ || strip.width() % width_ != 0) return false;
  for (int x = 0; x < strip.width(); x += width_)
    images_.append(strip.copy(x, 0, width_, height_).convertToFormat(QImage::Format_RGB32));
  return true;
}

TImageList TImageList::Load(const QString& name, int width, int height) {
  TImageList list(width, height);
  // An unknown name yields a null image, which AddStrip refuses, so the list comes back with
  // Count() 0.
  list.AddStrip(PackPicture(name));
  return list;
}

QImage TImageList::Image(int index) const { return index >= 0 && index < Count() ? images_[index] : QImage(); }

QImage TImageList::GrayImage(int index, const TCustomRuvGrayStyle& style) const {
  const QImage image = Image(index);
  if (image.isNull()) return image;
  // When CreateGrayBitmap produces nothing, the colour cell is returned unchanged.
  return CreateGrayBitmap(image, &style).value_or(image);
}

QImage TImageList::DisabledImage(int index) const {
  const QImage image = Image(index);
  if (image.isNull()) return image;
  // Takes the cell's top-left pixel, whereas Icon keys out the bottom-left one through
  // AutoTransparentColor.
  return CreateDisabledGlyph(image, clBtnFace, FromQColor(image.pixelColor(0, 0)), true);
}

namespace {

QImage WithoutRgb(const QImage& picture, QRgb key) {
  // ARGB32 makes a zeroed word fully transparent; writing through scanLine detaches, so the
  // caller's picture stays as it was.
  QImage shown = picture.convertToFormat(QImage::Format_ARGB32);
  // A picture that says itself where it is see-through keeps that: a key colour would take
  // its opaque pixels of that colour too.
  if (HasSeeThroughPixels(picture)) return shown;
  for (int y = 0; y < shown.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
    for (int x = 0; x < shown.width(); ++x)
      if (line[x] == key) line[x] = 0;
  }
  return shown;
}

}  // namespace

bool HasSeeThroughPixels(const QImage& picture) {
  // An image without an alpha channel cannot hold a see-through pixel, so it is not scanned.
  if (picture.isNull() || !picture.hasAlphaChannel()) return false;
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(line[x]) != 255) return true;
  }
  return false;
}

QImage WithoutColor(const QImage& picture, TColor color) {
  if (color == clNone) return picture.convertToFormat(QImage::Format_ARGB32);
  // The key has alpha 255, so it matches only opaque pixels of exactly that colour.
  return WithoutRgb(picture, ToQColor(color).rgb());
}

TColor AutoTransparentColor(const QImage& picture) {
  if (picture.isNull() || HasSeeThroughPixels(picture)) return clNone;
  return FromQColor(picture.pixelColor(0, picture.height() - 1));
}

QImage WithoutBackColor(const QImage& picture) {
  return picture.isNull() ? picture : WithoutColor(picture, AutoTransparentColor(picture));
}

QIcon TImageList::Icon(int index) const {
  const QImage image = Image(index);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(WithoutBackColor(image)));
}
