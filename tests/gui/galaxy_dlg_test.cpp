#include "gui/galaxy/galaxy_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/config.h"
#include "gamedata/player_colours.h"
#include "gui/galaxy/galaxy_map.h"
#include "gui/galaxy/planet_editor_dlg.h"
#include "gui/galaxy/star_lanes_dlg.h"
#include "gui/shell/main_dlg.h"
#include "gui/shell/progress_wnd.h"
#include "gui/stand_ins.h"
#include "gui/widgets/row_list.h"
#include "platform/file_ops.h"
#include "save/codec.h"
#include "save/planets.h"
#include "support/demo.h"
#include "support/demo_game_data.h"
#include "support/galaxy_builder.h"
#include "support/game_text.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

using test::operator""_gt;

std::vector<PlayerSlot> Slots() {
  std::vector<PlayerSlot> slots(3);
  slots[0].name = "New Zeraths"_gt;
  slots[1].name = "Alice"_gt;
  slots[1].id = 1;
  slots[2].name = "Guardian"_gt;
  slots[2].id = 0x20;
  return slots;
}

test::SystemSpec Star(const char* name, double x, double y, std::uint8_t kind = 'S') {
  test::SystemSpec s;
  s.name = name;
  s.kind = kind;
  s.x = x;
  s.y = y;
  return s;
}

// Four systems in a square, a fifth kind 'N'; lanes 0-1 and a wormhole 2-0; planets in 0 and 2.
test::GalaxySpec Square() {
  test::GalaxySpec g;
  g.systems = {Star("Sol", 0, 0), Star("Vega", 10, 0), Star("Rigel", 10, 10), Star("Deneb", 0, 10),
               Star("Murk", 5, 5, 'N')};
  g.systems[0].explored[1] = 2;
  g.systems[3].explored[0] = 2;
  test::PlanetSpec planet;
  planet.knowledge.assign(32, test::KnowledgeSpec{0, {}});
  g.systems[0].planets = {planet, planet};
  g.systems[2].planets = {planet};
  g.systems[1].lanes = {test::LaneSpec{'L', 0, 1}};
  g.systems[2].lanes = {test::LaneSpec{'H', 2, 0}};
  return g;
}

class GalaxyDlgTest : public ::testing::Test {
 protected:
  explicit GalaxyDlgTest(const test::GalaxySpec& plan = Square())
      : image(test::SaveWithGalaxy(plan)), before(image.Data()), editor(image, slots, 2, sink) {
    EXPECT_TRUE(editor.Open(progress));
    dlg = std::make_unique<CGalaxyDlg>(editor, &profile, dir.File("export.log"));
  }
  QTreeView* Systems() { return dlg->SystemList(); }
  // The texts of a column, as the list's model gives them to the view.
  QStringList Column(QAbstractItemView* list, int column) {
    QStringList texts;
    for (int i = 0; i < list->model()->rowCount(); ++i) texts << list->model()->index(i, column).data().toString();
    return texts;
  }
  QString CurrentSystem() { return Systems()->currentIndex().siblingAtColumn(0).data().toString(); }
  std::vector<SystemRecord> Reread() {
    GalaxyState g(image);
    EXPECT_TRUE(g.Read(sink, progress));
    return g.systems;
  }

  std::vector<PlayerSlot> slots = Slots();
  SaveImage image;
  Bytes before;
  RecordingSink sink;
  NullProgress progress;
  MemoryProfile profile;
  test::TempDir dir;
  GalaxyEditor editor;
  std::unique_ptr<CGalaxyDlg> dlg;
};

TEST_F(GalaxyDlgTest, OpensOnTheFirstSystemWithItsLanesAndPlanets) {
  EXPECT_EQ(dlg->Players()->count(), 2);  // the first N slots
  EXPECT_EQ(dlg->Players()->currentText(), "Alice");
  EXPECT_EQ(Column(Systems(), 0), (QStringList{"Sol", "Vega", "Rigel", "Deneb", "Murk"}));
  EXPECT_EQ(dlg->NameBox()->text(), "Sol");
  EXPECT_EQ(dlg->findChild<QLineEdit*>("x")->text(), "0.0000");
  EXPECT_EQ(Column(dlg->LaneList(), 0), (QStringList{"Vega", "Rigel"}));
  EXPECT_EQ(Column(dlg->LaneList(), 1), (QStringList{"Starlane", "Wormhole"}));
  EXPECT_EQ(Column(dlg->PlanetList(), 0), (QStringList{"Sol I", "Sol II"}));
  EXPECT_FALSE(dlg->findChild<QPushButton*>("planetAdd")->isEnabled());
}

// A second dialog on the same editor opens on the first system with its planets and lanes,
// whichever system the first dialog left selected, and writes nothing into that system.
TEST_F(GalaxyDlgTest, ASecondDialogOpensAfresh) {
  for (int left : {0, 2}) {
    SCOPED_TRACE(left);
    SetCurrentRow(*Systems(), left);
    dlg->reject();
    dlg = std::make_unique<CGalaxyDlg>(editor, &profile, dir.File("export.log"));
    EXPECT_EQ(Column(Systems(), 0), (QStringList{"Sol", "Vega", "Rigel", "Deneb", "Murk"}));
    EXPECT_EQ(dlg->NameBox()->text(), "Sol");
    EXPECT_EQ(Column(dlg->PlanetList(), 0), (QStringList{"Sol I", "Sol II"}));
    EXPECT_EQ(Column(dlg->LaneList(), 0), (QStringList{"Vega", "Rigel"}));
    EXPECT_EQ(editor.System(2).name, "Rigel"_gt);
    EXPECT_EQ(editor.System(2).x, 10);
  }
}

