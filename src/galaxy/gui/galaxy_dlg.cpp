/*
 * Builds a three-column galaxy dialog and moves values between its widgets and a GalaxyEditor,
 * which holds the current system, the selected player and every edit. Selecting a row in the
 * System list runs OnSystemRow. That hands the typed boxes of the system being left to
 * SelectSystem, then shows the new system's boxes, lanes and planets. The filling_ flag is raised
 * around programmatic widget changes so that signal handlers skip them. The map is told the
 * selection and a coordinate preview, and its clicks, drags and context menus come back through
 * the same row-selection path. OK commits the boxes through the editor and closes only when that
 * succeeds.
 */
#include "galaxy/gui/galaxy_dlg.h"
#include "platform/gui/game_text_qt.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/gui/progress_wnd.h"
#include "galaxy/gui/galaxy_map.h"
#include "galaxy/gui/star_lanes_dlg.h"
#include "galaxy/map_svg.h"
#include "platform/file_ops.h"
#include "platform/gui/two_column_list.h"
#include "platform/gui/user_dialogs.h"

namespace q3 {

namespace {

// Names and every other text of the savegame are 8-bit game texts.
QString Q(std::string_view text) { return GameTextToQString(text); }

// Creates a list with the given column headings. The custom context-menu policy makes a right
// click emit customContextMenuRequested, which the constructor wires to the explored and lane-type
// toggles.
TwoColumnList* MakeList(QWidget* parent, const char* name, const QString& first, const QString& second) {
  auto* list = new TwoColumnList(first, second, parent);
  list->setObjectName(name);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  return list;
}

}  // namespace

// Builds the widgets from left to right, fills the Player and System lists, then connects the
// signals and finally selects the first row. The Player list's handler is connected only after its
// initial setCurrentIndex, so opening does not run SelectPlayer.
CGalaxyDlg::CGalaxyDlg(GalaxyEditor& editor, Profile* profile, std::string exportPath, PlanetEditor planetEditor,
                       QWidget* parent)
    : QDialog(parent),
      editor_(editor),
      profile_(profile),
      exportPath_(std::move(exportPath)),
      planetEditor_(std::move(planetEditor)) {
  setWindowTitle("Galaxy");
  setObjectName("galaxyDlg");
  auto* layout = new QHBoxLayout(this);
  BuildMenu();
  // setMenuBar places the menu above all three columns rather than inside one of them.
  layout->setMenuBar(menu_);

  // Left: player, filter and the System list.
  auto* left = new QVBoxLayout;
  players_ = new QComboBox(this);
  players_->setObjectName("player");
  left->addWidget(new QLabel("Player", this));
  left->addWidget(players_);
  filter_ = new QLineEdit(this);
  filter_->setObjectName("filter");
  filter_->setPlaceholderText("Filter systems");
  left->addWidget(filter_);
  systems_ = MakeList(this, "systems", "System", "Explored");
  systems_->setMinimumWidth(200);
  // Stretch factor 1 gives the System list all of the left column's spare height.
  left->addWidget(systems_, 1);
  layout->addLayout(left);

  // Middle: the current system.
  auto* middle = new QVBoxLayout;
  auto* form = new QFormLayout;
  auto box = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    return edit;
  };
  name_ = box("systemName");
  WatchNameBox(*name_, 255);
  x_ = box("x");
  y_ = box("y");
  z_ = box("z");
  form->addRow("System Name", name_);
  auto* coordinates = new QHBoxLayout;
  // Each pair puts a label before its box, so the row reads X: box, Y: box, Z: box.
  for (auto [label, edit] : {std::pair{"X:", x_}, {"Y:", y_}, {"Z:", z_}}) {
    coordinates->addWidget(new QLabel(label, this));
    coordinates->addWidget(edit);
  }
  form->addRow("Coordinates", coordinates);
  middle->addLayout(form);

