#include "app/program.h"

#include <QApplication>

#include "app/form1.h"
#include "settings/form_setting.h"

Program::~Program() = default;

std::unique_ptr<Program> StartProgram(const Services& services) {
  QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
  // The program ends when the main window closes, not when its last window does.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // The menu bar is the pack's own, drawn and driven by keys in the window; a desktop's
  // global menu would take it out of the window (and asking the desktop for one costs the
  // start a call on the bus).
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);

  auto program = std::make_unique<Program>();
  program->form = std::make_unique<TForm1>(services);
  program->settings = std::make_unique<TFormSetting>(services, program->form.get());
  program->form->SetSettingsWindow(program->settings.get());
  program->form->N9Click();
  // A data folder that cannot be written is said at once, not found out at the first save.
  if (!services.dataProblem.isEmpty() && services.boxes) services.boxes->ShowError(services.dataProblem);
  return program;
}