TEST_F(GalaxyDlgTest, RenameWritesOnOkOnly) {
  QTest::keyClick(dlg->NameBox(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dlg->NameBox(), "Helios");
  // RenamePreview: the row and the planet names follow, the image does not.
  EXPECT_EQ(Column(Systems(), 0).at(0), "Helios");
  EXPECT_EQ(Column(dlg->PlanetList(), 0), (QStringList{"Helios I", "Helios II"}));
  EXPECT_EQ(image.Data(), before);

  dlg->reject();
  EXPECT_EQ(image.Data(), before);
  EXPECT_FALSE(editor.ImageChanged());

  dlg = std::make_unique<CGalaxyDlg>(editor, &profile, dir.File("export.log"));
  dlg->NameBox()->setText("Helios");
  dlg->findChild<QLineEdit*>("y")->setText("-2.5");
  dlg->accept();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  const auto systems = Reread();
  EXPECT_EQ(systems[0].name, "Helios"_gt);
  EXPECT_EQ(systems[0].y, -2.5);
  EXPECT_EQ(systems[1].name, "Vega"_gt);
}

// Letters never reach a coordinate box; a box left holding a partial number keeps OK from
// committing until it holds one.
TEST_F(GalaxyDlgTest, CoordinateBoxesTakeOnlyNumbers) {
  auto* x = dlg->findChild<QLineEdit*>("x");
  x->clear();
  QTest::keyClicks(x, "abc");
  EXPECT_EQ(x->text(), "");
  QTest::keyClicks(x, "-");
  EXPECT_EQ(x->text(), "-");
  EXPECT_FALSE(x->styleSheet().isEmpty());  // marked
  dlg->accept();
  EXPECT_NE(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(image.Data(), before);
  EXPECT_TRUE(x->hasSelectedText());  // the refused box is selected for typing over
  x->end(false);
  QTest::keyClicks(x, "7.5x");
  EXPECT_EQ(x->text(), "-7.5");
  EXPECT_TRUE(x->styleSheet().isEmpty());
  dlg->accept();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(Reread()[0].x, -7.5);
}

// The coordinate boxes take what the file holds, up to each end and from -1 on, and refuse
// the first value past it; OK then says which values the file holds. Each box is wide enough
// for the widest of them.
TEST_F(GalaxyDlgTest, CoordinateBoxesTakeWhatTheFileHolds) {
  struct Case {
    const char* text;
    bool taken;
  } cases[] = {
      {"1099511627776", true},
      {"1099511627776.001", false},
      {"0", true},
      {"-0.0001", false},
      {"-0.9999", false},
      {"-1", true},
      {"-280375465082881", true},
      {"-280375465082881.1", false},
  };
  for (const char* name : {"x", "y", "z"}) {
    auto* box = dlg->findChild<QLineEdit*>(name);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + c.text);
      box->setText(c.text);
      EXPECT_EQ(box->hasAcceptableInput(), c.taken);
      EXPECT_EQ(box->styleSheet().isEmpty(), c.taken);  // marked while refused
      if (c.taken) continue;
      EXPECT_EQ(box->toolTip().toStdString(), kCoordinateRange);
      sink.messages.clear();
      dlg->accept();
      EXPECT_NE(dlg->result(), QDialog::Accepted);
      EXPECT_EQ(sink.messages, (std::vector<std::string>{std::string(kCoordinateRange)}));
      EXPECT_EQ(image.Data(), before);
    }
    box->setText("0.0000");
  }

  dlg->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
  for (const char* name : {"x", "y", "z"}) {
    auto* box = dlg->findChild<QLineEdit*>(name);
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const int room = box->width() - 2 * frame - 2 * 2;  // QLineEdit keeps 2 pixels each side
    for (const char* widest : {"-280375465082881.0000", "1099511627776.0000", "-17.6600"})
      EXPECT_LE(box->fontMetrics().horizontalAdvance(widest), room) << name << " " << widest;
  }
  dlg->findChild<QLineEdit*>("x")->setText("-1");
  dlg->accept();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(Reread()[0].x, -1);
}

// The filter matches the names as they are now, a name typed in the open dialog included.
TEST_F(GalaxyDlgTest, FilterFindsSystemsByTheirNewNames) {
  auto type = [](QLineEdit* box, const char* utf8) {
    box->selectAll();
    box->insert(QString::fromUtf8(utf8));
  };
  type(dlg->NameBox(), "Késsik");  // Sol, still only in its box
  type(dlg->FilterBox(), "é");
  EXPECT_EQ(Column(Systems(), 0), (QStringList{"Késsik"}));
  type(dlg->FilterBox(), "");
  SetCurrentRow(*Systems(), 1);  // Vega: Késsik committed
  SetCurrentRow(*Systems(), 0);
  type(dlg->NameBox(), "Zorbik");
  type(dlg->FilterBox(), "zor");
  EXPECT_EQ(Column(Systems(), 0), (QStringList{"Zorbik"}));
  EXPECT_EQ(CurrentSystem(), "Zorbik");
  type(dlg->FilterBox(), "kés");
  EXPECT_EQ(Column(Systems(), 0), QStringList{});
}

// The selected row is always the system the boxes edit: a filter that hides it selects the
// first row it shows, or none, and then the boxes are empty and take nothing.
TEST_F(GalaxyDlgTest, FilterHidingTheCurrentSystemMovesTheBoxesWithTheSelection) {
  auto* x = dlg->findChild<QLineEdit*>("x");
  x->setText("3");  // typed into Sol: committed when Sol gives way
  dlg->FilterBox()->setText("eg");
  EXPECT_EQ(Column(Systems(), 0), (QStringList{"Vega"}));
  EXPECT_EQ(CurrentSystem(), "Vega");
  EXPECT_EQ(editor.Current(), 1);
  EXPECT_EQ(dlg->NameBox()->text(), "Vega");
  EXPECT_EQ(x->text(), "10.0000");
  EXPECT_EQ(Column(dlg->LaneList(), 0), (QStringList{"Sol"}));
  EXPECT_EQ(editor.System(0).x, 3);

  dlg->FilterBox()->setText("Sirius");
  EXPECT_EQ(Systems()->model()->rowCount(), 0);
  EXPECT_EQ(editor.Current(), -1);
  EXPECT_FALSE(Systems()->currentIndex().isValid());
  for (QLineEdit* box : {dlg->NameBox(), x}) {
    EXPECT_EQ(box->text(), "");
    EXPECT_FALSE(box->isEnabled());
  }
  EXPECT_EQ(dlg->LaneList()->model()->rowCount(), 0);
  EXPECT_EQ(dlg->PlanetList()->model()->rowCount(), 0);

  dlg->FilterBox()->setText("");
  EXPECT_EQ(CurrentSystem(), "Sol");
  EXPECT_EQ(x->text(), "3.0000");
  EXPECT_TRUE(x->isEnabled());
  dlg->FilterBox()->setText("Sirius");
  dlg->accept();  // nothing shown, nothing refused
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(Reread()[0].x, 3);
  EXPECT_EQ(Reread()[1].name, "Vega"_gt);
}

