#pragma once
// The control pack's small pictures, compiled into the library as pixels: showing one
// costs no decoding and no image format plugins at start-up.

#include <QImage>
#include <QStringView>

// The picture of that name as it lies in assets/ ("tab_arrows_9x9.png", "kinds/XBOK.png");
// a null image for a name the pack does not hold.
QImage PackPicture(QStringView name);

// The table the build writes from assets/.
struct PackPictureData {
  const char16_t* name;
  int width;
  int height;
  const quint32* pixels;  // RGB32, row after row
};
extern const PackPictureData kPackPictureTable[];
extern const int kPackPictureCount;
