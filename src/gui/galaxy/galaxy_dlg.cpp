/*
 * A Qt dialog over a GalaxyEditor: player combo, filter and system list on the left; the current
 * system's name and coordinate boxes with its planet and lane lists in the middle; a map on the
 * right. The editor holds the model and the current system, and the dialog mirrors it. On each
 * selection change the dialog hands the typed boxes (TypedBoxes) to the editor before it shows the
 * new system. filling_ is set around programmatic updates so list and box signals do not feed back
 * into the editor. Map drags, lane edits and menu actions go through the editor and then refresh
 * the lists and map; accept validates the boxes and commits.
 */
#include "gui/galaxy/galaxy_dlg.h"
#include "gui/widgets/game_text_qt.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTreeView>
#include <QVBoxLayout>

#include "galaxy/map_svg.h"
#include "gui/galaxy/galaxy_legend.h"
#include "gui/galaxy/galaxy_map.h"
#include "gui/galaxy/star_lanes_dlg.h"
#include "gui/shell/progress_wnd.h"
#include "gui/shell/user_dialogs.h"
#include "gui/widgets/number_box.h"
#include "gui/widgets/row_list.h"
#include "platform/file_ops.h"
#include "save/codec.h"

namespace q3 {

namespace {

// Names and every other text of the savegame are 8-bit game texts.
QString Q(const GameText& text) { return GameTextToQString(text); }
// The editor's own texts (marks, lane types, numbers).
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The row a view event names: a click beside the rows gives -1.
int RowAtPoint(const QTreeView* view, const QPoint& at) {
  const QModelIndex index = view->indexAt(at);
  return index.isValid() ? index.row() : -1;
}

// A coordinate box holds numbers the file can store, and is wide enough to show the widest
// of them whole.
void MakeCoordinateBox(QLineEdit& box) {
  // Only text that CoordinateHeld accepts is taken as a value the file can store.
  MakeDecimalNumberBox(
      box, [](const QString& text) { return CoordinateHeld(text.toStdString()); }, Q(kCoordinateRange));
  // Both extremes are measured and the wider kept, since the longer text need not come from the
  // larger value.
  int text = 0;
  for (double v : {kFixed48Lowest, kFixed48Highest})
    text = std::max(text, box.fontMetrics().horizontalAdvance(Q(BoxText(v))));
  QStyleOptionFrame option;
  option.initFrom(&box);
  // The frame width must be in the option for sizeFromContents to add the frame.
  option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
  const QMargins margins = box.textMargins();
  // As QLineEdit measures its own contents: 2 pixels of margin each side and the cursor.
  const QSize contents(text + 2 * 2 + 1 + margins.left() + margins.right(), box.sizeHint().height());
  // sizeFromContents adds the style's frame and padding to the contents size, giving the width the
  // whole box needs.
  box.setMinimumWidth(box.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, &box).width());
}

}  // namespace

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
  layout->setMenuBar(menu_);

  layout->addLayout(BuildSystemPanel());
  layout->addLayout(BuildCurrentSystemPanel(), 2);
  layout->addLayout(BuildMapPanel(), 3);

  // Open: the Player list with the initial player, the System list, the first row selected.
  editor_.Deselect();
  // addItems and setCurrentIndex emit currentIndexChanged; filling_ makes that handler return at
  // once if it is connected.
  filling_ = true;
  QStringList players;
  for (const auto& name : editor_.PlayerEntries()) players << Q(name);
  players_->addItems(players);
  players_->setCurrentIndex(editor_.SelectedPlayer());
  filling_ = false;
  // order_ holds system numbers in display order: 0 to SystemCount - 1 at first, replaced by
  // SortedSystems on a header click.
  for (int s = 0; s < editor_.SystemCount(); ++s) order_.push_back(s);
  FillSystemList();

  // Signals are connected only after the lists are filled, so the initial filling runs no
  // handlers.
  WireLists();
  WireMap();
  // Open ends by selecting the first row, which runs SelectSystem.
  if (systemFilter_->rowCount() > 0) SetCurrentRow(*systems_, 0);
  resize(1180, 660);
}

