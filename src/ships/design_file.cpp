/*
 * Copies one design record out of the savegame image into a file of its own. The record's bytes
 * are taken by offset and length, checked against the image, and written to a path that must not
 * be the savegame itself.
 */
#include "ships/design_file.h"

#include "platform/file_ops.h"
#include "save/cursor.h"

namespace q3 {

std::optional<Bytes> DesignFileBytes(const SaveImage& image, const DesignLocation& location) {
  const auto& data = image.Data();
  // Written as length > size - offset so offset plus length cannot overflow; a zero length is
  // refused because back() needs at least one byte.
  if (location.length == 0 || location.offset > data.size() || location.length > data.size() - location.offset)
    return std::nullopt;
  Bytes bytes(data.begin() + location.offset, data.begin() + location.offset + location.length);
  bytes.back() = 0;
  return bytes;
}

bool ExportDesign(const SaveImage& image, const DesignLocation& location, const std::string& path,
                  const std::string& savegame, MessageSink& sink) {
  // Checked before anything is written, so the export can never overwrite the savegame it reads
  // from.
  if (SameFile(path, savegame)) {
    sink.Report(kExportIsTheSavegame);
    return false;
  }
  const auto bytes = DesignFileBytes(image, location);
  if (!bytes) {
    sink.Report(kCorruptSaveFile);
    return false;
  }
  const auto stored = StoreImage(path, *bytes);
  if (!stored) {
    sink.ReportFailure(kUnableToOpenFile, stored.reason);
    return false;
  }
  sink.Report(kShipDesignSaved);
  return true;
}

}  // namespace q3
