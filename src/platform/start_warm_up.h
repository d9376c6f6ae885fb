#pragma once

#include <thread>

// What the first window would otherwise wait for, begun on workers.

// The system's font configuration, read while the application object connects to the
// display; made before that object, then handed to a StartWarmUp.
class FontConfigWarmUp {
 public:
  FontConfigWarmUp();

 private:
  friend class StartWarmUp;
  std::jthread worker_;
};

// Once the application object exists: the font list, ready before the first text is
// measured, and the session bus connection, made before the tray and the notifications
// ask for it. Takes the font configuration's worker over; all end before the application
// object does.
class StartWarmUp {
 public:
  explicit StartWarmUp(FontConfigWarmUp& fontConfig);
  ~StartWarmUp();
  StartWarmUp(const StartWarmUp&) = delete;
  StartWarmUp& operator=(const StartWarmUp&) = delete;

 private:
  std::jthread fontConfig_;
  std::jthread fonts_;
  std::jthread bus_;
};
