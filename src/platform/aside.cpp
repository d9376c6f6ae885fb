#include "platform/aside.h"

#include <QMetaObject>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <deque>

struct AsideGuard::State {
  mutable QMutex mutex;
  QWaitCondition idle;
  quint64 nextTicket = 0;
  quint64 startFrom = 0;    // work of an earlier ticket that has not started never does
  quint64 answerFrom = 0;   // answers of earlier tickets are dropped
  int running = 0;          // started and not yet answered
  int outstanding = 0;      // given and not yet handed over or dropped
  std::deque<std::function<void()>> answers;

  // On the program's thread: the answers that came, in the order they came.
  void HandOver() {
    for (;;) {
      std::function<void()> answer;
      {
        QMutexLocker lock(&mutex);
        if (answers.empty()) return;
        answer = std::move(answers.front());
        answers.pop_front();
      }
      answer();
    }
  }
};

AsideGuard::AsideGuard() : state_(std::make_shared<State>()), context_(std::make_unique<QObject>()) {}

AsideGuard::~AsideGuard() { Cancel(); }

void AsideGuard::Run(AsideLane lane, std::function<std::function<void()>()> work) {
  quint64 ticket = 0;
  {
    QMutexLocker lock(&state_->mutex);
    ticket = state_->nextTicket++;
    ++state_->outstanding;
  }
  AsidePool(lane).start([state = state_, context = context_.get(), ticket, work = std::move(work)]() mutable {
    {
      QMutexLocker lock(&state->mutex);
      if (ticket < state->startFrom) {
        --state->outstanding;
        return;
      }
      ++state->running;
    }
    std::function<void()> answer = work();
    work = nullptr;
    QMutexLocker lock(&state->mutex);
    // Posted while the mutex is held: a guard that goes meanwhile waits for this, and its
    // context takes no more events once it is gone.
    if (ticket >= state->answerFrom && answer) {
      state->answers.push_back(std::move(answer));
      QMetaObject::invokeMethod(context, [state] { state->HandOver(); }, Qt::QueuedConnection);
    }
    --state->outstanding;
    --state->running;
    state->idle.wakeAll();
  });
}

void AsideGuard::Cancel() {
  std::deque<std::function<void()>> dropped;
  {
    QMutexLocker lock(&state_->mutex);
    state_->startFrom = state_->answerFrom = state_->nextTicket;
    while (state_->running > 0) state_->idle.wait(&state_->mutex);
    dropped.swap(state_->answers);
  }
  // Let go outside the lock: an answer may hold what takes the lock on its way.
  dropped.clear();
}

void AsideGuard::Settle() {
  {
    QMutexLocker lock(&state_->mutex);
    state_->startFrom = state_->nextTicket;
    while (state_->running > 0) state_->idle.wait(&state_->mutex);
  }
  state_->HandOver();
}

int AsideGuard::Outstanding() const {
  QMutexLocker lock(&state_->mutex);
  return state_->outstanding + int(state_->answers.size());
}

QThreadPool& AsidePool(AsideLane lane) {
  // Two workers a lane: the machine's cores are shared with the program's own thread.
  static QThreadPool* view = [] {
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(2);
    pool->setObjectName(QStringLiteral("view work"));
    return pool;
  }();
  static QThreadPool* watch = [] {
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(2);
    pool->setObjectName(QStringLiteral("watch work"));
    return pool;
  }();
  static QThreadPool* store = [] {
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(1);
    pool->setObjectName(QStringLiteral("store writer"));
    return pool;
  }();
  switch (lane) {
    case AsideLane::View: return *view;
    case AsideLane::Watch: return *watch;
    case AsideLane::Store: break;
  }
  return *store;
}

void EndAsideWork() {
  AsidePool(AsideLane::View).waitForDone();
  AsidePool(AsideLane::Watch).waitForDone();
  AsidePool(AsideLane::Store).waitForDone();
}
