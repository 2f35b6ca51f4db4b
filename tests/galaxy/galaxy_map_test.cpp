// The galaxy map as an editor and as a picture: the scene, hit-testing, moving systems and
// adding lanes by dragging, the lengths recomputed, the SVG writer.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <utility>

#include "galaxy/galaxy_editor.h"
#include "galaxy/map_scene.h"
#include "galaxy/map_svg.h"
#include "save/codec.h"
#include "support/galaxy_builder.h"
#include "support/game_text.h"
#include "support/save_builder.h"

namespace q3 {
namespace {

using test::operator""_gt;
using test::GalaxySpec;
using test::LaneSpec;
using test::PlanetSpec;
using test::RegionSpec;
using test::SystemSpec;

std::vector<PlayerSlot> Slots() {
  std::vector<PlayerSlot> slots(3);
  slots[0].name = "New Zeraths"_gt;
  slots[1].name = "Vance"_gt;
  slots[1].id = 5;
  slots[1].colour = 3;
  slots[2].name = "Guardian"_gt;
  slots[2].id = 0x20;
  return slots;
}

SystemSpec Star(const char* name, double x, double y, double z = 0, std::uint8_t kind = 'S') {
  SystemSpec s;
  s.name = name;
  s.kind = kind;
  s.x = x;
  s.y = y;
  s.z = z;
  return s;
}

// A 3-4-12 triangle (lengths 5, 12 and 13 once computed; stored as 1), a nebula off to the
// side, an 'O' lane and a lane to a system that does not exist.
GalaxySpec Triangle() {
  GalaxySpec g;
  g.systems = {Star("Sol", 0, 0), Star("Vega", 3, 4), Star("Rigel", 0, 0, 12), Star("Veil", 20, 0, 0, 'N')};
  g.systems[1].lanes = {LaneSpec{'L', 0, 1}};
  g.systems[2].lanes = {LaneSpec{'H', 2, 0}, LaneSpec{'L', 1, 2}, LaneSpec{'O', 2, 3}, LaneSpec{'L', 2, 9}};
  g.systems[0].explored[5] = 2;
  PlanetSpec owned;
  owned.regions.assign(2, RegionSpec{});
  owned.regions[0].owner = 5;
  owned.regions[1].owner = 7;  // a player number no slot carries
  g.systems[1].planets = {owned};
  return g;
}

struct Editor {
  explicit Editor(const GalaxySpec& plan) : image(test::SaveWithGalaxy(plan)), editor(image, slots, 2, sink) {
    ok = editor.Open(progress);
  }
  std::vector<PlayerSlot> slots = Slots();
  SaveImage image;
  RecordingSink sink;
  NullProgress progress;
  GalaxyEditor editor;
  bool ok = false;
};

TEST(GalaxyMap, SceneShowsWhatTheMapDraws) {
  Editor e(Triangle());
  ASSERT_TRUE(e.ok);
  const MapScene scene = e.editor.Scene();
  ASSERT_EQ(scene.systems.size(), 4u);
  EXPECT_EQ(scene.systems[1].at, (MapPoint{3, 4}));  // seen from above: z dropped
  EXPECT_EQ(scene.systems[2].at, (MapPoint{0, 0}));
  EXPECT_FALSE(scene.systems[3].star);
  // Explored by player number 5 (the selected slot 1): only Sol.
  EXPECT_TRUE(scene.systems[0].explored);
  EXPECT_FALSE(scene.systems[1].explored);
  EXPECT_EQ(scene.systems[1].Colour(), Dimmed(kMapStar));
  EXPECT_EQ(scene.systems[1].rings, (std::vector<std::uint32_t>{SharedPlayerColours()[3], kMapUnknownOwner}));
  // Lanes between two systems, 'O' lanes and a dangling end left out.
  ASSERT_EQ(scene.lanes.size(), 3u);
  EXPECT_EQ(scene.lanes[1].lane.system, 2);
  EXPECT_EQ(scene.lanes[1].lane.index, 0u);
  EXPECT_TRUE(scene.lanes[1].wormhole);
  // The current system where its typed boxes put it.
  e.editor.SelectSystem(1, {});
  EXPECT_EQ(e.editor.Scene(MapPoint{7, 8}).systems[1].at, (MapPoint{7, 8}));
  // Without a player nothing is dimmed.
  const auto plain = BuildMapScene(e.editor.Galaxy(), e.slots, std::nullopt, {});
  EXPECT_TRUE(plain.systems[1].explored);
  EXPECT_TRUE(plain.systems[1].rings.empty());
}

TEST(GalaxyMap, HitTestFindsSystemsBeforeLanes) {
  Editor e(Triangle());
  const MapScene scene = e.editor.Scene();
  struct Case {
    MapPoint at;
    MapHit::Kind kind;
    int system;
    std::size_t lane;
  };
  // Radius 0.5 around a system, 0.2 beside a lane.
  const Case cases[] = {
      {{3.1, 4.2}, MapHit::Kind::System, 1, 0},  // on Vega
      {{20, 0.4}, MapHit::Kind::System, 3, 0},   // on the nebula
      {{0.3, 0.1}, MapHit::Kind::System, 0, 0},  // Sol and Rigel share the spot: the first
      {{1.5, 2.1}, MapHit::Kind::Lane, -1, 0},   // on the middle of Sol-Vega (and Vega-Rigel)
      {{10, 0.15}, MapHit::Kind::None, -1, 0},   // on the 'O' lane to the nebula: not drawn
      {{1.6, 0.8}, MapHit::Kind::None, -1, 0},   // between
      {{-5, -5}, MapHit::Kind::None, -1, 0},     // outside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
    const MapHit hit = HitTest(scene, c.at, 0.5, 0.2);
    EXPECT_EQ(hit.kind, c.kind);
    if (c.kind == MapHit::Kind::System) {
      EXPECT_EQ(hit.system, c.system);
    }
    if (c.kind == MapHit::Kind::Lane) {
      EXPECT_EQ(scene.lanes[hit.lane].from, 0);
    }
  }
}

TEST(GalaxyMap, DragMovesLikeTypedBoxesAndCancelLeavesTheImage) {
  Editor e(Triangle());
  const Bytes before = e.image.Data();
  e.editor.SelectSystem(0, {});
  // Vega dragged: it becomes current, the boxes typed into Sol go into Sol.
  const auto start = e.editor.BeginMove(1, {"Sun"_gt, "0.0000", "0.0000", "0.0000"});
  ASSERT_TRUE(start);
  EXPECT_EQ(e.editor.Current(), 1);
  EXPECT_EQ(e.editor.System(0).name, "Sun"_gt);
  e.editor.MoveTo({5.5, 6});
  const auto boxes = e.editor.MoveTo({1.234567, -2.5});
  ASSERT_TRUE(boxes);
  EXPECT_EQ(boxes->x, "1.2346");
  EXPECT_EQ(boxes->y, "-2.5000");
  EXPECT_EQ(boxes->z, start->z);
  EXPECT_EQ(e.editor.System(1).x, Fixed48ReadBack(1.2346));  // as typed into the box, as the file holds it
  EXPECT_EQ(e.editor.System(1).y, -2.5);
  EXPECT_EQ(e.editor.System(1).z, 0);
  EXPECT_TRUE(e.editor.EndMove());
  EXPECT_EQ(e.editor.EditName(), "Move System");
  EXPECT_EQ(e.editor.System(0).lanes.size(), 0u);
  EXPECT_EQ(e.image.Data(), before);  // the dialog's Cancel: nothing was written
  EXPECT_FALSE(e.editor.ImageChanged());

  // Escape puts the system back, boxes and all; a press without a move moves nothing.
  e.editor.BeginMove(1, *boxes);
  e.editor.MoveTo({40, 40});
  EXPECT_EQ(e.editor.CancelMove()->x, "1.2346");
  EXPECT_EQ(e.editor.System(1).x, Fixed48ReadBack(1.2346));
  EXPECT_FALSE(e.editor.MoveTo({9, 9}));
  e.editor.BeginMove(1, *boxes);
  EXPECT_FALSE(e.editor.EndMove());

  // OK writes the moved coordinates and nothing else: the lane lengths stay.
  ASSERT_TRUE(e.editor.Commit(*boxes));
  GalaxyState reread(e.image);
  ASSERT_TRUE(reread.Read(e.sink, e.progress));
  EXPECT_NEAR(reread.systems[1].x, 1.2346, 1e-4);
  EXPECT_EQ(reread.systems[1].y, -2.5);
  EXPECT_EQ(reread.systems[0].name, "Sun"_gt);
  EXPECT_EQ(reread.systems[1].lanes[0].length, 1.0);
}

// The map has points the file cannot hold: between -1 and 0 and beyond its ends. A drag
// lands on the nearest one it holds, and the boxes show that.
TEST(GalaxyMap, DragSnapsToStorableCoordinates) {
  struct Case {
    double to;
    double x;
    const char* box;
  } cases[] = {
      {-0.37, 0.0, "0.0000"},  // nearer 0 than -1
      {-0.63, -1.0, "-1.0000"},
      {-0.99999, -1.0, "-1.0000"},  // "%.4f" makes it -1 before it snaps
      {-1.0, -1.0, "-1.0000"},
      {5e12, kFixed48Highest, "1099511627776.0000"},
      {1099511627776.0, kFixed48Highest, "1099511627776.0000"},
      {-1e300, kFixed48Lowest, "-280375465082881.0000"},
      {0.1, Fixed48ReadBack(0.1), "0.1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    Editor e(Triangle());
    ASSERT_TRUE(e.editor.BeginMove(1, {}));
    const auto boxes = e.editor.MoveTo({c.to, c.to});
    ASSERT_TRUE(boxes);
    EXPECT_EQ(e.editor.System(1).x, c.x);
    EXPECT_EQ(e.editor.System(1).y, c.x);
    EXPECT_EQ(boxes->x, c.box);
    EXPECT_TRUE(Fixed48Holds(e.editor.System(1).x));
    // The boxes committed as they show: the value stays, and the file gives it back.
    ASSERT_TRUE(e.editor.Commit(*boxes));
    GalaxyState reread(e.image);
    ASSERT_TRUE(reread.Read(e.sink, e.progress));
    EXPECT_EQ(reread.systems[1].x, c.x);
  }
}

// Escape during a drag: the system is where it was, every coordinate, and so are its boxes
// (the z typed but not yet committed included).
TEST(GalaxyMap, EscapeDuringADragPutsEveryCoordinateBack) {
  Editor e(Triangle());
  const SystemBoxes typed{"Vega"_gt, "3.0000", "4.0000", "7"};
  ASSERT_TRUE(e.editor.SelectSystem(1, typed));  // Vega current, a z typed over its box
  const auto start = e.editor.BeginMove(1, typed);
  ASSERT_TRUE(start);
  e.editor.MoveTo({-0.4, 9.25});
  e.editor.MoveTo({30, -2});
  const auto back = e.editor.CancelMove();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->x + " " + back->y + " " + back->z, "3.0000 4.0000 7");
  const auto& vega = e.editor.System(1);
  EXPECT_EQ(std::vector<double>({vega.x, vega.y, vega.z}), std::vector<double>({3, 4, 0}));
  EXPECT_FALSE(e.editor.EndMove());
  EXPECT_EQ(e.editor.EditName(), "");
}

TEST(GalaxyMap, LaneDragAddsAsTheLanesAddDoes) {
  Editor e(Triangle());
  // Nebula to Vega: a new starlane in the higher-numbered end's list, from the dragged system.
  ASSERT_EQ(e.editor.AddLane(3, 1, {}), LaneEditResult::Ok);
  EXPECT_EQ(e.editor.Current(), 3);
  const auto& lane = e.editor.System(3).lanes.back();
  EXPECT_EQ(lane.from, 3);
  EXPECT_EQ(lane.to, 1);
  EXPECT_DOUBLE_EQ(lane.length, std::hypot(17, 4));
  EXPECT_EQ(e.editor.EditName(), "Add Starlane");
  // Either direction of an existing lane is a duplicate, reported as the dialog does.
  EXPECT_EQ(e.editor.AddLane(0, 2, {}), LaneEditResult::Duplicate);
  EXPECT_EQ(e.editor.AddLane(1, 3, {}), LaneEditResult::Duplicate);
  EXPECT_EQ(e.sink.messages, (std::vector<std::string>(2, std::string(kDuplicateStarlane))));
  EXPECT_EQ(e.editor.AddLane(1, 1, {}), LaneEditResult::Invalid);
  EXPECT_EQ(e.editor.System(3).lanes.size(), 1u);
}

TEST(GalaxyMap, LaneListFullRefusesTheDrag) {
  GalaxySpec g = Triangle();
  g.systems[3].lanes.assign(255, LaneSpec{'O', 3, 3});
  Editor e(g);
  EXPECT_EQ(e.editor.AddLane(1, 3, {}), LaneEditResult::ListFull);
  EXPECT_EQ(e.sink.messages, (std::vector<std::string>{std::string(kLaneListFull)}));
}

TEST(GalaxyMap, LaneMenuActsOnTheLaneUnderThePointer) {
  Editor e(Triangle());
  const LaneRef wormhole{2, 0};
  EXPECT_EQ(e.editor.ToggleLane(wormhole), "Starlane");
  EXPECT_EQ(e.editor.System(2).lanes[0].type, 'L');
  EXPECT_EQ(e.editor.ToggleLane(wormhole), "Wormhole");
  EXPECT_FALSE(e.editor.ToggleLane({2, 2}));  // 'O'
  EXPECT_FALSE(e.editor.DeleteLane(LaneRef{2, 2}));
  EXPECT_FALSE(e.editor.DeleteLane(LaneRef{2, 9}));
  ASSERT_TRUE(e.editor.DeleteLane(LaneRef{2, 1}));
  ASSERT_EQ(e.editor.System(2).lanes.size(), 3u);
  EXPECT_EQ(e.editor.System(2).lanes[1].type, 'O');
}

TEST(GalaxyMap, RecomputeLaneLengthsKeepsZ) {
  Editor e(Triangle());
  e.editor.RecomputeLaneLengths();
  EXPECT_EQ(e.editor.System(1).lanes[0].length, 5);                          // Sol-Vega
  EXPECT_EQ(e.editor.System(2).lanes[0].length, 12);                         // Rigel-Sol, 12 above
  EXPECT_EQ(e.editor.System(2).lanes[1].length, 13);                         // Vega-Rigel
  EXPECT_DOUBLE_EQ(e.editor.System(2).lanes[2].length, std::hypot(20, 12));  // 'O' lanes too, as Flatten does
  EXPECT_EQ(e.editor.System(2).z, 12);
  EXPECT_EQ(e.editor.EditName(), "Recompute Lane Lengths");
  // A moved system keeps its lengths until they are recomputed.
  e.editor.BeginMove(0, {});
  e.editor.MoveTo({3, 0});
  e.editor.EndMove();
  EXPECT_EQ(e.editor.System(1).lanes[0].length, 5);
  EXPECT_EQ(e.editor.RecomputeLaneLengths(), 2);  // Sol-Vega and Rigel-Sol
  EXPECT_EQ(e.editor.System(1).lanes[0].length, 4);
  EXPECT_EQ(e.editor.RecomputeLaneLengths(), 0);
}

// Lengths come from the coordinates as the file holds them, also for a value the list holds
// that the file cannot (-0.5 is stored as -1.5); the count is of lengths the file will hold
// differently.
TEST(GalaxyMap, RecomputeAndFlattenMeasureWhatIsStored) {
  for (const bool flatten : {false, true}) {
    SCOPED_TRACE(flatten);
    Editor e(Triangle());
    auto& g = e.editor.Galaxy();
    g.systems[0].x = -0.5;
    if (flatten) {
      e.editor.FlattenGalaxy();
    } else {
      EXPECT_EQ(e.editor.RecomputeLaneLengths(), 4);  // every lane between valid systems
      EXPECT_EQ(LanesChangedText(5), "5 lane lengths changed");
    }
    EXPECT_DOUBLE_EQ(g.systems[1].lanes[0].length, std::hypot(4.5, 4));  // Sol at -1.5, Vega at 3
    g.systems[0].lanes.clear();
    g.systems[0].x = -1.5;  // as stored: no length changes
    EXPECT_EQ(q3::RecomputeLaneLengths(g), 0);
  }
  EXPECT_EQ(LanesChangedText(0), "No lane length changed");
  EXPECT_EQ(LanesChangedText(1), "1 lane length changed");
}

TEST(GalaxyMap, SvgDrawsEachSystemAndLaneOnce) {
  Editor e(Triangle());
  auto scene = e.editor.Scene();
  scene.systems[0].name = "A<&>\"\x01\r\xE9"_gt;
  const std::string svg = MapSvg(scene, {.names = true});
  auto count = [&](std::string_view what) {
    std::size_t n = 0;
    for (auto at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_EQ(count("<line "), 3u);
  EXPECT_EQ(count("stroke-dasharray"), 1u);
  EXPECT_EQ(count("<circle "), 3u + 2u);  // three stars, Vega's two owner rings
  EXPECT_EQ(count("<polygon "), 1u);      // the nebula
  EXPECT_EQ(count("<text "), 4u);
  // Names in UTF-8, markup escaped, a control character XML cannot carry (or would read as
  // another, CR) replaced.
  EXPECT_NE(svg.find(">A&lt;&amp;&gt;&quot;\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9</text>"), std::string::npos);
  // The canvas: Sol at the margin's corner, the nebula 800 pixels to its right.
  EXPECT_NE(svg.find("<circle cx=\"24\" cy=\"24\" r=\"3.2\""), std::string::npos);
  EXPECT_NE(svg.find("points=\"824,19.8 828.2,24 824,28.2 819.8,24\""), std::string::npos);
  EXPECT_EQ(MapSvg(scene).find("<text"), std::string::npos);
  // An empty galaxy is still a picture.
  EXPECT_NE(MapSvg(MapScene{}).find("</svg>"), std::string::npos);
}

// A galaxy whose smallest x and smallest y differ, neither 0: every lane runs between its
// systems' dots and every owner ring is centred on its system's dot.
TEST(GalaxyMap, SvgLanesAndRingsSitOnTheirSystems) {
  MapScene scene;
  for (const MapPoint at : {MapPoint{100, 40}, MapPoint{300, 90}, MapPoint{160, 240}}) {
    MapSystem system;
    system.at = at;
    scene.systems.push_back(system);
  }
  scene.systems[1].rings = {PackColour(200, 0, 0), PackColour(0, 200, 0)};
  scene.systems[2].star = false;
  for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 0}}) {
    MapLane lane;
    lane.from = from;
    lane.to = to;
    scene.lanes.push_back(lane);
  }
  const std::string svg = MapSvg(scene);

