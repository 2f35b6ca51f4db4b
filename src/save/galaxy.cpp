/*
 * Loads the galaxy section of a save image into per-system records, and writes edited systems and
 * planets back as byte edits. Walk finds the section, reads its length and every system, and
 * records each system's start offset and, where there is a planet list, each planet's offset and
 * knowledge site. Population replacement reuses the same walk to rewrite matching regions. Each
 * write first builds a list of Edits against the current image and applies none of them if any
 * read throws. ApplyEdits then applies the list and adds the net size change to the section
 * length.
 */
#include "save/galaxy.h"

#include <algorithm>

#include "save/cursor.h"

namespace q3 {

namespace {

// Only these three types carry a body after the type byte; LaneRecordSize gives their sizes.
bool FullLane(std::uint8_t type) { return type == 'L' || type == 'H' || type == 'O'; }

StarlaneRecord ReadLane(Cursor& c) {
  StarlaneRecord l;
  l.type = c.U8();
  // One-byte types get all-ones masks and a length of -1, values that PutLane never writes because
  // it stops after the type byte.
  if (!FullLane(l.type)) {
    // Unknown lane types are taken as their type byte alone.
    l.knownMask = l.travelledMask = l.value3 = l.value4 = 0xFFFFFFFF;
    l.length = -1.0;
    return l;
  }
  // Two marker bytes, then from and to, four 32-bit values and the 8-byte length: 1 + 2 + 4 + 16 +
  // 8 = 31 bytes, or 32 for 'H' with its trailing byte, matching LaneRecordSize.
  c.Skip(2);
  l.from = c.I16();
  l.to = c.I16();
  l.knownMask = c.U32();
  l.travelledMask = c.U32();
  l.value3 = c.U32();
  l.value4 = c.U32();
  l.length = c.Fixed48();
  if (l.type == 'H') c.Skip(1);
  return l;
}

SystemRecord ReadSystem(Cursor& c) {
  SystemRecord s;
  s.offset = std::uint32_t(c.Pos());
  s.kind = c.U8();
  c.Skip(2);
  {
    // A copy of the cursor reads the name's character count without moving c, so Text below still
    // starts at the count.
    Cursor peek = c;
    s.storedNameLength = peek.U32();
  }
  s.name = c.Text();
  // Snapshot that SystemEdits compares against to tell whether the name must be written.
  s.storedName = s.name;
  c.Skip(2);
  s.x = c.Fixed48();
  s.y = c.Fixed48();
  s.z = c.Fixed48();
  // The 24 coordinate bytes plus these 8 make up the 32-byte block that SystemEdits checks and
  // skips.
  c.Skip(8);
  const std::uint8_t lanes = c.U8();
  s.lanes.reserve(lanes);
  for (int i = 0; i < lanes; ++i) s.lanes.push_back(ReadLane(c));
  c.Skip(2);
  const std::uint8_t e = c.U8();
  // Missing entries stay kNotExplored; entries past 32 are read only to advance the cursor.
  s.explored.fill(kNotExplored);
  for (int i = 0; i < e; ++i) {
    const std::uint8_t b = c.U8();
    if (i < 32) s.explored[std::size_t(i)] = b;
  }
  c.Skip(2);
  const std::uint8_t f = c.U8();
  c.SkipItems(f, 8);
  c.Skip(3);
  // Each block is a 32-bit byte count followed by its bytes, skipped through SkipItems so that a
  // garbled count throws.
  for (int block = 0; block < 2; ++block) {
    const std::uint32_t n = c.U32();
    c.SkipItems(n, 1);
  }
  c.Skip(32);
  return s;
}

// Writes a whole lane afresh. Unlike LaneInPlace, it writes fixed values for the markers and the
// trailing 'H' byte rather than the stored ones.
void PutLane(ByteWriter& w, const StarlaneRecord& l) {
  w.U8(l.type);
  if (!FullLane(l.type)) return;
  w.U8(0xC1);
  w.U8(0xC1);
  w.U16(std::uint16_t(l.from));
  w.U16(std::uint16_t(l.to));
  w.U32(l.knownMask);
  w.U32(l.travelledMask);
  w.U32(l.value3);
  w.U32(l.value4);
  w.Fixed48(l.length);
  if (l.type == 'H') w.U8(0);
}

// A lane written over a stored record of the same size: the marker bytes and a wormhole's
// last byte stay as stored.
Bytes LaneInPlace(std::span<const std::uint8_t> stored, const StarlaneRecord& l) {
  // The caller makes sure stored has LaneRecordSize(l.type) bytes. b keeps those bytes, and only
  // the type byte and the fields after the markers are overwritten.
  Bytes b(stored.begin(), stored.end());
  b[0] = l.type;
  if (!FullLane(l.type)) return b;
  ByteWriter w;
  w.U16(std::uint16_t(l.from));
  w.U16(std::uint16_t(l.to));
  w.U32(l.knownMask);
  w.U32(l.travelledMask);
  w.U32(l.value3);
  w.U32(l.value4);
  // The length starts at byte 1 + 2 + 2 + 2 + 16 = 23 of the record; its stored bytes stay when
  // the value still matches.
  w.Raw(KeepOrEncodeFixed48(stored.subspan(23, 8), l.length));
  std::copy(w.bytes.begin(), w.bytes.end(), b.begin() + 3);
  return b;
}

// The old length equals the new byte count, which ApplyEdits treats as an in-place patch.
Edit Patch(std::size_t position, Bytes bytes) {
  const auto n = std::uint32_t(bytes.size());
  return Edit{std::uint32_t(position), n, std::move(bytes)};
}

// The edits that write one system back, read against the image as it is.
void SystemEdits(std::span<const std::uint8_t> image, const SystemRecord& s, std::vector<Edit>& edits) {
  // All positions come from the image as stored, before any of these edits is applied.
  Cursor c(image, s.offset);
  c.Skip(3);
  const std::size_t p = c.Pos();
  const std::uint32_t n = c.U32();
  c.SkipItems(n, 2);
  // A name of the same length overwrites only the characters at p + 4, past the count. Otherwise
  // the count and all 2n stored bytes are replaced: a 5-character name over a 3-character one
  // turns 10 old bytes into 14.
  if (s.name != s.storedName) {
    ByteWriter text;
    text.Text(s.name);
    if (s.name.size() == n)
      edits.push_back(Patch(p + 4, Bytes(text.bytes.begin() + 4, text.bytes.end())));
    else
      edits.push_back(Edit{std::uint32_t(p), 4 + 2 * n, std::move(text.bytes)});
  }
  c.Skip(2);
  {
    // Confirms that the 8 bytes after the coordinates exist before the 24 coordinate bytes are
    // patched, matching the block ReadSystem skips.
    c.Need(32);
    const auto stored = image.subspan(c.Pos(), 24);
    ByteWriter coords;
    coords.Raw(KeepOrEncodeFixed48(stored.subspan(0, 8), s.x));
    coords.Raw(KeepOrEncodeFixed48(stored.subspan(8, 8), s.y));
    coords.Raw(KeepOrEncodeFixed48(stored.subspan(16, 8), s.z));
    edits.push_back(Patch(c.Pos(), std::move(coords.bytes)));
    c.Skip(32);
  }
  const std::size_t countAt = c.Pos();
  const std::uint8_t storedCount = c.U8();
  const std::size_t listAt = c.Pos();
  std::vector<std::span<const std::uint8_t>> stored;
  for (int i = 0; i < storedCount; ++i) {
    // Lane records differ in length, so each one's size comes from its type byte, peeked before
    // skipping.
    const std::uint32_t size = LaneRecordSize(c.PeekU8());
    const std::size_t at = c.Pos();
    c.Skip(size);
    stored.push_back(image.subspan(at, size));
  }
  const std::size_t storedLength = c.Pos() - listAt;
  // Lanes past kMaxLanes are dropped so the count fits its byte. The count patch is always queued,
  // but ApplyEdits skips it when the byte is unchanged.
  const std::size_t count = std::min(s.lanes.size(), kMaxLanes);
  edits.push_back(Patch(countAt, Bytes{std::uint8_t(count)}));
  // Lanes are patched in place only when the count and every record size match, which leaves all
  // later positions unchanged. Otherwise the whole stored list, storedLength bytes, is replaced by
  // a freshly written one.
  bool inPlace = count == storedCount;
  for (std::size_t i = 0; inPlace && i < count; ++i) inPlace = stored[i].size() == LaneRecordSize(s.lanes[i].type);
  if (inPlace) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto at = std::size_t(stored[i].data() - image.data());
      edits.push_back(Patch(at, LaneInPlace(stored[i], s.lanes[i])));
    }
  } else {
    ByteWriter list;
    for (std::size_t i = 0; i < count; ++i) PutLane(list, s.lanes[i]);
    edits.push_back(Edit{std::uint32_t(listAt), std::uint32_t(storedLength), std::move(list.bytes)});
  }
  c.Skip(2);
  const std::size_t exploredAt = c.Pos();
  const std::uint8_t e = c.U8();
  c.Need(e);
  Bytes explored(s.explored.begin(), s.explored.end());
  // With a stored count of 32, only the bytes are patched. With any other count, the count byte
  // becomes 32 and its e stored bytes are replaced by the whole explored array.
  if (e == 32) {
    edits.push_back(Patch(exploredAt + 1, std::move(explored)));
  } else {
    edits.push_back(Patch(exploredAt, Bytes{32}));
    edits.push_back(Edit{std::uint32_t(exploredAt + 1), e, std::move(explored)});
  }
}

}  // namespace

