/*
 * SIGTERM, SIGINT and the session's commit-data request each become one handler call on the event
 * loop. The signal handler writes a byte into a socket pair, and a socket notifier on the other
 * end reads it and runs the handler.
 */
#include "platform/termination.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  // Only an async-signal-safe write here; the rest runs in the event loop.
  [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}
}  // namespace

void OnTerminationRequest(std::function<void()> handler) {
  auto shared = std::make_shared<std::function<void()>>(std::move(handler));
  // The pair and the signal handlers are set up on the first call only; a later call's handler is
  // reached only through the session request.
  if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [shared] {
      char byte;
      [[maybe_unused]] const auto got = ::read(signalPipe[1], &byte, 1);
      (*shared)();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
  }
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QObject::connect(app, &QGuiApplication::commitDataRequest, app, [shared](QSessionManager&) { (*shared)(); });
  }
}