  using Point = std::pair<double, double>;
  const auto number = [](const std::smatch& m, int i) { return std::stod(m[i].str()); };
  const auto all = [&svg](const char* pattern, auto take) {
    const std::regex re(pattern);
    for (std::sregex_iterator it(svg.begin(), svg.end(), re), end; it != end; ++it) take(*it);
  };
  const char* const kNumber = R"re(([-\d.]+))re";
  const std::string dotPattern = std::string("<circle cx=\"") + kNumber + "\" cy=\"" + kNumber +
                                 "\" r=\"3.2\"|<polygon points=\"" + kNumber + ",[-\\d.]+ [-\\d.]+," + kNumber;
  const std::string linePattern =
      std::string("<line x1=\"") + kNumber + "\" y1=\"" + kNumber + "\" x2=\"" + kNumber + "\" y2=\"" + kNumber + "\"";
  const std::string ringPattern =
      std::string("<circle cx=\"") + kNumber + "\" cy=\"" + kNumber + "\" r=\"\\d+\" stroke=";
  // The dots in galaxy order: a star's circle, another kind's diamond (x of its top corner, y
  // of its right one).
  std::vector<Point> dots;
  all(dotPattern.c_str(), [&](const std::smatch& m) {
    const int at = m[1].matched ? 1 : 3;
    dots.push_back({number(m, at), number(m, at + 1)});
  });
  ASSERT_EQ(dots.size(), 3u);
  // The smallest x and the smallest y at the margin, the galaxy's shape kept.
  EXPECT_DOUBLE_EQ(dots[0].first, 24);
  EXPECT_DOUBLE_EQ(dots[0].second, 24);
  EXPECT_NEAR((dots[1].first - dots[0].first) / (dots[1].second - dots[0].second), 200.0 / 50, 0.01);
  EXPECT_NEAR((dots[2].second - dots[0].second) / (dots[2].first - dots[0].first), 200.0 / 60, 0.01);

