// The main of the tests that go through a real window system: a virtual X display of their
// own (Xvfb, on the first free display number) and Qt's xcb platform on it, so keys and
// clicks pass through the window system's path: window first, then the widgets.

#include <gtest/gtest.h>

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t StartXvfb(std::string& display) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The display goes with the test program, however that ends, and says nothing on its output.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buffer[32] = {};
  ssize_t got = 0;
  while (got < ssize_t(sizeof buffer) - 1) {
    const ssize_t n = read(fds[0], buffer + got, sizeof buffer - 1 - got);
    if (n <= 0 || buffer[got + n - 1] == '\n') {
      if (n > 0) got += n;
      break;
    }
    got += n;
  }
  close(fds[0]);
  if (got <= 0) return -1;
  display = ":" + std::string(buffer, std::string(buffer).find('\n'));
  return pid;
}

}  // namespace

int main(int argc, char* argv[]) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
  if (!std::getenv("QUORVANE_NEWS_URL")) setenv("QUORVANE_NEWS_URL", "http://127.0.0.1:9/news", 1);
  std::string display;
  const pid_t xvfb = StartXvfb(display);
  if (xvfb < 0) {
    std::fprintf(stderr, "Xvfb did not start; these tests need it (scripts/setup installs it)\n");
    return 1;
  }
  setenv("DISPLAY", display.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int code = 1;
  {
    QApplication app(argc, argv);
    code = RUN_ALL_TESTS();
  }
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  return code;
}
