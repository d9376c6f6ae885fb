#include "session/load_queue.h"

std::optional<LoadCommand> LoadQueue::End() {
  if (depth_ > 0) --depth_;
  if (depth_ > 0) return std::nullopt;
  if (archiveWaiting_) {
    // The others stay waiting; they run when the archive command's own load ends.
    archiveWaiting_ = false;
    return LoadCommand::Archive;
  }
  const std::optional<LoadCommand> next = waiting_;
  waiting_.reset();
  return next;
}

void LoadQueue::Ask(LoadCommand command) {
  if (command == LoadCommand::Archive) {
    archiveWaiting_ = true;
    return;
  }
  // The enumeration runs from the widest load to the narrowest.
  if (!waiting_ || int(command) < int(*waiting_)) waiting_ = command;
}
