// A bare Qt window of the main window's size: the reference of the start-up benchmark.
// With --text it shows one line of text, so it also pays for loading a font.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstring>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("  Bare"));
  if (argc > 1 && std::strcmp(argv[1], "--text") == 0) window.setCentralWidget(new QLabel(QStringLiteral("Quorvane")));
  window.resize(670, 300);
  window.show();
  return app.exec();
}
