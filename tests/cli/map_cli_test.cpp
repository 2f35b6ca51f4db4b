// q3save map: the galaxy map as an SVG picture, read back with an XML parser; and the map's
// lane drag against q3save add-lane.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "app/document.h"
#include "galaxy/galaxy_editor.h"
#include "galaxy/map_scene.h"
#include "q3save_runner.h"
#include "support/demo.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

#ifdef Q3_TEST_EXPAT
#include <expat.h>
#endif

namespace q3 {
namespace {

#ifdef Q3_TEST_EXPAT
// An element with its attributes and children, as the parser found it.
struct Element {
  // Tag name, attributes in document order, child elements and the concatenated character data.
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<Element> children;
  std::string text;
  // Returns an empty string when the attribute is absent, so a missing attribute and an empty one
  // look the same.
  std::string Attribute(const std::string& key) const {
    for (const auto& [k, v] : attributes)
      if (k == key) return v;
    return {};
  }
  // Looks only at direct children, and returns the first <g> whose id matches, or nullptr.
  const Element* Group(const std::string& id) const {
    for (const auto& c : children)
      if (c.name == "g" && c.Attribute("id") == id) return &c;
    return nullptr;
  }
  // Counts direct children with that tag name; deeper descendants are not counted.
  std::size_t Count(const std::string& child) const {
    std::size_t n = 0;
    for (const auto& c : children) n += c.name == child;
    return n;
  }
};

// The document's root element; the parser's error when it is not well-formed XML.
struct Parsed {
  Element root;
  std::string error;
};
Parsed ParseXml(const std::string& text) {
  struct State {
    Element root;
    // The elements not yet closed, innermost last.
    std::vector<Element*> open;
  } state;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& s = *static_cast<State*>(data);
        // The first start tag fills root, and every later one is appended to the innermost open
        // element. This can reallocate that element's children, but its earlier children are
        // already closed and off the stack, so the pointers on the stack stay valid.
        Element* e = s.open.empty() ? &s.root : &s.open.back()->children.emplace_back();
        e->name = name;
        for (int i = 0; attributes[i]; i += 2) e->attributes.emplace_back(attributes[i], attributes[i + 1]);
        s.open.push_back(e);
      },
      [](void* data, const XML_Char*) { static_cast<State*>(data)->open.pop_back(); });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    auto& s = *static_cast<State*>(data);
    // All character data, whitespace included, is appended to the innermost open element.
    if (!s.open.empty()) s.open.back()->text.append(text, std::size_t(length));
  });
  Parsed result;
  // The whole text is parsed in one call with the final flag set. On failure the error string is
  // kept, and root holds whatever was built before the error.
  if (XML_Parse(parser, text.data(), int(text.size()), 1) == XML_STATUS_ERROR)
    result.error = XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  result.root = std::move(state.root);
  return result;
}
#endif

TEST(MapCli, DemoMapIsWellFormedWithEveryStarAndLane) {
#ifndef Q3_TEST_EXPAT
  GTEST_SKIP() << "no XML parser in this build";
#else
  test::TempDir dir;
  const auto game = dir.File("demo.GAM");
  test::WriteFile(game, test::DemoSave());
  const auto listed = test::RunQ3Save(dir, "systems " + game + " --json");
  ASSERT_EQ(listed.code, 0) << listed.err;
  std::size_t stars = 0, others = 0, laneEnds = 0;
  for (const auto& s : nlohmann::json::parse(listed.out)) {
    (s["kind"] == "S" ? stars : others) += 1;
    laneEnds += s["lanes"].size();  // each lane is listed at both of its ends
  }

  const auto svgFile = dir.File("demo.svg");
  const auto r = test::RunQ3Save(dir, "map " + game + " --player 1 --names -o " + svgFile);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string svg = test::ReadAll(svgFile);
  const Parsed parsed = ParseXml(svg);
  ASSERT_EQ(parsed.error, "");
  const Element& root = parsed.root;
  EXPECT_EQ(root.name, "svg");
  EXPECT_EQ(root.Attribute("xmlns"), "http://www.w3.org/2000/svg");
  ASSERT_TRUE(root.Group("systems") && root.Group("lanes") && root.Group("names") && root.Group("owners"));
  EXPECT_EQ(root.Group("systems")->Count("circle"), stars);
  EXPECT_EQ(root.Group("systems")->Count("polygon"), others);
  // Each lane is one line, half the number of ends counted from the listing.
  EXPECT_EQ(root.Group("lanes")->Count("line"), laneEnds / 2);
  // With --names there is one name element per system, in galaxy order.
  EXPECT_EQ(root.Group("names")->children.size(), stars + others);
  EXPECT_EQ(root.Group("names")->children[0].text, "Aldebaran");
  EXPECT_GT(root.Group("owners")->Count("circle"), 0u);  // the demo has owned planets

  // Standard output gets the same picture; without names there are none.
  const auto out = test::RunQ3Save(dir, "map " + game + " --player 1 --names -o -");
  // "-o -" writes the same bytes to standard output as to the file.
  EXPECT_EQ(out.out, svg);
  const auto plain = ParseXml(test::RunQ3Save(dir, "map " + game + " -o -").out);
  ASSERT_EQ(plain.error, "");
  // Without --names the names group is left out entirely.
  EXPECT_EQ(plain.root.Group("names"), nullptr);
#endif
}