QLayout* CGalaxyDlg::BuildSystemPanel() {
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
  // Each row carries its system number as its value, which RowOf and ValueAt use to map between
  // rows and systems.
  systemModel_ = new RowListModel({"System", "Explored"}, this);
  systemFilter_ = new RowFilterModel(this);
  systemFilter_->setSourceModel(systemModel_);
  systems_ = MakeRowListView(*systemFilter_, "systems", this);
  systems_->setMinimumWidth(200);
  left->addWidget(systems_, 1);
  return left;
}

QLayout* CGalaxyDlg::BuildCurrentSystemPanel() {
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
  // One row each: three boxes wide enough for the file's widest value do not fit side by side.
  form->addRow(new QLabel("Coordinates", this));
  for (auto [label, edit] : {std::pair{"X:", x_}, {"Y:", y_}, {"Z:", z_}}) {
    MakeCoordinateBox(*edit);
    form->addRow(label, edit);
  }
  middle->addLayout(form);

  auto group = [this](const char* title, QTreeView* list, const char* prefix) {
    auto* g = new QGroupBox(title, this);
    auto* v = new QVBoxLayout(g);
    v->addWidget(list);
    auto* row = new QHBoxLayout;
    // Filled in the order Edit, Add, Delete; the callers below index them 0 to 2.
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
  planetModel_ = new RowListModel({"Planet", "Owner"}, this);
  planets_ = MakeRowListView(*planetModel_, "planets", this);
  laneModel_ = new RowListModel({"System", "Type"}, this);
  lanes_ = MakeRowListView(*laneModel_, "lanes", this);
  auto [planetGroup, planetButtons] = group("Planets", planets_, "planet");
  auto [laneGroup, laneButtons] = group("Lanes", lanes_, "lane");
  middle->addWidget(planetGroup, 1);
  middle->addWidget(laneGroup, 1);
  // The planets' Add and Delete are shown disabled; Add would export the coordinates.
  planetButtons[1]->setEnabled(false);
  planetButtons[2]->setEnabled(false);
  connect(planetButtons[0], &QPushButton::clicked, this, &CGalaxyDlg::EditPlanet);
  connect(planetButtons[1], &QPushButton::clicked, this,
          [this] { ExportCoordinates(editor_.Galaxy(), exportPath_, savegame_, editor_.Sink()); });
  // false edits the selected lane, true adds a new one.
  connect(laneButtons[0], &QPushButton::clicked, this, [this] { EditLane(false); });
  connect(laneButtons[1], &QPushButton::clicked, this, [this] { EditLane(true); });
  connect(laneButtons[2], &QPushButton::clicked, this, &CGalaxyDlg::DeleteLane);

  auto* buttons = new QDialogButtonBox(this);
  // Text-only buttons: the style's stock icons cost an image decode at every opening.
  buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CGalaxyDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CGalaxyDlg::reject);
  // Which edits Cancel cannot take back, once there are any.
  keptNote_ = new QLabel(this);
  keptNote_->setObjectName("keptNote");
  keptNote_->setWordWrap(true);
  keptNote_->hide();
  middle->addWidget(keptNote_);
  middle->addWidget(buttons);
  return middle;
}

QLayout* CGalaxyDlg::BuildMapPanel() {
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
  // Disabled until SetDialogs supplies the dialogs its click needs.
  saveMapImage_->setEnabled(false);
  mapButtons->addWidget(saveMapImage_);
  auto* fit = new QPushButton("Fit", this);
  fit->setObjectName("fit");
  fit->setAutoDefault(false);
  fit->setToolTip("Show the whole galaxy");
  connect(fit, &QPushButton::clicked, map_, &GalaxyMapView::Fit);
  mapButtons->addWidget(fit);
  auto* below = new QHBoxLayout;
  below->addWidget(new GalaxyMapLegend(editor_, this), 1);
  below->addLayout(mapButtons);
  right->addLayout(below);
  return right;
}

