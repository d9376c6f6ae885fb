#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <fcntl.h>
#include <poll.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "app/form1.h"
#include "app/program.h"
#include "app/program_fixture.h"
#include "app/single_copy.h"
#include "feeds/downloader.h"
#include "platform/ansi_text.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/http_test_server.h"
#include "support/wait.h"

namespace {

const QByteArray kFeed =
    "<rss><channel><title>T</title><item><title>old item</title><link>http://t/</link></item></channel></rss>";

// A program folder whose remembered tab is a site served a byte at a time.
void PrepareSlowSite(const FakeEnvironment& env, const HttpTestServer& server) {
  ASSERT_TRUE(WriteBytes(env.Path("qvs.ini"),
                         ansi::Encode("[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n00_url=qv_arhive.xml\r\n"
                                      "[item_1]\r\ntitle=Slow\r\n10_name=Лента\r\n10_url=" +
                                      server.Url("/slow.xml") + "\r\n")));
  ASSERT_TRUE(WriteBytes(env.Path("qv.ini"), "[Form1]\r\nTForm1_Form1_TLabel_lti_Caption=1\r\n"));
  ASSERT_TRUE(WriteBytes(env.Path("xml/1slow.xml"), kFeed));
  QFile f(env.Path("xml/1slow.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
}

TestResponse Drip() {
  const TestResponse drip = TestResponse::Dripping(QByteArray(400, 'd'), 50);
  return drip;
}

}  // namespace

TEST(StartUp, TheWindowShowsBeforeASlowFeedAndClosingItEndsTheFetch) {
  FakeEnvironment env;
  env.InstallSounds();
  HttpTestServer server;
  server.Route("/slow.xml", Drip());
  PrepareSlowSite(env, server);

  auto program = StartProgram(env.services);
  TForm1* form = program->form.get();
  // Start-up is done and the window is up before anything was fetched.
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(server.Requests().empty());

  bool paintedDuringFetch = false, fetching = false;
  int painted = 0;
  struct PaintCounter : QObject {
    int* count;
    explicit PaintCounter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*count;
      return false;
    }
  } counter(&painted);
  form->installEventFilter(&counter);
  bool closed = false;
  form->SetOnClosed([&] { closed = true; });
  QTimer::singleShot(300, form, [&] {
    fetching = form->Session().Downloader().IsDownloading(env.Path("xml/1slow.xml"));
    paintedDuringFetch = form->windowHandle() && form->windowHandle()->isExposed() && painted > 0;
    form->close();  // as through the window's close button
  });
  ASSERT_TRUE(WaitUntil([&] { return closed; }, 10000));
  EXPECT_TRUE(fetching);
  EXPECT_TRUE(paintedDuringFetch);
  EXPECT_EQ(ReadBytes(env.Path("xml/1slow.xml")), kFeed);
  // The close wrote the state as it always does.
  EXPECT_TRUE(ReadBytes(env.Path("qv.ini")).contains("TForm1_Form1_TLabel_lfw_Caption="));
  form->removeEventFilter(&counter);
}

TEST(StartUp, TakingDownAShownWindowCallsNoneOfItsHandlers) {
  FakeEnvironment env;
  env.InstallSounds();
  auto program = StartProgram(env.services);
  TForm1* form = program->form.get();
  ASSERT_TRUE(WaitIdle(*form));
  form->View().CBFastTransition()->addItems({"1", "2", "3"});
  form->View().CBFastTransition()->setEnabled(true);
  form->View().CBFastTransition()->showPopup();
  // The jump list closes as the window goes; a handler reached then would run on a window
  // half taken down (the sanitizer build reports that).
  program.reset();
  SUCCEED();
}

TEST(StartUp, ATerminationRequestDuringTheFirstFetchWritesTheState) {
  // The real program, ended by SIGTERM while its first feed still downloads.
  FakeEnvironment env;
  HttpTestServer server;
  server.Route("/slow.xml", Drip());
  PrepareSlowSite(env, server);
  const QString program = env.Path("quorvane");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVANE_PROGRAM_BINARY), program));
  QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
  env.InstallSounds();

  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(environment);
  process.start(program, {});
  ASSERT_TRUE(process.waitForStarted());
  ASSERT_TRUE(WaitUntil([&] { return !server.Requests().empty(); }, 20000));
  process.terminate();  // SIGTERM
  ASSERT_TRUE(process.waitForFinished(20000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  const QByteArray state = ReadBytes(env.Path("qv.ini"));
  EXPECT_TRUE(state.contains("TForm1_Form1_TLabel_lfw_Caption=")) << state.toStdString();
  EXPECT_TRUE(state.contains("TForm1_Form1_TLabel_lti_Caption=1")) << state.toStdString();
  EXPECT_EQ(ReadBytes(env.Path("xml/1slow.xml")), kFeed);
}

TEST(PrintFeed, PrintsWhatTheViewShowsOneObjectALine) {
  QTemporaryDir dir;
  const QString feed = dir.filePath("feed.xml");
  ASSERT_TRUE(WriteBytes(feed, "<rss><channel><title>Лента</title><link>../news/</link><lastBuildDate>сегодня</lastBuildDate>"
                               "<item><title>Первая  новость</title><link>http://x/1</link>"
                               "<description>один&lt;br&gt;два</description><category>Наука</category></item>"
                               "<item><title>Вторая</title><comments>http://x/c</comments></item></channel></rss>"));
  QProcess process;
  // The channel's link as the header opens it: resolved against the address the feed came from.
  process.start(QStringLiteral(QUORVANE_PROGRAM_BINARY), {"--print-feed", feed, "https://x.example/feeds/rss.xml"});
  ASSERT_TRUE(process.waitForFinished(20000));
  EXPECT_EQ(process.exitCode(), 0);
  const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4) << lines.join("\n").toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("{\"channel\":{\"date\":\"Обновлено: сегодня\",\"link\":\"https://x.example/news/\","
                                     "\"title\":\"Лента\"}}"));
  EXPECT_EQ(lines[1], QStringLiteral("{\"item\":{\"category\":\"Наука\",\"comments\":\"\",\"date\":\"\","
                                     "\"description\":\"один\\r\\nдва\",\"link\":\"http://x/1\",\"title\":\"Первая новость\"}}"));
  EXPECT_EQ(lines[2], QStringLiteral("{\"item\":{\"category\":\"\",\"comments\":\"http://x/c\",\"date\":\"\","
                                     "\"description\":\"\",\"link\":\"\",\"title\":\"Вторая\"}}"));
  EXPECT_EQ(lines[3], QStringLiteral("{\"status\":\"Элемент 2 загружен. Всего элементов 2.\"}"));

  ASSERT_TRUE(WriteBytes(feed, "<rss><channel>"));
  process.start(QStringLiteral(QUORVANE_PROGRAM_BINARY), {"--print-feed", feed});
  ASSERT_TRUE(process.waitForFinished(20000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
  EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                  .startsWith(QStringLiteral("Ошибка парсинга заголовка XML-документа (LoadXmlFileGetTitle).\nСтрока 1:")));
}

