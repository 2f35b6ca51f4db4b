#pragma once
// The technology catalogue of a savegame: every technology and ship component the game knows,
// with its keys and named numeric attributes. Read once per Open, never written back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamedata/game_text.h"
#include "platform/messages.h"

namespace q3 {

class StringTable;

inline constexpr std::string_view kTechnologyMember = "wStrings/wsTechnology.txt";
inline constexpr std::string_view kReadingTechnologies = "Reading Technologies...";
inline constexpr std::string_view kCheckSettingsEnding = " file, check Settings";

struct TechAttribute {
  std::string name;  // up to 8 characters
  double value = 0;
  char op = 0;  // '*', '+', '-', '/'; anything else leaves the base value alone
};

struct TechGrant {
  std::string key;
  std::uint8_t value = 0;
};

struct TechRecord {
  std::uint32_t storedNameLength = 0;
  GameText storedName;
  GameText displayName;
  std::string firstTag, category, key, secondTag, fifthKey;
  std::vector<std::string> keyList;
  std::vector<TechGrant> grants;  // the entries of all 32 groups, in group order
  std::uint32_t lastGroupCount = 0;
  std::string text;  // 8-bit text
  std::vector<TechAttribute> attributes;
  std::uint32_t number = 0;
};

class TechTable {
 public:
  TechTable() = default;
  // A copy is always decoded: it must not depend on the bytes its source was read from.
  TechTable(const TechTable& other) : count(other.count), records_(other.Records()) {}
  TechTable& operator=(const TechTable& other) {
    if (this != &other) {
      records_ = other.Records();
      count = other.count;
      pending_.reset();
    }
    return *this;
  }
  TechTable(TechTable&&) = default;
  TechTable& operator=(TechTable&&) = default;

  std::uint32_t count = 0;  // K as read

  // The records in file order. A table that Open measured decodes them here, the first time
  // anyone asks for them.
  const std::vector<TechRecord>& Records() const;
  std::vector<TechRecord>& Records();

  // Index of the first record whose key equals key exactly (case-sensitive); -1 when none.
  int FindTech(std::string_view key) const;

  // Takes a list that was measured whole at pos, to be decoded (and named, when names are
  // given) on first use. The bytes must stay as they are until then.
  void DecodeLater(std::span<const std::uint8_t> bytes, std::size_t pos, std::shared_ptr<const StringTable> names);
  bool Decoded() const { return !pending_; }

 private:
  struct Pending {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
    std::shared_ptr<const StringTable> names;
  };
  void Decode() const;

  mutable std::vector<TechRecord> records_;
  mutable std::optional<Pending> pending_;
};

// The first attribute named name, in list order; null when none. The ship editor's size and
// cost rules compare ignoring case, everyone else exactly.
const TechAttribute* FindAttribute(const TechRecord& tech, std::string_view name, bool ignoreCase = false);

double ApplyOperator(double base, double value, char op);

// Reads K and the K records at pos (throws CorruptSave when the list runs past the end).
// Returns the position after the last record. Display names are the stored names until
// AssignDisplayNames runs.
// With kept, also where the bytes lie that the records skip without keeping them (a byte
// before each record and each grant, the high byte of each stored name character, a list of
// 17-byte items, four bytes before the number), in file order: what a comparison of two lists
// must look at besides the records' fields.
using KeptRanges = std::vector<std::pair<std::size_t, std::size_t>>;  // [begin, end)
std::size_t ReadTechnologyList(std::span<const std::uint8_t> image, std::size_t pos, TechTable& table,
                               Progress& progress, KeptRanges* kept = nullptr);

// Display names from a technology string table: for each record the first entry line whose
// upper-cased text contains the trimmed, upper-cased key; the text after that line's first
// space without trailing white space (the whole line when it has no space). Records whose key
// no line contains keep their stored name.
void AssignDisplayNames(TechTable& table, const StringTable& names);

// The parse step: loads the names from the archive (reporting "Unable to load " + path +
// " file, check Settings" when it cannot be opened, then going on without them) and measures
// the list, checking it as a full read would (throws CorruptSave); the records are decoded and
// named from image when first asked for, so image must outlive the table and keep these bytes
// until then.
std::size_t ReadTechnologies(std::span<const std::uint8_t> image, std::size_t pos, TechTable& table,
                             const std::string& technologyArchive, MessageSink& sink, Progress& progress);

}  // namespace q3
