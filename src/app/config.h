#pragma once
// Where each of the ten reference-data files is read from: the install folder, the defaults
// under it, and the overrides of Settings.ini in the working folder.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/document.h"
#include "galaxy/planet_editor.h"
#include "platform/install_folder.h"
#include "platform/messages.h"

namespace q3 {

struct WeaponTablePaths;  // ships/weapon_tables.h, where the tables are read

inline constexpr std::string_view kInstallationNotFound =
    "Quorvane 3 Installation not found - Some features will not work";
inline constexpr std::string_view kNotFoundCheckSettings = " not found\n\nCheck Edit->Settings";
// The start-up check's one message when no installation is known at all.
inline constexpr std::string_view kNoInstallationFound =
    "No Quorvane 3 installation was found, so the game's names and tables cannot be read.\n\n"
    "Choose the game's folder in Edit->Settings->Game folder.";
inline constexpr std::string_view kSettingsFileName = "Settings.ini";

// The ten archive slots, in the order of the settings list and of Settings.ini.
enum ArchiveSlot : int {
  kFighterWeaponsSlot,
  kMissileInfoSlot,
  kPlayerColorsSlot,
  kTechnologySlot,
  kWeaponsTableSlot,
  kEnumsPlanetarySlot,
  kUIElemSlot,
  kHabitabilitySlot,
  kRaceModifiersSlot,
  kRaceDescSlot,
};
inline constexpr int kSlotCount = 10;

struct SlotInfo {
  std::string_view dataFile;     // the settings list's entry
  std::string_view archiveName;  // the archive that holds it
  std::string_view defaultPath;  // below the install folder, native separators
};
const SlotInfo& SlotInfoOf(int slot);

// The folder below the install folder where the settings dialog looks for candidates.
std::string GameDataFolder(const std::string& installFolder);

struct Configuration {
  std::string installFolder;  // empty when not found
  InstallSource source = InstallSource::None;
  std::string workingFolder;
  std::array<std::string, kSlotCount> slots;
  int settingsLinesRead = -1;  // lines Settings.ini gave; -1 when it could not be opened
  // The start-up check told the user that no installation is known (kNoInstallationFound).
  bool noInstallationReported = false;

  const std::string& Slot(int slot) const { return slots.at(static_cast<std::size_t>(slot)); }
  std::string SettingsPath() const;
};

// Every slot to its default: install folder + the slot's path.
void SetDefaultSlots(Configuration& config);
// Reads up to ten lines of Settings.ini in the working folder over the slots; returns the
// number read, or -1 when the file does not open.
int ReadSettingsFile(Configuration& config);
// Creates or truncates Settings.ini and writes the ten slots, one a line. False when it
// cannot be written.
bool WriteSettingsFile(const Configuration& config);

// Start-up: the install folder (installOverride when given, else the lookup of this system,
// else chosenFolder, the one picked in Edit -> Settings; "Quorvane 3 Installation not found -
// ..." when the key holds no location and no folder was chosen), the defaults, then
// Settings.ini of workingFolder (the current directory when empty).
Configuration LoadConfiguration(MessageSink& sink, const std::optional<std::string>& installOverride = std::nullopt,
                                const std::string& workingFolder = {}, const std::string& chosenFolder = {});

// Whether the file at a slot's path opens for reading. Only that: a damaged archive is
// there all the same, and its readers report the damage when they run.
bool SlotOpens(const std::string& path);
// The start-up check: slots 6, 1, 2, 3, 4, 5, 7, 8, 9, 10 (counted from 1). The paths that do
// not open are reported together in one message, each once, as path + " not found" lines
// followed by "\n\nCheck Edit->Settings" (one path gives exactly the single-slot text). Without
// an install folder, the slots still at their defaults are reported as kNoInstallationFound.
// Returns the slots that failed, in checking order, and notes in config whether the missing
// installation was reported.
std::vector<int> CheckSlots(Configuration& config, MessageSink& sink);

// The archive paths Open needs. After the start-up check reported the missing installation,
// Open does not name the technology names' default archive again.
OpenOptions MakeOpenOptions(const Configuration& config);
// Where the weapon dialogs read their tables: taken each time one opens, so a path changed in
// Settings counts from the next dialog on.
WeaponTablePaths WeaponTablesOf(const Configuration& config);
// The planet editor's name lists from the configured archives (LoadPlanetNameLists), looked up
// each time so that a path corrected in Settings counts at once.
std::optional<PlanetNameLists> LoadPlanetNameLists(const Configuration& config, MessageSink& sink);

// Every entry named name (ignoring case) below folder, depth first, entries whose names start
// with "." skipped. Entries of a folder are taken in name order, as Windows lists them. False
// when a sub-folder could not be read (the result keeps what was found before it).
bool FindFilesNamed(const std::string& folder, std::string_view name, std::vector<std::string>& result);

// The settings dialog without its widgets: a working copy of the ten paths, the entry being
// edited and the candidate list for it. The Qt dialog shows Candidates() and Selected(),
// forwards the user's choices and calls Accept on OK.
class SettingsDialogModel {
 public:
  explicit SettingsDialogModel(const Configuration& config);

  static std::array<std::string_view, kSlotCount> EntryNames();
  int CurrentEntry() const { return current_; }
  const std::vector<std::string>& Candidates() const { return candidates_; }
  int Selected() const { return selected_; }  // -1 when the list is empty
  const std::string& WorkingPath(int entry) const { return working_.at(static_cast<std::size_t>(entry)); }

  // The user picks a candidate in the list.
  void Select(int candidate);
  // Browse: the game folder becomes folder; the entries still at their default path follow it
  // to the new defaults, those set elsewhere keep their paths; the list is filled again.
  void ChangeInstallFolder(const std::string& folder);
  const std::string& InstallFolder() const { return installFolder_; }
  // The user picks another entry in the drop-down: the selected candidate becomes the working
  // path of the current entry, then the list is filled for the new one.
  void ChangeEntry(int entry);
  // OK: the selected candidate becomes the current entry's working path, the ten paths (and a
  // game folder chosen with Browse) replace the configuration's, and Settings.ini is written. False when it could not
  // be written (the slots are replaced all the same).
  bool Accept(Configuration& config);

 private:
  void Fill();
  void StoreSelection();
  std::string installFolder_;
  std::array<std::string, kSlotCount> working_;
  int current_ = 0;
  std::vector<std::string> candidates_;
  int selected_ = -1;
};

}  // namespace q3
