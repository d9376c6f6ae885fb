#pragma once
// A test with the whole program started on a temporary program folder and fake services.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <memory>

#include "app/feed_view.h"
#include "app/form1.h"
#include "app/program.h"
#include "controls/tabs/tab_set.h"
#include "news/news_panel.h"
#include "settings/form_setting.h"
#include "support/fakes.h"
#include "support/wait.h"

// A child of the window by its design name.
template <typename T>
T* Child(const QObject* root, const char* name) {
  T* found = root->findChild<T*>(QLatin1String(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}
template <typename T>
T* Child(const QObject& root, const char* name) {
  return Child<T>(&root, name);
}

// Waits until the shown site's download and reading have ended.
inline bool WaitIdle(TForm1& form, int timeoutMs = 15000) {
  return WaitUntil([&] { return !form.Session().Loading(); }, timeoutMs);
}

class ProgramTest : public ::testing::Test {
 protected:
  // Starts the program as its entry does, with the built sounds in place.
  void Start() {
    env.InstallSounds();
    program = StartProgram(env.services);
    form = program->form.get();
    settings = program->settings.get();
    WaitIdle(*form);
  }
  // Takes down what start-up reported (the empty archive) and forgets it.
  void ForgetReports() {
    form->Reports().TimerHideBallonTimer();
    env.tray.balloons.clear();
    env.sound.played.clear();
  }
  // A site's tab chosen as the user would, and what it loads arrived.
  void ShowTab(int index) {
    form->Tabs().SetTabIndex(index);
    WaitIdle(*form);
  }
  FeedView& View() const { return form->View(); }

  FakeEnvironment env;
  std::unique_ptr<Program> program;
  TForm1* form = nullptr;
  TFormSetting* settings = nullptr;
};
