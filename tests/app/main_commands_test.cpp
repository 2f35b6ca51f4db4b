/*
 * Checks the main window's command logic without any window: which gate each edit command gets
 * from installation and player count, the title text, savegame file names and folder, command-line
 * start arguments, the recent-file list kept in a profile, and the unsaved-changes question asked
 * on leaving a document. Demo builds the default save and gives it a path, so the title tests have
 * a file name to show. The leaving test drives MayLeaveDocument with counting callbacks, to show
 * when it asks and when it saves.
 */
#include "app/main_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/native.h"
#include "support/save_builder.h"

namespace q3 {
namespace {

// The built save has no path of its own; this one gives the title a file name, and only its last
// part is shown.
std::unique_ptr<Document> Demo() {
  RecordingSink sink;
  NullProgress progress;
  auto r = ParseDocument(test::BuildSave(test::DefaultSave()), sink, progress);
  r.document->path = "/games/Saves/Game1.GAM";
  return std::move(r.document);
}

TEST(MainCommands, GatesFollowInstallationAndLoadedFile) {
  struct Case {
    EditCommand command;
    bool install;
    int players;
    Gate expected;
  };
  // Settings runs whatever the state. Galaxy needs a file but no installation. Ships gives Nothing
  // without an installation and needs a file with one. Players without a file gives NoFileLoaded.
  const Case cases[] = {
      {EditCommand::Galaxy, false, 0, Gate::NoFileLoaded}, {EditCommand::Players, true, 0, Gate::NoFileLoaded},
      {EditCommand::Galaxy, false, 3, Gate::Run},          {EditCommand::Ships, false, 0, Gate::Nothing},
      {EditCommand::Ships, true, 0, Gate::NoFileLoaded},   {EditCommand::Ships, true, 3, Gate::Run},
      {EditCommand::Settings, false, 0, Gate::Run},        {EditCommand::Settings, true, 0, Gate::Run},
  };
  for (const auto& c : cases) {
    // The enum class is cast to int so the failing command prints as a number.
    EXPECT_EQ(GateFor(c.command, c.install, c.players), c.expected)
        << int(c.command) << " install " << c.install << " players " << c.players;
  }
}

TEST(MainCommands, TitleShowsFileAndEditedMark) {
  EXPECT_EQ(WindowTitle(nullptr), "Quorvane 3 Savegame Editor");
  auto doc = Demo();
  EXPECT_EQ(WindowTitle(doc.get()), "Quorvane 3 Savegame Editor - Game1.GAM");
  doc->edited = true;
  EXPECT_EQ(WindowTitle(doc.get()), "Quorvane 3 Savegame Editor - Game1.GAM*");
}

TEST(MainCommands, SavegameNamesAndFolder) {
  // The extension is matched without regard to case and must end the name after a dot: "a.gamx"
  // and a bare "gam" are refused.
  EXPECT_TRUE(IsSavegameFileName("/x/Game1.GAM"));
  EXPECT_TRUE(IsSavegameFileName("game1.gam"));
  EXPECT_TRUE(IsSavegameFileName("a.GaM"));
  EXPECT_FALSE(IsSavegameFileName("a.gamx"));
  EXPECT_FALSE(IsSavegameFileName("gam"));
  EXPECT_FALSE(IsSavegameFileName("notes.txt"));
  EXPECT_EQ(SavegameFolder(""), "");
  // test::Native puts the separators in the platform's form. An empty installation folder gives an
  // empty result, not a relative path.
  EXPECT_EQ(SavegameFolder("/opt/q3"), "/opt/q3" + test::Native("/SaveGameFiles"));
}

TEST(MainCommands, StartArgumentsNameWhatIsWrong) {
  using Args = std::vector<std::string>;
  // Every unknown-dialog error ends with this list of accepted names.
  const std::string dialogs = " (galaxy, planet, region, players, ships, ship, settings, about)";
  // Dialog names come back lower-case. The first file is kept and later ones are ignored. After
  // "--", an argument is a file even if it starts with dashes, and "-" alone is a file.
  const struct {
    Args arguments;
    std::string file, dialog, error;
  } cases[] = {
      {{}, "", "", ""},
      {{"Demo.GAM", "--dialog", "Galaxy"}, "Demo.GAM", "galaxy", ""},
      {{"--dialog=about", "Demo.GAM", "Other.GAM"}, "Demo.GAM", "about", ""},
      {{"--bogus"}, "", "", "unknown option '--bogus'"},
      {{"Demo.GAM", "-x"}, "Demo.GAM", "", "unknown option '-x'"},
      {{"--dialog", "nonsense"}, "", "", "unknown dialog 'nonsense'" + dialogs},
      {{"--dialog="}, "", "", "unknown dialog ''" + dialogs},
      {{"--dialog", "--bogus"}, "", "", "unknown dialog '--bogus'" + dialogs},
      {{"Demo.GAM", "--dialog"}, "Demo.GAM", "", "option '--dialog' needs a name"},
      {{"-"}, "-", "", ""},
      {{"--", "--bogus.GAM"}, "--bogus.GAM", "", ""},  // a file name after "--"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const StartArguments start = ParseStartArguments(c.arguments);
    EXPECT_EQ(start.error, c.error);
    // After an error, file and dialog are not checked.
    if (!c.error.empty()) continue;
    EXPECT_EQ(start.file, c.file);
    EXPECT_EQ(start.dialog, c.dialog);
  }
}

TEST(MainCommands, RecentFilesKeepTheLastEightNewestFirst) {
  MemoryProfile profile;
  EXPECT_TRUE(RecentFiles(profile).empty());
  // Ten files are remembered, so only the last eight, 10 down to 3, remain.
  for (int i = 1; i <= 10; ++i) RememberRecentFile(profile, "/g/" + std::to_string(i) + ".GAM");
  auto files = RecentFiles(profile);
  ASSERT_EQ(files.size(), 8u);
  EXPECT_EQ(files.front(), "/g/10.GAM");
  EXPECT_EQ(files.back(), "/g/3.GAM");
  RememberRecentFile(profile, "/g/5.GAM");  // opened again: first, and only once
  files = RecentFiles(profile);
  EXPECT_EQ(files.size(), 8u);
  EXPECT_EQ(files[0], "/g/5.GAM");
  EXPECT_EQ(std::count(files.begin(), files.end(), "/g/5.GAM"), 1);
  // Forgetting removes the entry outright, so the list drops to seven.
  ForgetRecentFile(profile, "/g/10.GAM");
  files = RecentFiles(profile);
  EXPECT_EQ(files.size(), 7u);
  EXPECT_EQ(std::find(files.begin(), files.end(), "/g/10.GAM"), files.end());
}

TEST(MainCommands, LeavingAsksOnlyAfterAnEdit) {
  int asked = 0, saved = 0;
  bool saveWorks = true;
  UnsavedChoice answer = UnsavedChoice::Cancel;
  auto ask = [&](const Document&) {
    ++asked;
    return answer;
  };
  auto save = [&] {
    ++saved;
    return saveWorks;
  };
  // With no document there is nothing to lose, and ask is not called.
  EXPECT_TRUE(MayLeaveDocument(nullptr, ask, save));
  auto doc = Demo();
  EXPECT_TRUE(MayLeaveDocument(doc.get(), ask, save));
  EXPECT_EQ(asked, 0);

  doc->edited = true;
  // The answer is still Cancel, so leaving is refused.
  EXPECT_FALSE(MayLeaveDocument(doc.get(), ask, save));
  answer = UnsavedChoice::Discard;
  EXPECT_TRUE(MayLeaveDocument(doc.get(), ask, save));
  EXPECT_EQ(saved, 0);
  answer = UnsavedChoice::Save;
  EXPECT_TRUE(MayLeaveDocument(doc.get(), ask, save));
  saveWorks = false;  // a failed save keeps the document and its edits
  EXPECT_FALSE(MayLeaveDocument(doc.get(), ask, save));
  // Four questions were asked: Cancel, Discard, a working Save and a failing one. Only the two
  // Save answers called save.
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(saved, 2);
}

}  // namespace
}  // namespace q3