TEST_F(GalaxyDlgTest, ExploredColumnFollowsThePlayerAndTheRightClick) {
  EXPECT_EQ(Column(Systems(), 1), (QStringList{"x", "", "", "", ""}));
  dlg->Players()->setCurrentIndex(0);
  EXPECT_EQ(Column(Systems(), 1), (QStringList{"", "", "", "x", ""}));
  dlg->Players()->setCurrentIndex(1);

  dlg->ToggleExploredAt(2);  // Rigel, for player number 1
  EXPECT_EQ(CurrentRow(*Systems()), 2);
  EXPECT_EQ(dlg->NameBox()->text(), "Rigel");
  EXPECT_EQ(Column(Systems(), 1), (QStringList{"x", "", "x", "", ""}));
  EXPECT_NE(image.Data(), before);  // the planet's knowledge entry is written at once
  dlg->ToggleExploredAt(4);         // kind 'N': selected, not toggled
  EXPECT_EQ(Column(Systems(), 1), (QStringList{"x", "", "x", "", ""}));
  EXPECT_EQ(dlg->NameBox()->text(), "Murk");
  dlg->reject();
  EXPECT_TRUE(editor.ImageChanged());
  EXPECT_EQ(Reread()[2].explored[1], 255);  // system bytes only on OK
}

TEST_F(GalaxyDlgTest, ExploreAllStopsAtTheProgressWindowsCancel) {
  // Cancel as soon as the progress window first lets events run, after the first system.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<CProgressWnd*>(w)) progress->Cancel();
  });
  dlg->MenuAction("Explore All Systems")->trigger();
  EXPECT_EQ(Column(Systems(), 1), (QStringList{"x", "", "", "", ""}));  // Sol was explored already
  dlg->Players()->setCurrentIndex(0);
  EXPECT_EQ(Column(Systems(), 1), (QStringList{"", "", "", "x", ""}));

  dlg->MenuAction("Explore All Systems")->trigger();  // uncancelled, every 'S' system
  EXPECT_EQ(Column(Systems(), 1), (QStringList{"x", "x", "x", "x", ""}));
  EXPECT_TRUE(dlg->isEnabled());
}

// The note about edits Cancel keeps shows exactly when the image changed: not after Explore
// All Systems for a player number the galaxy has no byte for.
TEST_F(GalaxyDlgTest, KeptNoteOnlyAfterAWrite) {
  slots[1].id = 40;
  dlg->MenuAction("Explore All Systems")->trigger();
  EXPECT_FALSE(dlg->KeptNote()->isVisibleTo(dlg.get()));
  EXPECT_EQ(image.Data(), before);
  slots[1].id = 1;  // Rigel's planet is new to player number 1
  dlg->MenuAction("Explore All Systems")->trigger();
  EXPECT_TRUE(dlg->KeptNote()->isVisibleTo(dlg.get()));
  EXPECT_EQ(dlg->KeptNote()->text(), "Planet changes already written, kept even after Cancel: Explore All Systems");
}

TEST_F(GalaxyDlgTest, DuplicateLaneIsRefusedAndTheDialogStaysOpen) {
  CStarLanesDlg lanes(editor, -1, dlg.get());
  EXPECT_EQ(Column(lanes.Systems(), 0), (QStringList{"Vega", "Rigel", "Deneb", "Murk"}));
  EXPECT_EQ(Column(lanes.Systems(), 1), (QStringList{"Starlane", "Wormhole", "", ""}));
  lanes.SelectTarget(1);
  lanes.accept();
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Error: Duplicate starlane detected"});
  EXPECT_NE(lanes.result(), QDialog::Accepted);
  lanes.SelectTarget(3);
  lanes.accept();
  EXPECT_EQ(lanes.result(), QDialog::Accepted);
  EXPECT_EQ(editor.System(3).lanes.size(), 1u);  // kept by the higher-numbered end

  // Editing a lane and pressing OK with its other end unchanged changes and says nothing.
  sink.messages.clear();
  CStarLanesDlg edit(editor, 1, dlg.get());
  edit.accept();
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(edit.result(), QDialog::Rejected);
  EXPECT_EQ(editor.System(1).lanes.size(), 1u);
}

TEST_F(GalaxyDlgTest, LaneEditsAndTheMenuReachTheLanesList) {
  dlg->ToggleLaneTypeAt(0);
  EXPECT_EQ(Column(dlg->LaneList(), 1), (QStringList{"Wormhole", "Wormhole"}));
  dlg->MenuAction("Remove Wormholes")->trigger();
  EXPECT_TRUE(Column(dlg->LaneList(), 0).isEmpty());
  dlg->ToggleLaneTypeAt(-1);  // right-click beside the rows
  dlg->DeleteLane();          // nothing selected
  EXPECT_EQ(image.Data(), before);
}

