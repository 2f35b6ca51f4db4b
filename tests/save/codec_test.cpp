#include "save/codec.h"

#include <gtest/gtest.h>

#include <cmath>

namespace q3 {
namespace {

using B8 = std::array<std::uint8_t, 8>;

double Decode(const B8& b) { return DecodeFixed48(std::span<const std::uint8_t, 8>(b)); }

TEST(Fixed48, DecodesKnownValues) {
  struct Case {
    B8 bytes;
    double value;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 0x40, 0x00}, 0.25},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0}, -2.0},
      {{0, 0, 0, 0, 0, 1, 0x80, 0}, 1.5},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0}, -1.5},
      // Any non-zero top byte is negative, not only a set sign bit.
      {{0x01, 0, 0, 0, 0, 0, 0, 0}, -(std::ldexp(1.0, 48) - std::ldexp(1.0, 40))},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Decode(c.bytes), c.value);
}

TEST(Fixed48, EncodesAndTruncates) {
  struct Case {
    double value;
    B8 bytes;
  } cases[] = {
      {1.5, {0, 0, 0, 0, 0, 1, 0x80, 0}},
      {-1.5, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {-0.25, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 0}},
      {0.99999, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}},
      {2.0000001, {0, 0, 0, 0, 0, 2, 0, 0}},
      // 0.1 * 65536 is 6553.6: the fraction is cut, not rounded up to 0x199A.
      {0.1, {0, 0, 0, 0, 0, 0, 0x19, 0x99}},
      // The ends of what a read gives back; beyond them the nearest end, never the other sign.
      {-(std::ldexp(1.0, 48) - std::ldexp(1.0, 40)), {0x01, 0, 0, 0, 0, 0, 0, 0}},
      {std::ldexp(1.0, 40) - 1, {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
      {std::ldexp(1.0, 45), {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {-std::ldexp(1.0, 50), {0x01, 0, 0, 0, 0, 0, 0xFF, 0xFF}},
      // Far out of range: the largest value a read gives back; not a number: zero.
      {1e300, {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {NAN, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeFixed48(c.value), c.bytes) << c.value;
  // Values between -1 and 0 do not survive a write and a read: -0.25 comes back as -1.75.
  EXPECT_DOUBLE_EQ(Decode(EncodeFixed48(-0.25)), -1.75);
}

// The ends of what the file holds are the extreme patterns as a read gives them back; there
// is nothing between -1 and 0. Each end is taken and the next double past it refused.
TEST(Fixed48, HoldsAndReadsBack) {
  EXPECT_EQ(Decode({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), kFixed48Highest);
  EXPECT_EQ(Decode({0x01, 0, 0, 0, 0, 0, 0xFF, 0xFF}), kFixed48Lowest);
  struct Case {
    double value;
    bool holds;
  } cases[] = {
      {kFixed48Highest, true},
      {std::nextafter(kFixed48Highest, INFINITY), false},
      {0.0, true},
      {-0.0, true},
      {std::nextafter(-1.0, 0.0), false},
      {-0.25, false},
      {-1.0, true},
      {kFixed48Lowest, true},
      {std::nextafter(kFixed48Lowest, -INFINITY), false},
      {INFINITY, false},
      {NAN, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fixed48Holds(c.value), c.holds) << c.value;
    // What the file holds comes back as itself once cut to 1/65536.
    if (c.holds) {
      EXPECT_EQ(Fixed48ReadBack(c.value), c.value) << c.value;
    }
  }
  EXPECT_EQ(Fixed48ReadBack(0.1), 6553 / 65536.0);
  EXPECT_EQ(Fixed48ReadBack(-0.25), -1.75);
  // The nearest value held, as it reads back.
  struct Near {
    double value, nearest;
  } nears[] = {{-0.5, 0.0},
               {-0.5000001, -1.0},
               {-0.37, 0.0},
               {5e12, kFixed48Highest},
               {-1e20, kFixed48Lowest},
               {NAN, 0.0},
               {INFINITY, kFixed48Highest},
               {2.5, 2.5},
               {-2.5, -2.5}};
  for (const auto& n : nears) EXPECT_EQ(NearestFixed48(n.value), n.nearest) << n.value;
}

TEST(Codec, SwapsAndReverses) {
  EXPECT_EQ(Swap32(0x11223344u), 0x44332211u);
  EXPECT_EQ(Swap16(0x1122), 0x2211);
  std::uint8_t odd[] = {1, 2, 3, 4, 5};
  ReverseBytes(odd, 5);
  EXPECT_EQ((std::vector<std::uint8_t>(odd, odd + 5)), (std::vector<std::uint8_t>{5, 4, 3, 2, 1}));
}

TEST(Codec, TextsNarrowAndWidenInPlace) {
  std::uint8_t buf[8] = {0, 'a', 0x12, 'b', 0, 'c', 0, 0};
  NarrowText(buf, 3);  // keeps the low byte of each character
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "abc");
  WidenText(buf, 3);
  EXPECT_EQ((std::vector<std::uint8_t>(buf, buf + 6)), (std::vector<std::uint8_t>{0, 'a', 0, 'b', 0, 'c'}));
}

TEST(Codec, KeysAreStoredReversedWithLeadingNuls) {
  const auto bytes = EncodeKey("SHIP");
  EXPECT_EQ(bytes, (B8{0, 0, 0, 0, 'P', 'I', 'H', 'S'}));
  EXPECT_EQ(DecodeKey(bytes), "SHIP");
  EXPECT_EQ(DecodeKey(EncodeKey("HEADR3SV")), "HEADR3SV");
  const B8 header = {'V', 'S', '3', 'R', 'D', 'A', 'E', 'H'};
  EXPECT_EQ(DecodeKey(header), "HEADR3SV");
}

}  // namespace
}  // namespace q3
