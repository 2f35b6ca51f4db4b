#pragma once
// Byte-order, fixed-point and text codecs of the savegame. Everything in a savegame is
// big-endian; texts are counted 16-bit characters; keys are 8 characters stored reversed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace q3 {

void ReverseBytes(std::uint8_t* buffer, std::size_t n);
std::uint32_t Swap32(std::uint32_t v);
std::uint16_t Swap16(std::uint16_t v);

double DecodeFixed48(std::span<const std::uint8_t, 8> bytes);
std::array<std::uint8_t, 8> EncodeFixed48(double v);

// The values a Fixed48 holds: from kFixed48Lowest to -1 and from 0 to kFixed48Highest (the
// extreme stored patterns as a read gives them back). Between -1 and 0 there is no pattern: the
// fraction takes the sign of the integer part, and the integer part has no negative zero.
inline constexpr double kFixed48Lowest = -280375465082881.0;  // 01 00 00 00 00 00 FF FF
inline constexpr double kFixed48Highest = 1099511627776.0;    // 00 FF FF FF FF FF FF FF
bool Fixed48Holds(double v);
// What v reads back as once written (the fraction cut to 1/65536).
double Fixed48ReadBack(double v);
// The nearest value the file holds, as it reads back: a point dragged anywhere lands on one.
double NearestFixed48(double v);

// In place: n big-endian 16-bit characters become n 8-bit characters and a NUL (the buffer
// must hold at least 2n bytes, and n + 1 bytes when n is 0).
void NarrowText(std::uint8_t* buffer, std::size_t n);
// In place: n 8-bit characters become n 16-bit big-endian characters (buffer holds 2n bytes).
void WidenText(std::uint8_t* buffer, std::size_t n);

// Big-endian accessors on raw bytes (the caller checks the bounds).
inline std::uint16_t GetU16(const std::uint8_t* p) { return std::uint16_t((p[0] << 8) | p[1]); }
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}
inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v >> 8);
  p[1] = std::uint8_t(v);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v >> 24);
  p[1] = std::uint8_t(v >> 16);
  p[2] = std::uint8_t(v >> 8);
  p[3] = std::uint8_t(v);
}

// The stored bytes when they still decode to v, else EncodeFixed48(v): the encoder does not
// reproduce every stored pattern (a top byte other than 0 or 0xFF), and bytes nobody changed
// must survive. stored holds at least 8 bytes.
std::array<std::uint8_t, 8> KeepOrEncodeFixed48(std::span<const std::uint8_t> stored, double v);

// Key fields: 8 bytes, reversed; after reversal a NUL-terminated text of up to 8 characters.
std::string DecodeKey(std::span<const std::uint8_t, 8> bytes);
std::array<std::uint8_t, 8> EncodeKey(std::string_view key);

// Text fields: keep the low byte of each 16-bit character.
std::string DecodeText(std::span<const std::uint8_t> chars);

}  // namespace q3
