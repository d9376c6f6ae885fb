#include <QApplication>

#include "app/form1.h"
#include "app/program.h"
#include "platform/qt_services.h"
#include "platform/termination.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
  QApplication::setWindowIcon(MakeAppIcon());

  QtServices services(QCoreApplication::applicationDirPath());
  auto program = StartProgram(services.Get());
  program->form->OnClosed = [] { QCoreApplication::quit(); };
  // Ended from outside: close as through "Выход", so the state is written.
  OnTerminationRequest([form = program->form.get()] { form->N4Click(); });
  const int code = QApplication::exec();
  program.reset();
  return code;
}