TEST(StartUp, ADataFolderThatCannotBeWrittenIsSaidOnceTheWindowIsUp) {
  FakeEnvironment env;
  Services services = env.services;
  services.dataProblem = QStringLiteral("В папку данных «/x» сейчас нельзя записать.");
  auto program = StartProgram(services);
  EXPECT_TRUE(program->form->isVisible());
  EXPECT_EQ(env.boxes.errors, QStringList{services.dataProblem});
  // The program goes on: the archive tab is shown as usual.
  EXPECT_EQ(program->form->Tabs().TabsCount(), 1);
}

namespace {

// The real program, copied into the test's program folder and run offscreen.
struct RealProgram {
  explicit RealProgram(const FakeEnvironment& env) : env(env), binary(env.Path("quorvane")) {
    if (!QFile::exists(binary)) {
      QFile::copy(QStringLiteral(QUORVANE_PROGRAM_BINARY), binary);
      QFile::setPermissions(binary, QFile::permissions(binary) | QFileDevice::ExeOwner);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QUORVANE_NEWS_URL", "http://127.0.0.1:9/news");
    process.setProcessEnvironment(environment);
  }
  // Starts the program with its window, until it answers on the data folder's socket.
  void StartAndWaitForIt(const QString& dataFolder);
  // Runs the program with the arguments to its end; its exit code.
  int Run(const QStringList& arguments) {
    process.start(binary, arguments);
    if (!process.waitForFinished(20000)) return -1;
    return process.exitCode();
  }
  const FakeEnvironment& env;
  QString binary;
  QProcess process;
};

bool Answers(const QString& dataFolder) {
  QLocalSocket socket;
  socket.connectToServer(SingleCopy::ServerName(dataFolder));
  return socket.waitForConnected(200);
}

void RealProgram::StartAndWaitForIt(const QString& dataFolder) {
  process.start(binary, {});
  ASSERT_TRUE(process.waitForStarted());
  ASSERT_TRUE(WaitUntil([&] { return Answers(dataFolder); }, 20000));
}

}  // namespace

// Sends a "show" request to the socket at the path from a child process, as the given user
// (or this one); the child's exit code is 1 when the request was taken, 0 when refused.
pid_t RequestFromChild(const QByteArray& path, std::optional<uid_t> user) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0)) ::_exit(2);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof address.sun_path - 1));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(0);
  static const char request[] = "show\0";  // and the closing zero byte of the literal
  if (::write(fd, request, sizeof request) != ssize_t(sizeof request)) ::_exit(4);
  pollfd wait{fd, POLLIN, 0};
  char answer[3] = {};
  const bool taken = ::poll(&wait, 1, 3000) == 1 && ::read(fd, answer, 3) == 3 && std::memcmp(answer, "ok\n", 3) == 0;
  ::_exit(taken ? 1 : 0);
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  EXPECT_TRUE(WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OneCopy, OnlyThisUsersProgramsHandRequestsOver) {
  if (::getuid() != 0) GTEST_SKIP() << "needs to start a caller as another user";
  QTemporaryDir data;
  // The socket file open to everyone, so the check of the caller stands alone.
  const mode_t umask = ::umask(0);
  SingleCopy single(data.path());
  const bool listening = single.Listen();
  ::umask(umask);
  ASSERT_TRUE(listening);
  QStringList taken;
  single.OnRequest = [&](const QStringList& request) { taken = request; };
  const QByteArray path = QFile::encodeName(SingleCopy::ServerName(data.path()));
  // The socket's folder opened for the test, so that the check of the caller stands alone.
  const QByteArray folder = QFile::encodeName(SingleCopy::SocketFolder());
  struct stat before {};
  ASSERT_EQ(::stat(folder.constData(), &before), 0);
  ASSERT_EQ(::chmod(folder.constData(), 0755), 0);

  EXPECT_EQ(ExitCodeOf(RequestFromChild(path, uid_t(65534))), 0);
  EXPECT_TRUE(taken.isEmpty());
  EXPECT_EQ(ExitCodeOf(RequestFromChild(path, std::nullopt)), 1);
  EXPECT_EQ(taken, QStringList{QStringLiteral("show")});
  ::chmod(folder.constData(), before.st_mode & 07777);
}

