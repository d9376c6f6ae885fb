#include "controls/style/pack_pictures.h"

QImage PackPicture(QStringView name) {
  for (int i = 0; i < kPackPictureCount; ++i) {
    const PackPictureData& picture = kPackPictureTable[i];
    if (name == QStringView(picture.name))
      // Wraps the table without a copy; whoever changes the image gets a copy of its own.
      return QImage(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height,
                    qsizetype(picture.width) * 4, QImage::Format_RGB32);
  }
  return {};
}
