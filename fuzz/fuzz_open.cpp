// The whole Open on arbitrary bytes: it may refuse them, never crash.
#include <cstddef>
#include <cstdint>

#include "app/document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  q3::RecordingSink sink;
  q3::NullProgress progress;
  auto result = q3::ParseDocument(q3::Bytes(data, data + size), sink, progress);
  if (result.document) q3::RewriteForSave(*result.document);
  return 0;
}