TEST(OneCopy, ALaterStartHandsItsRequestToTheRunningCopyAndEnds) {
  FakeEnvironment env;
  env.InstallSounds();
  const QString folder = QFileInfo(env.Path("quorvane")).absolutePath();
  RealProgram first(env);
  ASSERT_NO_FATAL_FAILURE(first.StartAndWaitForIt(folder));

  // A plain second start brings the first to the front and ends.
  RealProgram second(env);
  EXPECT_EQ(second.Run({}), 0);
  EXPECT_EQ(first.process.state(), QProcess::Running);

  // An import is done by the running copy, which saves the list.
  ASSERT_TRUE(WriteBytes(env.Path("in.opml"), R"(<opml version="2.0"><body>
    <outline type="rss" text="Handed over" xmlUrl="http://handed.example/feed.xml"/></body></opml>)"));
  RealProgram import(env);
  EXPECT_EQ(import.Run({"--import-opml", env.Path("in.opml")}), 0);
  EXPECT_EQ(QString::fromUtf8(import.process.readAllStandardOutput()).trimmed(),
            QStringLiteral("Импорт передан запущенной копии программы."));
  EXPECT_TRUE(WaitUntil([&] { return ReadBytes(env.Path("qvs.ini")).contains("handed.example"); }, 20000));

  // Reading the feeds and exporting the list run beside it.
  ASSERT_TRUE(WriteBytes(env.Path("feed.xml"), "<rss><channel><title>T</title></channel></rss>"));
  RealProgram print(env);
  EXPECT_EQ(print.Run({"--print-feed", env.Path("feed.xml")}), 0);
  EXPECT_TRUE(print.process.readAllStandardOutput().contains("\"title\":\"T\""));
  RealProgram exporter(env);
  EXPECT_EQ(exporter.Run({"--export-opml", env.Path("out.opml")}), 0);
  EXPECT_TRUE(ReadBytes(env.Path("out.opml")).contains("handed.example"));
  EXPECT_EQ(first.process.state(), QProcess::Running);

  first.process.terminate();
  ASSERT_TRUE(first.process.waitForFinished(20000));
  EXPECT_EQ(first.process.exitCode(), 0);
  // With no copy running, a start is the running copy itself.
  RealProgram again(env);
  again.process.start(again.binary, {});
  ASSERT_TRUE(again.process.waitForStarted());
  EXPECT_TRUE(WaitUntil([&] { return Answers(folder); }, 20000));
  EXPECT_EQ(again.process.state(), QProcess::Running);
  again.process.terminate();
  EXPECT_TRUE(again.process.waitForFinished(20000));
}

namespace {

// A temporary folder anyone may write to, as /tmp is.
struct SharedTemp {
  SharedTemp() { ::chmod(QFile::encodeName(dir.path()).constData(), 01777); }
  QTemporaryDir dir;
};

// As `nobody`: makes the folder where this user's sockets would go without a runtime folder,
// listens there under the name of the data folder's copy, answers "ok" to every caller and
// keeps what they send in `received`.
pid_t SquatAs(uid_t user, const QString& socketPath, const QString& received) {
  const QByteArray path = QFile::encodeName(socketPath);
  const QByteArray folder = QFile::encodeName(QFileInfo(socketPath).path());
  const QByteArray log = QFile::encodeName(received);
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(2);
  ::umask(0);
  ::mkdir(folder.constData(), 0777);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof address.sun_path - 1));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) ::_exit(3);
  const int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0666);
  for (;;) {
    const int caller = ::accept(fd, nullptr, nullptr);
    if (caller < 0) continue;
    char buffer[4096];
    pollfd wait{caller, POLLIN, 0};
    while (::poll(&wait, 1, 500) == 1) {
      const ssize_t n = ::read(caller, buffer, sizeof buffer);
      if (n <= 0) break;
      if (::write(out, buffer, size_t(n)) < 0) break;
      if (n >= 2 && buffer[n - 1] == 0 && buffer[n - 2] == 0) break;
    }
    (void)!::write(caller, "ok\n", 3);
    ::close(caller);
  }
}

