#pragma once
// Work beside the program's thread: a piece of work runs on a pool the program owns, and what
// it answers is handed to the program's thread for as long as the guard it was given with
// lives. The view's work has a lane of its own, so it never waits behind background work.
//
// A guard's Cancel() drops what has not been handed over and waits for its work under way;
// Settle() waits for that work and hands its answers over at once. Work that has not started
// by then never starts. Everything ends with the guard, and EndAsideWork() at the close.

#include <QObject>
#include <functional>
#include <memory>

class QThreadPool;

// The store's writer has a lane of one worker: its work runs one piece at a time, in order.
enum class AsideLane { View, Watch, Store };

class AsideGuard {
 public:
  AsideGuard();
  ~AsideGuard();
  AsideGuard(const AsideGuard&) = delete;
  AsideGuard& operator=(const AsideGuard&) = delete;

  // Runs `work` on the lane's pool; the function it returns runs on the program's thread.
  void Run(AsideLane lane, std::function<std::function<void()>()> work);
  // Nothing more is handed over of the work given so far; returns once none of it runs.
  void Cancel();
  // Waits for the work under way and hands its answers over now, before returning.
  void Settle();
  // Work given and not yet answered.
  int Outstanding() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::unique_ptr<QObject> context_;  // the program's thread, while the guard lives
};

// `work` makes a value on the pool; `deliver` takes it on the program's thread.
template <typename Work, typename Deliver>
void RunAside(AsideGuard& guard, AsideLane lane, Work work, Deliver deliver) {
  guard.Run(lane, [work = std::move(work), deliver = std::move(deliver)]() mutable -> std::function<void()> {
    auto result = std::make_shared<decltype(work())>(work());
    return [deliver, result] { deliver(std::move(*result)); };
  });
}

// The pool of a lane.
QThreadPool& AsidePool(AsideLane lane);
// Waits for every worker of every lane: at the program's close.
void EndAsideWork();