TEST_F(GalaxyDlgTest, MapAndListSelectEachOther) {
  dlg->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
  GalaxyMapView* map = dlg->Map();
  map->Fit();
  QTest::mouseClick(map, Qt::LeftButton, {}, map->ScreenPos(2).toPoint());
  EXPECT_EQ(CurrentSystem(), "Rigel");
  EXPECT_EQ(dlg->NameBox()->text(), "Rigel");

  // A system filtered out of the list comes back when picked on the map.
  QTest::keyClicks(dlg->FilterBox(), "eg");
  EXPECT_EQ(Column(Systems(), 0), (QStringList{"Vega"}));
  QTest::mouseClick(map, Qt::LeftButton, {}, map->ScreenPos(3).toPoint());
  EXPECT_EQ(dlg->FilterBox()->text(), "");
  EXPECT_EQ(CurrentSystem(), "Deneb");
  EXPECT_EQ(map->SystemAt(QPointF(-100, -100)), -1);

  // Dragging pans without selecting anything.
  const QPointF before = map->ScreenPos(0);
  QTest::mousePress(map, Qt::LeftButton, {}, QPoint(10, 10));
  QMouseEvent move(QEvent::MouseMove, QPointF(60, 40), map->mapToGlobal(QPointF(60, 40)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(map, &move);
  QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(60, 40));
  EXPECT_EQ(map->ScreenPos(0), before + QPointF(50, 30));
  EXPECT_EQ(CurrentSystem(), "Deneb");

  // The keys move the selection; a click on a column title sorts the list.
  QTest::keyClick(Systems(), Qt::Key_End);
  EXPECT_EQ(dlg->NameBox()->text(), "Murk");
  QTest::keyClick(Systems(), Qt::Key_Up);
  EXPECT_EQ(dlg->NameBox()->text(), "Deneb");
  QTest::keyClick(Systems(), Qt::Key_Home);
  EXPECT_EQ(dlg->NameBox()->text(), "Sol");
  QTest::mouseClick(Systems()->header()->viewport(), Qt::LeftButton, {}, QPoint(Systems()->columnWidth(0) + 4, 4));
  EXPECT_EQ(Column(Systems(), 0), (QStringList{"Deneb", "Murk", "Rigel", "Sol", "Vega"}));
  EXPECT_EQ(CurrentSystem(), "Sol");

  // The view's own type-ahead finds a row by the start of its name.
  QTest::keyClicks(Systems(), "ri");
  EXPECT_EQ(CurrentSystem(), "Rigel");
  EXPECT_EQ(dlg->NameBox()->text(), "Rigel");
  dlg->reject();
}

// The lists are item views over models: a screen reader and the views' keys reach every row,
// the filter box narrows the System list through a proxy and keeps the current system.
TEST_F(GalaxyDlgTest, ListsAreItemViewsOverModels) {
  for (QTreeView* list : {Systems(), dlg->PlanetList(), dlg->LaneList()}) {
    EXPECT_TRUE(list->uniformRowHeights()) << list->objectName().toStdString();
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  }
  EXPECT_NE(qobject_cast<QSortFilterProxyModel*>(Systems()->model()), nullptr);
  EXPECT_EQ(Systems()->model()->headerData(1, Qt::Horizontal).toString(), "Explored");
  SetCurrentRow(*Systems(), 2);
  dlg->FilterBox()->setText("I");  // the names holding an "i", in any case
  EXPECT_EQ(Column(Systems(), 0), (QStringList{"Rigel"}));
  EXPECT_EQ(CurrentSystem(), "Rigel");
  dlg->FilterBox()->clear();
  EXPECT_EQ(Column(Systems(), 0).size(), 5);
  EXPECT_EQ(CurrentSystem(), "Rigel");
  // Right-clicking beside the rows does nothing.
  dlg->ToggleExploredAt(-1);
  EXPECT_EQ(CurrentSystem(), "Rigel");
}

// The map's key names the lane kinds, the unexplored look and each player beside a ring of
// the player's colour.
TEST_F(GalaxyDlgTest, MapLegendNamesWhatTheMapShows) {
  auto* legend = dlg->findChild<QWidget*>("mapLegend");
  ASSERT_NE(legend, nullptr);
  QStringList texts;
  for (auto* label : legend->findChildren<QLabel*>("legendEntry")) texts << label->text();
  EXPECT_EQ(texts, (QStringList{"Starlane", "Wormhole", "Unexplored", "New Zeraths", "Alice"}));
}

// The key's swatches are painted in the map's colours; the dark ones get an outline.
TEST_F(GalaxyDlgTest, MapLegendSwatchesDrawInTheMapsColours) {
  auto* legend = dlg->findChild<QWidget*>("mapLegend");
  ASSERT_NE(legend, nullptr);
  auto colours = [&](const QString& entry) {
    std::set<QRgb> found;
    for (auto* label : legend->findChildren<QLabel*>())
      if (label->accessibleName() == entry) {
        const QImage picture = label->pixmap().toImage();
        for (int y = 0; y < picture.height(); ++y)
          for (int x = 0; x < picture.width(); ++x) found.insert(picture.pixel(x, y) | 0xFF000000u);
      }
    return found;
  };
  struct Case {
    const char* entry;
    std::uint32_t colour;
  } cases[] = {
      {"Starlane", kMapStarlane},
      {"Wormhole", kMapWormhole},
      {"Unexplored", Dimmed(kMapStar)},
      {"New Zeraths", OwnerColour(slots, slots[0].id)},
      {"Alice", OwnerColour(slots, slots[1].id)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto found = colours(c.entry);
    EXPECT_TRUE(found.count(MapColour(c.colour).rgb()));
    // The outline's pixels are smoothed at its edges: near its colour is enough.
    const QColor outline = MapColour(kMapOutline);
    const bool outlined = std::any_of(found.begin(), found.end(), [&](QRgb p) {
      return std::abs(qRed(p) - outline.red()) + std::abs(qGreen(p) - outline.green()) +
                 std::abs(qBlue(p) - outline.blue()) <=
             30;
    });
    EXPECT_EQ(outlined, NeedsOutline(c.colour));
  }
  EXPECT_FALSE(colours("Unexplored").count(MapColour(kMapStar).rgb()));  // dimmed, as unexplored systems are
  EXPECT_TRUE(NeedsOutline(kMapStarlane));
  EXPECT_TRUE(NeedsOutline(PackColour(0, 0, 181)));  // the first blue of the colour table
  EXPECT_FALSE(NeedsOutline(kMapWormhole));
}

TEST_F(GalaxyDlgTest, SortAndFlatten) {
  dlg->findChild<QLineEdit*>("z")->setText("7");  // typed, then dropped by Flatten
  Q_EMIT Systems()->header()->sectionClicked(1);
  EXPECT_EQ(Column(Systems(), 0), (QStringList{"Deneb", "Murk", "Rigel", "Sol", "Vega"}));
  dlg->MenuAction("Flatten Galaxy")->trigger();
  EXPECT_EQ(dlg->findChild<QLineEdit*>("z")->text(), "0.0000");
}

TEST_F(GalaxyDlgTest, FlattenDropsATypedNameFromTheRowAndPlanets) {
  QTest::keyClick(dlg->NameBox(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dlg->NameBox(), "Helios");
  EXPECT_EQ(Column(Systems(), 0).at(0), "Helios");
  dlg->MenuAction("Flatten Galaxy")->trigger();
  EXPECT_EQ(dlg->NameBox()->text(), "Sol");
  EXPECT_EQ(Column(Systems(), 0).at(0), "Sol");
  EXPECT_EQ(Column(dlg->PlanetList(), 0), (QStringList{"Sol I", "Sol II"}));
  EXPECT_EQ(Reread()[0].name.Bytes(), "Sol");
}

// Names hold the game's 8-bit characters: 0xC9 is "É", 0xE9 "é".
test::GalaxySpec Accented() {
  test::GalaxySpec g = Square();
  g.systems[0].name = "\xC9toile";
  g.systems[2].name = "S\xE9ville";
  return g;
}

class AccentedGalaxyDlgTest : public GalaxyDlgTest {
 protected:
  AccentedGalaxyDlgTest() : GalaxyDlgTest(Accented()) {}
};

// A stored name longer than the name box lets anyone type is shown whole and kept by OK.
test::GalaxySpec LongName() {
  test::GalaxySpec g = Square();
  g.systems[0].name = std::string(300, 'L');
  return g;
}

class LongNameGalaxyDlgTest : public GalaxyDlgTest {
 protected:
  LongNameGalaxyDlgTest() : GalaxyDlgTest(LongName()) {}
};

TEST_F(LongNameGalaxyDlgTest, OkWithoutTypingKeepsTheWholeName) {
  EXPECT_EQ(dlg->NameBox()->text().size(), 300);
  SetCurrentRow(*Systems(), 1);
  EXPECT_EQ(dlg->NameBox()->maxLength(), 255);  // the limit for typing holds for other names
  dlg->accept();
  EXPECT_EQ(image.Data(), before);
}

TEST_F(AccentedGalaxyDlgTest, RowsAndFilterShowTheCharactersTheBytesAre) {
  EXPECT_EQ(Column(Systems(), 0), (QStringList{"Étoile", "Vega", "Séville", "Deneb", "Murk"}));
  EXPECT_EQ(Column(dlg->PlanetList(), 0), (QStringList{"Étoile I", "Étoile II"}));
  // Typed names: the planets follow the box, character for character.
  QTest::keyClick(dlg->NameBox(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dlg->NameBox(), "Zo");
  // keyClicks types ASCII only: the accented letter comes as the key event's text.
  QTest::sendKeyEvent(QTest::Click, dlg->NameBox(), Qt::Key_unknown, QString::fromUtf8("é"), Qt::NoModifier);
  EXPECT_EQ(Column(dlg->PlanetList(), 0), (QStringList{"Zoé I", "Zoé II"}));
  dlg->NameBox()->setText("Étoile");

  struct Case {
    const char* filter;
    QStringList systems;
  };
  for (const Case& c : {Case{"Ét", {"Étoile"}}, Case{"évi", {"Séville"}}, Case{"É", {"Étoile", "Séville"}},
                        Case{"e", {"Étoile", "Vega", "Séville", "Deneb"}}, Case{"Ł", {}}}) {
    SCOPED_TRACE(c.filter);
    dlg->FilterBox()->setText(QString::fromUtf8(c.filter));
    EXPECT_EQ(Column(Systems(), 0), c.systems);
  }
}

// A mouse drag on the map from a point by an offset, the button held throughout; escape
// presses Escape before the button is let go.
void DragOnMap(GalaxyMapView& map, QPoint from, QPoint by, Qt::KeyboardModifiers modifiers = {}, bool escape = false) {
  QTest::mousePress(&map, Qt::LeftButton, modifiers, from);
  for (int step = 1; step <= 4; ++step) {
    const QPointF at = from + QPointF(by) * step / 4;
    QMouseEvent move(QEvent::MouseMove, at, map.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&map, &move);
  }
  if (escape) QTest::keyClick(&map, Qt::Key_Escape);
  QTest::mouseRelease(&map, Qt::LeftButton, modifiers, from + by);
}

TEST_F(GalaxyDlgTest, DraggingASystemMovesItAsTheBoxesWould) {
  GalaxyMapView* map = dlg->Map();
  map->resize(300, 300);
  map->Fit();  // 26 pixels a unit
  QLineEdit* x = dlg->findChild<QLineEdit*>("x");
  QLineEdit* y = dlg->findChild<QLineEdit*>("y");
  QLineEdit* z = dlg->findChild<QLineEdit*>("z");

  // Off by default: a drag pans and moves nothing.
  EXPECT_FALSE(dlg->MoveSystems()->isChecked());
  DragOnMap(*map, map->ScreenPos(1).toPoint(), {26, 52});
  EXPECT_EQ(editor.System(1).x, 10);
  EXPECT_EQ(CurrentSystem(), "Sol");

  map->Fit();
  dlg->MoveSystems()->setChecked(true);
  z->setText("4");  // typed into Sol: committed when Vega is picked up
  DragOnMap(*map, map->ScreenPos(1).toPoint(), {26, 52});
  EXPECT_EQ(CurrentSystem(), "Vega");
  EXPECT_EQ(x->text(), "11.0000");
  EXPECT_EQ(y->text(), "2.0000");
  EXPECT_EQ(z->text(), "0.0000");
  EXPECT_EQ(editor.System(0).z, 4);
  EXPECT_EQ(image.Data(), before);  // nothing reaches the image before OK

  // Escape during a drag puts the system and its boxes back, and leaves the dialog open.
  QSignalSpy rejected(dlg.get(), &QDialog::rejected);
  const QPoint vega = map->ScreenPos(1).toPoint();
  DragOnMap(*map, vega, {-52, 26}, {}, true);
  EXPECT_EQ(x->text(), "11.0000");
  EXPECT_EQ(editor.System(1).x, 11);
  EXPECT_EQ(map->ScreenPos(1).toPoint(), vega);
  EXPECT_EQ(rejected.count(), 0);

  dlg->accept();
  const auto systems = Reread();
  EXPECT_EQ(systems[1].x, 11);
  EXPECT_EQ(systems[1].y, 2);
  EXPECT_EQ(systems[1].z, 0);
  EXPECT_EQ(systems[0].z, 4);
  EXPECT_EQ(systems[1].lanes[0].length, 1.0);  // moves keep the lane lengths
  EXPECT_EQ(editor.EditName(), "Move System");
}

TEST_F(GalaxyDlgTest, ShiftDragAddsALaneAndTheMapMenusEditThem) {
  GalaxyMapView* map = dlg->Map();
  map->resize(300, 300);
  map->Fit();
  // Deneb to Vega: Deneb becomes current and lists the new lane.
  const QPoint deneb = map->ScreenPos(3).toPoint();
  DragOnMap(*map, deneb, map->ScreenPos(1).toPoint() - deneb, Qt::ShiftModifier);
  EXPECT_EQ(CurrentSystem(), "Deneb");
  EXPECT_EQ(Column(dlg->LaneList(), 0), (QStringList{"Vega"}));
  EXPECT_EQ(editor.System(3).lanes.size(), 1u);
  // Sol to Vega again: the starlane dialog's refusal.
  const QPoint sol = map->ScreenPos(0).toPoint();
  DragOnMap(*map, sol, map->ScreenPos(1).toPoint() - sol, Qt::ShiftModifier);
  EXPECT_EQ(sink.messages, (std::vector<std::string>{"Error: Duplicate starlane detected"}));
  EXPECT_EQ(editor.System(1).lanes.size(), 1u);

  // Right-click on a system, on a lane, on nothing.
  auto texts = [](QMenu& menu) {
    QStringList t;
    for (QAction* a : menu.actions())
      if (!a->isSeparator()) t << a->text();
    return t;
  };
  auto menu = dlg->MapMenu(map->ScreenPos(2).toPoint());
  ASSERT_TRUE(menu);
  EXPECT_EQ(texts(*menu), (QStringList{"Toggle Explored", "Edit Planets"}));
  menu->actions()[0]->trigger();
  EXPECT_EQ(CurrentSystem(), "Rigel");
  EXPECT_EQ(Column(Systems(), 1).at(2), "x");
  EXPECT_FALSE(dlg->MapMenu(QPoint(2, 2)));

  const QPoint middle = ((map->ScreenPos(0) + map->ScreenPos(1)) / 2).toPoint();  // the Sol-Vega starlane
  menu = dlg->MapMenu(middle);
  ASSERT_TRUE(menu);
  EXPECT_EQ(texts(*menu), (QStringList{"Starlane", "Wormhole", "Delete"}));
  EXPECT_TRUE(menu->actions()[0]->isChecked());
  SetCurrentRow(*Systems(), 0);
  menu->actions()[1]->trigger();
  EXPECT_EQ(Column(dlg->LaneList(), 1), (QStringList{"Wormhole", "Wormhole"}));
  dlg->MapMenu(middle)->actions().back()->trigger();
  EXPECT_EQ(Column(dlg->LaneList(), 0), (QStringList{"Rigel"}));
  EXPECT_TRUE(editor.System(1).lanes.empty());
}

TEST_F(GalaxyDlgTest, RecomputeLaneLengthsAndSaveMapImage) {
  dlg->MenuAction("Recompute Lane Lengths")->trigger();
  GalaxyMapView* map = dlg->Map();
  map->resize(300, 300);
  map->Fit();
  test::ScriptedDialogs dialogs;
  dlg->SetDialogs(&dialogs);
  const std::string png = dir.File("map.png"), svg = dir.File("map.SVG");
  dialogs.mapImageAnswers = {png, svg};
  auto* save = dlg->findChild<QPushButton*>("saveMapImage");
  ASSERT_TRUE(save->isEnabled());
  save->click();
  save->click();
  const QImage picture(QString::fromStdString(png));
  EXPECT_FALSE(picture.isNull());
  const std::string text = test::ReadAll(svg);
  EXPECT_NE(text.find("<text"), std::string::npos);
  EXPECT_NE(text.find(">Rigel</text>"), std::string::npos);
  EXPECT_FALSE(dlg->SaveMapImage(dir.File("no/such/folder/map.png")));
  EXPECT_EQ(sink.messages, (std::vector<std::string>{"2 lane lengths changed", "Unable to write file"}));

  dlg->accept();
  const auto systems = Reread();
  EXPECT_EQ(systems[1].lanes[0].length, 10);                          // Sol-Vega
  EXPECT_NEAR(systems[2].lanes[0].length, std::hypot(10, 10), 1e-4);  // Rigel-Sol, as stored
}

TEST_F(GalaxyDlgTest, SaveMapImageNeverReplacesTheSavegame) {
  const std::string game = dir.File("G.GAM");
  test::WriteFile(game, before);
  dlg->SetSavegame(game);
  for (const std::string& path : {game, dir.File("./G.GAM")}) {
    sink.messages.clear();
    EXPECT_FALSE(dlg->SaveMapImage(path)) << path;
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(kExportIsTheSavegame)}) << path;
    EXPECT_EQ(test::ReadAll(game), std::string(before.begin(), before.end())) << path;
  }
}

// Whether the map, painted now, rings a system in a colour: some pixel at the first ring's
// radius has it.
bool RingAround(GalaxyMapView& map, int system, QColor colour) {
  QImage image(map.size(), QImage::Format_ARGB32);
  map.render(&image);
  const QPoint at = map.ScreenPos(system).toPoint();
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -8; dx <= 8; ++dx) {
      const int d2 = dx * dx + dy * dy;
      if (d2 < 25 || d2 > 49 || !image.rect().contains(at + QPoint(dx, dy))) continue;
      const QColor c = image.pixelColor(at + QPoint(dx, dy));
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) <=
          12)
        return true;
    }
  return false;
}

