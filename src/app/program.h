#pragma once
// Start-up: the windows in their order, up to the first show of the main window.

#include <memory>

#include "platform/services.h"

class TForm1;
class TFormSetting;

struct Program {
  ~Program();
  // Declared first so it is released last: the main window reads its options.
  std::unique_ptr<TFormSetting> settings;
  std::unique_ptr<TForm1> form;
};

std::unique_ptr<Program> StartProgram(const Services& services);
