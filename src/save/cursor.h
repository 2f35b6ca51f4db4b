/*
 * Reads typed fields from a span of save bytes at a moving position, and builds save bytes by
 * appending typed fields to a vector. Cursor holds only a view and an offset, so a copy of it is
 * an independent position over the same bytes. Every read or skip checks the remaining length
 * first, so pos_ never passes the end. ByteWriter appends integers most significant byte first,
 * fixed-point values and keys through the codec's encoders, and text as a count followed by two
 * bytes per character.
 */
#pragma once
// Bounded reading and writing of savegame bytes. Every read and skip is checked against the
// end; running past it throws CorruptSave, which the public operations of the core catch and
// turn into "Corrupt save file". It never escapes the core.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_text.h"
#include "save/codec.h"

namespace q3 {

inline constexpr std::string_view kCorruptSaveFile = "Corrupt save file";

struct CorruptSave : std::runtime_error {
  CorruptSave() : std::runtime_error(std::string(kCorruptSaveFile)) {}
};

class Cursor {
 public:
  // pos equal to the size is allowed and gives an empty cursor; any larger value throws at once.
  Cursor(std::span<const std::uint8_t> bytes, std::size_t pos) : bytes_(bytes), pos_(pos) {
    if (pos > bytes.size()) throw CorruptSave();
  }

  std::size_t Pos() const { return pos_; }
  // Never underflows, because the constructor and Need keep pos_ at or below the size.
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }

  void Need(std::size_t n) const {
    if (n > Remaining()) throw CorruptSave();
  }
  void Skip(std::size_t n) {
    Need(n);
    pos_ += n;
  }
  // Skips count * size bytes without overflowing on a garbled count.
  void SkipItems(std::uint64_t count, std::size_t size) {
    // Divides instead of multiplying, so a count of 2^40 with size 8 is rejected without forming
    // an overflowing product. A size of 0 skips nothing, whatever the count.
    if (size != 0 && count > Remaining() / size) throw CorruptSave();
    pos_ += std::size_t(count) * size;
  }
  // Reads without advancing, so a record's type byte can decide its size before the record is
  // consumed.
  std::uint8_t PeekU8() const {
    Need(1);
    return bytes_[pos_];
  }
  std::uint8_t U8() {
    Need(1);
    return bytes_[pos_++];
  }
  std::uint16_t U16() {
    Need(2);
    auto v = GetU16(&bytes_[pos_]);
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    Need(4);
    auto v = GetU32(&bytes_[pos_]);
    pos_ += 4;
    return v;
  }
  // Reinterprets the unsigned value as two's complement, so 0xFFFFFFFF reads as -1.
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  double Fixed48() {
    Need(8);
    double v = DecodeFixed48(std::span<const std::uint8_t, 8>(&bytes_[pos_], 8));
    pos_ += 8;
    return v;
  }
  std::string Key() {
    Need(8);
    auto k = DecodeKey(std::span<const std::uint8_t, 8>(&bytes_[pos_], 8));
    pos_ += 8;
    return k;
  }
  template <std::size_t N>
  std::array<std::uint8_t, N> Bytes() {
    Need(N);
    std::array<std::uint8_t, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = bytes_[pos_ + i];
    pos_ += N;
    return out;
  }
  // The returned span points into the cursor's bytes and is valid only as long as they are.
  std::span<const std::uint8_t> Span(std::size_t n) {
    Need(n);
    auto s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  // A text field: u32 character count, then 2 bytes per character.
  GameText Text() {
    const std::uint32_t n = U32();
    // A count that cannot fit throws before Span is called. A count of 10 needs 20 bytes after the
    // count field.
    if (n > Remaining() / 2) throw CorruptSave();
    return GameText::FromBytes(DecodeText(Span(std::size_t(n) * 2)));
  }
  void SkipText() {
    const std::uint32_t n = U32();
    SkipItems(n, 2);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_;
};

// Builds savegame bytes, big-endian.
class ByteWriter {
 public:
  std::vector<std::uint8_t> bytes;

  void U8(std::uint8_t v) { bytes.push_back(v); }
  void U16(std::uint16_t v) {
    bytes.push_back(std::uint8_t(v >> 8));
    bytes.push_back(std::uint8_t(v));
  }
  void U32(std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(std::uint8_t(v >> s));
  }
  void Fixed48(double v) { Raw(EncodeFixed48(v)); }
  void Key(std::string_view k) { Raw(EncodeKey(k)); }
  // Writes the number of chars, then each char as a zero byte followed by the char itself, the
  // two-bytes-per-character layout that Cursor::Text reads.
  void Text(std::string_view s) {
    U32(std::uint32_t(s.size()));
    for (char c : s) {
      bytes.push_back(0);
      bytes.push_back(std::uint8_t(c));
    }
  }
  void Text(const GameText& t) { Text(std::string_view(t.Bytes())); }
  void Raw(std::span<const std::uint8_t> s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
  void Raw(std::string_view s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
  void Fill(std::size_t n, std::uint8_t v = 0) { bytes.insert(bytes.end(), n, v); }
  std::size_t Size() const { return bytes.size(); }
};

}  // namespace q3