void CGalaxyDlg::WireLists() {
  // A different player has different explored marks, so the Explored column and map are redrawn.
  connect(players_, &QComboBox::currentIndexChanged, this, [this](int entry) {
    if (filling_) return;
    editor_.SelectPlayer(entry);
    RefreshExplored();
  });
  connect(filter_, &QLineEdit::textChanged, this, &CGalaxyDlg::ApplyFilter);
  // An invalid index becomes row -1, which OnSystemRow ignores; filling_ keeps programmatic
  // selections from reselecting.
  connect(systems_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!filling_) OnSystemRow(current.isValid() ? current.row() : -1);
          });
  // A right-click outside the rows gives -1, which ToggleExploredAt ignores.
  connect(systems_, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint& at) { ToggleExploredAt(RowAtPoint(systems_, at)); });
  // FillSystemList reselects the current system's row after the rows are rebuilt.
  connect(systems_->header(), &QHeaderView::sectionClicked, this, [this] {
    order_ = editor_.SortedSystems();
    FillSystemList();
  });
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (filling_) return;
    // RenamePreview: the row and the planet names follow the box; the system keeps its name
    // until it is committed.
    SetSystemText(editor_.Current(), 0, text);
    FillPlanets(text);
  });
  // z is not previewed: the map preview takes only x and y.
  for (QLineEdit* edit : {x_, y_}) connect(edit, &QLineEdit::textChanged, this, &CGalaxyDlg::PreviewCoordinates);
  connect(planets_, &QTreeView::doubleClicked, this, &CGalaxyDlg::EditPlanet);
  connect(lanes_, &QTreeView::doubleClicked, this, [this] { EditLane(false); });
  connect(lanes_, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint& at) { ToggleLaneTypeAt(RowAtPoint(lanes_, at)); });
}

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
    if (const auto boxes = editor_.FlattenGalaxy()) {
      // The typed name is dropped: the row and the planets show the stored one again.
      ShowBoxes(*boxes);
      ShowCommittedName(editor_.Current());
      FillPlanets(name_->text());
    }
    // The coordinate preview is cleared and the lanes refilled even when no boxes come back.
    map_->SetPreview(-1, std::nullopt);
    FillLanes();
    map_->update();
  });
  edit->addAction("Recompute Lane Lengths", this, [this] {
    const int changed = editor_.RecomputeLaneLengths();
    map_->update();
    editor_.Sink().Report(LanesChangedText(changed));
  });
  edit->addSeparator();
  edit->addAction("Remove Wormholes", this, [this] {
    editor_.RemoveWormholes();
    AfterLanesChanged();
  });
}

QAction* CGalaxyDlg::MenuAction(const QString& text) const {
  // Searches each top-level menu's actions for an exact text match and returns the first, or null.
  for (QAction* menu : menu_->actions())
    for (QAction* action : menu->menu()->actions())
      if (action->text() == text) return action;
  return nullptr;
}

int CGalaxyDlg::RowOf(int system) const {
  if (system < 0) return -1;  // no row holds a negative number
  // The source row is mapped through the filter; a row the filter hides maps to an invalid index,
  // giving -1.
  const int source = systemModel_->RowWithValue(system);
  if (source < 0) return -1;
  const QModelIndex shown = systemFilter_->mapFromSource(systemModel_->index(source, 0));
  return shown.isValid() ? shown.row() : -1;
}

int CGalaxyDlg::ValueAt(const QTreeView* list, int row) const {
  // Reads the value of column 0 from the list's own model, so for systems_ a filtered row gives
  // its system number.
  return list->model()->index(row, 0).data(RowListModel::kValueRole).toInt();
}

void CGalaxyDlg::SetSystemText(int system, int column, const QString& text) {
  // Addresses the source model by system number, so this also works for a row the filter hides.
  if (system >= 0) systemModel_->SetText(systemModel_->RowWithValue(system), column, text);
}

void CGalaxyDlg::FillSystemList() {
  // Held across SetRows and the reselection so currentRowChanged does not run OnSystemRow.
  filling_ = true;
  const QString mark = Q(kExploredMark);
  std::vector<RowListModel::Row> rows;
  rows.reserve(order_.size());
  for (int s : order_) {
    // The current system's row shows what its name box holds (RenamePreview).
    const QString name = s == editor_.Current() ? name_->text() : Q(editor_.System(s).name);
    // Each row holds the name, the explored mark or nothing, and the system number as its value.
    rows.push_back({{name, editor_.ExploredText(s).empty() ? QString() : mark}, s});
  }
  systemModel_->SetRows(std::move(rows));
  if (const int row = RowOf(editor_.Current()); row >= 0) SetCurrentRow(*systems_, row);
  filling_ = false;
}