  // Wraps a list in a titled group with Edit, Add and Delete buttons, returned at indices 0, 1 and
  // 2. Each object name is the prefix plus the text, e.g. planetEdit or laneDelete.
  // setAutoDefault(false) keeps Enter in a box from pressing them.
  auto group = [this](const char* title, TwoColumnList* list, const char* prefix) {
    auto* g = new QGroupBox(title, this);
    auto* v = new QVBoxLayout(g);
    v->addWidget(list);
    auto* row = new QHBoxLayout;
    std::array<QPushButton*, 3> buttons{};
    int i = 0;
    for (const char* text : {"Edit", "Add", "Delete"}) {
      buttons[std::size_t(i)] = new QPushButton(text, g);
      buttons[std::size_t(i)]->setObjectName(QString(prefix) + text);
      buttons[std::size_t(i)]->setAutoDefault(false);
      row->addWidget(buttons[std::size_t(i++)]);
    }
    v->addLayout(row);
    return std::pair{g, buttons};
  };
  planets_ = MakeList(this, "planets", "Planet", "Owner");
  lanes_ = MakeList(this, "lanes", "System", "Type");
  auto [planetGroup, planetButtons] = group("Planets", planets_, "planet");
  auto [laneGroup, laneButtons] = group("Lanes", lanes_, "lane");
  middle->addWidget(planetGroup, 1);
  middle->addWidget(laneGroup, 1);
  // The planets' Add and Delete are shown disabled; Add would export the coordinates.
  planetButtons[1]->setEnabled(false);
  planetButtons[2]->setEnabled(false);
  connect(planetButtons[0], &QPushButton::clicked, this, &CGalaxyDlg::EditPlanet);
  connect(planetButtons[1], &QPushButton::clicked, this, [this] { ExportCoordinates(editor_.Galaxy(), exportPath_); });
  // Edit passes false, so EditLane takes the lane in the current row; Add passes true for a new
  // lane.
  connect(laneButtons[0], &QPushButton::clicked, this, [this] { EditLane(false); });
  connect(laneButtons[1], &QPushButton::clicked, this, [this] { EditLane(true); });
  connect(laneButtons[2], &QPushButton::clicked, this, &CGalaxyDlg::DeleteLane);

