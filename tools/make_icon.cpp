// Writes the program's icon as a PNG for installing: make_icon OUT.png SIZE

#include <QGuiApplication>
#include <QIcon>
#include <cstdio>

#include "platform/qt_services.h"

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon OUT.png SIZE\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  const bool saved = MakeAppIcon().pixmap(size, size).save(QString::fromLocal8Bit(argv[1]), "PNG");
  return saved ? 0 : 1;
}