// Without --player nothing is dimmed; with it, exactly what that player has not explored.
TEST(MapCli, OnlyThePlayersUnexploredSystemsAreDimmed) {
  test::TempDir dir;
  const auto game = dir.File("demo.GAM");
  test::WriteFile(game, test::DemoSave());
  const auto systems = nlohmann::json::parse(test::RunQ3Save(dir, "systems " + game + " --json --player 1").out);
  // The fill of every system's dot, in galaxy order.
  const auto fills = [&](const std::string& options) {
    const auto r = test::RunQ3Save(dir, "map " + game + options + " -o -");
    EXPECT_EQ(r.code, 0) << r.err;
    // Takes the systems group up to its first closing </g>, then collects the fill colours in
    // document order.
    const auto begin = r.out.find("<g id=\"systems\">");
    const std::string group = r.out.substr(begin, r.out.find("</g>", begin) - begin);
    const std::regex fill("fill=\"(#[0-9a-f]{6})\"");
    std::vector<std::string> out;
    for (std::sregex_iterator it(group.begin(), group.end(), fill), end; it != end; ++it) out.push_back((*it)[1]);
    return out;
  };
  // Formats a colour as lowercase #rrggbb, the form that the regex above matches.
  const auto hex = [](std::uint32_t colour) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", Red(colour), Green(colour), Blue(colour));
    return std::string(buf);
  };
  std::vector<std::string> bright, dimmed;
  std::size_t unexplored = 0;
  for (const auto& s : systems) {
    const std::uint32_t colour = s["kind"] == "S" ? kMapStar : kMapOtherKind;
    bright.push_back(hex(colour));
    // With a player, only the systems that player has not explored get the dimmed colour.
    dimmed.push_back(hex(s["explored"].get<bool>() ? colour : Dimmed(colour)));
    unexplored += !s["explored"].get<bool>();
  }
  // The demo must have both explored and unexplored systems, or the two expected lists could not
  // be told apart.
  ASSERT_GT(unexplored, 0u);
  ASSERT_LT(unexplored, systems.size());
  EXPECT_EQ(fills(""), bright);
  EXPECT_EQ(fills(" --player 1"), dimmed);
}

TEST(MapCli, MapRefusesABadPlayerAndAMissingOutput) {
  test::TempDir dir;
  const auto game = dir.File("demo.GAM");
  test::WriteFile(game, test::DemoSave());
  // A bad slot is refused with 2, as is a missing -o. A missing save fails with 1.
  EXPECT_EQ(test::RunQ3Save(dir, "map " + game + " --player 7 -o -").code, 2);
  EXPECT_EQ(test::RunQ3Save(dir, "map " + game).code, 2);
  EXPECT_EQ(test::RunQ3Save(dir, "map " + dir.File("missing.GAM") + " -o -").code, 1);
}

// Shift-drag on the map from system 4 to system 3, then OK and Save, writes the very bytes
// of q3save add-lane.
TEST(MapCli, LaneDragWritesWhatAddLaneWrites) {
  test::TempDir dir;
  const auto game = dir.File("demo.GAM");
  test::WriteFile(game, test::DemoSave());
  const auto added = dir.File("added.GAM");
  // add-lane also accepts the systems as --system and --to options.
  const auto r = test::RunQ3Save(dir, "add-lane " + game + " --system 4 --to 3 -o " + added);
  ASSERT_EQ(r.code, 0) << r.err;

  RecordingSink sink;
  NullProgress progress;
  auto doc = OpenDocument(game, sink, progress);
  ASSERT_TRUE(doc);
  {
    // The editor works on the document's image. The lane from 4 to 3 is added and then committed
    // before the document is saved.
    GalaxyEditor editor(doc->image, doc->players.slots, doc->PlayerCount(), sink);
    ASSERT_TRUE(editor.Open(progress));
    ASSERT_EQ(editor.AddLane(4, 3, {}), LaneEditResult::Ok);
    ASSERT_TRUE(editor.Commit(BoxesOf(editor.System(editor.Current()))));
  }
  const auto dragged = dir.File("dragged.GAM");
  ASSERT_TRUE(SaveDocument(*doc, dragged, sink));
  // The file saved from the editor must match add-lane's output byte for byte.
  EXPECT_EQ(test::ReadAll(dragged), test::ReadAll(added));
}

}  // namespace
}  // namespace q3