  auto* buttons = new QDialogButtonBox(this);
  // Text-only buttons: the style's stock icons cost an image decode at every opening.
  buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CGalaxyDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CGalaxyDlg::reject);
  middle->addWidget(buttons);
  // Spare width is shared 0:2:3, so the map gets the most and the left column keeps its natural
  // width, at least the System list's 200.
  layout->addLayout(middle, 2);

  // Right: the map, with its "Move systems" switch above it and its "fit" and picture buttons.
  auto* right = new QVBoxLayout;
  moveSystems_ = new QCheckBox("Move systems", this);
  moveSystems_->setObjectName("moveSystems");
  moveSystems_->setToolTip("Drag a system to move it (Escape puts it back)");
  right->addWidget(moveSystems_);
  map_ = new GalaxyMapView(editor_, this);
  right->addWidget(map_, 1);
  auto* mapButtons = new QHBoxLayout;
  mapButtons->addStretch(1);
  saveMapImage_ = new QPushButton("Save Map Image...", this);
  saveMapImage_->setObjectName("saveMapImage");
  saveMapImage_->setAutoDefault(false);
  // Stays disabled until SetDialogs supplies a UserDialogs, which the click needs for its save
  // prompt.
  saveMapImage_->setEnabled(false);
  mapButtons->addWidget(saveMapImage_);
  auto* fit = new QPushButton("Fit", this);
  fit->setObjectName("fit");
  fit->setAutoDefault(false);
  fit->setToolTip("Show the whole galaxy");
  connect(fit, &QPushButton::clicked, map_, &GalaxyMapView::Fit);
  mapButtons->addWidget(fit);
  right->addLayout(mapButtons);
  layout->addLayout(right, 3);

  // Open: the Player list with the initial player, the System list, the first row selected.
  editor_.Deselect();
  filling_ = true;
  QStringList players;
  for (const auto& name : editor_.PlayerEntries()) players << Q(name);
  players_->addItems(players);
  players_->setCurrentIndex(editor_.SelectedPlayer());
  filling_ = false;
  // The list starts in galaxy order: order_ holds 0..SystemCount()-1 until a header click replaces
  // it with SortedSystems().
  for (int s = 0; s < editor_.SystemCount(); ++s) order_.push_back(s);
  FillSystemList();

  // A player change refreshes only the Explored column and the map; the rows, order and current
  // row stay.
  connect(players_, &QComboBox::currentIndexChanged, this, [this](int entry) {
    if (filling_) return;
    editor_.SelectPlayer(entry);
    RefreshExplored();
  });
  connect(filter_, &QLineEdit::textChanged, this, [this] {
    // The clear button shows only beside some text: it is made when the first text comes, not
    // at every opening of the dialog.
    if (!filter_->isClearButtonEnabled()) filter_->setClearButtonEnabled(true);
    FillSystemList();
  });
  // Row changes made by FillSystemList or ToggleExploredAt come while filling_ is set, so they
  // select nothing in the editor.
  connect(systems_, &TwoColumnList::currentRowChanged, this, [this](int row) {
    if (!filling_) OnSystemRow(row);
  });
  connect(systems_, &TwoColumnList::customContextMenuRequested, this,
          [this](const QPoint& at) { ToggleExploredAt(systems_->RowAt(at)); });
  // Any header click takes the editor's SortedSystems order and rebuilds the rows, keeping the
  // filter.
  connect(systems_->Header(), &ListHeader::sectionClicked, this, [this] {
    order_ = editor_.SortedSystems();
    FillSystemList();
  });
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (filling_) return;
    // RenamePreview: the row and the planet names follow the box; the system keeps its name
    // until it is committed.
    if (const int row = RowOf(editor_.Current()); row >= 0) systems_->SetText(row, 0, text);
    FillPlanets(text);
  });
  // Only X and Y feed the map preview; the map is drawn in two dimensions.
  for (QLineEdit* edit : {x_, y_}) connect(edit, &QLineEdit::textChanged, this, &CGalaxyDlg::PreviewCoordinates);
  connect(planets_, &TwoColumnList::rowDoubleClicked, this, &CGalaxyDlg::EditPlanet);
  connect(lanes_, &TwoColumnList::rowDoubleClicked, this, [this] { EditLane(false); });
  // A right click on a lane row toggles that lane's type in place.
  connect(lanes_, &TwoColumnList::customContextMenuRequested, this,
          [this](const QPoint& at) { ToggleLaneTypeAt(lanes_->RowAt(at)); });
  WireMap();
  // Open ends by selecting the first row, which runs SelectSystem.
  if (systems_->RowCount() > 0) systems_->SetCurrentRow(0);
  resize(1180, 660);
}

// Each Edit-menu action runs one editor operation and then refreshes only what it touches: the
// map, the Lanes list or the boxes.
void CGalaxyDlg::BuildMenu() {
  menu_ = new QMenuBar(this);
  QMenu* edit = menu_->addMenu("&Edit");
  edit->addAction("Explore All Starlanes", this, [this] {
    editor_.ExploreAllStarlanes();
    map_->update();
  });
  edit->addAction("Explore All Systems", this, &CGalaxyDlg::ExploreAllSystems);
  edit->addSeparator();
  edit->addAction("Flatten Galaxy", this, [this] {
    // FlattenGalaxy may hand back new boxes for the current system. The preview is cleared so the
    // map draws stored positions again.
    if (const auto boxes = editor_.FlattenGalaxy()) ShowBoxes(*boxes);
    map_->SetPreview(-1, std::nullopt);
    FillLanes();
    map_->update();
  });
  edit->addAction("Recompute Lane Lengths", this, [this] {
    editor_.RecomputeLaneLengths();
    map_->update();
  });
  edit->addSeparator();
  edit->addAction("Remove Wormholes", this, [this] {
    editor_.RemoveWormholes();
    AfterLanesChanged();
  });
}

// Searches each top-level menu's actions for an exact text match, e.g. "Flatten Galaxy", and
// returns null when none matches. Every top-level action must carry a submenu, because menu() is
// dereferenced.
QAction* CGalaxyDlg::MenuAction(const QString& text) const {
  for (QAction* menu : menu_->actions())
    for (QAction* action : menu->menu()->actions())
      if (action->text() == text) return action;
  return nullptr;
}

int CGalaxyDlg::RowOf(int system) const {
  if (system < 0) return -1;  // no row holds a negative number
  return systems_->RowWithValue(system);
}