// Total bytes of a lane record, including its type byte; a lane of any other type is that single
// byte.
std::uint32_t LaneRecordSize(std::uint8_t type) {
  if (type == 'H') return 32;
  if (type == 'L' || type == 'O') return 31;
  return 1;
}

GalaxyState::GalaxyState(SaveImage& image) : image_(image), registration_(image, this) {}

// Passes every offset this state keeps through map: the section, each system, each planet and each
// knowledge site.
void GalaxyState::ShiftOffsets(const OffsetMap& map) {
  galaxyOffset_ = map(galaxyOffset_);
  for (auto& s : systems) {
    s.offset = map(s.offset);
    for (auto& p : s.planets) {
      p.offset = map(p.offset);
      p.knowledge.offset = map(p.knowledge.offset);
    }
  }
}

// Does nothing until a Walk has succeeded. The section length is the 32-bit value 8 bytes into the
// section, the one Walk reads; a length of 1000 with delta -6 becomes 994.
void GalaxyState::AddToLength(std::int64_t delta) {
  if (!loaded_) return;
  galaxyLength_ = std::uint32_t(std::int64_t(galaxyLength_) + delta);
  image_.PatchU32(galaxyOffset_ + 8, galaxyLength_);
}

bool GalaxyState::ApplyEdits(std::vector<Edit> edits) {
  std::vector<Edit> sized;
  std::int64_t delta = 0;
  bool changed = false;
  // Same-length patches first: they move nothing, so the positions of the rest stay valid.
  for (auto& e : edits) {
    // Applied only if the edit lies inside the image and its bytes differ, so an edit that changes
    // nothing leaves changed false.
    if (e.oldLength == e.bytes.size()) {
      const auto view = image_.View();
      const bool differs = e.position + e.bytes.size() <= view.size() &&
                           !std::equal(e.bytes.begin(), e.bytes.end(), view.begin() + std::ptrdiff_t(e.position));
      if (differs && image_.Patch(e.position, e.bytes)) changed = true;
    } else {
      // Net size change of all size-changing edits: +4 and -2 give +2.
      delta += std::int64_t(e.bytes.size()) - std::int64_t(e.oldLength);
      sized.push_back(std::move(e));
    }
  }
  if (!sized.empty()) changed = true;  // a size change is always a change
  // All size-changing positions still refer to the image as it was before any of them. A single
  // edit goes through Replace, and several go through ReplaceBatch together.
  if (sized.size() == 1)
    image_.Replace(sized[0].position, sized[0].bytes, sized[0].oldLength);
  else if (!sized.empty())
    image_.ReplaceBatch(std::move(sized));
  AddToLength(delta);
  return changed;
}

