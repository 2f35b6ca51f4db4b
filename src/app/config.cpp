/*
 * Works out where each of the ten reference-data files is read from, checks them at start-up and
 * backs the settings dialog. LoadConfiguration picks the install folder, fills every slot with its
 * default below that folder, then lets the lines of Settings.ini replace them in slot order.
 * CheckSlots then tries to open each slot and reports all failures at once, and the later readers
 * take their paths from the slots each time they run. SettingsDialogModel edits a working copy of
 * the slots, lists candidates found by FindFilesNamed below the game-data folder, and writes
 * Settings.ini only in Accept.
 */
#include "app/config.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "gamedata/game_archive.h"
#include "platform/native.h"
#include "ships/weapon_tables.h"

namespace q3 {

namespace fs = std::filesystem;

namespace {

// Each default is appended straight to the install folder, with no separator added in between, so
// it must begin with one.
constexpr NativePath kSpreadsheetsPath("/GameDataSets/Classic_01/GameData/Common/Spreadsheets.qvd");
constexpr NativePath kWStringsPath("/GameDataSets/Classic_01/GameData/English/wStrings.qvd");
constexpr NativePath kGameDataPath("/GameDataSets/Classic_01/GameData");
constexpr std::string_view kSpreadsheets = kSpreadsheetsPath.View();
constexpr std::string_view kWStrings = kWStringsPath.View();

// Rows are indexed by ArchiveSlot, so their order must follow that enum, which is also the line
// order of Settings.ini.
constexpr std::array<SlotInfo, kSlotCount> kSlotInfo = {{
    {"FighterWeapons.txt", "Spreadsheets.qvd", kSpreadsheets},
    {"MissileInfo.txt", "Spreadsheets.qvd", kSpreadsheets},
    {"PlayerColors.txt", "Spreadsheets.qvd", kSpreadsheets},
    {"wsTechnology.txt", "wStrings.qvd", kWStrings},
    {"WeaponsTable.txt", "Spreadsheets.qvd", kSpreadsheets},
    {"wsEnumsPlanetary.txt", "wStrings.qvd", kWStrings},
    {"wsUIElem.txt", "wStrings.qvd", kWStrings},
    {"Habitability.txt", "Spreadsheets.qvd", kSpreadsheets},
    {"RaceModifiers.txt", "Spreadsheets.qvd", kSpreadsheets},
    {"wsRaceDesc.txt", "wStrings.qvd", kWStrings},
}};

constexpr std::string_view kGameDataFolder = kGameDataPath.View();
// A one-character view over the platform separator, used to join folder and entry names.
constexpr std::string_view kSep{&kPathSeparator, 1};

// The start-up check begins with the planet enumerations, then runs through the rest.
constexpr std::array<int, kSlotCount> kCheckOrder = {5, 0, 1, 2, 3, 4, 6, 7, 8, 9};

// With four iterators, std::equal returns false when the lengths differ. The cast to unsigned char
// keeps std::tolower defined for bytes of UTF-8 names above 127.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Compares byte by byte with ASCII case folded, so "b.txt" sorts before "C.txt". Other bytes are
// compared by their values.
bool NameLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// Without an installation a slot still at its default is a bare relative path that says
// nothing to the user: the missing installation is what to tell instead.
bool LeftToTheInstallation(const Configuration& config, int slot) {
  // Example: with installFolder empty, a slot whose path still equals its bare default path counts
  // here, while a slot that Settings.ini pointed elsewhere does not.
  return config.installFolder.empty() && config.Slot(slot) == kSlotInfo[static_cast<std::size_t>(slot)].defaultPath;
}

}  // namespace

// at() throws std::out_of_range for a slot outside 0..9.
const SlotInfo& SlotInfoOf(int slot) { return kSlotInfo.at(static_cast<std::size_t>(slot)); }

std::string GameDataFolder(const std::string& installFolder) { return installFolder + std::string(kGameDataFolder); }

std::string Configuration::SettingsPath() const {
  return workingFolder + std::string(kSep) + std::string(kSettingsFileName);
}

// Overwrites all ten slots, so it must run before ReadSettingsFile lays the file's lines over
// them.
void SetDefaultSlots(Configuration& config) {
  for (int i = 0; i < kSlotCount; ++i)
    config.slots[static_cast<std::size_t>(i)] = config.installFolder + std::string(kSlotInfo[i].defaultPath);
}

// Returns 0 for an empty file, and -1 only when the file cannot be opened. With fewer than ten
// lines, the remaining slots keep their defaults; lines after the tenth are never read. An empty
// line sets its slot to an empty path, which SlotOpens refuses.
int ReadSettingsFile(Configuration& config) {
  std::ifstream in(PathFromUtf8(config.SettingsPath()), std::ios::binary);
  if (!in) return -1;
  int n = 0;
  std::string line;
  while (n < kSlotCount && std::getline(in, line)) {
    // A file written on Windows ends its lines with CR LF; the CR is part of the line end there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    config.slots[static_cast<std::size_t>(n++)] = line;
  }
  return n;
}

bool WriteSettingsFile(const Configuration& config) {
  // Truncating means the file always ends up holding exactly the ten current slots.
  std::ofstream out(PathFromUtf8(config.SettingsPath()), std::ios::trunc);  // text mode: CR LF on Windows
  if (!out) return false;
  for (const auto& s : config.slots) out << s << '\n';
  out.flush();
  // The stream is tested after the flush, so a failed write shows up as false.
  return bool(out);
}

// The install folder comes from the override first, then the system lookup, then chosenFolder. The
// "not found" message appears only when the lookup found a key without a value and no chosen
// folder took its place. Trailing separators are stripped down to one character so a root such as
// "/" survives, and "C:\Q3\" becomes "C:\Q3".
Configuration LoadConfiguration(MessageSink& sink, const std::optional<std::string>& installOverride,
                                const std::string& workingFolder, const std::string& chosenFolder) {
  Configuration config;
  if (installOverride) {
    config.installFolder = *installOverride;
    config.source = InstallSource::Option;
  } else {
    const InstallLookup found = LookupInstallFolder();
    config.installFolder = found.folder;
    config.source = found.source;
    if (config.installFolder.empty() && !chosenFolder.empty()) {
      config.installFolder = chosenFolder;
      config.source = InstallSource::Profile;
    } else if (found.keyWithoutValue) {
      sink.Report(kInstallationNotFound);
    }
  }
  // A folder given with a trailing separator would double it in front of the defaults.
  while (config.installFolder.size() > 1 && (config.installFolder.back() == '/' || config.installFolder.back() == '\\'))
    config.installFolder.pop_back();
  if (workingFolder.empty()) {
    std::error_code ec;
    // On failure, current_path(ec) returns an empty path, which leaves Settings.ini looked for at
    // the separator followed by the file name.
    config.workingFolder = Utf8FromPath(fs::current_path(ec));
  } else {
    config.workingFolder = workingFolder;
  }
  SetDefaultSlots(config);
  config.settingsLinesRead = ReadSettingsFile(config);
  return config;
}

bool SlotOpens(const std::string& path) {
  std::error_code ec;
  // The path is UTF-8: as a plain string, Windows would read it in the ANSI code page.
  const fs::path p = PathFromUtf8(path);
  // An empty path or a folder is refused. Otherwise, whether an ifstream opens the file decides.
  if (path.empty() || fs::is_directory(p, ec)) return false;
  std::ifstream in(p, std::ios::binary);
  return bool(in);
}

// Every failing slot is returned, but a slot still at its default with no install folder goes into
// the single kNoInstallationFound message instead of the path list. Paths are listed once each,
// since several slots can share one archive.
std::vector<int> CheckSlots(Configuration& config, MessageSink& sink) {
  bool noInstallation = false;
  std::vector<int> failed;
  std::vector<std::string> paths;
  for (int slot : kCheckOrder) {
    if (SlotOpens(config.Slot(slot))) continue;
    failed.push_back(slot);
    if (LeftToTheInstallation(config, slot)) {
      noInstallation = true;
      continue;
    }
    if (std::find(paths.begin(), paths.end(), config.Slot(slot)) == paths.end()) paths.push_back(config.Slot(slot));
  }
  if (noInstallation) sink.Report(kNoInstallationFound);
  // Assigned even when false, so a repeated check clears an earlier report.
  config.noInstallationReported = noInstallation;
  // One message box for all of them: a machine without the game misses all ten at once.
  if (!paths.empty()) {
    std::string text;
    for (const auto& p : paths) text += (text.empty() ? "" : "\n") + p + " not found";
    // The constant starts with " not found"; only its tail follows the last line. Example: for
    // paths A and B the message is "A not found\nB not found\n\nCheck Edit->Settings".
    sink.Report(text + std::string(kNotFoundCheckSettings.substr(std::string_view(" not found").size())));
  }
  return failed;
}

OpenOptions MakeOpenOptions(const Configuration& config) {
  OpenOptions o;
  o.uiElemArchive = config.Slot(kUIElemSlot);
  o.technologyArchive = config.Slot(kTechnologySlot);
  o.habitabilityArchive = config.Slot(kHabitabilitySlot);
  // The start-up check said so once, as the missing installation.
  o.reportMissingNames = !(config.noInstallationReported && LeftToTheInstallation(config, kTechnologySlot));
  return o;
}

std::optional<PlanetNameLists> LoadPlanetNameLists(const Configuration& config, MessageSink& sink) {
  return LoadPlanetNameLists(config.Slot(kEnumsPlanetarySlot),
                             config.installFolder + std::string(SlotInfoOf(kUIElemSlot).defaultPath), sink);
}

WeaponTablePaths WeaponTablesOf(const Configuration& config) {
  return {config.Slot(kWeaponsTableSlot), config.Slot(kFighterWeaponsSlot), config.Slot(kMissileInfoSlot)};
}

// A folder that cannot be opened yields true with nothing added, even at the top level. A failure
// while listing, or in any sub-folder, stops the whole walk with false. Entries are gathered and
// sorted first, so results come in case-insensitive name order whatever the listing order. A
// folder whose own name matches is both added and searched.
bool FindFilesNamed(const std::string& folder, std::string_view name, std::vector<std::string>& result) {
  std::error_code ec;
  fs::directory_iterator it(PathFromUtf8(folder), ec);
  if (ec) return true;  // a folder that cannot be listed adds nothing
  struct Entry {
    std::string name;
    bool folder;
  };
  std::vector<Entry> entries;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return false;
    std::string entryName = Utf8FromPath(it->path().filename());
    if (entryName.empty() || entryName[0] == '.') continue;
    std::error_code typeEc;
    // Linked folders are not followed: a link back up the tree would never end.
    const bool isFolder = !it->is_symlink(typeEc) && it->is_directory(typeEc);
    entries.push_back({std::move(entryName), isFolder});
  }
  if (ec) return false;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return NameLess(a.name, b.name); });
  for (const auto& e : entries) {
    const std::string path = folder + std::string(kSep) + e.name;
    if (SameIgnoringCase(e.name, name)) result.push_back(path);
    // A sub-folder's false return is passed up at once; the paths found before it stay in result.
    if (e.folder && !FindFilesNamed(path, name, result)) return false;
  }
  return true;
}