void CGalaxyDlg::RefreshExplored() {
  const QString mark = Q(kExploredMark);
  for (int i = 0; i < systemModel_->rowCount(); ++i)
    systemModel_->SetText(i, 1, editor_.ExploredText(systemModel_->Value(i)).empty() ? QString() : mark);
  map_->update();
}

SystemBoxes CGalaxyDlg::TypedBoxes() const {
  // Passes the raw texts of the boxes; converting and checking them is left to the editor.
  return editor_.TypedBoxes(GameTextFromQString(name_->text()), x_->text().toStdString(), y_->text().toStdString(),
                            z_->text().toStdString());
}

void CGalaxyDlg::ShowBoxes(const SystemBoxes& boxes) {
  // Keeps the name and coordinate textChanged handlers from previewing text set by the dialog
  // itself.
  filling_ = true;
  ShowName(*name_, boxes.name);
  x_->setText(Q(boxes.x));
  y_->setText(Q(boxes.y));
  z_->setText(Q(boxes.z));
  filling_ = false;
}

void CGalaxyDlg::ShowCommittedName(int system) {
  if (system >= 0) SetSystemText(system, 0, Q(editor_.System(system).name));
}

void CGalaxyDlg::ApplyFilter() {
  // The clear button shows only beside some text: it is made when the first text comes, not
  // at every opening of the dialog.
  if (!filter_->isClearButtonEnabled()) filter_->setClearButtonEnabled(true);
  // Matched once, on the names as they are now (the current one as its box holds it): a row
  // being renamed stays listed while the user types.
  const auto shown = editor_.FilterMatches(GameTextFromQString(filter_->text()),
                                           editor_.TypedName(GameTextFromQString(name_->text())));
  // Changing the filter and the selection emits currentRowChanged; filling_ holds that back so the
  // selection is handled once, below.
  filling_ = true;
  systemFilter_->SetAccepts(
      [shown](int s) { return s >= 0 && std::size_t(s) < shown.size() && shown[std::size_t(s)]; });
  const int row = RowOf(editor_.Current());
  // A hidden current system gives way to the first shown row, or to -1 when nothing is shown.
  SetCurrentRow(*systems_, row >= 0 ? row : (systemFilter_->rowCount() > 0 ? 0 : -1));
  filling_ = false;
  // The selected row is always the system the boxes edit: a hidden one gives way to the first
  // row shown, or to none.
  if (row >= 0) return;
  // OnSystemRow hands the old system's boxes to the editor and selects the first shown system;
  // with no rows shown, ShowNoSystem hands them over and clears the boxes.
  if (systemFilter_->rowCount() > 0)
    OnSystemRow(0);
  else
    ShowNoSystem();
}

void CGalaxyDlg::ShowNoSystem() {
  // Read before SelectNone changes Current, so the old row can get its committed name back.
  const int previous = editor_.Current();
  editor_.SelectNone(TypedBoxes());
  ShowCommittedName(previous);
  // With no system the boxes are emptied and disabled so nothing can be typed into them.
  ShowBoxes({});
  SetBoxesEnabled(false);
  map_->SetPreview(-1, std::nullopt);
  map_->SetSelected(-1);
  FillLanes();
  FillPlanets({});
}

void CGalaxyDlg::SetBoxesEnabled(bool enabled) {
  for (QLineEdit* box : {name_, x_, y_, z_}) box->setEnabled(enabled);
}

void CGalaxyDlg::OnSystemRow(int row) {
  if (row < 0) return;
  const int previous = editor_.Current();
  // The boxes typed for the system being left go with the switch. An empty result keeps the dialog
  // on the old system, with its boxes unchanged.
  const auto boxes = editor_.SelectSystem(ValueAt(systems_, row), TypedBoxes());
  if (!boxes) return;
  // The committed system's row shows its committed name.
  ShowCommittedName(previous);
  ShowBoxes(*boxes);
  SetBoxesEnabled(true);
  // The preview of the previous system's typed coordinates no longer applies.
  map_->SetPreview(-1, std::nullopt);
  map_->SetSelected(editor_.Current());
  FillLanes();
  FillPlanets(name_->text());
}