bool GalaxyState::Walk(MessageSink& sink, Progress& progress, std::string_view text, const std::uint8_t* newSpecies,
                       std::uint8_t raceCode) {
  // State is cleared up front and committed only after the whole section has been read, so a
  // failed walk leaves nothing loaded.
  systems.clear();
  loaded_ = false;
  const auto tag = image_.FindSection(kGalaxyTag);
  if (!tag) {
    sink.Report(kCorruptSaveFile);
    return false;
  }
  const auto view = image_.View();
  std::vector<SystemRecord> list;
  std::vector<Edit> edits;
  std::uint32_t length = 0;
  bool shown = false;
  try {
    Cursor c(view, *tag);
    // Section layout: 8 bytes before the 32-bit length, 61 bytes after it, then a one-byte system
    // count.
    c.Skip(8);
    length = c.U32();
    c.Skip(1 + 60);
    const std::uint8_t count = c.U8();
    progress.Show(kProgressCaption);
    shown = true;
    progress.SetRange(0, count);
    progress.SetText(text);
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
      SystemRecord s = ReadSystem(c);
      if (s.HasPlanetList()) {
        const std::uint8_t planets = c.U8();
        s.planets.reserve(planets);
        for (int j = 0; j < planets; ++j) {
          const auto start = std::uint32_t(c.Pos());
          auto& ref = s.planets.emplace_back(PlanetRef{{}, start, {}});
          // A plain read only skips the planet, recording where its knowledge lies.
          if (!newSpecies) {
            c = Cursor(view, SkipPlanet(view, start, sink, &ref.knowledge));
            continue;
          }
          // Reads the full planet and switches every region of raceCode to the new species. That
          // planet's edits are queued only if some region changed.
          auto read = q3::ReadPlanet(view, start, sink);
          ref.knowledge = KnowledgeSite{read.planet.knowledgeOffset, read.planet.planetNumber,
                                        std::uint8_t(read.planet.regions.size())};
          bool changed = false;
          for (auto& r : read.planet.regions) {
            if (r.raceCode == raceCode) {
              r.species = *newSpecies;
              changed = true;
            }
          }
          if (changed) {
            auto write = PlanetWriteEdits(view, read.planet, sink);
            for (auto& e : write.edits) edits.push_back(std::move(e));
          }
          // The planet readers return an end offset, so the cursor is rebuilt there rather than
          // advanced.
          c = Cursor(view, read.end);
        }
        // Steps once for each system that has a planet list.
        progress.StepIt();
      }
      list.push_back(std::move(s));
    }
    progress.Hide();
  } catch (const CorruptSave&) {
    // Hides the progress only if it was shown before the throw.
    if (shown) progress.Hide();
    sink.Report(kCorruptSaveFile);
    return false;
  }
  galaxyOffset_ = *tag;
  galaxyLength_ = length;
  systems = std::move(list);
  loaded_ = true;
  // Region writes never change a size; the section length is still written, as after any
  // write into the section.
  if (newSpecies) ApplyEdits(std::move(edits));
  return true;
}

