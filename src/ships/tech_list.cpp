/*
 * Builds the drop-down lists of the ship editors from the technology catalogue. FillTechList keeps
 * the records of one category and insertion-sorts their catalogue indices by the chosen order. The
 * selecting overload then picks an entry by key, falling back to the first. A TechList stores only
 * indices into the catalogue, so every lookup on it takes the TechTable it was filled from.
 */
#include "ships/tech_list.h"

#include "gamedata/spreadsheet_table.h"

namespace q3 {

namespace {

double SortValue(const TechRecord& r) { return r.attributes.empty() ? 0.0 : r.attributes.front().value; }

}  // namespace

const TechRecord* TechList::Selected(const TechTable& techs) const {
  // Both the position and the record index it holds are range-checked, and either one out of range
  // gives null.
  if (selected < 0 || std::size_t(selected) >= records.size()) return nullptr;
  const int index = records[std::size_t(selected)];
  const auto& all = techs.Records();
  if (index < 0 || std::size_t(index) >= all.size()) return nullptr;
  return &all[std::size_t(index)];
}

int TechList::Find(const TechTable& techs, std::string_view key) const {
  // The fill selects each matching record as it inserts it: of two records with the key, the
  // later one in the catalogue ends as the selection, wherever the order puts it.
  const auto& all = techs.Records();
  // Example: positions holding records {7, 3}, both with the key, give position 0, since record 7
  // is the later one in the catalogue.
  int found = -1;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (EqualsIgnoringCase(all[std::size_t(records[i])].key, key) &&
        (found < 0 || records[i] > records[std::size_t(found)]))
      found = int(i);
  return found;
}

std::vector<GameText> TechList::Names(const TechTable& techs) const {
  std::vector<GameText> names;
  names.reserve(records.size());
  const auto& all = techs.Records();
  for (int r : records) names.push_back(all[std::size_t(r)].displayName);
  return names;
}

TechList FillTechList(const TechTable& techs, std::string_view category, TechOrder order) {
  TechList list;
  list.category = category;
  const auto& all = techs.Records();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const TechRecord& r = all[i];
    if (!EqualsIgnoringCase(r.category, category)) continue;
    // Before the first entry that does not sort strictly ahead of the new one.
    auto before = list.records.begin();
    for (; before != list.records.end(); ++before) {
      const TechRecord& other = all[std::size_t(*before)];
      bool stop = false;
      switch (order) {
        case TechOrder::FirstAttributeAscending:
          stop = !(SortValue(other) < SortValue(r));
          break;
        case TechOrder::FirstAttributeDescending:
          stop = !(SortValue(other) > SortValue(r));
          break;
        case TechOrder::StoredName:
          stop = !(other.storedName < r.storedName);
          break;
      }
      if (stop) break;
    }
    list.records.insert(before, int(i));
  }
  return list;
}

TechList FillTechList(const TechTable& techs, std::string_view category, TechOrder order, std::string_view selectKey) {
  TechList list = FillTechList(techs, category, order);
  list.selected = list.Find(techs, selectKey);
  // Only an empty list stays without a selection.
  if (list.selected < 0 && !list.Empty()) list.selected = 0;
  return list;
}

GameText TechName(const TechTable& techs, std::string_view key) {
  const int i = techs.FindTech(key);
  return i < 0 ? GameText::FromBytes("Unknown") : techs.Records()[std::size_t(i)].displayName;
}

}  // namespace q3