// Region edits are written at once: the rings follow them whether the planet editor then ends
// with OK or Cancel.
TEST_F(GalaxyDlgTest, MapRingsFollowRegionEditsAfterOkAndCancel) {
  slots[1].colour = 3;
  slots[2].colour = 9;
  auto colour = [](int index) {
    const std::uint32_t c = SharedPlayerColours()[index];
    return QColor(Red(c), Green(c), Blue(c));
  };
  std::uint8_t newOwner = 1;
  bool ok = false;
  auto planetEditor = [&](GalaxyEditor& galaxy, int planet) -> std::optional<GameText> {
    auto record = galaxy.ReadPlanet(planet);
    EXPECT_TRUE(record);
    if (!record) return std::nullopt;
    record->regions.at(0).owner = newOwner;
    EXPECT_TRUE(galaxy.Galaxy().WriteRegion(record->regions[0], sink));
    return ok ? std::optional<GameText>(record->name) : std::nullopt;
  };
  dlg.reset();
  ASSERT_TRUE(editor.Open(progress));
  dlg = std::make_unique<CGalaxyDlg>(editor, &profile, dir.File("export.log"), planetEditor);
  GalaxyMapView& map = *dlg->Map();
  map.resize(300, 300);
  map.Fit();
  EXPECT_FALSE(RingAround(map, 0, colour(3)));  // Sol's planets belong to nobody yet
  SetCurrentRow(*dlg->PlanetList(), 1);
  dlg->EditPlanet();  // Cancel
  EXPECT_TRUE(RingAround(map, 0, colour(3)));
  newOwner = 0x20;
  ok = true;
  dlg->EditPlanet();
  EXPECT_TRUE(RingAround(map, 0, colour(9)));
  EXPECT_FALSE(RingAround(map, 2, colour(9)));  // Rigel's planet is still nobody's
}

