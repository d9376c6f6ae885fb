// A bare Qt window of the main window's size: the reference of the start-up benchmark.
// With --text it shows one line of text, so it also pays for loading a font.
// Built as bare_window_libraries it is the least any start of the program does: it asks
// for the tray, makes a network access manager and loads the XML library as the program
// does, and shows one line of text.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstring>
#include <memory>

#ifdef BARE_WINDOW_LIBRARIES
#include <libxml/parser.h>

#include <QNetworkAccessManager>
#include <QSystemTrayIcon>
#endif

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
#ifdef BARE_WINDOW_LIBRARIES
  text = true;
  const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
  auto network = std::make_unique<QNetworkAccessManager>();
#endif
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("  Bare"));
  if (text) window.setCentralWidget(new QLabel(QStringLiteral("Quorvane")));
  window.resize(670, 300);
  window.show();
#ifdef BARE_WINDOW_LIBRARIES
  xmlInitParser();
  if (tray) window.setWindowTitle(QStringLiteral("  Bare, tray"));
#endif
  return app.exec();
}
