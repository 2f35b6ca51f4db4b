/*
 * Lists a player slot's designs for display, builds the file name and path an export proposes, and
 * imports a design file into the save image. Each listed entry keeps the design's index in the
 * slot, so later actions reach the right record even after obsolete ones are filtered out. An
 * import checks that the file is exactly one readable design before the image is changed.
 */
#include "ships/ship_list.h"

#include "gamedata/game_text.h"
#include "platform/native.h"
#include "save/ship_design.h"

namespace q3 {

std::vector<ListedDesign> ListDesigns(const SaveImage& image, const PlayerSlot& slot, bool filterObsolete) {
  std::vector<ListedDesign> listed;
  for (std::size_t i = 0; i < slot.designs.size(); ++i) {
    const auto read = ReadDesignAt(image, slot.designs[i]);
    if (!read) continue;
    if (filterObsolete && read->design.obsolete != 0) continue;
    // i is the position in the slot, not in the listed vector, which can be shorter.
    listed.push_back({read->design.name, i});
  }
  return listed;
}

std::string ShipFileFolder(const std::string& installFolder) {
  static constexpr NativePath common("/GameDataSets/Classic_01/GameData/Common/");
  // With no install folder, ExportFileName gives just the bare file name.
  return installFolder.empty() ? std::string() : installFolder + std::string(common.View());
}

std::string DesignFileName(const GameText& designName) {
  // Windows refuses these in a file name; the same name then works on every system.
  static constexpr std::string_view kRefused = "/\\:*?\"<>|";
  std::string name = GameTextToUtf8(designName);
  for (char& c : name)
    if (std::uint8_t(c) < 0x20 || kRefused.find(c) != std::string_view::npos) c = '_';
  return name + ".shp";
}

std::string ExportFileName(const std::string& installFolder, const GameText& designName) {
  return ShipFileFolder(installFolder) + DesignFileName(designName);
}

bool ImportDesign(SaveImage& image, std::uint32_t playerSection, DesignLocation& location,
                  std::span<const std::uint8_t> file, MessageSink& sink) {
  const auto read = ReadDesign(file);
  // The design must use the whole file: a valid design followed by extra bytes is refused.
  if (!read || read->length != file.size()) {
    sink.Report(kNotAShipDesign);
    return false;
  }
  // The file's own bytes, so that an exported design comes back exactly as it was.
  Bytes bytes(file.begin(), file.end());
  bytes.back() = 0;  // not obsolete
  if (!CommitDesignBytes(image, playerSection, location, bytes)) {
    sink.Report(kCorruptSaveFile);
    return false;
  }
  return true;
}

bool ImportDesignFile(SaveImage& image, std::uint32_t playerSection, DesignLocation& location, const std::string& path,
                      MessageSink& sink) {
  const LoadResult file = LoadImage(path);
  if (!file.Ok()) {
    sink.Report(file.error);
    return false;
  }
  return ImportDesign(image, playerSection, location, file.bytes, sink);
}

}  // namespace q3
