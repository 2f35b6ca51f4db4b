/*
 * Converts between GameText's one-byte characters and UTF-8. Going out, each byte is encoded as
 * the code point of the same value. Coming in, DecodeAt reads one character at a time, and the
 * first character that is malformed or above U+00FF stops the conversion with an error naming its
 * position, so a partial text is never returned.
 */
#include "gamedata/game_text.h"

#include <cstdint>
#include <cstdio>

namespace q3 {

namespace {

// GameTextToUtf8 passes values of at most 0xFF, so only the first two branches serve it: 0xF6
// gives 0xC0 | 3 = 0xC3, then 0x80 | 0x36 = 0xB6.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The character that starts at utf8[at] and its length in bytes; length 0 when the bytes there
// are not UTF-8 (a stray continuation byte, a cut-off sequence, an overlong form, a surrogate).
struct Decoded {
  char32_t c = 0;
  std::size_t length = 0;
};
Decoded DecodeAt(std::string_view utf8, std::size_t at) {
  const auto lead = std::uint8_t(utf8[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t n = 0;
  char32_t c = 0, lowest = 0;
  // The lead byte fixes the sequence length and its payload bits; lowest is the smallest value
  // that length may carry, so an overlong form such as C0 80, which decodes to 0, is refused.
  if ((lead & 0xE0) == 0xC0) {
    n = 2, c = lead & 0x1F, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3, c = lead & 0x0F, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4, c = lead & 0x07, lowest = 0x10000;
  } else {
    return {};
  }
  // A sequence that would run past the end of the input is refused before any continuation byte is
  // read.
  if (utf8.size() - at < n) return {};
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = std::uint8_t(utf8[at + i]);
    if ((b & 0xC0) != 0x80) return {};
    c = (c << 6) | (b & 0x3F);
  }
  if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  return {c, n};
}

std::string Hex(unsigned value, int digits) {
  char buf[16];
  // The value is zero-padded to the given width in uppercase hex: Hex(0xF6, 2) gives "F6" and
  // Hex(0x20AC, 4) gives "20AC".
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

}  // namespace

bool GameText::EqualsIgnoringCase(const GameText& other) const {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  // Texts of different lengths never match, since the comparison is byte for byte.
  if (bytes_.size() != other.bytes_.size()) return false;
  for (std::size_t i = 0; i < bytes_.size(); ++i)
    if (lower(bytes_[i]) != lower(other.bytes_[i])) return false;
  return true;
}

std::string GameTextToUtf8(const GameText& text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text.Bytes()) AppendUtf8(out, char32_t(std::uint8_t(ch)));
  return out;
}

GameTextResult GameTextFromUtf8(std::string_view utf8) {
  GameTextResult result;
  std::string bytes;
  bytes.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Decoded d = DecodeAt(utf8, at);
    if (d.length == 0) {
      // The position is counted from 1 in bytes, not characters.
      result.error = "The text is not valid UTF-8 (byte 0x" + Hex(std::uint8_t(utf8[at]), 2) + " at position " +
                     std::to_string(at + 1) + ")";
      return result;
    }
    // A character can be valid UTF-8 and still be refused here, such as U+20AC, since it does not
    // fit in one byte.
    if (d.c > 0xFF) {
      result.error = "The character \"" + std::string(utf8.substr(at, d.length)) + "\" (U+" + Hex(unsigned(d.c), 4) +
                     ") cannot be stored in a savegame";
      return result;
    }
    bytes += char(std::uint8_t(d.c));
    at += d.length;
  }
  // The text is set only after the whole input has converted, so an error leaves result.text
  // empty.
  result.text = GameText::FromBytes(std::move(bytes));
  return result;
}

}  // namespace q3
