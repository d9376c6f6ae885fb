#pragma once
// Loads (a tab change, a category choice, an update tick) never run inside one another: one
// asked for while another runs waits, and runs once the running one has ended. A tab change
// reloads everything, so it takes the place of a waiting category choice or tick; a category
// choice restarts the update itself, so it takes the place of a waiting tick. An archive
// command runs first, on the item the ended load left on screen.

#include <optional>

enum class LoadCommand { TabChange, Category, Tick, Archive };

class LoadQueue {
 public:
  bool Busy() const { return depth_ > 0; }
  void Begin() { ++depth_; }
  // Ends a load; at the outermost end, the waiting command to run now, if any.
  std::optional<LoadCommand> End();
  // Keeps a command for when the running load ends.
  void Ask(LoadCommand command);
  // Drops what waits (the program is going away).
  void Drop() {
    waiting_.reset();
    archiveWaiting_ = false;
  }

 private:
  int depth_ = 0;
  std::optional<LoadCommand> waiting_;
  bool archiveWaiting_ = false;
};