bool GalaxyState::Read(MessageSink& sink, Progress& progress) {
  return Walk(sink, progress, kReadingSystemRecords, nullptr, 0);
}

bool GalaxyState::ReplacePlanetPopulations(std::uint8_t newSpecies, std::uint8_t raceCode, MessageSink& sink,
                                           Progress& progress) {
  // The write is counted before the walk, so a walk that fails still counts.
  ++planetWrites_;
  return Walk(sink, progress, kReplacingPlanetPopulations, &newSpecies, raceCode);
}

bool GalaxyState::WriteSystems(MessageSink& sink) {
  if (!loaded_) return false;
  std::vector<Edit> edits;
  try {
    // Every system's edits are built before any is applied, so a corrupt system leaves the image
    // untouched.
    for (const auto& s : systems) SystemEdits(image_.View(), s, edits);
  } catch (const CorruptSave&) {
    sink.Report(kCorruptSaveFile);
    return false;
  }
  ApplyEdits(std::move(edits));
  // After applying, the written names become the stored ones, so a second call produces no name
  // edits.
  for (auto& s : systems) {
    s.storedName = s.name;
    s.storedNameLength = std::uint32_t(s.name.size());
  }
  return true;
}

std::optional<PlanetRecord> GalaxyState::ReadPlanet(std::uint32_t offset, MessageSink& sink) const {
  try {
    return q3::ReadPlanet(image_.View(), offset, sink).planet;
  } catch (const CorruptSave&) {
    sink.Report(kCorruptSaveFile);
    return std::nullopt;
  }
}

bool GalaxyState::WritePlanet(const PlanetRecord& planet, MessageSink& sink) {
  ++planetWrites_;
  try {
    auto write = PlanetWriteEdits(image_.View(), planet, sink);
    ApplyEdits(std::move(write.edits));
    return true;
  } catch (const CorruptSave&) {
    sink.Report(kCorruptSaveFile);
    return false;
  }
}

bool GalaxyState::WritePlanets(std::span<const PlanetRecord> planets, MessageSink& sink) {
  ++planetWrites_;
  std::vector<Edit> edits;
  try {
    // Collects every planet's edits first; if any planet is corrupt, none are applied.
    for (const auto& planet : planets) {
      auto write = PlanetWriteEdits(image_.View(), planet, sink);
      for (auto& e : write.edits) edits.push_back(std::move(e));
    }
  } catch (const CorruptSave&) {
    sink.Report(kCorruptSaveFile);
    return false;
  }
  ApplyEdits(std::move(edits));
  return true;
}

bool GalaxyState::WriteRegion(const RegionRecord& region, MessageSink& sink) {
  ++planetWrites_;
  try {
    ApplyEdits(RegionEdits(image_.View(), region, sink));
    return true;
  } catch (const CorruptSave&) {
    sink.Report(kCorruptSaveFile);
    return false;
  }
}

bool GalaxyState::SetPlanetKnowledge(const PlanetRecord& planet, std::uint8_t system, std::uint8_t player,
                                     bool explored, MessageSink& sink) {
  // A player index out of range is refused without a report.
  if (player >= kGalaxyPlayers) return false;
  try {
    std::vector<Edit> edits;
    edits.push_back(KnowledgeEdit(image_.View(), planet, system, player, explored));
    ApplyEdits(std::move(edits));
    return true;
  } catch (const CorruptSave&) {
    sink.Report(kCorruptSaveFile);
    return false;
  }
}

bool ReplacePlanetPopulations(SaveImage& image, std::uint8_t newSpecies, std::uint8_t raceCode, MessageSink& sink,
                              Progress& progress) {
  // A temporary GalaxyState over the image; its walk state is discarded on return.
  GalaxyState galaxy(image);
  return galaxy.ReplacePlanetPopulations(newSpecies, raceCode, sink, progress);
}

}  // namespace q3
