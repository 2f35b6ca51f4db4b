/*
 * Assembles a whole savegame image from a SaveSpec by concatenating, in order, the header section,
 * race section, filler, rules section, an optional player section and any appended byte blocks.
 * Each section builder writes its body into its own ByteWriter and then prefixes a tag and the
 * body length, since the size is known only after the body is written. BuildSave records where the
 * player section lands and turns the layout's section-relative offsets into image offsets.
 * DefaultSave and DefaultPlayerSection supply one complete, mutually consistent example.
 */
#include "support/save_builder.h"

#include <fstream>
#include <stdexcept>

#include "platform/native.h"

namespace q3::test {

// The length counts only the body: an 8-byte tag with a 100-byte body gives 112 bytes in all.
Bytes Section(std::string_view tag, const Bytes& body) {
  ByteWriter w;
  w.Raw(tag);
  w.U32(std::uint32_t(body.size()));
  w.Raw(body);
  return std::move(w.bytes);
}

Bytes BuildHeader(const HeaderSpec& h) {
  ByteWriter body;
  body.U8(h.marker);
  body.Raw(h.unknown);
  body.Text(h.text1);
  body.U32(h.combatTimer);
  body.U32(h.unknown4);
  body.U32(h.turnLength);
  body.U8(h.turnLengthUnlimited);
  body.U8(h.difficulty);
  body.U32(std::uint32_t(h.combatLimit));
  body.Text(h.text2);
  body.Text(h.text3);
  // Header players are counted in a single byte.
  body.U8(std::uint8_t(h.players.size()));
  for (const auto& p : h.players) {
    body.U8(p.marker);
    body.U8(p.id);
    body.Key(p.key);
    body.Text(p.raceName);
    body.Text(p.name);
  }
  return Section("VS3RDAEH", body.bytes);
}

// Race entries follow one another with no count, and the u16 raceTerminator ends them. The tag is
// copied raw from raceTag rather than passed through Section, so a test can alter its bytes.
Bytes BuildRaceSection(const SaveSpec& s) {
  ByteWriter body;
  for (const auto& r : s.races) {
    body.U16(std::uint16_t(r.key));
    body.U8(r.marker);
    body.Raw(r.bytes);
    body.Fixed48(r.value1);
    body.Fixed48(r.value2);
    body.Fixed48(r.value3);
    body.U32(r.value4);
    body.Fixed48(r.value5);
    body.U8(std::uint8_t(r.modifiers.size()));
    for (const auto& m : r.modifiers) {
      body.Key(m.name);
      body.Fixed48(m.amount);
      body.U8(m.flag);
      body.Fixed48(m.secondAmount);
    }
    body.Key(r.keyName);
    body.U32(r.value6);
    for (const auto* list : {&r.keyList1, &r.keyList2}) {
      body.U32(std::uint32_t(list->size()));
      for (const auto& k : *list) body.Key(k);
    }
  }
  body.U16(s.raceTerminator);
  ByteWriter w;
  w.Raw(s.raceTag);
  w.U32(std::uint32_t(body.Size()));
  w.Raw(body.bytes);
  return std::move(w.bytes);
}

Bytes BuildRules(const RulesSpec& r) {
  ByteWriter body;
  body.U8(r.first);
  body.U16(r.value1);
  body.U16(r.value2);
  // Fills body offsets 5 to 37 with 0x40 plus the offset, so offset 5 holds 0x45. The two victory
  // flags land at 38 and 39, the last of the 40 bytes read, and 4 more bytes make a 44-byte body.
  for (int i = 5; i < 38; ++i) body.U8(std::uint8_t(0x40 + i));
  body.U8(r.antaranXVictory);
  body.U8(r.senateVictory);
  body.Fill(4, 0x77);  // the block goes on; the editor reads 40 bytes of it
  return Section("VSRGMMAG", body.bytes);
}

Bytes BuildSave(const SaveSpec& s, PlayerSectionLayout* layout) {
  Bytes out = BuildHeader(s.header);
  auto append = [&out](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
  append(BuildRaceSection(s));
  append(s.fillerBeforeRules);
  append(BuildRules(s.rules));
  if (s.withPlayers) {
    PlayerSectionLayout built;
    // Image offset of the player section's tag; every layout offset built relative to that tag is
    // shifted by it.
    const auto at = std::uint32_t(out.size());
    append(BuildPlayerSection(s.players, &built));
    // When withPlayers is false the layout is left as the caller passed it.
    if (layout) {
      *layout = built;
      layout->sectionOffset = at;
      layout->techCountOffset += at;
      for (auto& p : layout->players) {
        p.recordStart += at;
        for (auto& d : p.designs) d.offset += at;
      }
    }
  }
  for (const auto& b : s.after) append(b);
  return out;
}

SaveSpec DefaultSave() {
  SaveSpec s;
  s.header.players = {
      {0x00, 1, "HUMAN", "Terran Union", "Alice"},
      {0x00, 2, "SAURIAN", "Saur Hegemony", "Bob"},
  };
  RaceSpec r1;
  // Race keys 1 and 2 equal the header players' ids and the raceOwnerId values of Alice and Bob.
  r1.key = 1;
  r1.bytes = {0, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10};
  r1.modifiers = {ModifierSpec{}, ModifierSpec{"GROWTH", 0.25, 1, 0.0}};
  r1.keyList1 = {"TRAIT1", "TRAIT2"};
  r1.keyList2 = {"ABILITY"};
  RaceSpec r2;
  r2.key = 2;
  r2.bytes = {1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  r2.keyName = "SAURKEY";
  s.races = {r1, r2};
  s.players = DefaultPlayerSection();
  s.after.push_back(Bytes(32, 0xCD));
  return s;
}

// Four records in slot order: a plain record with no designs, Alice, Bob and the Guardian. The
// technologies use HULLKEY, HULLOPT and ARMCLASS, which are DesignSpec's default hull, hull option
// and armour class keys.
PlayerSectionSpec DefaultPlayerSection() {
  PlayerSectionSpec p;
  PlayerRecordSpec zeraths;
  zeraths.name = "New Zeraths";
  zeraths.raceOwnerId = 0;
  zeraths.rich = false;
  PlayerRecordSpec alice;
  alice.name = "Alice";
  alice.colour = 3;
  alice.flag = 12;
  alice.speciesByte = 0;
  alice.raceOwnerId = 1;
  DesignSpec frigate;
  frigate.name = "Frigate";
  frigate.components = {ComponentSpec{}};
  frigate.hullParts = {HullPartSpec{}};
  frigate.obsolete = 1;
  alice.designs = {EveryKindDesign("Everything"), frigate};
  PlayerRecordSpec bob;
  bob.name = "Bob";
  bob.colour = 7;
  bob.flag = 30;
  bob.speciesByte = 1;
  bob.raceOwnerId = 2;
  DesignSpec bare;
  bare.name = "Bare";
  bob.designs = {bare};
  PlayerRecordSpec guardian;
  guardian.name = "Guardian";
  guardian.raceOwnerId = 0x20;
  guardian.designs = {EveryKindDesign("Sentinel")};
  p.records = {zeraths, alice, bob, guardian};

  TechSpec hull;
  TechSpec option;
  option.storedName = "Option";
  option.category = "ShHulOpt";
  option.key = "HULLOPT";
  option.attributes = {{"ShipWarp", 1, '+'}};
  TechSpec armor;
  armor.storedName = "Plating";
  armor.category = "ArmorCls";
  armor.key = "ARMCLASS";
  armor.attributes = {};
  p.techs = {hull, option, armor};
  return p;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A failed open leaves the stream failed as well, so both an open and a write failure raise
  // std::runtime_error.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace q3::test