void EndChild(pid_t child) {
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// The program's open files, from its process entry.
int OpenFiles(qint64 pid) { return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

// How long a "show" request takes to be answered, in milliseconds.
double AnswerMs(const QString& name) {
  QElapsedTimer clock;
  clock.start();
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(5000)) return 1e9;
  socket.write(QByteArray("show\0\0", 6));
  while (!socket.canReadLine())
    if (!socket.waitForReadyRead(5000)) return 1e9;
  return socket.readLine() == "ok\n" ? clock.nsecsElapsed() / 1e6 : 1e9;
}

}  // namespace

// Another user who makes the sockets' folder first, and listens there under the copy's name,
// receives nothing: the start says so and does the import itself.
TEST(OneCopy, ASocketFolderOfAnotherUserIsSaidAndNeverTrusted) {
  if (::getuid() != 0) GTEST_SKIP() << "needs to start a listener as another user";
  FakeEnvironment env;
  SharedTemp temp;
  const QString folder = QFileInfo(env.Path("quorvane")).absolutePath();
  const QString digestName = QFileInfo(SingleCopy::ServerName(folder)).fileName();
  const QString squatted = temp.dir.path() + QStringLiteral("/quorvane-%1/").arg(::getuid()) + digestName;
  const QString received = temp.dir.path() + QStringLiteral("/received");
  const pid_t squatter = SquatAs(uid_t(65534), squatted, received);
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(squatted); }, 5000));

  ASSERT_TRUE(WriteBytes(env.Path("in.opml"), R"(<opml version="2.0"><body>
    <outline type="rss" text="Kept here" xmlUrl="http://kept.example/feed.xml"/></body></opml>)"));
  RealProgram import(env);
  QProcessEnvironment environment = import.process.processEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), temp.dir.path());
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  import.process.setProcessEnvironment(environment);
  EXPECT_EQ(import.Run({"--import-opml", env.Path("in.opml")}), 0);
  const QString out = QString::fromUtf8(import.process.readAllStandardOutput());
  EXPECT_FALSE(out.contains(QStringLiteral("передан"))) << out.toStdString();
  EXPECT_TRUE(ReadBytes(env.Path("qvs.ini")).contains("kept.example"));
  EXPECT_TRUE(ReadBytes(received).isEmpty());

  // A window's start says it too, and runs.
  RealProgram window(env);
  window.process.setProcessEnvironment(environment);
  window.process.start(window.binary, {});
  ASSERT_TRUE(window.process.waitForStarted());
  QByteArray said;
  EXPECT_TRUE(WaitUntil([&] {
    said += window.process.readAllStandardError();
    return QString::fromUtf8(said).contains(QStringLiteral("принадлежит другому пользователю"));
  }, 20000));
  EXPECT_EQ(window.process.state(), QProcess::Running);
  EXPECT_TRUE(ReadBytes(received).isEmpty());
  window.process.terminate();
  EXPECT_TRUE(window.process.waitForFinished(20000));
  EndChild(squatter);
}

