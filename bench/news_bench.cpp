// The news page renderer against a bare libxml2 HTML parse of the same page of 5,000
// anchors: the lines of the page, and the whole render into the panel's labels.

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <libxml/HTMLparser.h>
#include <memory>

#include "news/news_page.h"
#include "news/news_panel.h"

namespace {

const QString& Page() {
  static const QString page = [] {
    QString text = QStringLiteral("<html><body>");
    for (int i = 0; i < 5000; ++i)
      text += QStringLiteral("<a href=\"https://example.org/%1\" color=navy align=left>Новость номер %1<br>вторая строка</a>\n")
                  .arg(i);
    return text + QStringLiteral("</body></html>");
  }();
  return page;
}

void BM_BareHtmlParse(benchmark::State& state) {
  const QByteArray utf8 = Page().toUtf8();
  for (auto _ : state) {
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
}
BENCHMARK(BM_BareHtmlParse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NewsLines(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ParseNewsPage(Page()));
}
BENCHMARK(BM_NewsLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The panel in a window of its own, in a throw-away program folder.
struct PanelHost {
  PanelHost() {
    auto* row = new QHBoxLayout(&window);
    NewsPanelServices services;
    services.programFolder = folder.path();
    panel = new NewsPanel(&window, services);
    row->addWidget(panel->Panel1);
  }
  void Render() {
    panel->RenderNewsPage(Page());
    while (panel->Rendering()) QCoreApplication::processEvents();
  }
  QTemporaryDir folder;
  QWidget window;
  NewsPanel* panel;
};

void BM_RenderIntoThePanel(benchmark::State& state) {
  PanelHost host;
  for (auto _ : state) host.Render();
}
BENCHMARK(BM_RenderIntoThePanel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Taking 5,000 lines down again, to the last of them.
void BM_ClearThePanel(benchmark::State& state) {
  PanelHost host;
  host.window.show();
  for (auto _ : state) {
    state.PauseTiming();
    host.Render();
    state.ResumeTiming();
    host.panel->ClearNewsLabels();
    while (host.panel->Clearing()) QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_ClearThePanel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char* argv[]) {
  return RunBenchmarks(argc, argv, {{"BM_NewsLines", "BM_BareHtmlParse", "news lines / bare HTML parse"}}, [] {});
}
