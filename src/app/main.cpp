#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTextStream>
#include <QUrl>
#include <cstring>

#include "app/form1.h"
#include "app/opml_commands.h"
#include "session/print_feed.h"
#include "app/program.h"
#include "app/single_copy.h"
#include "controls/style/application_style.h"
#include "controls/style/style_settings.h"
#include "platform/aside.h"
#include "platform/program_folders.h"
#include "platform/qt_services.h"
#include "platform/russian_ui.h"
#include "platform/start_warm_up.h"
#include "platform/termination.h"

namespace {

QString FolderInUse(const QString& dataFolder) {
  QString text = QStringLiteral("Папка данных %1 занята другой копией программы, которая не отвечает.")
                     .arg(QDir::toNativeSeparators(dataFolder));
  QString problem;
  SingleCopy::SocketFolder(&problem);
  if (!problem.isEmpty()) text += u'\n' + problem;
  return text;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 3 && (std::strcmp(argv[1], "--import-opml") == 0 || std::strcmp(argv[1], "--export-opml") == 0)) {
    // The site list beside the program, without a window.
    QCoreApplication core(argc, argv);
    QTextStream out(stdout), err(stderr);
    const ProgramFolders folders =
        ChooseProgramFolders(QCoreApplication::applicationDirPath(), QProcessEnvironment::systemEnvironment());
    const QString file = QString::fromLocal8Bit(argv[2]);
    // An import goes to the copy that runs on these data, which shows the new sites at once;
    // an export only reads, so it runs beside it.
    if (std::strcmp(argv[1], "--import-opml") == 0) {
      SingleCopy single(folders.data);
      const SingleCopy::Lock lock = single.TakeFolder();
      if (lock != SingleCopy::Lock::Held) {
        if (single.HandOver({QStringLiteral("import-opml"), QFileInfo(file).absoluteFilePath()})) {
          out << QStringLiteral("Импорт передан запущенной копии программы.") << Qt::endl;
          return 0;
        }
        if (lock == SingleCopy::Lock::HeldByAnother) {
          err << FolderInUse(folders.data) << Qt::endl;
          return 1;
        }
      }
      return RunOpmlCommand(QString::fromLatin1(argv[1]), folders.data, file, out, err);
    }
    return RunOpmlCommand(QString::fromLatin1(argv[1]), folders.data, file, out, err);
  }
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--print-feed") == 0) {
    // No window: the reading core alone, as the view would read the file.
    QCoreApplication core(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QUrl feedUrl = argc == 4 ? QUrl(QString::fromLocal8Bit(argv[3])) : QUrl();
    return PrintFeed(QString::fromLocal8Bit(argv[2]), out, err, feedUrl);
  }
  FontConfigWarmUp fontConfig;
  QApplication app(argc, argv);
  const StartWarmUp warmUp(fontConfig);
  // Before anything else: a request to end that comes during start-up (even while the
  // first feed downloads) still closes as through "Выход", so the state is written.
  std::unique_ptr<Program> program;
  QtServices* programServices = nullptr;
  bool endRequested = false;
  OnTerminationRequest([&] {
    // What can be saved is saved; what cannot is said on the standard error output.
    if (programServices) programServices->Ending();
    if (program && program->form && !program->form->Destroying())
      program->form->N4Click();
    else
      endRequested = true;
  });

  QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
  QApplication::setStyle(new PackApplicationStyle);
  QApplication::setWindowIcon(MakeAppIcon());
  InstallRussianQtTexts();

  const ProgramFolders folders =
      ChooseProgramFolders(QCoreApplication::applicationDirPath(), QProcessEnvironment::systemEnvironment());
  // One copy per data folder: a copy already running there comes to the front instead.
  SingleCopy single(folders.data);
  const SingleCopy::Lock lock = single.TakeFolder();
  if (lock != SingleCopy::Lock::Held) {
    if (single.HandOver({QStringLiteral("show")})) return 0;
    if (lock == SingleCopy::Lock::HeldByAnother) {
      // A copy that lives but does not answer (stopped, or busy): never a second one beside it.
      const QString text = FolderInUse(folders.data);
      QTextStream(stderr) << text << Qt::endl;
      if (QGuiApplication::platformName() != QLatin1String("offscreen")) QtMessageBoxes().ShowError(text);
      return 1;
    }
  }
  if (!single.Listen() && lock != SingleCopy::Lock::Held && single.HandOver({QStringLiteral("show")})) return 0;
  // Later starts cannot hand their requests over; this copy runs all the same.
  if (!single.Problem().isEmpty()) QTextStream(stderr) << single.Problem() << Qt::endl;
  QtServices services(folders.data, folders.resources);
  programServices = &services;
  services.SetDataProblem(folders.dataProblem);
  // The control pack's settings say what they refuse in a box, as the program's errors do.
  SetStyleMessageHandler([boxes = services.Get().boxes](const QString& text) {
    if (boxes) boxes->ShowError(text);
  });
  program = StartProgram(services.Get());
  program->form->SetOnClosed([] { QCoreApplication::quit(); });
  single.OnRequest = [&program](const QStringList& request) {
    if (!program || !program->form || program->form->Destroying()) return;
    if (request.value(0) == QLatin1String("import-opml") && request.size() == 2)
      program->form->ImportOpmlFile(request[1]);
    program->form->ComeToFront();
  };
  if (endRequested) program->form->N4Click();
  const int code = endRequested && program->form->Destroying() ? 0 : QApplication::exec();
  program.reset();
  // Nothing runs beside the program past its end.
  EndAsideWork();
  return code;
}
