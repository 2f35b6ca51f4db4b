// The galaxy dialog on the largest galaxy (255 systems of 9 planets, 32 players), built
// offscreen and not shown, beside the core operations it wraps. Printed at the end of the one
// run:
//   dialog open                   (goal: under one screen frame, 16 ms, as the user sees it)
//   map drawing / dialog open     (goal: at most 2)
//   Explore All from the menu / the core's ExploreAllSystems (goal: at most 2)
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <map>
#include <memory>

#include "app/document.h"
#include "galaxy/galaxy_editor.h"
#include "gui/galaxy/galaxy_dlg.h"
#include "gui/galaxy/galaxy_map.h"
#include "gui/widgets/editor_style.h"
#include "ratio_reporter.h"
#include "support/galaxy_builder.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace {

struct Fixture {
  q3::test::TempDir dir;
  std::string path = dir.File("galaxy.GAM");
  Fixture() {
    auto plan = q3::test::DefaultSave();
    plan.header.players.resize(31);
    for (std::size_t i = 0; i < plan.header.players.size(); ++i) plan.header.players[i].id = std::uint8_t(i + 1);
    plan.after.push_back(q3::test::BuildGalaxy(q3::test::GeneratedGalaxy(255, 9, 4)));
    q3::test::WriteFile(path, q3::test::BuildSave(plan));
  }
  std::unique_ptr<q3::Document> Open() {
    auto doc = q3::OpenDocument(path, sink, progress);
    if (!doc) std::abort();
    return doc;
  }
  q3::RecordingSink sink;
  q3::NullProgress progress;
};

Fixture& Large() {
  static Fixture f;
  return f;
}

void ReadGalaxy(benchmark::State& state) {
  auto& f = Large();
  auto doc = f.Open();
  for (auto _ : state) {
    q3::GalaxyState galaxy(doc->image);
    if (!galaxy.Read(f.sink, f.progress)) state.SkipWithError("read failed");
  }
}

// What the Galaxy command does before the dialog shows: the read and the dialog's filling.
// The goal is about opening: closing the dialog (destroying its widgets) is left out of the
// time. The editor's end stays in, as the galaxy's end does in ReadGalaxy.
// As the main window opens it: with the image as it was before, kept for Undo.
void OpenGalaxyDialog(benchmark::State& state) {
  auto& f = Large();
  auto doc = f.Open();
  const q3::Bytes before = doc->image.Data();
  for (auto _ : state) {
    q3::GalaxyEditor editor(doc->image, doc->players.slots, doc->PlayerCount(), f.sink);
    if (!editor.Open(f.progress, &before)) state.SkipWithError("read failed");
    auto dialog = std::make_unique<q3::CGalaxyDlg>(editor, nullptr, f.dir.File("export.log"));
    benchmark::DoNotOptimize(dialog.get());
    state.PauseTiming();
    dialog.reset();
    state.ResumeTiming();
  }
}

// One full paint of the map into an image of the size it takes on screen.
void DrawMap(benchmark::State& state) {
  auto& f = Large();
  auto doc = f.Open();
  q3::GalaxyEditor editor(doc->image, doc->players.slots, doc->PlayerCount(), f.sink);
  if (!editor.Open(f.progress)) state.SkipWithError("read failed");
  q3::CGalaxyDlg dialog(editor, nullptr, f.dir.File("export.log"));
  q3::GalaxyMapView* map = dialog.Map();
  map->resize(640, 640);
  map->Fit();
  QImage image(map->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    map->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}

void ExploreAllCore(benchmark::State& state) {
  auto& f = Large();
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = f.Open();
    {
      auto galaxy = std::make_unique<q3::GalaxyState>(doc->image);
      galaxy->Read(f.sink, f.progress);
      state.ResumeTiming();
      const auto result = q3::ExploreAllSystems(*galaxy, 7, f.sink, f.progress);
      if (!result.ok) state.SkipWithError("explore failed");
      state.PauseTiming();
    }
    doc.reset();
    state.ResumeTiming();
  }
}

// The dialog's Edit menu item, with its progress window and the refresh of the list, the
// dialog opened as the main window opens it. The events the dialog's making left pending (its
// polish and layout) are handled before: by the time a user picks the menu item, the dialog's
// event loop has run them.
void ExploreAllFromDialog(benchmark::State& state) {
  auto& f = Large();
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = f.Open();
    {
      const q3::Bytes before = doc->image.Data();
      q3::GalaxyEditor editor(doc->image, doc->players.slots, doc->PlayerCount(), f.sink);
      editor.Open(f.progress, &before);
      editor.SelectPlayer(7);
      q3::CGalaxyDlg dialog(editor, nullptr, f.dir.File("export.log"));
      QCoreApplication::processEvents();
      state.ResumeTiming();
      dialog.MenuAction("Explore All Systems")->trigger();
      state.PauseTiming();
    }
    doc.reset();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(ReadGalaxy)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenGalaxyDialog)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawMap)->Unit(benchmark::kMillisecond);
BENCHMARK(ExploreAllCore)->Unit(benchmark::kMillisecond);
BENCHMARK(ExploreAllFromDialog)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  q3::UseEditorStyle();  // as the program runs
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* name, const char* a, const char* b) {
    if (!reporter.times.contains(a) || !reporter.times.contains(b)) return;
    std::printf("%-48s real %.2f  cpu %.2f\n", name, reporter.times[a] / reporter.times[b],
                reporter.cpu[a] / reporter.cpu[b]);
  };
  if (reporter.times.contains("OpenGalaxyDialog"))
    std::printf("%-48s real %.2f ms  cpu %.2f ms\n", "dialog open (goal < 16 ms):", reporter.times["OpenGalaxyDialog"],
                reporter.cpu["OpenGalaxyDialog"]);
  ratio("map drawing / dialog open (goal <= 2):", "DrawMap", "OpenGalaxyDialog");
  ratio("Explore All from the dialog / core (goal <= 2):", "ExploreAllFromDialog", "ExploreAllCore");
  benchmark::Shutdown();
  return 0;
}