// The main window's Galaxy command on a galaxy that does not read: the message, no dialog,
// the savegame stays loaded and unchanged.
TEST(GalaxyCommand, DamagedGalaxyOpensNothing) {
  test::TempDir dir;
  Bytes bytes = test::SaveWithGalaxy(Square());
  bytes.resize(bytes.size() - 120);
  const std::string path = dir.File("broken.GAM");
  test::WriteFile(path, bytes);
  RecordingSink sink;
  test::ScriptedDialogs dialogs;
  MemoryProfile profile;
  Configuration config;
  CMainDlg main(MainServices{&sink, &dialogs, &profile, &config});
  ASSERT_TRUE(main.OpenFile(path));
  sink.messages.clear();
  main.OnGalaxy();
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Corrupt save file"});
  ASSERT_NE(main.CurrentDocument(), nullptr);
  EXPECT_EQ(main.CurrentDocument()->image.Data(), bytes);
  EXPECT_FALSE(main.CurrentDocument()->edited);
}

TEST(GalaxyCommand, PlanetEditsCountAsChangesEvenAfterCancel) {
  test::TempDir dir;
  const std::string path = dir.File("Demo.GAM");
  test::WriteFile(path, test::DemoSave());
  RecordingSink sink;
  test::ScriptedDialogs dialogs;
  MemoryProfile profile;
  Configuration config;
  CMainDlg main(MainServices{&sink, &dialogs, &profile, &config});
  ASSERT_TRUE(main.OpenFile(path));
  // Acts once the galaxy dialog runs (the progress window of the read comes first).
  auto closeWith = [](const std::function<void(CGalaxyDlg&)>& act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
      auto* galaxy = qobject_cast<CGalaxyDlg*>(QApplication::activeModalWidget());
      if (!galaxy) return;
      timer->stop();
      timer->deleteLater();
      act(*galaxy);
    });
    timer->start();
  };
  closeWith([](CGalaxyDlg& g) { g.reject(); });
  main.OnGalaxy();
  EXPECT_FALSE(main.CurrentDocument()->edited);
  closeWith([](CGalaxyDlg& g) { g.accept(); });  // OK without edits keeps every byte
  main.OnGalaxy();
  EXPECT_FALSE(main.CurrentDocument()->edited);
  // The dialog says which edits Cancel keeps; the Undo step is named after them and takes
  // them back.
  const Bytes opened = main.CurrentDocument()->image.Data();
  static QString note;
  closeWith([](CGalaxyDlg& g) {
    EXPECT_FALSE(g.KeptNote()->isVisibleTo(&g));
    g.ToggleExploredAt(g.RowOf(1));
    g.findChild<QLineEdit*>("systemName")->setText("Renamed");  // a system edit: dropped
    note = g.KeptNote()->isVisibleTo(&g) ? g.KeptNote()->text() : QString();
    g.reject();
  });
  main.OnGalaxy();
  EXPECT_EQ(note, "Planet changes already written, kept even after Cancel: Toggle Explored");
  EXPECT_TRUE(main.CurrentDocument()->edited);
  QAction* undo = nullptr;
  for (QAction* a : main.findChildren<QAction*>())
    if (a->text().startsWith("Undo")) undo = a;
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->text(), "Undo Toggle Explored");
  main.OnUndo();
  EXPECT_EQ(main.CurrentDocument()->image.Data(), opened);
}

}  // namespace
}  // namespace q3

