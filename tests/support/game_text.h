#pragma once
// Game texts in tests: "Sol"_gt is the game text whose stored bytes are "Sol" ("\xC9toile"_gt
// holds the byte 0xC9, "É"), and a failing check prints a game text as UTF-8.
#include <cstddef>
#include <ostream>

#include "gamedata/game_text.h"

namespace q3 {

inline void PrintTo(const GameText& text, std::ostream* out) { *out << '"' << GameTextToUtf8(text) << '"'; }

namespace test {

inline GameText operator""_gt(const char* bytes, std::size_t n) { return GameText::FromBytes(std::string(bytes, n)); }

}  // namespace test
}  // namespace q3