// A first copy that lives but does not answer (stopped) still holds its data folder.
TEST(OneCopy, AStoppedCopyKeepsASecondFromRunning) {
  FakeEnvironment env;
  env.InstallSounds();
  const QString folder = QFileInfo(env.Path("quorvane")).absolutePath();
  RealProgram first(env);
  ASSERT_NO_FATAL_FAILURE(first.StartAndWaitForIt(folder));
  ASSERT_EQ(::kill(pid_t(first.process.processId()), SIGSTOP), 0);

  RealProgram second(env);
  EXPECT_EQ(second.Run({}), 1);
  EXPECT_TRUE(QString::fromUtf8(second.process.readAllStandardError())
                  .contains(QStringLiteral("занята другой копией программы, которая не отвечает")));
  RealProgram import(env);
  ASSERT_TRUE(WriteBytes(env.Path("in.opml"), "<opml version=\"2.0\"><body/></opml>"));
  EXPECT_EQ(import.Run({"--import-opml", env.Path("in.opml")}), 1);

  ::kill(pid_t(first.process.processId()), SIGCONT);
  EXPECT_EQ(first.process.state(), QProcess::Running);
  first.process.terminate();
  ASSERT_TRUE(first.process.waitForFinished(20000));
  // Its end lets the folder go: the next start is the running copy.
  RealProgram again(env);
  again.process.start(again.binary, {});
  ASSERT_TRUE(again.process.waitForStarted());
  EXPECT_TRUE(WaitUntil([&] { return Answers(folder); }, 20000));
  again.process.terminate();
  EXPECT_TRUE(again.process.waitForFinished(20000));
}