namespace q3 {
namespace {

// The planet editor on the demo game data: OK writes the planet, the region dialog caps the
// ecosystem and writes its region at once.
class PlanetEditorDlgTest : public ::testing::Test {
 protected:
  PlanetEditorDlgTest() : image(test::SaveWithGalaxy(Plan())), galaxy(image) {
    test::WriteDemoGameData(dir.File("game"));
    config.installFolder = dir.File("game");
    SetDefaultSlots(config);
    habitability.SetArchivePath(config.Slot(kHabitabilitySlot));
    EXPECT_TRUE(galaxy.Read(sink, progress));
    context.slots = Slots();
    context.playerCount = 2;
    context.races = {{0, 1, "Humans"_gt}, {1, 2, "Saurians"_gt}};
    context.speciesNames = {"Human"_gt, "Saurian"_gt};
  }
  static test::GalaxySpec Plan() {
    test::GalaxySpec g;
    g.systems.resize(1);
    test::PlanetSpec p;
    p.regions.assign(2, test::RegionSpec{});
    p.regions[1].ecosystem = 2;
    g.systems[0].planets = {p};
    return g;
  }
  PlanetRecord Planet() { return *galaxy.ReadPlanet(galaxy.systems[0].planets[0].offset, sink); }
  PlanetEditor Editor() {
    return PlanetEditor(galaxy, Planet(), habitability, 0,
                        *LoadPlanetNameLists(config.Slot(kEnumsPlanetarySlot), config.Slot(kUIElemSlot), sink), sink);
  }