void CGalaxyDlg::SelectRowOf(int system) {
  if (const int row = RowOf(system); row >= 0) SetCurrentRow(*systems_, row);
}

void CGalaxyDlg::FillLanes() {
  std::vector<RowListModel::Row> rows;
  for (const auto& lane : editor_.Lanes()) {
    // An other end outside the system range shows as its number instead of a name.
    const QString other = lane.otherEnd >= 0 && lane.otherEnd < editor_.SystemCount()
                              ? Q(editor_.System(lane.otherEnd).name)
                              : QString::number(lane.otherEnd);
    rows.push_back({{other, Q(lane.type)}, lane.otherEnd});
  }
  laneModel_->SetRows(std::move(rows));
}

void CGalaxyDlg::FillPlanets(const QString& name) {
  std::vector<RowListModel::Row> rows;
  // Each planet row's value is its index in the editor's list, which EditPlanet passes to the
  // planet editor.
  int j = 0;
  for (const auto& planet : editor_.Planets(editor_.TypedName(GameTextFromQString(name))))
    rows.push_back({{Q(planet.planet), Q(planet.owner)}, j++});
  planetModel_->SetRows(std::move(rows));
}

void CGalaxyDlg::PreviewCoordinates() {
  // Skipped while the dialog fills the boxes itself, and when there is no current system.
  if (filling_ || editor_.Current() < 0) return;
  const auto& s = editor_.System(editor_.Current());
  // Each box's text is passed along with the system's stored coordinate.
  map_->SetPreview(editor_.Current(), QPointF(CoordinateFromBox(x_->text().toStdString(), s.x),
                                              CoordinateFromBox(y_->text().toStdString(), s.y)));
}

void CGalaxyDlg::ShowKeptNote() {
  const QString note = QString::fromStdString(editor_.KeptNote());
  keptNote_->setText(note);
  keptNote_->setVisible(!note.isEmpty());
}

void CGalaxyDlg::AfterLanesChanged() {
  FillLanes();
  map_->update();
}

void CGalaxyDlg::ToggleExploredAt(int row) {
  // The row is checked against the rows the filter shows.
  if (row < 0 || row >= systemFilter_->rowCount()) return;
  const int system = ValueAt(systems_, row);
  const int previous = editor_.Current();
  const bool flipped = editor_.ToggleExplored(system, TypedBoxes());
  ShowCommittedName(previous);
  // ToggleExplored selects the row first, as a left click would.
  filling_ = true;
  // filling_ keeps this selection from running OnSystemRow a second time.
  SetCurrentRow(*systems_, row);
  filling_ = false;
  // The boxes show the stored values of the now-current system.
  ShowBoxes(BoxesOf(editor_.System(system)));
  // The Explored cell is rewritten only when the mark actually flipped.
  if (flipped) SetSystemText(system, 1, Q(editor_.ExploredText(system)));
  map_->SetPreview(-1, std::nullopt);
  map_->SetSelected(system);
  FillLanes();
  FillPlanets(name_->text());
  ShowKeptNote();
}

void CGalaxyDlg::ToggleLaneTypeAt(int row) {
  if (row < 0 || row >= laneModel_->rowCount()) return;
  // A returned text means the type changed; only then are the cell and map updated.
  if (const auto text = editor_.ToggleLaneType(laneModel_->Value(row))) {
    laneModel_->SetText(row, 1, Q(*text));
    map_->update();
  }
}

void CGalaxyDlg::EditLane(bool add) {
  if (editor_.Current() < 0) return;
  // -1 asks the lane dialog for a new lane; editing needs a selected lane.
  int oldEnd = -1;
  if (!add) {
    if (CurrentRow(*lanes_) < 0) return;
    oldEnd = CurrentValue(*lanes_);
  }
  CStarLanesDlg dialog(editor_, oldEnd, this);
  if (dialog.exec() == QDialog::Accepted) AfterLanesChanged();
}

