#pragma once
// Texts in a savegame are 8-bit characters: the file stores each as a 16-bit character with a
// zero high byte, so byte b is the character U+00bb (the first 256 characters of Unicode). The
// game data's string tables hold the same one-byte characters.
//
// A GameText keeps such a text as its stored bytes, one byte a character, so lengths and
// limits count characters. It has no conversion from or to std::string: a text enters only as
// stored bytes (GameText::FromBytes, for readers of the files) or as typed input through
// GameTextFromUtf8, and leaves only through a named conversion: GameTextToUtf8 for the
// terminal and JSON, Bytes() for writing, GameTextToQString (gui/widgets/game_text_qt.h) for
// the windows. A place that forgets to convert does not compile.
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace q3 {

class GameText {
 public:
  GameText() = default;
  // The text whose stored bytes these are (a savegame's low bytes, a string table's bytes).
  static GameText FromBytes(std::string bytes) {
    GameText t;
    t.bytes_ = std::move(bytes);
    return t;
  }
  static GameText FromBytes(std::string_view bytes) { return FromBytes(std::string(bytes)); }
  static GameText FromBytes(const char* bytes) { return FromBytes(std::string(bytes)); }

  // The stored bytes, one a character: for writing and for comparing with other stored bytes.
  const std::string& Bytes() const { return bytes_; }

  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  // The first n characters.
  GameText Prefix(std::size_t n) const { return FromBytes(bytes_.substr(0, n)); }
  // Case-insensitive on the ASCII letters only, as the game's own comparisons.
  bool EqualsIgnoringCase(const GameText& other) const;

  friend bool operator==(const GameText&, const GameText&) = default;
  friend std::strong_ordering operator<=>(const GameText&, const GameText&) = default;

 private:
  std::string bytes_;
};

// A game text as UTF-8, every character kept: "J\xF6rg" becomes "Jörg".
std::string GameTextToUtf8(const GameText& text);

struct GameTextResult {
  GameText text;      // the game text, one byte per character
  std::string error;  // why the text was refused, naming the character; empty when it is fine
  bool Ok() const { return error.empty(); }
};

// UTF-8 as typed by the user to a game text: "Jörg" becomes the 4 characters "J\xF6rg". A
// character the savegame cannot hold (beyond U+00FF) or bytes that are not UTF-8 are refused,
// never replaced: the error names the first such character.
GameTextResult GameTextFromUtf8(std::string_view utf8);

}  // namespace q3
