#pragma once
// Players, their races and their ship designs as JSON: one builder each, shared by q3save's
// listings (players, race-picks, design) and the dump, so both always show the same fields.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "app/document.h"
#include "players/race_editor.h"
#include "save/ship_design.h"
#include "save/technologies.h"

namespace q3 {

// Player slot `slot` with its record fields.
nlohmann::json PlayerJson(const Document& doc, std::size_t slot);
// The race editor as it stands: the stock race, every group with its options (cost, picked)
// and the total.
nlohmann::json RacePicksJson(const RaceEditor& editor);
// One design in full: hull parts, components with their lines and details, the totals.
nlohmann::json FullDesignJson(std::size_t index, const ShipDesign& design, const TechTable& techs);

// "radio", "checkbox" or "undetermined".
std::string_view PickKindName(PickKind kind);
// A pick's cost, or "X" where the stock race cannot take the option.
nlohmann::json PickCostJson(std::optional<int> cost);

}  // namespace q3