SettingsDialogModel::SettingsDialogModel(const Configuration& config)
    : installFolder_(config.installFolder), working_(config.slots) {
  Fill();
}

std::array<std::string_view, kSlotCount> SettingsDialogModel::EntryNames() {
  std::array<std::string_view, kSlotCount> names;
  for (int i = 0; i < kSlotCount; ++i) names[static_cast<std::size_t>(i)] = kSlotInfo[i].dataFile;
  return names;
}

// Loose files come first, then archives of the slot's archive name. The working path is matched
// case-insensitively; if none matches, the first candidate is preselected, and an empty list
// leaves -1. The search results are used even when a walk stopped early.
void SettingsDialogModel::Fill() {
  candidates_.clear();
  selected_ = -1;
  const std::string root = GameDataFolder(installFolder_);
  const SlotInfo& info = kSlotInfo[static_cast<std::size_t>(current_)];
  std::vector<std::string> loose, archives;
  FindFilesNamed(root, info.dataFile, loose);
  FindFilesNamed(root, info.archiveName, archives);
  candidates_ = std::move(loose);
  candidates_.insert(candidates_.end(), archives.begin(), archives.end());
  const std::string& want = working_[static_cast<std::size_t>(current_)];
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    if (SameIgnoringCase(candidates_[i], want)) {
      selected_ = static_cast<int>(i);
      return;
    }
  }
  if (!candidates_.empty()) selected_ = 0;
}

