/*
 * Builds a Document from savegame bytes and writes it back. ParseDocument checks the 8-byte header
 * tag, then reads the header, races, rules, players and technologies, in that order, into a new
 * document. A CorruptSave at any step ends the parse with an error, and the document is dropped.
 * OpenDocument adds loading the file and remembers its path and disk stamp. SaveDocument rewrites
 * the header, races and rules through RewriteForSave, stores the image, then takes a new stamp and
 * clears edited.
 */
#include "app/document.h"

#include <cstring>

#include "galaxy/habitability.h"

namespace q3 {

void PlayerTable::ShiftOffsets(const OffsetMap& map) {
  if (sectionOffset) sectionOffset = map(*sectionOffset);
  for (auto& slot : slots) {
    if (!slot.hasRecord) continue;
    // The name field offset is relative to the record: map its absolute position.
    const std::uint32_t start = map(slot.recordStart);
    // Example: a record at 100 with its name at +20. If the map leaves 100 where it is and moves
    // 120 to 130, the stored name offset becomes 30.
    const std::uint32_t name = map(slot.recordStart + slot.nameFieldOffset);
    slot.recordStart = start;
    slot.nameFieldOffset = name - start;
    for (auto& d : slot.designs) d.offset = map(d.offset);
  }
}

// registration_ is declared after image and players, so both already exist when it is built from
// them.
Document::Document(Bytes bytes)
    : image(std::move(bytes)), habitability(std::make_unique<HabitabilityTable>()), registration_(image, &players) {}

Document::~Document() = default;

ParseResult ParseDocument(Bytes bytes, MessageSink& sink, Progress& progress, const OpenOptions& options) {
  ParseResult result;
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kHeaderTag.data(), 8) != 0) {
    result.error = kIncompatibleFormat;
    return result;
  }
  auto doc = std::make_unique<Document>(std::move(bytes));
  try {
    const auto view = doc->image.View();
    auto& slots = doc->players.slots;
    const std::size_t headerEnd = ReadHeader(view, doc->settings, slots);
    // Slot 0 is replaced and the Guardian appended after the header is read, so the last slot is
    // the Guardian, as PlayerCount assumes.
    slots[0] = NewZerathsSlot();
    slots.push_back(GuardianSlot());
    ReadRaces(view, headerEnd, doc->races);
    const auto rules = doc->image.FindSection(kRulesTag);
    if (!rules) throw CorruptSave();
    // The rules are read 12 bytes past the tag, the same place RewriteForSave writes them.
    ReadRules(view, *rules + 12, doc->settings);

    doc->habitability->SetArchivePath(options.habitabilityArchive);
    doc->species = LoadRaceNames(options.uiElemArchive);
    const auto section = doc->image.FindSection(kPlayerTag);
    if (!section) throw CorruptSave();
    doc->players.sectionOffset = *section;
    // One damaged byte can make the record walk complain hundreds of times: a few messages
    // tell the user, the rest are counted.
    LimitedSink oddData(sink, kOddDataMessagesShown);
    std::size_t listEnd = 0;
    try {
      listEnd = ReadPlayers(view, *section, slots, oddData, progress);
    } catch (const CorruptSave&) {
      // Finish runs on the failure path too, so the counted messages are still reported before the
      // error goes up.
      oddData.Finish();
      throw;
    }
    oddData.Finish();
    // With reportMissingNames false, the technology reading reports into this sink, which is
    // dropped at the end of the parse.
    RecordingSink told;
    ReadTechnologies(view, listEnd + kBytesBeforeTechnologies, doc->techs, options.technologyArchive,
                     options.reportMissingNames ? sink : told, progress);
    // The catalogue is decoded when first used, from the bytes as loaded: before anything
    // changes them, at the latest.
    doc->image.BeforeFirstChange([techs = &doc->techs] { techs->Records(); });
  } catch (const CorruptSave&) {
    progress.Hide();
    result.error = kCorruptSaveFile;
    return result;
  }
  result.document = std::move(doc);
  return result;
}