  std::vector<std::pair<Point, Point>> lines;
  all(linePattern.c_str(), [&](const std::smatch& m) {
    lines.push_back({{number(m, 1), number(m, 2)}, {number(m, 3), number(m, 4)}});
  });
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].first, dots[std::size_t(scene.lanes[i].from)]) << "lane " << i;
    EXPECT_EQ(lines[i].second, dots[std::size_t(scene.lanes[i].to)]) << "lane " << i;
  }
  std::vector<Point> rings;
  all(ringPattern.c_str(), [&](const std::smatch& m) { rings.push_back({number(m, 1), number(m, 2)}); });
  EXPECT_EQ(rings, (std::vector<Point>{dots[1], dots[1]}));
}

TEST(GalaxyMap, ImageFormatFollowsTheNameEnding) {
  struct Case {
    const char* path;
    MapImageFormat format;
  };
  for (const Case& c :
       {Case{"map.svg", MapImageFormat::Svg}, Case{"MAP.SVG", MapImageFormat::Svg},
        Case{"a/b.Svg", MapImageFormat::Svg}, Case{".svg", MapImageFormat::Svg}, Case{"map.png", MapImageFormat::Png},
        Case{"svg", MapImageFormat::Png}, Case{"map.svg.png", MapImageFormat::Png}, Case{"", MapImageFormat::Png}})
    EXPECT_EQ(MapImageFormatFor(c.path), c.format) << c.path;
}

TEST(GalaxyMap, FitScaleFillsTheCanvasTheLongerWay) {
  const MapScene::Bounds wide{{-10, 5}, {30, 15}};  // 40 x 10
  EXPECT_DOUBLE_EQ(FitScale(wide, 800, 800), 20);
  EXPECT_DOUBLE_EQ(FitScale(wide, 400, 1000), 10);
  EXPECT_DOUBLE_EQ(FitScale(wide, 4000, 100), 10);
  // One system: a scale all the same; no room at all: 1.
  EXPECT_GT(FitScale({{3, 3}, {3, 3}}, 800, 800), 0);
  EXPECT_DOUBLE_EQ(FitScale(wide, 0, 800), 1);
}

}  // namespace
}  // namespace q3
