// A changes document of any bytes against the demo savegame: apply refuses it clearly or makes
// a savegame that opens again, and never crashes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unistd.h>

#include "app/apply.h"
#include "app/config.h"
#include "app/document.h"
#include "app/history.h"
#include "support/demo.h"

namespace {

struct Demo {
  Demo() {
    folder = (std::filesystem::temp_directory_path() / ("q3fuzz-apply-" + std::to_string(getpid()))).string();
    q3::test::WriteDemo(folder);
    config = q3::LoadConfiguration(sink, folder + "/game");
    q3::SetDefaultSlots(config);
    doc = q3::OpenDocument(folder + "/Demo.GAM", sink, progress, q3::MakeOpenOptions(config));
    std::error_code ec;
    // The documents and the archives are read into memory now; the files can go.
    std::filesystem::remove(folder + "/Demo.GAM", ec);
  }
  ~Demo() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder;
  q3::RecordingSink sink;
  q3::NullProgress progress;
  q3::Configuration config;
  std::unique_ptr<q3::Document> doc;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Demo demo;
  if (!demo.doc) __builtin_trap();
  const auto parsed = q3::ParseChanges(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.faults.empty()) return 0;
  auto doc = q3::CloneDocument(*demo.doc);
  q3::RecordingSink sink;
  q3::NullProgress progress;
  const auto faults = q3::ApplyChanges(*doc, parsed.json, demo.config, sink, progress);
  for (const auto& f : faults)
    if (f.message.empty()) __builtin_trap();  // every refusal says why
  if (!faults.empty()) return 0;
  // What apply accepted is a savegame that opens again.
  if (!q3::RewriteForSave(*doc)) __builtin_trap();
  auto reopened = q3::ParseDocument(doc->image.Data(), sink, progress, q3::MakeOpenOptions(demo.config));
  if (!reopened.document) __builtin_trap();
  return 0;
}
