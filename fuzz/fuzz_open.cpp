// The whole Open on arbitrary bytes: it may refuse them, never crash. The technology list it
// accepted decodes whole, as a full read of the same bytes does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  q3::RecordingSink sink;
  q3::NullProgress progress;
  auto result = q3::ParseDocument(q3::Bytes(data, data + size), sink, progress);
  if (!result.document) return 0;
  auto& doc = *result.document;
  const auto list = q3::TechnologyListOffset(doc);
  if (!list) std::abort();
  q3::TechTable full;
  try {
    q3::ReadTechnologyList(doc.image.View(), *list, full, progress);
  } catch (const q3::CorruptSave&) {
    std::abort();
  }
  if (doc.techs.Records().size() != full.Records().size()) std::abort();
  q3::RewriteForSave(doc);
  return 0;
}
