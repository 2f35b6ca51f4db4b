/*
 * Checks the conversion between the savegame's one-byte-per-character text and UTF-8. Every byte
 * value survives a round trip, and typed accented letters become one byte each. Text the savegame
 * cannot hold is refused with a message naming the character or the first bad byte, and the text
 * is left empty.
 */
#include "gamedata/game_text.h"

#include <gtest/gtest.h>

#include "support/game_text.h"

namespace q3 {
namespace {

using test::operator""_gt;

TEST(GameText, EveryCharacterSurvivesTheWayOutAndBackIn) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += char(c);
  // The 128 lower byte values stay one byte each in UTF-8, which gives 128 + 256 = 384 bytes in
  // all.
  const std::string utf8 = GameTextToUtf8(GameText::FromBytes(all));
  // The upper half takes two bytes each in UTF-8.
  EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
  const auto back = GameTextFromUtf8(utf8);
  ASSERT_TRUE(back.Ok()) << back.error;
  EXPECT_EQ(back.text.Bytes(), all);
}

TEST(GameText, TypedNamesBecomeOneCharacterEach) {
  EXPECT_EQ(GameTextFromUtf8("Jörg").text, "J\xF6rg"_gt);
  EXPECT_EQ(GameTextFromUtf8("Ørun").text, "\xD8run"_gt);
  EXPECT_EQ(GameTextToUtf8("J\xF6rg"_gt), "Jörg");
  EXPECT_EQ(GameTextFromUtf8("").text, GameText());
}

TEST(GameText, RefusesWhatTheSavegameCannotHoldNamingIt) {
  struct Case {
    std::string typed, error;
  };
  // Positions count from 1 and name the lead byte. In "ab\xC3" the cut-off byte sits at index 2
  // and is reported as position 3.
  const Case cases[] = {
      {"Łukasz", "The character \"Ł\" (U+0141) cannot be stored in a savegame"},
      {"Euro €", "The character \"€\" (U+20AC) cannot be stored in a savegame"},
      {"ok 🚀", "The character \"🚀\" (U+1F680) cannot be stored in a savegame"},
      // Not UTF-8 at all: a Latin-1 byte, a cut-off sequence, an overlong form, a surrogate.
      {"J\xF6rg", "The text is not valid UTF-8 (byte 0xF6 at position 2)"},
      {"ab\xC3", "The text is not valid UTF-8 (byte 0xC3 at position 3)"},
      {"\xC1\xBF", "The text is not valid UTF-8 (byte 0xC1 at position 1)"},
      {"\xED\xA0\x80", "The text is not valid UTF-8 (byte 0xED at position 1)"},
  };
  for (const auto& c : cases) {
    const auto r = GameTextFromUtf8(c.typed);
    EXPECT_FALSE(r.Ok()) << c.typed;
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.text.empty());
  }
}

}  // namespace
}  // namespace q3
