/*
 * Reads string-table lines into keyed entries and named lists. AddLine runs a small state machine:
 * a line holding "\!" opens a list named by the text after the marker, and the following lines
 * become its items until an empty line closes it. Independently of that, any line holding "\*" is
 * stored as an entry with its key and text. Load feeds every ReadWideLine line to AddLine and then
 * calls Finish, which closes an open list. The lookups search entries and lists by substring, and
 * FindText upper-cases both sides.
 */
#include "gamedata/string_table.h"

#include <cctype>

namespace q3 {

namespace {

constexpr std::string_view kEntryMarker = "\\*";
constexpr std::string_view kListMarker = "\\!";
constexpr std::size_t kKeyLength = 8;

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  return TrimRight(s);
}

}  // namespace

void StringTable::Load(GameArchive& archive) {
  std::string line;
  while (archive.ReadWideLine(line) >= 1) AddLine(line);
  Finish();
}

void StringTable::AddLine(std::string_view line) {
  // While a list is open, every non-empty line is an item, even one holding "\!"; only an empty
  // line ends the list.
  if (listOpen_) {
    if (line.empty()) {
      listOpen_ = false;
    } else {
      // Items carry a two-character prefix that is not part of them.
      lists_.back().items.push_back(GameText::FromBytes(line.size() > 2 ? line.substr(2) : std::string_view()));
    }
  } else if (const auto bang = line.find(kListMarker); bang != std::string_view::npos) {
    // The name is everything after the marker, untrimmed, e.g. "xx\!Ranks" gives "Ranks".
    lists_.push_back({std::string(line.substr(bang + kListMarker.size())), {}});
    listOpen_ = true;
  }

  // Entries are gathered whatever else the line is.
  const auto star = line.find(kEntryMarker);
  if (star == std::string_view::npos) return;
  StringEntry entry;
  // The line is stored from the marker on, so FindText never sees any text before "\*".
  entry.line = std::string(line.substr(star));
  const std::string_view rest = std::string_view(entry.line).substr(kEntryMarker.size());
  const auto space = rest.find(' ');
  // The key is the text up to the first space, cut to 8 characters. "\*ABCDEFGHIJ rest" gives key
  // "ABCDEFGH" and text "rest"; with no space, the key is the first 8 characters and the text
  // stays default.
  entry.key = std::string(rest.substr(0, std::min(space, kKeyLength)));
  if (space != std::string_view::npos) entry.text = GameText::FromBytes(rest.substr(space + 1));
  entries_.push_back(std::move(entry));
}

std::optional<GameText> StringTable::FindText(std::string_view key) const {
  // Upper-casing both sides makes this a case-insensitive substring match anywhere in the stored
  // line, text included.
  const std::string wanted = Upper(Trim(key));
  for (const auto& e : entries_) {
    if (Upper(e.line).find(wanted) == std::string::npos) continue;
    const auto space = e.line.find(' ');
    // An entry with no space still matches, giving a default GameText rather than nullopt.
    if (space == std::string::npos) return GameText();
    return GameText::FromBytes(TrimRight(std::string_view(e.line).substr(space + 1)));
  }
  return std::nullopt;
}

GameText StringTable::EntryText(const StringEntry& entry) {
  // 2 + 8 + 1 = 11 characters are skipped whatever the key's real length; a line of 11 characters
  // or fewer gives empty text.
  constexpr std::size_t kPrefix = 2 + kKeyLength + 1;
  return GameText::FromBytes(entry.line.size() > kPrefix ? entry.line.substr(kPrefix) : std::string());
}

const StringList* StringTable::List(std::string_view name) const {
  for (const auto& l : lists_)
    if (l.name.find(name) != std::string::npos) return &l;
  return nullptr;
}

std::vector<StringEntry> StringTable::EntriesBeforeRace() const {
  std::vector<StringEntry> out;
  for (const auto& e : entries_) {
    // Starting at position 2 skips the "\*" marker; the first entry that matches, and every entry
    // after it, is left out.
    if (e.line.find("RACE", 2) != std::string::npos) break;
    out.push_back(e);
  }
  return out;
}

bool LoadStringTable(const std::string& archivePath, const std::string& member, StringTable& table) {
  GameArchive archive(archivePath);
  if (archive.Failed()) return false;
  archive.OpenMember(member);
  table.Load(archive);
  return true;
}

}  // namespace q3
