#pragma once
// A test with the whole program started on a temporary program folder and fake services.

#include <gtest/gtest.h>

#include <memory>

#include "app/form1.h"
#include "app/program.h"
#include "support/fakes.h"
#include "support/wait.h"

class ProgramTest : public ::testing::Test {
 protected:
  // Starts the program as its entry does, with the built sounds in place.
  void Start() {
    env.InstallSounds();
    program = StartProgram(env.services);
    form = program->form.get();
    // The first feed loads once the window has been painted.
    WaitUntil([this] { return !form->StartupLoadsHeld(); });
  }
  // Takes down what start-up reported (the empty archive) and forgets it.
  void ForgetReports() {
    form->TimerHideBallonTimer(form->TimerHideBallon);
    env.tray.balloons.clear();
    env.sound.played.clear();
  }

  FakeEnvironment env;
  std::unique_ptr<Program> program;
  TForm1* form = nullptr;
};
