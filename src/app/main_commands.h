#pragma once
// What the main window's commands decide, apart from the widgets that show it: which commands
// may run, the window title, where the file dialogs start, and when edits must be saved or
// given up before the document goes away.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/document.h"
#include "platform/profile.h"

namespace q3 {

inline constexpr std::string_view kProgramTitle = "Quorvane 3 Savegame Editor";
inline constexpr std::string_view kProgramVersion = "0.51";  // what --version prints
inline constexpr std::string_view kAboutLines[] = {
    "Pretend this is a nifty graphic :)",
    "Quorvane 3 Savegame Editor - v0.51",
    "10 Points to whoever comes up with a nicer name for this",
};

// The Edit menu's commands that need a loaded file or the game's installation.
enum class EditCommand { Galaxy, Players, Ships, Settings };
enum class Gate {
  Nothing,       // the command quietly does nothing
  NoFileLoaded,  // report "Error: No file loaded"
  Run,           // open the command's dialog
};
// Ships depends on the game's own data, so it stays silent without an installation; Settings
// always opens (it lets the user choose the game folder); the editors of the savegame need a
// loaded file.
Gate GateFor(EditCommand command, bool installFolderKnown, int playerCount);

// "Quorvane 3 Savegame Editor", with the file name and a "*" while it has unsaved edits.
std::string WindowTitle(const Document* doc);

// Where Open and Save As start: the installation's "SaveGameFiles", or empty (the dialog's
// own choice) when the installation is unknown.
std::string SavegameFolder(const std::string& installFolder);

// Whether a file name matches the dialogs' "*.GAM" filter; letter case does not matter.
bool IsSavegameFileName(std::string_view path);

// q3edit's own command line, without the GUI toolkit's options: [FILE] [--dialog NAME] (also
// --dialog=NAME). A lone "-" and the argument after "--" are file names; a second file is not
// read.
inline constexpr std::string_view kStartDialogs[] = {"galaxy", "planet", "region",   "players",
                                                     "ships",  "ship",   "settings", "about"};
struct StartArguments {
  std::string file;    // the savegame to open at start, or empty
  std::string dialog;  // one of kStartDialogs (the name in lower case), or empty
  // What is wrong ("unknown option '--bogus'", "unknown dialog 'x' (galaxy, ...)"), or empty.
  std::string error;
};
StartArguments ParseStartArguments(const std::vector<std::string>& arguments);

// File -> Open Recent: the savegames last opened or saved, newest first, at most
// kRecentFileCount, kept in the application profile (section kRecentSection, entries "File1"..).
inline constexpr int kRecentFileCount = 8;
inline constexpr char kRecentSection[] = "RecentFiles";
std::vector<std::string> RecentFiles(const Profile& profile);
// Puts path first (once), dropping what falls beyond the count.
void RememberRecentFile(Profile& profile, const std::string& path);
void ForgetRecentFile(Profile& profile, const std::string& path);

// File -> Compare with Backup: the backup Save keeps of a savegame (savegame + ".bak"), or
// empty when there is none yet; NoBackupYet is what the user is told then.
std::string ExistingBackup(const std::string& savegame);
std::string NoBackupYet(const std::string& savegame);

enum class UnsavedChoice { Save, Discard, Cancel };
// Before the document is closed or replaced: without edits nothing is asked; with edits the
// user chooses, and Save must succeed before the document may go. True when it may go.
bool MayLeaveDocument(const Document* doc, const std::function<UnsavedChoice(const Document&)>& ask,
                      const std::function<bool()>& save);

}  // namespace q3
