// The desktop editor's Open of a large player-heavy savegame (the main window's Open with its
// progress window, on Qt's offscreen platform) paired with the core Open of the same file:
// "ratio" is the editor's time over the core's.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_common.h"
#include "gui/shell/main_dlg.h"
#include "player_heavy.h"

namespace {

constexpr int kMegabytes = 50;

// No question is ever asked: nothing is edited between the opens.
class NoDialogs : public q3::UserDialogs {
 public:
  std::string OpenSavegame(QWidget*, const std::string&) override { return {}; }
  std::string SaveSavegame(QWidget*, const std::string&) override { return {}; }
  q3::UnsavedChoice AskSaveChanges(QWidget*, const std::string&) override { return q3::UnsavedChoice::Discard; }
  bool AskOverwriteChanged(QWidget*, const std::string&) override { return false; }
};

void EditorOpenVsCoreOpen(benchmark::State& state) {
  auto& f = q3::bench::PlayerHeavy(kMegabytes);
  q3::RecordingSink sink;
  NoDialogs dialogs;
  q3::Configuration config;
  q3::CMainDlg main(q3::MainServices{&sink, &dialogs, nullptr, &config});
  main.show();
  Paired(
      state, [&] { OpenOnce(f.path); },
      [&] {
        if (!main.OpenFile(f.path)) std::abort();
      },
      "core", "editor");
  state.SetBytesProcessed(std::int64_t(state.iterations() * f.size));
}

}  // namespace

BENCHMARK(EditorOpenVsCoreOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
