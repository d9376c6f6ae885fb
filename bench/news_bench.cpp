// The news page against a bare libxml2 HTML parse of the same page, for pages of 5,000 and
// 50,000 anchors: reading its lines, rendering them into the panel, and clearing them again.
// The ratios stay the same from the small page to the large one when both grow linearly;
// "longest_turn_ms" is the longest the window waited for its turn while the page went in.

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <libxml/HTMLparser.h>
#include <map>
#include <memory>

#include "news/news_page.h"
#include "news/news_panel.h"

namespace {

const QString& Page(int anchors) {
  static std::map<int, QString> pages;
  QString& page = pages[anchors];
  if (page.isEmpty()) {
    page = QStringLiteral("<html><body>");
    for (int i = 0; i < anchors; ++i)
      page += QStringLiteral("<a href=\"https://example.org/%1\" color=navy align=left>Новость номер %1<br>вторая "
                             "строка, длиннее ширины панели</a>\n")
                  .arg(i);
    page += QStringLiteral("</body></html>");
  }
  return page;
}

void BM_BareHtmlParse(benchmark::State& state) {
  const QByteArray utf8 = Page(int(state.range(0))).toUtf8();
  for (auto _ : state) {
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
}
BENCHMARK(BM_BareHtmlParse)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NewsLines(benchmark::State& state) {
  const QString& page = Page(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ParseNewsPage(page));
}
BENCHMARK(BM_NewsLines)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The panel in a shown window of its own, in a throw-away program folder.
struct PanelHost {
  PanelHost() {
    auto* row = new QHBoxLayout(&window);
    NewsPanelServices services;
    services.programFolder = folder.path();
    panel = new NewsPanel(&window, services);
    row->addWidget(panel->Panel1);
    window.resize(400, 300);
    window.show();
  }
  // Renders the page as the cycle does, the window taking its turns; returns the longest
  // time between two turns, in milliseconds.
  double Render(const QString& page) {
    panel->RenderNewsPage(page);
    QElapsedTimer turn;
    turn.start();
    double longest = 0;
    while (panel->Rendering() || panel->LinesView()->Relaying()) {
      QCoreApplication::processEvents();
      longest = std::max(longest, turn.nsecsElapsed() / 1e6);
      turn.restart();
    }
    return longest;
  }
  QTemporaryDir folder;
  QWidget window;
  NewsPanel* panel;
};

void BM_RenderIntoThePanel(benchmark::State& state) {
  PanelHost host;
  const QString& page = Page(int(state.range(0)));
  double longest = 0;
  for (auto _ : state) longest = std::max(longest, host.Render(page));
  state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_RenderIntoThePanel)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Taking every line down again, as switching the panel off does.
void BM_ClearThePanel(benchmark::State& state) {
  PanelHost host;
  const QString& page = Page(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    host.Render(page);
    state.ResumeTiming();
    host.panel->ClearNewsLabels();
  }
}
BENCHMARK(BM_ClearThePanel)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char* argv[]) {
  return RunBenchmarks(argc, argv,
                       {{"BM_NewsLines/5000", "BM_BareHtmlParse/5000", "news lines / bare HTML parse, 5,000"},
                        {"BM_NewsLines/50000", "BM_BareHtmlParse/50000", "news lines / bare HTML parse, 50,000"},
                        {"BM_RenderIntoThePanel/5000/iterations:3", "BM_BareHtmlParse/5000", "render / bare HTML parse, 5,000"},
                        {"BM_RenderIntoThePanel/50000/iterations:3", "BM_BareHtmlParse/50000", "render / bare HTML parse, 50,000"},
                        {"BM_ClearThePanel/5000/iterations:3", "BM_BareHtmlParse/5000", "clear / bare HTML parse, 5,000"},
                        {"BM_ClearThePanel/50000/iterations:3", "BM_BareHtmlParse/50000", "clear / bare HTML parse, 50,000"}},
                       [] {});
}
