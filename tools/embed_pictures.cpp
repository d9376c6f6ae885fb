// Writes the control pack's pictures as a C++ source of pixel tables, so the program shows
// them without decoding an image file (and without loading Qt's image format plugins).
//   embed_pictures OUT.cpp ASSETS_FOLDER NAME...

#include <QFile>
#include <QImage>
#include <QTextStream>
#include <cstdio>

// Exit codes are 2 for usage and 1 for an unreadable picture or a failed write.
int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: embed_pictures OUT.cpp ASSETS_FOLDER NAME...\n");
    return 2;
  }
  QString text;
  QTextStream out(&text);
  out << "// Written by tools/embed_pictures from the PNGs in assets/ at build time.\n"
      << "#include \"controls/style/pack_pictures.h\"\n\n";
  QStringList entries;
  // Names start at argv[3], and the index i goes into each table's name, so two pictures never
  // share a table.
  for (int i = 3; i < argc; ++i) {
    const QString name = QString::fromLocal8Bit(argv[i]);
    // Converting to RGB32 makes each pixel one quint32, so a scan line can be read as an array of
    // them.
    const QImage image = QImage(QString::fromLocal8Bit(argv[2]) + u'/' + name).convertToFormat(QImage::Format_RGB32);
    // A missing or undecodable file stops the run before the output file is opened, so no partial
    // source is written.
    if (image.isNull()) {
      std::fprintf(stderr, "embed_pictures: cannot read %s\n", argv[i]);
      return 1;
    }
    out << "static const quint32 kPixels" << i << "[] = {";
    int written = 0;
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
      // Values run eight to a line, counted across scan lines by written.
      for (int x = 0; x < image.width(); ++x, ++written)
        out << (written % 8 == 0 ? "\n  " : " ") << "0x" << Qt::hex << line[x] << Qt::dec << "u,";
    }
    out << "\n};\n";
    // Each entry holds the name as a UTF-16 literal, the width, the height and the table.
    entries << QStringLiteral("  {u\"%1\", %2, %3, kPixels%4},\n").arg(name).arg(image.width()).arg(image.height()).arg(i);
  }
  out << "\nconst PackPictureData kPackPictureTable[] = {\n" << entries.join(QString()) << "};\n"
      << "const int kPackPictureCount = " << entries.size() << ";\n";
  out.flush();
  QFile file(QString::fromLocal8Bit(argv[1]));
  // The write counts as failed unless every byte of the UTF-8 text was written.
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size()) {
    std::fprintf(stderr, "embed_pictures: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