std::optional<std::size_t> TechnologyListOffset(const Document& doc) {
  if (!doc.players.sectionOffset) return std::nullopt;
  // This is a copy: the walk fills slots, and the document's own slots must stay as they are.
  std::vector<PlayerSlot> slots = doc.players.slots;
  RecordingSink quiet;
  NullProgress progress;
  try {
    return ReadPlayers(doc.image.View(), *doc.players.sectionOffset, slots, quiet, progress) + kBytesBeforeTechnologies;
  } catch (const CorruptSave&) {
    return std::nullopt;
  }
}

std::unique_ptr<Document> OpenDocument(const std::string& path, MessageSink& sink, Progress& progress,
                                       const OpenOptions& options) {
  auto loaded = LoadImage(path, kHeaderTag);
  if (!loaded.Ok()) {
    // A load error without a reason is reported alone; otherwise it is reported with the reason
    // beside it.
    if (loaded.reason.empty())
      sink.Report(loaded.error);
    else
      sink.ReportFailure(loaded.error, loaded.reason);
    return nullptr;
  }
  const auto stamp = StampOf(path);
  auto parsed = ParseDocument(std::move(loaded.bytes), sink, progress, options);
  if (!parsed.document) {
    sink.Report(parsed.error);
    return nullptr;
  }
  parsed.document->path = path;
  parsed.document->diskStamp = stamp;
  return std::move(parsed.document);
}

bool WritePlayerRecords(Document& doc) {
  if (!doc.players.sectionOffset) return false;
  bool ok = true;
  // The call comes before && ok, so each slot is written even after an earlier one failed; edited
  // is set only when all succeeded.
  for (std::size_t i = 0; i < doc.players.slots.size(); ++i) {
    const auto& slot = doc.players.slots[i];
    // A slot the file holds no record for has nothing to write into.
    if (slot.hasRecord) ok = WritePlayerToRecord(doc.image, *doc.players.sectionOffset, slot) && ok;
  }
  if (ok) doc.edited = true;
  return ok;
}

bool CommitDesign(Document& doc, std::size_t slot, std::size_t index, const ShipDesign& design) {
  if (!doc.players.sectionOffset || slot >= doc.players.slots.size()) return false;
  auto& designs = doc.players.slots[slot].designs;
  if (index >= designs.size()) return false;
  if (!CommitDesign(doc.image, *doc.players.sectionOffset, designs[index], design)) return false;
  doc.edited = true;
  return true;
}

bool RewriteForSave(Document& doc) {
  try {
    // WriteHeader returns the race section offset that WriteRaces needs, so the header goes first;
    // the rules tag is looked up after both.
    const std::size_t raceSection = WriteHeader(doc.image, doc.settings, doc.players.slots);
    WriteRaces(doc.image, raceSection, doc.races);
    const auto rules = doc.image.FindSection(kRulesTag);
    if (!rules) return false;
    WriteRules(doc.image, *rules + 12, doc.settings);
    return true;
  } catch (const CorruptSave&) {
    return false;
  }
}

bool SaveDocument(Document& doc, const std::string& path, MessageSink& sink, bool keepBackup) {
  if (!RewriteForSave(doc)) {
    sink.Report(kCorruptSaveFile);
    return false;
  }
  const auto stored = StoreImage(path, doc.image.Data(), keepBackup);
  if (!stored) {
    sink.ReportFailure(kUnableToWriteFile, stored.reason);
    return false;
  }
  // A backup that could not be kept is reported, but the save still counts as done.
  if (!stored.backupProblem.empty()) sink.ReportFailure(kBackupNotKept, stored.backupProblem);
  doc.path = path;
  // The stamp is taken after the write, so ChangedOnDisk compares against the file this program
  // just wrote.
  doc.diskStamp = StampOf(path);
  doc.edited = false;
  sink.Report(kFileSaved);
  return true;
}

// A document without a stamp never counts as changed.
bool ChangedOnDisk(const Document& doc) { return doc.diskStamp && StampOf(doc.path) != doc.diskStamp; }

}  // namespace q3
