#include "save/codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace q3 {

void ReverseBytes(std::uint8_t* buffer, std::size_t n) {
  for (std::size_t i = 0; i < n / 2; ++i) std::swap(buffer[i], buffer[n - 1 - i]);
}

std::uint32_t Swap32(std::uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24); }

std::uint16_t Swap16(std::uint16_t v) { return std::uint16_t((v >> 8) | (v << 8)); }

double DecodeFixed48(std::span<const std::uint8_t, 8> b) {
  // Any non-zero top byte makes the number negative, not just a set sign bit: the game
  // writes it that way, so we read it that way.
  const bool positive = b[0] == 0;
  std::uint64_t bits = positive ? 0 : ~std::uint64_t{0};
  bits &= ~((std::uint64_t{1} << 48) - 1);
  for (int i = 0; i < 6; ++i) bits |= std::uint64_t(b[i]) << (8 * (5 - i));
  const auto integer = static_cast<std::int64_t>(bits);
  const double fraction = double((b[6] << 8) | b[7]) / 65536.0;
  return positive ? double(integer) + fraction : double(integer) - fraction;
}

std::array<std::uint8_t, 8> EncodeFixed48(double v) {
  std::int64_t integer = 0;
  if (std::isfinite(v)) {
    // Clamp to the integer parts a read gives back: a zero top byte holds 0 .. 2^40 - 1, any
    // other top byte is negative down to -(2^48 - 2^40). Beyond them the bytes would read back
    // with the other sign or as a different number.
    constexpr double highest = 1099511627775.0;    // 2^40 - 1
    constexpr double lowest = -280375465082880.0;  // -(2^48 - 2^40)
    integer = static_cast<std::int64_t>(std::clamp(v, lowest, highest));
  }
  if (v < 0.0 && integer == 0) integer = -1;
  const double frac = std::isfinite(v) ? std::fabs(v - double(integer)) : 0.0;
  const auto w = static_cast<std::uint16_t>(static_cast<std::uint32_t>(std::min(frac * 65536.0, 65535.0)));
  std::array<std::uint8_t, 8> out{};
  const auto bits = static_cast<std::uint64_t>(integer);
  for (int i = 0; i < 6; ++i) out[i] = std::uint8_t(bits >> (8 * (5 - i)));
  out[6] = std::uint8_t(w >> 8);
  out[7] = std::uint8_t(w);
  return out;
}

bool Fixed48Holds(double v) { return (v >= kFixed48Lowest && v <= -1.0) || (v >= 0.0 && v <= kFixed48Highest); }

double Fixed48ReadBack(double v) { return DecodeFixed48(EncodeFixed48(v)); }

double NearestFixed48(double v) {
  if (std::isnan(v)) return 0.0;
  if (v > -1.0 && v < 0.0) return v < -0.5 ? -1.0 : 0.0;
  return Fixed48ReadBack(std::clamp(v, kFixed48Lowest, kFixed48Highest));
}

std::array<std::uint8_t, 8> KeepOrEncodeFixed48(std::span<const std::uint8_t> stored, double v) {
  const std::span<const std::uint8_t, 8> old(stored.data(), 8);
  if (DecodeFixed48(old) == v) {
    std::array<std::uint8_t, 8> same;
    std::copy(old.begin(), old.end(), same.begin());
    return same;
  }
  return EncodeFixed48(v);
}

void NarrowText(std::uint8_t* buffer, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) buffer[i] = buffer[2 * i + 1];
  buffer[n] = 0;
}

void WidenText(std::uint8_t* buffer, std::size_t n) {
  for (std::size_t i = n; i-- > 0;) {
    const std::uint8_t c = buffer[i];
    buffer[2 * i] = 0;
    buffer[2 * i + 1] = c;
  }
}

std::string DecodeKey(std::span<const std::uint8_t, 8> bytes) {
  // Reversed as it is copied, up to the first NUL of the reversed key.
  char k[8];
  std::size_t n = 0;
  while (n < 8 && bytes[7 - n] != 0) {
    k[n] = char(bytes[7 - n]);
    ++n;
  }
  return std::string(k, n);
}

std::array<std::uint8_t, 8> EncodeKey(std::string_view key) {
  std::array<std::uint8_t, 8> k{};
  std::memcpy(k.data(), key.data(), std::min<std::size_t>(key.size(), 8));
  ReverseBytes(k.data(), k.size());
  return k;
}

std::string DecodeText(std::span<const std::uint8_t> chars) {
  std::string s(chars.size() / 2, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = char(chars[2 * i + 1]);
  return s;
}

}  // namespace q3
