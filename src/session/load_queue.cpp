#include "session/load_queue.h"

std::optional<LoadCommand> LoadQueue::End() {
  if (depth_ > 0) --depth_;
  if (depth_ > 0) return std::nullopt;
  const std::optional<LoadCommand> next = waiting_;
  waiting_.reset();
  return next;
}

void LoadQueue::Ask(LoadCommand command) {
  // The enumeration runs from the widest load to the narrowest.
  if (!waiting_ || int(command) < int(*waiting_)) waiting_ = command;
}
