/*
 * Implements the main window's command decisions without any widgets: which Edit commands may run,
 * the window title, the savegame folder and file-name check, the backup lookup, the prompt for
 * unsaved edits, the start-up command line and the recent-files list. MayLeaveDocument gets its
 * question and its save as callbacks, so the caller supplies the dialog and the saving.
 * RecentFiles reads the profile's slots, and RememberRecentFile and ForgetRecentFile edit that
 * list. Both then rewrite every slot through WriteRecentFiles.
 */
#include "app/main_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/native.h"

namespace q3 {

Gate GateFor(EditCommand command, bool installFolderKnown, int playerCount) {
  // Settings runs without an installation too: it is where the user picks the game folder.
  if (command == EditCommand::Ships && !installFolderKnown) return Gate::Nothing;
  if (command != EditCommand::Settings && playerCount <= 0) return Gate::NoFileLoaded;
  return Gate::Run;
}

std::string WindowTitle(const Document* doc) {
  std::string title(kProgramTitle);
  if (!doc) return title;
  title += " - ";
  // Only the file name part of the document path appears in the title, never its folders.
  title += Utf8FromPath(PathFromUtf8(doc->path).filename());
  if (doc->edited) title += '*';
  return title;
}

std::string SavegameFolder(const std::string& installFolder) {
  if (installFolder.empty()) return {};
  return Utf8FromPath(PathFromUtf8(installFolder) / "SaveGameFiles");
}

bool IsSavegameFileName(std::string_view path) {
  constexpr std::string_view ext = ".gam";
  // A name shorter than ".gam" cannot match, and this check keeps size minus 4 from wrapping
  // around.
  if (path.size() < ext.size()) return false;
  const auto tail = path.substr(path.size() - ext.size());
  // Only the name's characters are lowered, because ext is already lower case; "SAVE1.GAM" ends in
  // ".GAM", which lowers to ".gam" and matches.
  return std::equal(tail.begin(), tail.end(), ext.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::string ExistingBackup(const std::string& savegame) {
  const std::string backup = savegame + ".bak";
  std::error_code ec;
  // The error_code overload makes a failed check report no backup instead of throwing.
  return std::filesystem::exists(PathFromUtf8(backup), ec) ? backup : std::string();
}

std::string NoBackupYet(const std::string& savegame) {
  const std::string name = Utf8FromPath(PathFromUtf8(savegame).filename());
  return "There is no backup of " + name + " yet.\n\nSave keeps the file it replaces as " + name +
         ".bak; Compare with Backup then lists what changed.";
}

bool MayLeaveDocument(const Document* doc, const std::function<UnsavedChoice(const Document&)>& ask,
                      const std::function<bool()>& save) {
  if (!doc || !doc->edited) return true;
  switch (ask(*doc)) {
    case UnsavedChoice::Save:
      // The save's own result decides, so a failed save keeps the document open.
      return save();
    case UnsavedChoice::Discard:
      return true;
    case UnsavedChoice::Cancel:
      break;
  }
  // Cancel ends up here, and the document stays.
  return false;
}

// The first error stops the loop. The first plain argument is the file, and later ones are
// ignored. For example, {"a.gam", "--dialog", "Ships"} gives file "a.gam" and dialog "ships".
StartArguments ParseStartArguments(const std::vector<std::string>& arguments) {
  StartArguments result;
  auto takeDialog = [&result](std::string name) {
    // Lowered before the lookup, so "Ships" is accepted and stored as "ships".
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (std::find(std::begin(kStartDialogs), std::end(kStartDialogs), name) != std::end(kStartDialogs)) {
      result.dialog = std::move(name);
      return;
    }
    std::string known;
    // The error lists every known dialog, comma-separated.
    for (std::string_view d : kStartDialogs) known += (known.empty() ? "" : ", ") + std::string(d);
    result.error = "unknown dialog '" + name + "' (" + known + ")";
  };
  for (std::size_t i = 0; i < arguments.size() && result.error.empty(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--") {
      // Only the single argument after "--" is taken, and only when no file came earlier; the
      // break ignores everything after it.
      if (i + 1 < arguments.size() && result.file.empty()) result.file = arguments[i + 1];
      break;
    }
    if (arg == "--dialog") {
      // The next argument is taken as the name even when it starts with "-", so "--dialog --x"
      // reports unknown dialog '--x'.
      if (++i < arguments.size())
        takeDialog(arguments[i]);
      else
        result.error = "option '--dialog' needs a name";
    } else if (arg.starts_with("--dialog=")) {
      // 9 is the length of "--dialog="; a bare "--dialog=" yields an empty name, which is reported
      // as unknown.
      takeDialog(arg.substr(9));
    } else if (arg.starts_with("-") && arg != "-") {
      result.error = "unknown option '" + arg + "'";
    } else if (result.file.empty()) {
      result.file = arg;
    }
  }
  return result;
}

namespace {

// Every slot File1..File8 is written, and slots past the list's end are blanked, so entries from
// an earlier, longer list do not survive.
void WriteRecentFiles(Profile& profile, const std::vector<std::string>& files) {
  for (int i = 0; i < kRecentFileCount; ++i)
    profile.WriteString(kRecentSection, "File" + std::to_string(i + 1),
                        std::size_t(i) < files.size() ? files[std::size_t(i)] : std::string());
}

}  // namespace

std::vector<std::string> RecentFiles(const Profile& profile) {
  std::vector<std::string> files;
  for (int i = 0; i < kRecentFileCount; ++i) {
    const auto file = profile.ReadString(kRecentSection, "File" + std::to_string(i + 1));
    // Missing, empty and repeated entries are skipped while the order is kept, so the list may
    // hold fewer than kRecentFileCount names.
    if (file && !file->empty() && std::find(files.begin(), files.end(), *file) == files.end()) files.push_back(*file);
  }
  return files;
}

void RememberRecentFile(Profile& profile, const std::string& path) {
  auto files = RecentFiles(profile);
  // Erasing first keeps the path to one entry: [a, b, c] with b remembered becomes [b, a, c], and
  // a ninth name drops the oldest.
  std::erase(files, path);
  files.insert(files.begin(), path);
  if (files.size() > std::size_t(kRecentFileCount)) files.resize(std::size_t(kRecentFileCount));
  WriteRecentFiles(profile, files);
}

void ForgetRecentFile(Profile& profile, const std::string& path) {
  auto files = RecentFiles(profile);
  std::erase(files, path);
  // Even when the path is absent, the rewrite compacts blanks and duplicates out of the profile.
  WriteRecentFiles(profile, files);
}

}  // namespace q3