// Rebuilds the rows from order_, keeping only systems whose stored name passes the filter. Each
// row stores its system number as its value, so RowOf and Value map between rows and systems
// whatever the order or filter. The current row is restored when its system survives the filter.
// All of this runs under filling_, so OnSystemRow does not run.
void CGalaxyDlg::FillSystemList() {
  filling_ = true;
  const std::string filter = filter_->text().toStdString();
  const QString mark = Q(kExploredMark);
  std::vector<TwoColumnList::Row> rows;
  rows.reserve(order_.size());
  for (int s : order_) {
    const auto& system = editor_.System(s);
    if (!NameMatchesFilter(system.name, filter)) continue;
    // The current system's row shows what its name box holds (RenamePreview).
    const QString name = s == editor_.Current() ? name_->text() : Q(system.name);
    // The second column shows the explored mark when ExploredText is non-empty and stays blank
    // otherwise.
    rows.push_back({{name, editor_.ExploredText(s).empty() ? QString() : mark}, s});
  }
  systems_->SetRows(std::move(rows));
  if (const int row = RowOf(editor_.Current()); row >= 0) systems_->SetCurrentRow(row);
  filling_ = false;
}

// Updates only the Explored column in place, keeping the rows, order and current row.
void CGalaxyDlg::RefreshExplored() {
  const QString mark = Q(kExploredMark);
  for (int i = 0; i < systems_->RowCount(); ++i)
    systems_->SetText(i, 1, editor_.ExploredText(systems_->Value(i)).empty() ? QString() : mark);
  map_->update();
}

// The coordinates go to the editor as raw box text; only the name is checked here.
SystemBoxes CGalaxyDlg::TypedBoxes() const {
  // A name with a character the savegame cannot hold keeps the stored one; the box says why
  // and OK refuses it.
  const auto name = GameTextFromQString(name_->text());
  const std::string stored = editor_.Current() >= 0 ? editor_.System(editor_.Current()).name : std::string();
  return {name.Ok() ? name.text : stored, x_->text().toStdString(), y_->text().toStdString(), z_->text().toStdString()};
}

// Writes all four boxes under filling_, so the name handler skips the rename preview and the X/Y
// handlers skip the map preview.
void CGalaxyDlg::ShowBoxes(const SystemBoxes& boxes) {
  filling_ = true;
  name_->setText(Q(boxes.name));
  x_->setText(Q(boxes.x));
  y_->setText(Q(boxes.y));
  z_->setText(Q(boxes.z));
  filling_ = false;
}

void CGalaxyDlg::ShowCommittedName(int system) {
  if (const int row = RowOf(system); row >= 0) systems_->SetText(row, 0, Q(editor_.System(system).name));
}

// Row -1 comes when the list empties or loses its selection. When SelectSystem returns nothing,
// the boxes, lists and map stay as they were.
void CGalaxyDlg::OnSystemRow(int row) {
  if (row < 0) return;
  const int previous = editor_.Current();
  const auto boxes = editor_.SelectSystem(systems_->Value(row), TypedBoxes());
  if (!boxes) return;
  // The committed system's row shows its committed name.
  ShowCommittedName(previous);
  ShowBoxes(*boxes);
  // The preview showed the previous system's typed coordinates, so it is dropped.
  map_->SetPreview(-1, std::nullopt);
  map_->SetSelected(editor_.Current());
  FillLanes();
  FillPlanets(name_->text());
}

// Selecting the row runs OnSystemRow through currentRowChanged. Nothing happens while the system
// is filtered out.
void CGalaxyDlg::SelectRowOf(int system) {
  if (const int row = RowOf(system); row >= 0) {
    systems_->SetCurrentRow(row);
    systems_->ScrollToRow(row);
  }
}

// Lists the current system's lanes. A far end outside 0..SystemCount()-1 shows as its bare number,
// e.g. 42 when there are 40 systems. Each row's value is the far end, which EditLane, DeleteLane
// and ToggleLaneTypeAt hand to the editor.
void CGalaxyDlg::FillLanes() {
  std::vector<TwoColumnList::Row> rows;
  for (const auto& lane : editor_.Lanes()) {
    const QString other = lane.otherEnd >= 0 && lane.otherEnd < editor_.SystemCount()
                              ? Q(editor_.System(lane.otherEnd).name)
                              : QString::number(lane.otherEnd);
    rows.push_back({{other, Q(lane.type)}, lane.otherEnd});
  }
  lanes_->SetRows(std::move(rows));
}

