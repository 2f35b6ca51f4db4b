#pragma once
// The open savegame: the image, the offsets remembered in it, and everything the parse read.
// Open builds a new document and hands it over only when the whole parse succeeded, so a
// failed open never leaves half a document behind.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_ops.h"
#include "platform/messages.h"
#include "save/header.h"
#include "save/image.h"
#include "save/player_slot.h"
#include "save/players.h"
#include "save/ship_design.h"
#include "save/technologies.h"

namespace q3 {

class HabitabilityTable;

inline constexpr std::string_view kNoFileLoaded = "Error: No file loaded";
inline constexpr std::string_view kFileSaved = "File saved successfully";
inline constexpr std::string_view kBackupNotKept = "Unable to keep a backup copy of the file (.bak)";
// How many messages about odd data one Open shows before it only counts them.
inline constexpr int kOddDataMessagesShown = 5;

// The player slots and the player section tag, shifted with the image.
struct PlayerTable : OffsetHolder {
  std::optional<std::uint32_t> sectionOffset;  // "VSREYALP"
  std::vector<PlayerSlot> slots;
  void ShiftOffsets(const OffsetMap& map) override;
};

// Where the reference data the parse needs is found (the archive slots of the configuration).
struct OpenOptions {
  std::string uiElemArchive;        // slot 7: species and race names
  std::string technologyArchive;    // slot 4: technology names
  std::string habitabilityArchive;  // slot 8: read when a planet is first rated
  // False when the user was told already that the names cannot be read (no installation is
  // known): the parse then goes on without the technology names and says nothing.
  bool reportMissingNames = true;
};

class Document {
 public:
  explicit Document(Bytes bytes);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  SaveImage image;
  GameSettings settings;
  PlayerTable players;
  std::vector<RaceRecord> races;
  SpeciesTable species;
  TechTable techs;
  // Loaded when first needed and kept until the next Open.
  std::unique_ptr<HabitabilityTable> habitability;
  std::string path;
  bool edited = false;
  // What the last committed edit did, in the words of the Undo menu ("Rename Player"); the
  // editor that commits sets it, the main window takes it for the step and clears it.
  std::string editName;
  // The file as it was when last read or written here, to notice when someone else changed it.
  std::optional<FileStamp> diskStamp;

  // N: the index of the last slot (the Guardian); slots 0..N exist.
  int PlayerCount() const { return int(players.slots.size()) - 1; }

 private:
  OffsetRegistration registration_;
};

// Writes every slot's colour, flag, name and species byte into its record (the player
// editor's OK). False when a record no longer lies inside the image.
bool WritePlayerRecords(Document& doc);
// Writes a design back in place of design `index` of `slot` and keeps every offset current.
// False when there is no such design or its record does not lie inside the image.
bool CommitDesign(Document& doc, std::size_t slot, std::size_t index, const ShipDesign& design);

// Where the technology list starts (its count), found by walking the player records again;
// none when they no longer read.
std::optional<std::size_t> TechnologyListOffset(const Document& doc);

// Reads and parses a savegame. On failure the message goes to the sink and the result is empty.
std::unique_ptr<Document> OpenDocument(const std::string& path, MessageSink& sink, Progress& progress,
                                       const OpenOptions& options = {});
// Parses bytes already in memory (Open without the file); the error text on failure.
struct ParseResult {
  std::unique_ptr<Document> document;
  std::string error;
};
ParseResult ParseDocument(Bytes bytes, MessageSink& sink, Progress& progress, const OpenOptions& options = {});

// Rewrites the header, race section and rules block and writes the image to path. Reports
// "Unable to write file" or "File saved successfully". With keepBackup the file that was there
// stays as path + ".bak".
bool SaveDocument(Document& doc, const std::string& path, MessageSink& sink, bool keepBackup = false);
// The same image work without writing a file (Save before StoreImage); false when the image
// no longer holds the sections it rewrites ("Corrupt save file").
bool RewriteForSave(Document& doc);

// Whether the file at the document's path changed (or went) since it was opened or saved here.
bool ChangedOnDisk(const Document& doc);

}  // namespace q3
