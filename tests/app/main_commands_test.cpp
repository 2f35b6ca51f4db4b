#include "app/main_commands.h"

#include <gtest/gtest.h>

#include "support/native.h"
#include "support/save_builder.h"

namespace q3 {
namespace {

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
  const Case cases[] = {
      {EditCommand::Galaxy, false, 0, Gate::NoFileLoaded}, {EditCommand::Players, true, 0, Gate::NoFileLoaded},
      {EditCommand::Galaxy, false, 3, Gate::Run},          {EditCommand::Ships, false, 0, Gate::Nothing},
      {EditCommand::Ships, true, 0, Gate::NoFileLoaded},   {EditCommand::Ships, true, 3, Gate::Run},
      {EditCommand::Settings, false, 0, Gate::Run},    {EditCommand::Settings, true, 0, Gate::Run},
  };
  for (const auto& c : cases) {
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
  EXPECT_TRUE(IsSavegameFileName("/x/Game1.GAM"));
  EXPECT_TRUE(IsSavegameFileName("game1.gam"));
  EXPECT_TRUE(IsSavegameFileName("a.GaM"));
  EXPECT_FALSE(IsSavegameFileName("a.gamx"));
  EXPECT_FALSE(IsSavegameFileName("gam"));
  EXPECT_FALSE(IsSavegameFileName("notes.txt"));
  EXPECT_EQ(SavegameFolder(""), "");
  EXPECT_EQ(SavegameFolder("/opt/q3"), "/opt/q3" + test::Native("/SaveGameFiles"));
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
  EXPECT_TRUE(MayLeaveDocument(nullptr, ask, save));
  auto doc = Demo();
  EXPECT_TRUE(MayLeaveDocument(doc.get(), ask, save));
  EXPECT_EQ(asked, 0);

  doc->edited = true;
  EXPECT_FALSE(MayLeaveDocument(doc.get(), ask, save));
  answer = UnsavedChoice::Discard;
  EXPECT_TRUE(MayLeaveDocument(doc.get(), ask, save));
  EXPECT_EQ(saved, 0);
  answer = UnsavedChoice::Save;
  EXPECT_TRUE(MayLeaveDocument(doc.get(), ask, save));
  saveWorks = false;  // a failed save keeps the document and its edits
  EXPECT_FALSE(MayLeaveDocument(doc.get(), ask, save));
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(saved, 2);
}

}  // namespace
}  // namespace q3