// The name comes in as a parameter, so during a rename preview the planets are listed under the
// typed name. Each row's value is its index in the editor's returned order: 0, 1, 2 and so on.
void CGalaxyDlg::FillPlanets(const QString& name) {
  std::vector<TwoColumnList::Row> rows;
  int j = 0;
  for (const auto& planet : editor_.Planets(name.toStdString()))
    rows.push_back({{Q(planet.planet), Q(planet.owner)}, j++});
  planets_->SetRows(std::move(rows));
}

// Draws the current system at the typed X and Y. It is skipped while ShowBoxes fills the boxes and
// when there is no current system.
void CGalaxyDlg::PreviewCoordinates() {
  if (filling_ || editor_.Current() < 0) return;
  const auto& s = editor_.System(editor_.Current());
  map_->SetPreview(editor_.Current(),
                   QPointF(NumberFromBox(x_->text().toStdString(), s.x), NumberFromBox(y_->text().toStdString(), s.y)));
}

void CGalaxyDlg::AfterLanesChanged() {
  FillLanes();
  map_->update();
}

// Acts like a left click before the toggle. The editor gets the typed boxes of the system being
// left, and that system's row gets back its committed name. The clicked row then becomes current
// under filling_, so OnSystemRow does not run a second SelectSystem. The boxes are filled from the
// clicked system's stored values.
void CGalaxyDlg::ToggleExploredAt(int row) {
  if (row < 0 || row >= systems_->RowCount()) return;
  const int system = systems_->Value(row);
  const int previous = editor_.Current();
  const bool flipped = editor_.ToggleExplored(system, TypedBoxes());
  ShowCommittedName(previous);
  // ToggleExplored selects the row first, as a left click would.
  filling_ = true;
  systems_->SetCurrentRow(row);
  filling_ = false;
  ShowBoxes(BoxesOf(editor_.System(system)));
  // Only a real flip rewrites the Explored cell, and it writes the full ExploredText rather than
  // the mark FillSystemList uses.
  if (flipped) systems_->SetText(row, 1, Q(editor_.ExploredText(system)));
  map_->SetPreview(-1, std::nullopt);
  map_->SetSelected(system);
  FillLanes();
  FillPlanets(name_->text());
}

// The row's value is the lane's far end. An empty result from ToggleLaneType leaves the row text
// and the map untouched.
void CGalaxyDlg::ToggleLaneTypeAt(int row) {
  if (row < 0 || row >= lanes_->RowCount()) return;
  if (const auto text = editor_.ToggleLaneType(lanes_->Value(row))) {
    lanes_->SetText(row, 1, Q(*text));
    map_->update();
  }
}

// Needs a current system. For an edit, the selected row's far end goes to CStarLanesDlg; -1 asks
// for a new lane. The lanes are re-read only when that dialog closes with OK.
void CGalaxyDlg::EditLane(bool add) {
  if (editor_.Current() < 0) return;
  int oldEnd = -1;
  if (!add) {
    if (lanes_->CurrentRow() < 0) return;
    oldEnd = lanes_->Value(lanes_->CurrentRow());
  }
  CStarLanesDlg dialog(editor_, oldEnd, this);
  if (dialog.exec() == QDialog::Accepted) AfterLanesChanged();
}

// When the editor deletes the lane, only that row is removed instead of refilling, so the other
// rows keep their places.
void CGalaxyDlg::DeleteLane() {
  const int row = lanes_->CurrentRow();
  if (row < 0 || !editor_.DeleteLane(lanes_->Value(row))) return;
  lanes_->RemoveRow(row);
  map_->update();
}

