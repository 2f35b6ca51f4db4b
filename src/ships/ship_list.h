#pragma once
// The Ship List's rules: which designs of a slot it lists, the file name it proposes for an
// export, and Import (an addition to the specified behaviour: a ship design file replaces a
// listed design).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "save/image.h"
#include "save/player_slot.h"

namespace q3 {

inline constexpr std::string_view kShipFileFilter = "Quorvane 3 Ship File (*.SHP)";
inline constexpr std::string_view kNotAShipDesign = "Not a ship design file";

struct ListedDesign {
  GameText name;
  std::size_t index = 0;  // the design's position in the slot's list
};

// The designs of slot in order, without the obsolete ones when filterObsolete; a design that
// cannot be read is left out.
std::vector<ListedDesign> ListDesigns(const SaveImage& image, const PlayerSlot& slot, bool filterObsolete);

// The game's folder of ship design files; empty when the install folder is unknown.
std::string ShipFileFolder(const std::string& installFolder);
// A design's file name, "NAME.shp" in UTF-8: the name's characters as the game text they are,
// with each character no file name may hold (a path separator, ':', '*', '?', '"', '<', '>',
// '|', a control character) as '_', so the name cannot lead into another folder.
std::string DesignFileName(const GameText& designName);
// The path Export proposes: below the game's "Common" folder when the install folder is known.
std::string ExportFileName(const std::string& installFolder, const GameText& designName);

// Replaces the record at location with a ship design file's bytes: refused ("Not a ship design
// file", nothing changed) unless they are one whole valid design. The imported design is not
// obsolete; Replace moves every later offset, the player section length (u32 at
// playerSection + 8) and the location's length follow.
bool ImportDesign(SaveImage& image, std::uint32_t playerSection, DesignLocation& location,
                  std::span<const std::uint8_t> file, MessageSink& sink);
// The same from a file ("Unable to open file" when it cannot be read).
bool ImportDesignFile(SaveImage& image, std::uint32_t playerSection, DesignLocation& location, const std::string& path,
                      MessageSink& sink);

}  // namespace q3
