#pragma once
// The 32 player colours, packed as red | green << 8 | blue << 16. The game data gives each
// component on a 0..31 scale; the table keeps them on 0..255.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/messages.h"

namespace q3 {

inline constexpr std::string_view kPlayerColorsMember = "Spreadsheets/PlayerColors.txt";
inline constexpr std::string_view kUsingDefaultColours =
    " file\n\nCheck Edit->Settings from the main menu\n\nUsing default colours";

constexpr std::uint32_t PackColour(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
}
constexpr std::uint8_t Red(std::uint32_t c) { return c & 0xFF; }
constexpr std::uint8_t Green(std::uint32_t c) { return (c >> 8) & 0xFF; }
constexpr std::uint8_t Blue(std::uint32_t c) { return (c >> 16) & 0xFF; }

class PlayerColourTable {
 public:
  static constexpr int kCount = 32;
  static const std::array<std::uint32_t, kCount>& Defaults();

  PlayerColourTable() : colours_(Defaults()) {}
  std::uint32_t operator[](int index) const { return colours_.at(static_cast<std::size_t>(index)); }
  const std::array<std::uint32_t, kCount>& Colours() const { return colours_; }

  // Reads the PlayerColors member of the archive at path over the entries it reaches. An
  // unopenable archive reports "Unable to load " + path + kUsingDefaultColours and changes
  // nothing; a missing member changes nothing, silently. False when the archive failed.
  bool Load(const std::string& path, MessageSink& sink);

 private:
  std::array<std::uint32_t, kCount> colours_;
};

// The table the whole program shares: what one load reads stays in force for every later use.
PlayerColourTable& SharedPlayerColours();

}  // namespace q3