// Without a planet row or a planet editor, this does nothing. After OK the editor records the new
// name, the planet list is rebuilt, and the same planet index is selected again.
void CGalaxyDlg::EditPlanet() {
  const int row = planets_->CurrentRow();
  if (row < 0 || !planetEditor_) return;
  const int planet = planets_->Value(row);
  if (const auto name = planetEditor_(editor_, planet)) {
    editor_.PlanetEdited(planet, *name);
    FillPlanets(name_->text());
    if (const int again = planets_->RowWithValue(planet); again >= 0) planets_->SetCurrentRow(again);
  }
  // Region edits are written at once, so the owners may have changed even after Cancel.
  map_->update();
}

// Walks the systems in galaxy order and stops at the first one with planets. Selecting its row
// fills the planet list before row 0 is edited.
void CGalaxyDlg::EditFirstPlanet() {
  for (int s = 0; s < editor_.SystemCount(); ++s) {
    if (editor_.System(s).planets.empty()) continue;
    SelectRowOf(s);
    planets_->SetCurrentRow(0);
    EditPlanet();
    return;
  }
}

void CGalaxyDlg::PickOnMap(int system) {
  if (RowOf(system) < 0) filter_->clear();  // a filtered-out system comes back to be selected
  SelectRowOf(system);
}

// Routes the map's signals into the dialog. A move runs BeginMove, any number of MoveTo calls,
// then EndMove or CancelMove, and the boxes follow each step.
void CGalaxyDlg::WireMap() {
  connect(map_, &GalaxyMapView::systemClicked, this, &CGalaxyDlg::PickOnMap);
  connect(moveSystems_, &QCheckBox::toggled, map_, &GalaxyMapView::SetMoveMode);
  // A drag moves the system as typing into its boxes would; the boxes follow.
  connect(map_, &GalaxyMapView::moveStarted, this, [this](int system) {
    PickOnMap(system);
    // PickOnMap has already made the system current, so the typed boxes handed to BeginMove are
    // that system's.
    if (const auto boxes = editor_.BeginMove(system, TypedBoxes())) ShowBoxes(*boxes);
  });
  connect(map_, &GalaxyMapView::moveDragged, this, [this](QPointF world) {
    if (const auto boxes = editor_.MoveTo({world.x(), world.y()})) ShowBoxes(*boxes);
    // The typed-coordinate preview is dropped during the drag.
    map_->SetPreview(-1, std::nullopt);
  });
  connect(map_, &GalaxyMapView::moveFinished, this, [this] { editor_.EndMove(); });
  connect(map_, &GalaxyMapView::moveCancelled, this, [this] {
    if (const auto boxes = editor_.CancelMove()) ShowBoxes(*boxes);
    PreviewCoordinates();  // the boxes may hold typed coordinates again
  });
  connect(map_, &GalaxyMapView::laneDragged, this, [this](int from, int to) {
    // A lane drawn between two systems refreshes the dialog only on LaneEditResult::Ok; any other
    // result changes nothing here.
    if (editor_.AddLane(from, to, TypedBoxes()) == LaneEditResult::Ok) AfterLanesChanged();
  });
  map_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(map_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // A null menu means the right click hit neither a system nor a lane. exec blocks until the
    // menu closes, and the menu is freed when the unique_ptr leaves scope.
    if (auto menu = MapMenu(at)) menu->exec(map_->mapToGlobal(at));
  });
  connect(saveMapImage_, &QPushButton::clicked, this, [this] {
    if (!dialogs_) return;
    if (const std::string path = dialogs_->SaveMapImage(this); !path.empty()) SaveMapImage(path);
  });
}

