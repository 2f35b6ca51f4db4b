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
  if (path.size() < ext.size()) return false;
  const auto tail = path.substr(path.size() - ext.size());
  return std::equal(tail.begin(), tail.end(), ext.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool MayLeaveDocument(const Document* doc, const std::function<UnsavedChoice(const Document&)>& ask,
                      const std::function<bool()>& save) {
  if (!doc || !doc->edited) return true;
  switch (ask(*doc)) {
    case UnsavedChoice::Save:
      return save();
    case UnsavedChoice::Discard:
      return true;
    case UnsavedChoice::Cancel:
      break;
  }
  return false;
}

}  // namespace q3