void SettingsDialogModel::Select(int candidate) {
  // Out-of-range picks leave the selection as it was.
  if (candidate >= 0 && candidate < static_cast<int>(candidates_.size())) selected_ = candidate;
}

// Must run before current_ or installFolder_ changes, because Fill clears candidates_ and
// selected_ and the pick would be lost.
void SettingsDialogModel::StoreSelection() {
  // With nothing to choose from, the entry keeps the path it had.
  if (selected_ >= 0) working_[static_cast<std::size_t>(current_)] = candidates_[static_cast<std::size_t>(selected_)];
}

void SettingsDialogModel::ChangeEntry(int entry) {
  // An invalid entry changes nothing, and the unsaved pick stays selected.
  if (entry < 0 || entry >= kSlotCount) return;
  StoreSelection();
  current_ = entry;
  Fill();
}

// The selection is stored before paths are compared, so a picked non-default candidate keeps its
// path. Example: with the old folder "C:\A", a slot at "C:\A" plus its default becomes "C:\B" plus
// its default; other slots stay as they are.
void SettingsDialogModel::ChangeInstallFolder(const std::string& folder) {
  StoreSelection();
  std::string chosen = folder;
  while (chosen.size() > 1 && (chosen.back() == '/' || chosen.back() == '\\')) chosen.pop_back();
  for (int i = 0; i < kSlotCount; ++i) {
    auto& path = working_[static_cast<std::size_t>(i)];
    if (path == installFolder_ + std::string(kSlotInfo[i].defaultPath))
      path = chosen + std::string(kSlotInfo[i].defaultPath);
  }
  installFolder_ = std::move(chosen);
  Fill();
}

// The source becomes Profile only when Browse changed the folder. config is updated before the
// write, so it changes even when false is returned.
bool SettingsDialogModel::Accept(Configuration& config) {
  StoreSelection();
  config.slots = working_;
  if (installFolder_ != config.installFolder) {
    config.installFolder = installFolder_;
    config.source = InstallSource::Profile;
  }
  return WriteSettingsFile(config);
}

}  // namespace q3
