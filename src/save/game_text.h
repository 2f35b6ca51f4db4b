#pragma once
// Texts in a savegame are 8-bit characters: the file stores each as a 16-bit character with a
// zero high byte, so byte b is the character U+00bb (the first 256 characters of Unicode). The
// editor keeps them as such one-byte-per-character strings ("game texts") in memory, so
// lengths and limits count characters. These functions convert at the edges: the command line
// and JSON speak UTF-8; the GUI goes through UTF-8 too (platform/gui/game_text_qt.h).
#include <string>
#include <string_view>

namespace q3 {

// A game text as UTF-8, every character kept: "J\xF6rg" becomes "Jörg".
std::string GameTextToUtf8(std::string_view gameText);

struct GameTextResult {
  std::string text;   // the game text, one byte per character
  std::string error;  // why the text was refused, naming the character; empty when it is fine
  bool Ok() const { return error.empty(); }
};

// UTF-8 as typed by the user to a game text: "Jörg" becomes the 4 characters "J\xF6rg". A
// character the savegame cannot hold (beyond U+00FF) or bytes that are not UTF-8 are refused,
// never replaced: the error names the first such character.
GameTextResult GameTextFromUtf8(std::string_view utf8);

}  // namespace q3
