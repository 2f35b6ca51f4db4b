/*
 * Rebuilds a race record from pick tables. The editor keeps one pick flag per option of each
 * group, seeded from the record's two parallel key lists or from a stock race's zero-cost options,
 * and a total that Recount derives from the picks' costs for the current species and race. View
 * describes the current group's buttons; SetPicked and PickClicked change the picks and recount.
 * Rewritten builds the new record, and ApplyRace, OkWritesText and PreviewModifiers all start from
 * it; ApplyRace also rewrites planet populations when the species changes.
 */
#include "players/race_editor.h"

#include <algorithm>
#include <cstdio>

#include "gamedata/spreadsheet_table.h"
#include "save/galaxy.h"

namespace q3 {

namespace {

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

RaceModifier RecordModifier(const PickModifier& m) {
  RaceModifier r;
  r.name = PaddedModifierName(m.name);
  r.amount = m.amount;
  // The operator character is kept as the flag byte; ModifierText(RaceModifier) reads it back as a
  // character.
  r.flag = std::uint8_t(m.op);
  r.secondAmount = 0;
  return r;
}

void AppendNamed(std::vector<RaceModifier>& out, const std::vector<PickModifier>& modifiers) {
  for (const auto& m : modifiers)
    if (!m.name.empty()) out.push_back(RecordModifier(m));
}

}  // namespace

std::string OperatorText(char op) {
  // A '\0' operator reads as plain assignment like '='; any other becomes a compound form such as
  // '+='.
  if (op == '=' || op == '\0') return "=";
  return std::string(1, op) + "=";
}

std::string ModifierText(const PickModifier& m) { return m.name + " " + OperatorText(m.op) + " " + Number(m.amount); }

std::string ModifierText(const RaceModifier& m) {
  const auto first = m.name.find_first_not_of(' ');
  // Stored names are padded with leading spaces, which are stripped for display; an all-space name
  // shows as empty.
  const std::string name = first == std::string::npos ? std::string() : m.name.substr(first);
  return name + " " + OperatorText(char(m.flag)) + " " + Number(m.amount);
}

// Species up to kLastPickSpecies put their digit at 4 and the race at 7: species 2, race 3 give
// RACE2003. Others put '_' at 4 and the two-digit species at 5-6 with no race: species 12 gives
// RACE_120.
std::string RaceKeyName(std::uint8_t species, std::uint8_t race) {
  std::string key = "RACE0000";
  if (species <= kLastPickSpecies) {
    key[4] = char('0' + species);
    key[7] = char('0' + race);
  } else {
    key[4] = '_';
    if (species < 10) {
      key[6] = char('0' + species);
    } else {
      key[5] = '1';
      key[6] = char('0' + (species - 10));
    }
  }
  return key;
}

std::string PaddedModifierName(std::string_view name) {
  // The name is cut to kMaxKeyLength and padded on the left with spaces to exactly that width, so
  // stored names are right-aligned.
  name = name.substr(0, kMaxKeyLength);
  return std::string(kMaxKeyLength - name.size(), ' ') + std::string(name);
}

RaceEditor::RaceEditor(RacePickTables tables, const SpeciesTable& species, const RaceRecord& record, MessageSink& sink)
    : tables_(std::move(tables)), species_(record.SpeciesIndex()), race_(record.RaceNameIndex()) {
  InitPicksFromRecord(record, sink);
  // The race key is species * 256 + a byte and must stay positive: a species from 128 on
  // would end the race list when the file is read again.
  for (std::size_t s = 0; s < species.size() && s < 128; ++s) {
    for (std::size_t r = 0; r < species[s].raceNames.size() && r < 256; ++r) {
      // Remembers which stock item is the record's own species and race; if that pair is not
      // listed, the item keeps its initial value.
      if (s == species_ && r == race_) stockRaceItem_ = int(stockRaces_.size());
      stockRaces_.push_back({species[s].raceNames[r], std::uint8_t(s), std::uint8_t(r)});
    }
  }
  for (const auto& g : tables_.groups) groupLines_.push_back(GroupLine(tables_, g));
  if (!groupLines_.empty()) group_ = 0;
  // The true total from the start, not 0 until the first click.
  Recount();
}

void RaceEditor::InitPicksFromRecord(const RaceRecord& record, MessageSink& sink) {
  const auto& keys1 = record.keyList1;
  const auto& keys2 = record.keyList2;
  // A length mismatch is reported but not fatal: only pairs up to the shorter list are read.
  if (keys1.size() != keys2.size()) sink.Report(kKeyListsDiffer);
  selection_.clear();
  if (!HasPicks()) return;
  for (const auto& g : tables_.groups) selection_.emplace_back(g.options.size(), 0);
  for (std::size_t i = 0; i < std::min(keys1.size(), keys2.size()); ++i) {
    const std::string& groupKey = keys1[i];
    // A group key beginning with "Race" (a case-sensitive test) is matched against the group's
    // name cut to kMaxKeyLength, any other against the group's key, both ignoring case; each pair
    // sets options only in the first matching group.
    const bool byName = groupKey.compare(0, 4, "Race") == 0;
    for (std::size_t g = 0; g < tables_.groups.size(); ++g) {
      const auto& group = tables_.groups[g];
      const bool match = byName ? EqualsIgnoringCase(std::string_view(group.name).substr(0, kMaxKeyLength), groupKey)
                                : EqualsIgnoringCase(group.key, groupKey);
      if (!match) continue;
      for (std::size_t j = 0; j < group.options.size(); ++j)
        if (EqualsIgnoringCase(group.options[j].key, keys2[i])) selection_[g][j] = 1;
      break;
    }
  }
}

bool RaceEditor::Picked(std::size_t group, std::size_t option) const {
  return group < selection_.size() && option < selection_[group].size() && selection_[group][option] != 0;
}

std::optional<int> RaceEditor::CostOf(std::size_t group, std::size_t option) const {
  if (!HasPicks() || group >= tables_.groups.size()) return std::nullopt;
  const auto& g = tables_.groups[group];
  if (option >= g.options.size()) return std::nullopt;
  const auto row = g.RowFor(species_, race_);
  // The cost row depends on the current species and race; without one no option of the group is
  // available.
  if (!row) return std::nullopt;
  const int cost = g.options[option].cost[std::size_t(*row)];
  if (cost == kNotAvailable) return std::nullopt;
  return cost;
}

std::size_t RaceEditor::ShownOptions(std::size_t group) const {
  if (group >= tables_.groups.size()) return 0;
  const auto& g = tables_.groups[group];
  const std::size_t buttons = g.kind == PickKind::Radio ? kRadioButtons : kCheckBoxes;
  // Options past the group's button count are never shown and cannot be set through SetPicked.
  return std::min(g.options.size(), buttons);
}

GroupView RaceEditor::View() const {
  GroupView view;
  if (group_ < 0 || std::size_t(group_) >= tables_.groups.size()) return view;
  const std::size_t g = std::size_t(group_);
  const auto& group = tables_.groups[g];
  view.radio = group.kind == PickKind::Radio;
  view.showTotal = HasPicks();
  if (!HasPicks()) return view;
  for (std::size_t j = 0; j < ShownOptions(g); ++j) {
    const auto& o = group.options[j];
    OptionView v;
    v.key = o.key;
    v.text = OptionDescription(tables_, o.key);
    // The option's key stands in when the tables give no description.
    if (v.text.empty()) v.text = GameText::FromBytes(o.key);
    // Only options the race can take get enabled, a cost label and a checked state.
    if (const auto cost = CostOf(g, j)) {
      v.enabled = true;
      v.costLabel = std::to_string(*cost);
      v.checked = Picked(g, j);
    }
    for (const auto& m : o.modifiers) {
      if (m.name.empty()) continue;
      if (!v.tooltip.empty()) v.tooltip += '\n';
      v.tooltip += ModifierText(m);
    }
    view.options.push_back(std::move(v));
  }
  return view;
}

GroupView RaceEditor::ShowGroup(int group) {
  if (group >= 0 && std::size_t(group) < tables_.groups.size()) group_ = group;
  return View();
}

void RaceEditor::ChangeStockRace(int item) {
  if (item < 0 || std::size_t(item) >= stockRaces_.size()) return;
  stockRaceItem_ = item;
  species_ = stockRaces_[std::size_t(item)].species;
  race_ = stockRaces_[std::size_t(item)].race;
  selection_.clear();
  if (HasPicks()) {
    // The stock race's own picks: the options it has at no cost.
    for (std::size_t g = 0; g < tables_.groups.size(); ++g) {
      const auto& group = tables_.groups[g];
      selection_.emplace_back(group.options.size(), 0);
      // Exactly the zero-cost options start picked; an unavailable option gives nullopt, which is
      // not equal to 0.
      for (std::size_t j = 0; j < group.options.size(); ++j) selection_[g][j] = CostOf(g, j) == 0;
    }
  }
  Recount();
}

void RaceEditor::TakeShownStates(std::size_t group) {
  // A shown option stays picked only while the current race can take it.
  for (std::size_t j = 0; j < ShownOptions(group); ++j) selection_[group][j] = Picked(group, j) && CostOf(group, j);
}

bool RaceEditor::SetPicked(std::size_t group, std::size_t option, bool picked) {
  if (group >= selection_.size() || option >= ShownOptions(group) || !CostOf(group, option)) return false;
  TakeShownStates(group);
  // A radio pick clears every shown option first, leaving at most one picked among them.
  if (picked && tables_.groups[group].kind == PickKind::Radio)
    for (std::size_t j = 0; j < ShownOptions(group); ++j) selection_[group][j] = 0;
  selection_[group][option] = picked;
  Recount();
  return true;
}

void RaceEditor::PickClicked(int option) {
  if (group_ < 0 || option < 0) return;
  const std::size_t g = std::size_t(group_);
  const bool radio = g < tables_.groups.size() && tables_.groups[g].kind == PickKind::Radio;
  // A radio click always picks; a check box click toggles.
  SetPicked(g, std::size_t(option), radio || !Picked(g, std::size_t(option)));
}

void RaceEditor::Recount() {
  // Each group's cost comes from its own row for the race; options the race cannot take add
  // nothing.
  total_ = 0;
  for (std::size_t g = 0; g < selection_.size(); ++g)
    for (std::size_t j = 0; j < selection_[g].size(); ++j)
      if (Picked(g, j))
        if (const auto cost = CostOf(g, j)) total_ -= *cost;
}

std::optional<std::size_t> RaceEditor::FindGroup(std::string_view keyOrName) const {
  for (std::size_t g = 0; g < tables_.groups.size(); ++g) {
    const auto& group = tables_.groups[g];
    if (EqualsIgnoringCase(group.key, keyOrName) || EqualsIgnoringCase(group.name, keyOrName)) return g;
  }
  return std::nullopt;
}

std::optional<std::size_t> RaceEditor::FindOption(std::size_t group, std::string_view key) const {
  if (group >= tables_.groups.size()) return std::nullopt;
  const auto& options = tables_.groups[group].options;
  for (std::size_t j = 0; j < options.size(); ++j)
    if (EqualsIgnoringCase(options[j].key, key)) return j;
  return std::nullopt;
}

RaceRecord RaceEditor::Rewritten(const RaceRecord& record) const {
  RaceRecord r = record;
  const std::uint8_t s = species_;
  // A species from 128 on would make the key negative, which ends the race list: keep the key.
  if (s < 128) r.key = std::int16_t(s * 256 + (std::uint16_t(record.key) & 0xFF));
  r.bytes[0] = s;
  r.bytes[2] = race_;
  r.bytes[5] = s == 5 ? 1 : 0;
  r.keyName = RaceKeyName(s, race_);
  r.modifiers.clear();
  // Modifiers are rebuilt from scratch: each template for this species and race sets the five
  // values and appends its named modifiers, so with several matches the values come from the last.
  for (const auto& t : tables_.templates) {
    if (t.species != s || t.race != race_) continue;
    r.value1 = t.foodValue;
    r.value2 = t.bioFood / 100;
    r.value3 = t.minFood / 100;
    r.value4 = t.environment;
    r.value5 = t.techs;
    AppendNamed(r.modifiers, t.modifiers);
  }
  // Without pick tables the record's key lists are left as they were.
  if (HasPicks()) {
    // The two key lists name exactly the picked options, in group order.
    r.keyList1.clear();
    r.keyList2.clear();
    for (std::size_t g = 0; g < tables_.groups.size(); ++g) {
      const auto& group = tables_.groups[g];
      for (std::size_t j = 0; j < group.options.size(); ++j) {
        if (!Picked(g, j)) continue;
        r.keyList1.push_back(group.key);
        r.keyList2.push_back(group.options[j].key);
        AppendNamed(r.modifiers, group.options[j].modifiers);
      }
    }
  }
  return r;
}

std::vector<RaceModifier> RaceEditor::PreviewModifiers(const RaceRecord& record) const {
  return Rewritten(record).modifiers;
}

std::string RaceEditor::OkWritesText(const RaceRecord& record) const {
  const RaceRecord r = Rewritten(record);
  auto field = [](const std::string& name, const std::string& was, const std::string& now) {
    // An unchanged field shows its value once; a changed one shows old -> new, with an empty old
    // value shown as "(none)", e.g. key name RACE2003 -> RACE2004.
    return name + " " + (was == now ? now : (was.empty() ? "(none)" : was) + " -> " + now);
  };
  std::string text = "OK writes: " + field("key name", record.keyName, r.keyName);
  const std::pair<const char*, std::pair<double, double>> values[] = {{"food value", {record.value1, r.value1}},
                                                                      {"bio food", {record.value2, r.value2}},
                                                                      {"min food", {record.value3, r.value3}},
                                                                      {"environment", {record.value4, r.value4}},
                                                                      {"techs", {record.value5, r.value5}}};
  // Values are compared by their %g text, so numbers that print alike count as unchanged.
  for (const auto& [name, v] : values) text += ", " + field(name, Number(v.first), Number(v.second));
  std::string modifiers;
  for (const auto& m : r.modifiers) modifiers += (modifiers.empty() ? "" : ", ") + ModifierText(m);
  return text + "; modifiers: " + (modifiers.empty() ? std::string("none") : modifiers);
}

bool RaceEditor::ApplyRace(RaceRecord& record, PlayerSlot& slot, const SpeciesTable& species, SaveImage& image,
                           MessageSink& sink, Progress& progress) const {
  // Read before the record is overwritten; only a changed species triggers the population rewrite.
  const std::uint8_t oldSpecies = record.SpeciesIndex();
  record = Rewritten(record);
  slot.speciesByte = species_;
  slot.key = record.keyName;
  slot.raceName = RaceDisplayName(species, species_, race_);
  if (species_ == oldSpecies) return true;
  // The record and slot are already updated even when this returns false.
  return ReplacePlanetPopulations(image, species_, record.OwnerId(), sink, progress);
}

}  // namespace q3