void CGalaxyDlg::DeleteLane() {
  const int row = CurrentRow(*lanes_);
  // The row is removed only after the editor deleted the lane, so the list stays in step without a
  // refill.
  if (row < 0 || !editor_.DeleteLane(laneModel_->Value(row))) return;
  laneModel_->RemoveRow(row);
  map_->update();
}

void CGalaxyDlg::EditPlanet() {
  const int row = CurrentRow(*planets_);
  if (row < 0 || !planetEditor_) return;
  const int planet = planetModel_->Value(row);
  // Counted before the planet editor runs: a changed count after a cancel means regions were
  // written anyway.
  const auto writes = editor_.Galaxy().PlanetWrites();
  if (const auto name = planetEditor_(editor_, planet)) {
    editor_.PlanetEdited(planet, *name);
    FillPlanets(name_->text());
    // The edited planet is found again by its value and reselected.
    if (const int again = planetModel_->RowWithValue(planet); again >= 0) SetCurrentRow(*planets_, again);
  } else if (editor_.Galaxy().PlanetWrites() != writes) {
    editor_.RegionsKept();  // the region dialog writes at once
  }
  ShowKeptNote();
  // Region edits are written at once, so the owners may have changed even after Cancel.
  map_->update();
}

void CGalaxyDlg::EditFirstPlanet() {
  // Opens the first system that has planets; does nothing when no system has any.
  for (int s = 0; s < editor_.SystemCount(); ++s) {
    if (editor_.System(s).planets.empty()) continue;
    SelectRowOf(s);
    SetCurrentRow(*planets_, 0);
    EditPlanet();
    return;
  }
}

void CGalaxyDlg::PickOnMap(int system) {
  if (RowOf(system) < 0) filter_->clear();  // a filtered-out system comes back to be selected
  SelectRowOf(system);
}

void CGalaxyDlg::WireMap() {
  connect(map_, &GalaxyMapView::systemClicked, this, &CGalaxyDlg::PickOnMap);
  connect(moveSystems_, &QCheckBox::toggled, map_, &GalaxyMapView::SetMoveMode);
  // A drag moves the system as typing into its boxes would; the boxes follow.
  connect(map_, &GalaxyMapView::moveStarted, this, [this](int system) {
    PickOnMap(system);
    // The boxes of the dragged system are shown once the editor accepts the move.
    if (const auto boxes = editor_.BeginMove(system, TypedBoxes())) ShowBoxes(*boxes);
  });
  connect(map_, &GalaxyMapView::moveDragged, this, [this](QPointF world) {
    if (const auto boxes = editor_.MoveTo({world.x(), world.y()})) ShowBoxes(*boxes);
    // The typed-coordinate preview is cleared while the system is dragged.
    map_->SetPreview(-1, std::nullopt);
  });
  connect(map_, &GalaxyMapView::moveFinished, this, [this] { editor_.EndMove(); });
  connect(map_, &GalaxyMapView::moveCancelled, this, [this] {
    if (const auto boxes = editor_.CancelMove()) ShowBoxes(*boxes);
    PreviewCoordinates();  // the boxes may hold typed coordinates again
  });
  connect(map_, &GalaxyMapView::laneDragged, this, [this](int from, int to) {
    // The lanes are refreshed only when the editor reports Ok.
    if (editor_.AddLane(from, to, TypedBoxes()) == LaneEditResult::Ok) AfterLanesChanged();
  });
  map_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(map_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (auto menu = MapMenu(at)) menu->exec(map_->mapToGlobal(at));
  });
  connect(saveMapImage_, &QPushButton::clicked, this, [this] {
    if (!dialogs_) return;
    // An empty path means the user chose no file.
    if (const std::string path = dialogs_->SaveMapImage(this); !path.empty()) SaveMapImage(path);
  });
}

