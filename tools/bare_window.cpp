// A bare Qt window of the main window's size: the reference of the start-up benchmark.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("  Bare"));
  window.resize(670, 300);
  window.show();
  return app.exec();
}
