#pragma once
// A list of same-sized pictures for the pack's buttons, taken from one strip image, with
// their gray and engraved forms made by the drawing routines.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

#include "controls/style/style_settings.h"

// Whether any pixel of the picture is less than opaque: such a picture carries its own
// see-through parts, and no key colour applies to it.
bool HasSeeThroughPixels(const QImage& picture);
// A picture with one colour made see-through (an opaque picture only).
QImage WithoutColor(const QImage& picture, TColor color);
// A picture's own see-through colour when none is set: its bottom-left pixel; clNone for none
// and for a picture with see-through pixels of its own.
TColor AutoTransparentColor(const QImage& picture);
// A picture with that colour made see-through.
QImage WithoutBackColor(const QImage& picture);

class TImageList {
 public:
  TImageList(int width, int height) : width_(width), height_(height) {}
  // A strip of cells side by side; a strip whose size is not a whole number of cells is
  // refused and adds nothing.
  bool AddStrip(const QImage& strip);
  // The pack's own pictures, by their file name in its images.
  static TImageList Load(const QString& name, int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return int(images_.size()); }
  // A null image outside the list.
  QImage Image(int index) const;
  QImage GrayImage(int index, const TCustomRuvGrayStyle& style) const;
  QImage DisabledImage(int index) const;
  // For the toolkit's own buttons: the picture with its back colour see-through.
  QIcon Icon(int index) const;

 private:
  int width_;
  int height_;
  QList<QImage> images_;
};