// Builds a context menu for whatever lies under the point. A system gets Toggle Explored and Edit
// Planets; a lane gets its two kinds and Delete. The system actions first pick the system through
// PickOnMap, so they act on its row. The lane lambdas capture the MapLane by value.
std::unique_ptr<QMenu> CGalaxyDlg::MapMenu(QPoint at) {
  const MapHit hit = map_->HitAt(at);
  if (hit.kind == MapHit::Kind::None) return nullptr;
  auto menu = std::make_unique<QMenu>(this);
  if (hit.kind == MapHit::Kind::System) {
    const int system = hit.system;
    menu->addAction("Toggle Explored", this, [this, system] {
      PickOnMap(system);
      ToggleExploredAt(RowOf(system));
    });
    QAction* planets = menu->addAction("Edit Planets", this, [this, system] {
      PickOnMap(system);
      planets_->SetCurrentRow(0);
      EditPlanet();
    });
    // Edit Planets needs both a planet editor and at least one planet in that system.
    planets->setEnabled(planetEditor_ && !editor_.System(system).planets.empty());
    return menu;
  }
  const MapLane lane = map_->Scene().lanes.at(hit.lane);
  // The group makes the two kinds exclusive. Only the unchecked kind is connected, so choosing the
  // lane's present kind does nothing.
  auto* kinds = new QActionGroup(menu.get());
  for (const bool wormhole : {false, true}) {
    QAction* kind = menu->addAction(Q(wormhole ? kWormholeText : kStarlaneText));
    kind->setCheckable(true);
    kind->setChecked(lane.wormhole == wormhole);
    kinds->addAction(kind);
    if (lane.wormhole == wormhole) continue;
    // Choosing the other kind turns the lane into it.
    connect(kind, &QAction::triggered, this, [this, lane] {
      if (editor_.ToggleLane(lane.lane)) AfterLanesChanged();
    });
  }
  menu->addSeparator();
  menu->addAction("Delete", this, [this, lane] {
    if (editor_.DeleteLane(lane.lane)) AfterLanesChanged();
  });
  return menu;
}

void CGalaxyDlg::SetDialogs(UserDialogs* dialogs) {
  dialogs_ = dialogs;
  saveMapImage_->setEnabled(dialogs_ != nullptr);
}

// A path ending in .svg in any case, e.g. map.SVG, gets the scene written as SVG with names. Any
// other path gets the map picture saved as PNG, whatever its extension. A failure goes to the
// editor's sink, with the write's reason when the SVG write gave one; a failed PNG save never has
// one.
bool CGalaxyDlg::SaveMapImage(const std::string& path) {
  bool ok = false;
  std::string reason;
  if (QString::fromStdString(path).endsWith(".svg", Qt::CaseInsensitive)) {
    const std::string svg = MapSvg(map_->Scene(), {.names = true});
    const auto written = WriteFileSafely(path, {reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()}, false);
    ok = bool(written);
    reason = written.reason;
  } else {
    ok = map_->Picture().save(QString::fromStdString(path), "PNG");
  }
  if (!ok) {
    if (reason.empty())
      editor_.Sink().Report(kUnableToWriteFile);
    else
      editor_.Sink().ReportFailure(kUnableToWriteFile, reason);
  }
  return ok;
}

void CGalaxyDlg::ExploreAllSystems() {
  {
    // The inner block ends the progress window's lifetime before the lists are refreshed.
    CProgressWnd progress(this, profile_);
    editor_.ExploreAllSystems(progress);
  }
  RefreshExplored();
  FillPlanets(name_->text());
}

// A name the savegame cannot hold is reported and keeps the dialog open; otherwise TypedBoxes
// would commit the stored name in its place. A failed Commit also keeps the dialog open.
void CGalaxyDlg::accept() {
  if (const auto name = GameTextFromQString(name_->text()); !name.Ok()) {
    editor_.Sink().Report(name.error);
    return;
  }
  if (!editor_.Commit(TypedBoxes())) return;
  QDialog::accept();
}

// Example with viewports 270 wide: the System list gets 148 and 90, the Lanes list 148 and 119,
// the Planets list 133 and 133.
void CGalaxyDlg::ApplyColumnWidths() {
  // The widths follow the lists' on-screen widths, as the dialog's layout gives them.
  const int ws = systems_->viewport()->width();
  systems_->SetColumnWidth(0, 5 * ws / 9 - 2);
  systems_->SetColumnWidth(1, ws / 3);
  const int wl = lanes_->viewport()->width();
  lanes_->SetColumnWidth(0, 5 * wl / 9 - 2);
  lanes_->SetColumnWidth(1, 4 * wl / 9 - 1);
  const int wp = planets_->viewport()->width();
  planets_->SetColumnWidth(0, wp / 2 - 2);
  planets_->SetColumnWidth(1, wp / 2 - 2);
}

// The widths are applied once the dialog is shown and again on each resize, when the viewports
// have their real sizes.
void CGalaxyDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ApplyColumnWidths();
}

void CGalaxyDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ApplyColumnWidths();
}

}  // namespace q3