// A request of 10 MB and a thousand callers that say nothing neither hold the running copy up
// nor pile up in it.
TEST(OneCopy, LongAndSilentCallersLeaveTheCopyAnswering) {
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
  ::setrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < 1200) GTEST_SKIP() << "too few files allowed";
  FakeEnvironment env;
  env.InstallSounds();
  const QString folder = QFileInfo(env.Path("quorvane")).absolutePath();
  const QString name = SingleCopy::ServerName(folder);
  RealProgram first(env);
  ASSERT_NO_FATAL_FAILURE(first.StartAndWaitForIt(folder));
  const int filesBefore = OpenFiles(first.process.processId());

  auto connectRaw = [&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof address.sun_path - 1));
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
  };
  // 10 MB of a path without its end, written as fast as the copy takes it.
  const int longCaller = connectRaw();
  const QByteArray big(10 * 1024 * 1024, 'a');
  qsizetype sent = 0;
  QElapsedTimer writing;
  writing.start();
  while (sent < big.size() && writing.elapsed() < 10000) {
    const ssize_t n = ::send(longCaller, big.constData() + sent, size_t(big.size() - sent), MSG_NOSIGNAL);
    if (n > 0) sent += n;
    else if (errno != EAGAIN) break;
    else QTest::qWait(1);
  }
  EXPECT_LT(sent, big.size()) << "the copy took a request of 10 MB";
  std::vector<int> silent;
  for (int i = 0; i < 1000; ++i) silent.push_back(connectRaw());
  QTest::qWait(500);

  std::vector<double> answers;
  for (int i = 0; i < 5; ++i) answers.push_back(AnswerMs(name));
  std::sort(answers.begin(), answers.end());
  EXPECT_LT(answers[2], 50.0) << "median answer in ms";
  RecordProperty("median_answer_ms", QString::number(answers[2], 'f', 2).toStdString());
  RecordProperty("open_files_after", OpenFiles(first.process.processId()));
  EXPECT_LT(OpenFiles(first.process.processId()), filesBefore + SingleCopy::kMaxConnections + 8);

  for (int fd : silent) ::close(fd);
  ::close(longCaller);
  first.process.terminate();
  ASSERT_TRUE(first.process.waitForFinished(20000));
  EXPECT_EQ(first.process.exitCode(), 0);
}

// The system asks the program to end while its files cannot be written (a full disk): it
// saves what it can, says what it could not on the standard error output, and ends.
TEST(Termination, FilesThatCannotBeSavedDoNotKeepTheProgramFromEnding) {
  FakeEnvironment env;
  env.InstallSounds();
  const QString folder = QFileInfo(env.Path("quorvane")).absolutePath();
  RealProgram first(env);
  ASSERT_NO_FATAL_FAILURE(first.StartAndWaitForIt(folder));
  // A folder where the window's state file goes: no one, root included, writes it there.
  QFile::remove(env.Path("qv.ini"));
  ASSERT_TRUE(QDir().mkpath(env.Path("qv.ini/in-the-way")));
  ASSERT_EQ(::kill(pid_t(first.process.processId()), SIGTERM), 0);
  ASSERT_TRUE(first.process.waitForFinished(20000));
  EXPECT_EQ(first.process.exitStatus(), QProcess::NormalExit);
  EXPECT_TRUE(QString::fromUtf8(first.process.readAllStandardError()).contains(QStringLiteral("qv.ini")));
}

// A caller that says nothing is dropped once its silence is long enough; one that sent its
// request in parts, each within the time, is served.
TEST(OneCopy, ASilentCallerIsDroppedAndASlowOneServed) {
  QTemporaryDir data;
  SingleCopy single(data.path());
  single.silenceMs = 300;
  ASSERT_TRUE(single.Listen());
  QStringList taken;
  single.OnRequest = [&](const QStringList& request) { taken = request; };
  QLocalSocket silent;
  silent.connectToServer(SingleCopy::ServerName(data.path()));
  ASSERT_TRUE(silent.waitForConnected(2000));
  EXPECT_TRUE(WaitUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; }, 5000));

  QLocalSocket slow;
  slow.connectToServer(SingleCopy::ServerName(data.path()));
  ASSERT_TRUE(slow.waitForConnected(2000));
  for (const QByteArray& part : {QByteArray("sh"), QByteArray("ow"), QByteArray("\0\0", 2)}) {
    QTest::qWait(150);
    slow.write(part);
    slow.flush();
  }
  EXPECT_TRUE(WaitUntil([&] { return taken == QStringList{QStringLiteral("show")}; }, 5000));
}
