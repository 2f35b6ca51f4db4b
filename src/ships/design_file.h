#pragma once
// Ship design files (*.SHP): one design record as it lies in the savegame, with its last byte
// (the obsolete flag) written as 0.
#include <optional>
#include <string>
#include <string_view>

#include "platform/messages.h"
#include "save/image.h"
#include "save/player_slot.h"

namespace q3 {

inline constexpr std::string_view kShipDesignSaved = "Ship design saved";

// The file's bytes for the design at location; none when it does not lie inside the image.
std::optional<Bytes> DesignFileBytes(const SaveImage& image, const DesignLocation& location);
// Writes the file and reports "Ship design saved", or "Unable to open file" when it cannot be
// written (nothing is left behind then). A path that is the savegame itself is refused
// (kExportIsTheSavegame).
bool ExportDesign(const SaveImage& image, const DesignLocation& location, const std::string& path,
                  const std::string& savegame, MessageSink& sink);

}  // namespace q3
