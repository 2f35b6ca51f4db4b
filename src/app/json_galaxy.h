#pragma once
// The galaxy's JSON objects, one builder each, shared by q3save's listings (`systems --json`,
// `planets --json`) and the dump, so that the two never drift apart.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/document.h"
#include "gamedata/game_text.h"
#include "save/galaxy.h"
#include "save/planets.h"

namespace q3 {

// The slot whose player number is number (the first of the galaxy's 32), and its name.
struct Owner {
  std::optional<std::size_t> slot;
  GameText name;
  std::optional<std::uint8_t> number;  // the stored player number; none for no single owner
};
// The slot carrying player number number (none for 255, unowned, or a number no slot carries).
Owner OwnerOf(const Document& doc, std::uint8_t number);
// Owners in JSON, the same everywhere: "owner" the slot number (null when no slot owns it),
// "owner_name" the slot's name (null then), "owner_number" the stored player number (255
// unowned; null when there is no single owner), so an owner no slot carries still shows.
void PutOwner(nlohmann::json& j, const Owner& owner);

// A system without what depends on the reader: number, name, kind, x, y, z and "lanes", the
// Lanes list as [{system, type}]. The listing adds one player's "explored" and the planet
// count, the dump "explored_by" and the planets.
nlohmann::json SystemJson(const GalaxyState& galaxy, int system);
// The slots of the galaxy dialog's player list (the first N) that have explored the system.
nlohmann::json ExploredByJson(const Document& doc, const SystemRecord& system);
// Planet j of a system, read from the image, as the planets list shows it under systemName:
// "row" and "owner_column" as the galaxy dialog's Planets list has them, the owner of every
// region when one player owns them all, the planet editor's fields and the regions.
nlohmann::json PlanetJson(const Document& doc, const SystemRecord& system, std::size_t j, const PlanetRecord& planet,
                          const GameText& systemName);
nlohmann::json RegionJson(const Document& doc, const RegionRecord& region);

}  // namespace q3