  test::TempDir dir;
  Configuration config;
  SaveImage image;
  GalaxyState galaxy;
  RecordingSink sink;
  NullProgress progress;
  HabitabilityTable habitability;
  RegionContext context;
};

TEST_F(PlanetEditorDlgTest, OkWritesThePlanetAndTypingReRates) {
  auto editor = Editor();
  ASSERT_TRUE(editor.Open());
  CPlanetEditorDlg dlg(editor, context, sink);
  const QString rating = dlg.Box("rating")->text();
  EXPECT_FALSE(rating.isEmpty());
  EXPECT_EQ(dlg.findChild<QLabel*>("ratedFor")->text(), "for Human");  // the player's species
  QTest::keyClick(dlg.Box("temperature"), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dlg.Box("temperature"), "60");
  EXPECT_EQ(dlg.Box("terraformedTemperature")->text(), "60.0000");
  dlg.Box("terraformedAtmosphere")->setText("50");
  EXPECT_EQ(dlg.Box("rating")->text(), "Ideal");  // species 0 at its ideal values
  dlg.Box("planetName")->setText("Newhome");
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  const auto planet = Planet();
  EXPECT_EQ(planet.name, "Newhome"_gt);
  EXPECT_EQ(planet.naturalTemperature, 60);
  EXPECT_EQ(planet.temperature, 60.0);
  EXPECT_EQ(planet.atmosphere, 50.0);
}

// Every number box of the planet editor refuses letters, and OK refuses a box that holds no
// number (the natural values are bytes: 300 is no value of theirs).
TEST_F(PlanetEditorDlgTest, NumberBoxesTakeOnlyNumbers) {
  struct Case {
    const char* box;
    const char* typed;
    const char* shown;
    bool okCommits;
  };
  for (const Case& c :
       {Case{"temperature", "abc", "", false}, Case{"temperature", "255", "255", true},
        Case{"temperature", "256", "256", false}, Case{"atmosphere", "255", "255", true},
        Case{"atmosphere", "256", "256", false}, Case{"temperature", "300", "300", false},
        Case{"temperature", "4x2", "42", true}, Case{"atmosphere", "-1", "1", true},
        Case{"terraformedTemperature", "hot", "", false}, Case{"terraformedAtmosphere", "-2.5e", "-2.5", true},
        // The terraformed values' format: its ends, and nothing between -1 and 0.
        Case{"terraformedTemperature", "1099511627775", "1099511627775", true},
        Case{"terraformedTemperature", "1099511627777", "1099511627777", false},
        Case{"terraformedAtmosphere", "-280375465082881", "-280375465082881", true},
        Case{"terraformedAtmosphere", "-280375465082882", "-280375465082882", false},
        Case{"terraformedAtmosphere", "-1", "-1", true}, Case{"terraformedAtmosphere", "-0.5", "-0.5", false}}) {
    SCOPED_TRACE(std::string(c.box) + " <- " + c.typed);
    auto editor = Editor();
    ASSERT_TRUE(editor.Open());
    CPlanetEditorDlg dlg(editor, context, sink);
    dlg.Box(c.box)->clear();
    QTest::keyClicks(dlg.Box(c.box), c.typed);
    EXPECT_EQ(dlg.Box(c.box)->text(), c.shown);
    dlg.accept();
    EXPECT_EQ(dlg.result() == QDialog::Accepted, c.okCommits);
  }
  CRegionDlg region(context, Editor().Lists(), Planet().regions[0], false);
  region.Population()->clear();
  QTest::keyClicks(region.Population(), "lots");
  EXPECT_EQ(region.Population()->text(), "");
  region.accept();
  EXPECT_NE(region.result(), QDialog::Accepted);
  for (const auto& [typed, okCommits] :
       {std::pair{"1099511627775", true}, {"1099511627777", false}, {"0", true}, {"-0.5", false}}) {
    SCOPED_TRACE(typed);
    CRegionDlg again(context, Editor().Lists(), Planet().regions[0], false);
    again.Population()->setText(typed);
    again.accept();
    EXPECT_EQ(again.result() == QDialog::Accepted, okCommits);
  }
}

TEST_F(PlanetEditorDlgTest, RegionDialogCapsTheEcosystem) {
  auto editor = Editor();
  ASSERT_TRUE(editor.Open());
  CPlanetEditorDlg dlg(editor, context, sink);
  dlg.runRegion = [](CRegionDlg& region) -> std::optional<RegionChoice> {
    EXPECT_EQ(region.Owner()->currentIndex(), -1);  // unowned
    EXPECT_TRUE(region.Terrain()->isEnabled());
    region.BaseEcosystem()->setCurrentIndex(4);  // base ecosystem 2, ecosystem already 2
    region.Owner()->setCurrentIndex(1);
    region.Race()->setCurrentIndex(1);
    return region.Choice();
  };
  dlg.Regions()->setCurrentItem(dlg.Regions()->topLevelItem(1));
  dlg.EditRegion();
  auto region = Planet().regions[1];  // written at once, before the planet's Ok
  EXPECT_EQ(region.baseEcosystem, 2);
  EXPECT_EQ(region.ecosystem, 2);
  EXPECT_EQ(region.owner, 1);
  EXPECT_EQ(region.species, 1);
  EXPECT_EQ(region.raceCode, 2);

  dlg.runRegion = [](CRegionDlg& region) -> std::optional<RegionChoice> {
    EXPECT_FALSE(region.Terrain()->isEnabled());  // group mode
    EXPECT_EQ(region.Race()->currentText(), "Saurians - Default");
    region.Population()->setText("9");
    return region.Choice();
  };
  dlg.GlobalEdit();
  EXPECT_EQ(Planet().regions[0].population, 0.0f);  // Global Edit waits for Ok
  dlg.accept();
  for (const auto& r : Planet().regions) {
    EXPECT_EQ(r.population, 9.0f);
    EXPECT_EQ(r.owner, 1);
  }
}

// The game data's names hold 8-bit characters as well: every list of the planet editor and
// the region dialog shows 0xC9 as "É" and 0xE9 as "é".
TEST_F(PlanetEditorDlgTest, NameListsShowTheCharactersTheBytesAre) {
  PlanetNameLists lists = Editor().Lists();
  for (auto* list : {&lists.biodiversity, &lists.fertility, &lists.gravity, &lists.terrain, &lists.minerals,
                     &lists.habitability, &lists.ecosystems})
    for (auto& name : *list) name = GameText::FromBytes("\xC9" + name.Bytes() + "\xE9");
  PlanetEditor editor(galaxy, Planet(), habitability, 0, lists, sink);
  ASSERT_TRUE(editor.Open());
  CPlanetEditorDlg dlg(editor, context, sink);
  QStringList shown = {dlg.findChild<QComboBox*>("gravity")->currentText(),
                       dlg.findChild<QComboBox*>("biodiversity")->currentText(),
                       dlg.findChild<QComboBox*>("minerals")->currentText(), dlg.Box("rating")->text()};
  for (int column = 1; column <= 3; ++column) shown << dlg.Regions()->topLevelItem(0)->text(column);
  CRegionDlg region(context, lists, Planet().regions[0], false);
  shown << region.Terrain()->currentText() << region.BaseEcosystem()->currentText();
  for (const QString& text : shown) {
    EXPECT_TRUE(text.startsWith(QStringLiteral("É"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("é"))) << text.toStdString();
  }
}

TEST_F(PlanetEditorDlgTest, HabitabilityDialogNeedsBothColumns) {
  PlanetNameLists lists;
  lists.habitability = {"Unrated"_gt, "Ideal"_gt, "Good"_gt};
  CPlanetHabitabilityDlg dlg(RatingItems(lists), {"Human"_gt, "Saurian"_gt}, sink);
  EXPECT_EQ(dlg.windowTitle(), "Planet Habitability");
  EXPECT_EQ(dlg.Ratings()->count(), 2);  // from the second name on
  dlg.Ratings()->setCurrentRow(0);
  dlg.accept();
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Please select an option in both columns"});
  dlg.Species()->setCurrentRow(1);
  dlg.accept();
  ASSERT_TRUE(dlg.Choice());
  EXPECT_EQ(dlg.Choice()->species, 1);
  EXPECT_EQ(dlg.Choice()->rating, 0);
}

}  // namespace
}  // namespace q3
