// Repainting the main window (a grab of it) with the pack's controls against the same
// window with plain Qt widgets in their places, and how many fills an unchanged repaint
// draws instead of finding them in the cache.

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QToolButton>
#include <cstdio>
#include <memory>

#include "app/form1.h"
#include "app/program.h"
#include "controls/buttons/xp_speed_button.h"
#include "controls/panels/ruv_groupbox.h"
#include "controls/style/drawing.h"
#include "controls/tabs/tab_set.h"
#include "news/news_panel.h"
#include "support/fakes.h"

namespace {

struct Window {
  Window() {
    program = StartProgram(env.services);
    form = program->form.get();
    form->resize(670, 300);
    // The plain stand-ins, in the same places, shown only for the reference runs.
    plainBox = new QGroupBox(form->News().RGBScrollBoxAdvertising->Caption(), form->News().RGBScrollBoxAdvertising->parentWidget());
    plainSwitch = new QToolButton(form->News().RuvXPSpeedButton1->parentWidget());
    plainSwitch->setText(QStringLiteral("›"));
    UsePack(true);
  }
  void UsePack(bool pack) {
    plainBox->setGeometry(form->News().RGBScrollBoxAdvertising->geometry());
    plainSwitch->setGeometry(form->News().RuvXPSpeedButton1->geometry());
    form->News().RGBScrollBoxAdvertising->setVisible(pack);
    form->News().RuvXPSpeedButton1->setVisible(pack);
    plainBox->setVisible(!pack);
    plainSwitch->setVisible(!pack);
    QCoreApplication::processEvents();
  }
  FakeEnvironment env;
  std::unique_ptr<Program> program;
  TForm1* form = nullptr;
  QGroupBox* plainBox = nullptr;
  QToolButton* plainSwitch = nullptr;
};

std::unique_ptr<Window> window;
Window& Shown() {
  if (!window) window = std::make_unique<Window>();
  return *window;
}

void Repaint(benchmark::State& state, bool pack) {
  Window& w = Shown();
  w.UsePack(pack);
  w.form->grab();  // the first paint fills the cache
  const int before = CachedFillsDrawn();
  for (auto _ : state) benchmark::DoNotOptimize(w.form->grab());
  if (pack) state.counters["fills_drawn"] = CachedFillsDrawn() - before;
}

void BM_PlainWidgets(benchmark::State& state) { Repaint(state, false); }
void BM_PackControls(benchmark::State& state) { Repaint(state, true); }
BENCHMARK(BM_PlainWidgets)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PackControls)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The switch's hot look, painted once to fill the cache, then repainted unchanged.
void BM_SwitchUnchanged(benchmark::State& state) {
  Window& w = Shown();
  w.UsePack(true);
  TRuvXPSpeedButton* button = w.form->News().RuvXPSpeedButton1;
  button->ButtonState().PointerEnter();
  button->Render();
  const int before = CachedFillsDrawn();
  for (auto _ : state) benchmark::DoNotOptimize(button->Render());
  state.counters["fills_drawn"] = CachedFillsDrawn() - before;
  button->ButtonState().PointerLeave();
}
BENCHMARK(BM_SwitchUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A tab strip of n site tabs at the main window's width, its selection in the middle.
void Strip(benchmark::State& state) {
  TRuvTabSet tabs;
  tabs.resize(500, 120);
  for (int i = 0; i < state.range(0); ++i) tabs.TabsList().Add(QStringLiteral("Сайт номер %1").arg(i));
  tabs.SetTabIndex(int(state.range(0)) / 2);
  tabs.show();
  tabs.grab();
  for (auto _ : state) benchmark::DoNotOptimize(tabs.grab());
}
BENCHMARK(Strip)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char* argv[]) {
  return RunBenchmarks(argc, argv,
                       {{"BM_PackControls", "BM_PlainWidgets", "pack window repaint / plain widgets"},
                        {"Strip/200", "Strip/20", "strip of 200 tabs / strip of 20"}},
                       [] { window.reset(); });
}