std::unique_ptr<QMenu> CGalaxyDlg::MapMenu(QPoint at) {
  const MapHit hit = map_->HitAt(at);
  // Over empty map space no menu is made, so the caller shows nothing.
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
      SetCurrentRow(*planets_, 0);
      EditPlanet();
    });
    planets->setEnabled(planetEditor_ && !editor_.System(system).planets.empty());
    return menu;
  }
  const MapLane lane = map_->Scene().lanes.at(hit.lane);
  // Parented to the menu so it goes with it; the group makes the two kinds exclusive.
  auto* kinds = new QActionGroup(menu.get());
  for (const bool wormhole : {false, true}) {
    QAction* kind = menu->addAction(Q(wormhole ? kWormholeText : kStarlaneText));
    kind->setCheckable(true);
    kind->setChecked(lane.wormhole == wormhole);
    kinds->addAction(kind);
    // The kind the lane already has gets no handler, so choosing it does nothing.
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

void CGalaxyDlg::SetSavegame(std::string path) { savegame_ = std::move(path); }

void CGalaxyDlg::SetDialogs(UserDialogs* dialogs) {
  dialogs_ = dialogs;
  saveMapImage_->setEnabled(dialogs_ != nullptr);
}

bool CGalaxyDlg::SaveMapImage(const std::string& path) {
  // The picture is never written over the savegame.
  if (SameFile(path, savegame_)) {
    editor_.Sink().Report(kExportIsTheSavegame);
    return false;
  }
  // The picture is made in memory first and written as every file is (a failed write leaves
  // the file that was there).
  QByteArray bytes;
  if (MapImageFormatFor(path) == MapImageFormat::Svg) {
    // The SVG comes from the map scene with names drawn.
    bytes = QByteArray::fromStdString(MapSvg(map_->Scene(), {.names = true}));
  } else {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!map_->Picture().save(&buffer, "PNG")) {
      editor_.Sink().Report(kUnableToWriteFile);
      return false;
    }
  }
  const auto written = WriteFileSafely(
      path, {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}, false);
  if (written) return true;
  // Without a reason from the write, the generic message is reported.
  if (written.reason.empty())
    editor_.Sink().Report(kUnableToWriteFile);
  else
    editor_.Sink().ReportFailure(kUnableToWriteFile, written.reason);
  return false;
}

void CGalaxyDlg::ExploreAllSystems() {
  {
    // Scoped in a block so the progress window closes before the lists are refreshed.
    CProgressWnd progress(this, profile_);
    editor_.ExploreAllSystems(progress);
  }
  RefreshExplored();
  FillPlanets(name_->text());
  ShowKeptNote();
}

void CGalaxyDlg::accept() {
  // Without a current system the boxes are empty and commit nothing.
  if (editor_.Current() >= 0) {
    // Checks run in order: the name must convert, then the editor must store the typed
    // coordinates, then each number box must be valid; any failure keeps the dialog open.
    if (const auto name = GameTextFromQString(name_->text()); !name.Ok()) {
      editor_.Sink().Report(name.error);
      return;
    }
    if (!editor_.BoxesHeld(TypedBoxes())) {
      NumberBoxesOk({x_, y_, z_});  // the box that cannot be stored gets the focus
      return;
    }
    if (!NumberBoxesOk({x_, y_, z_})) return;
  }
  // Commit also runs with no current system; a refusal keeps the dialog open.
  if (!editor_.Commit(TypedBoxes())) return;
  QDialog::accept();
}

void CGalaxyDlg::ApplyColumnWidths() {
  // The widths follow the lists' on-screen widths, as the dialog's layout gives them.
  const int ws = systems_->viewport()->width();
  // For a viewport 180 wide, the columns are 5 * 180 / 9 - 2 = 98 and 180 / 3 = 60.
  systems_->setColumnWidth(0, 5 * ws / 9 - 2);
  systems_->setColumnWidth(1, ws / 3);
  const int wl = lanes_->viewport()->width();
  lanes_->setColumnWidth(0, 5 * wl / 9 - 2);
  lanes_->setColumnWidth(1, 4 * wl / 9 - 1);
  const int wp = planets_->viewport()->width();
  planets_->setColumnWidth(0, wp / 2 - 2);
  planets_->setColumnWidth(1, wp / 2 - 2);
}

void CGalaxyDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The widths depend on the viewport, whose size is known only once shown.
  ApplyColumnWidths();
}

void CGalaxyDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The widths are recomputed at every resize so they keep their proportions.
  ApplyColumnWidths();
}

}  // namespace q3
