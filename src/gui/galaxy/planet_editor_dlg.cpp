/*
 * Three modal dialogs over a PlanetEditor: the planet editor itself, and the region and
 * habitability dialogs it opens. The planet editor fills its boxes from editor.Boxes(). It
 * re-rates, refreshing the rating text and the region rows, whenever a terraformed box changes.
 * Typing in a natural box overwrites that box's Terraformed partner through TerraformedMirror.
 * Region Edit and Global Edit open CRegionDlg through the runRegion hook, and habitability Edit
 * runs CPlanetHabitabilityDlg through runHabitability, so another caller can replace how those
 * dialogs are run. On OK, each dialog checks its own boxes, then asks the editor whether to close.
 */
#include "gui/galaxy/planet_editor_dlg.h"
#include "gui/widgets/game_text_qt.h"
#include "gui/widgets/number_box.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace q3 {

namespace {

// A box of a number the savegame keeps in its fixed-point format: what the format cannot hold
// is refused, never stored as another value.
void MakeStoredNumberBox(QLineEdit& box) {
  // Whether typed text is accepted is decided by CoordinateHeld; kStoredNumberRange is passed
  // along as the box's range text.
  MakeDecimalNumberBox(
      box, [](const QString& text) { return CoordinateHeld(text.toStdString()); },
      QString::fromUtf8(kStoredNumberRange.data(), qsizetype(kStoredNumberRange.size())));
}

}  // namespace

namespace {

// Names and every other text of the savegame are 8-bit game texts.
QString Q(const GameText& text) { return GameTextToQString(text); }
// The editor's own texts (numbers, ratings, region columns).
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The item index equals the position in names; Selected and the boxes' byte values rely on this.
QComboBox* NameCombo(QWidget* parent, const char* name, const std::vector<GameText>& names) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  for (const auto& n : names) combo->addItem(Q(n));
  return combo;
}

// Connecting to QDialog::accept still dispatches virtually, so each dialog's own accept() with its
// checks runs on OK.
QDialogButtonBox* OkCancel(QDialog* dialog, const char* okText = "OK") {
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(okText, QDialogButtonBox::AcceptRole);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

std::optional<std::uint8_t> Selected(const QComboBox* combo) {
  // No selection (-1) gives nullopt, so the caller can keep its value.
  if (combo->currentIndex() < 0) return std::nullopt;
  return std::uint8_t(combo->currentIndex());
}

}  // namespace

// --- Region dialog -------------------------------------------------------------------------

CRegionDlg::CRegionDlg(const RegionContext& context, const PlanetNameLists& lists, const RegionRecord& region,
                       bool group, QWidget* parent)
    : QDialog(parent), context_(context), region_(region), group_(group) {
  setWindowTitle("Region");
  auto* form = new QFormLayout(this);
  owner_ = new QComboBox(this);
  owner_->setObjectName("owner");
  // Only the first playerCount slots are offered. Each item carries its slot id as data, which
  // Choice reads back instead of the row.
  for (int i = 0; i < context.playerCount && i < int(context.slots.size()); ++i)
    owner_->addItem(Q(context.slots[std::size_t(i)].name), int(context.slots[std::size_t(i)].id));
  const auto owner = SelectOwner(context.slots, context.playerCount, region.owner);
  // SelectOwner's nullopt leaves the combo blank.
  owner_->setCurrentIndex(owner ? int(*owner) : -1);
  population_ = new QLineEdit(Q(BoxText(region.population)), this);
  population_->setObjectName("population");
  MakeStoredNumberBox(*population_);
  terrain_ = NameCombo(this, "terrain", lists.terrain);
  baseEcosystem_ = NameCombo(this, "baseEcosystem", lists.ecosystems);
  race_ = new QComboBox(this);
  race_->setObjectName("race");
  for (const auto& race : context.races) race_->addItem(Q(RaceItemText(race, context.slots)));
  const auto race = SelectRace(context.races, region);
  race_->setCurrentIndex(race ? int(*race) : -1);
  // For a group edit, terrain and ecosystem stay disabled and unset, and Choice leaves them as
  // OpeningChoice gave them.
  if (group) {
    terrain_->setEnabled(false);
    baseEcosystem_->setEnabled(false);
  } else {
    // A stored terrain beyond the list shows a blank combo.
    terrain_->setCurrentIndex(region.terrain < terrain_->count() ? region.terrain : -1);
    // Item 0 stands for stored -2: stored 1 selects item 3. Values below -2 or past the list show
    // blank.
    const int eco = region.baseEcosystem + 2;
    baseEcosystem_->setCurrentIndex(eco >= 0 && eco < baseEcosystem_->count() ? eco : -1);
  }
  form->addRow("Owner", owner_);
  form->addRow("Population", population_);
  form->addRow("Terrain", terrain_);
  form->addRow("Base Ecosystem", baseEcosystem_);
  form->addRow("Race", race_);
  form->addRow(OkCancel(this));
}

RegionChoice CRegionDlg::Choice() const {
  // What no item selects stays as the dialog opened on it.
  RegionChoice c = OpeningChoice(region_);
  // The owner comes from the item's slot id, not from its row.
  if (owner_->currentIndex() >= 0) c.owner = std::uint8_t(owner_->currentData().toInt());
  if (race_->currentIndex() >= 0) {
    // The race row indexes context_.races, in the order the items were added.
    const auto& race = context_.races[std::size_t(race_->currentIndex())];
    c.species = race.species;
    c.raceCode = race.code;
  }
  // The population goes back as typed text; accept() has already checked it.
  c.population = population_->text().toStdString();
  if (!group_) {
    c.terrain = Selected(terrain_);
    // Unlike owner and race, both of these are overwritten, so an unselected terrain or ecosystem
    // is reported as no item rather than as the opening value.
    c.baseEcosystemItem.reset();
    if (baseEcosystem_->currentIndex() >= 0) c.baseEcosystemItem = baseEcosystem_->currentIndex();
  }
  return c;
}

void CRegionDlg::accept() {
  // The dialog stays open until NumberBoxesOk accepts the population box.
  if (NumberBoxesOk({population_})) QDialog::accept();
}

// --- Habitability dialog -------------------------------------------------------------------

CPlanetHabitabilityDlg::CPlanetHabitabilityDlg(const std::vector<GameText>& ratingItems,
                                               const std::vector<GameText>& species, MessageSink& sink, QWidget* parent)
    : QDialog(parent), sink_(sink) {
  setWindowTitle("Planet Habitability");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  ratings_ = new QListWidget(this);
  ratings_->setObjectName("ratings");
  // Both lists keep the given order, so their rows are indexes into ratingItems and species.
  for (const auto& name : ratingItems) ratings_->addItem(Q(name));
  species_ = new QListWidget(this);
  species_->setObjectName("species");
  for (const auto& s : species) species_->addItem(Q(s));
  row->addWidget(new QLabel("Make", this));
  row->addWidget(ratings_);
  row->addWidget(new QLabel("planet", this));
  row->addWidget(new QLabel("for", this));
  row->addWidget(species_);
  layout->addLayout(row);
  layout->addWidget(OkCancel(this));
}

void CPlanetHabitabilityDlg::accept() {
  auto item = [](QListWidget* list) -> std::optional<int> {
    // Only a current item that is also selected counts, so a row the user deselected counts as no
    // choice.
    return list->currentItem() && list->currentItem()->isSelected() ? std::optional(list->currentRow()) : std::nullopt;
  };
  // ConfirmRatingChoice decides, reporting through the sink. Nullopt keeps the dialog open.
  choice_ = ConfirmRatingChoice(item(ratings_), item(species_), sink_);
  if (choice_) QDialog::accept();
}

// --- Planet editor -------------------------------------------------------------------------

CPlanetEditorDlg::CPlanetEditorDlg(PlanetEditor& editor, const RegionContext& context, MessageSink& sink,
                                   QWidget* parent)
    : QDialog(parent), editor_(editor), context_(context), sink_(sink) {
  setWindowTitle("Planet Editor");
  runRegion = [](CRegionDlg& d) -> std::optional<RegionChoice> {
    return d.exec() == QDialog::Accepted ? std::optional(d.Choice()) : std::nullopt;
  };
  runHabitability = [](CPlanetHabitabilityDlg& d) -> std::optional<RatingChoice> {
    // Choice() is already optional, so it is returned as it is.
    return d.exec() == QDialog::Accepted ? d.Choice() : std::nullopt;
  };
  const auto& lists = editor.Lists();
  auto box = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    return edit;
  };
  name_ = box("planetName");
  WatchNameBox(*name_, 255);
  gravity_ = NameCombo(this, "gravity", lists.gravity);
  biodiversity_ = NameCombo(this, "biodiversity", lists.biodiversity);
  minerals_ = NameCombo(this, "minerals", lists.minerals);
  rating_ = box("rating");
  // The rating is only ever written by Rerate.
  rating_->setReadOnly(true);
  temperature_ = box("temperature");
  terraformedTemperature_ = box("terraformedTemperature");
  atmosphere_ = box("atmosphere");
  terraformedAtmosphere_ = box("terraformedAtmosphere");
  // The natural values are stored as bytes, the terraformed ones as numbers.
  MakeWholeNumberBox(*temperature_, 0, 255);
  MakeWholeNumberBox(*atmosphere_, 0, 255);
  MakeStoredNumberBox(*terraformedTemperature_);
  MakeStoredNumberBox(*terraformedAtmosphere_);

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  auto add = [&](const char* label, QWidget* w, QWidget* beside = nullptr, const char* besideLabel = nullptr) {
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(w, row, 1);
    if (besideLabel) grid->addWidget(new QLabel(besideLabel, this), row, 2);
    if (beside) grid->addWidget(beside, row, 3);
    ++row;
  };
  auto* habitabilityEdit = new QPushButton("Edit", this);
  habitabilityEdit->setObjectName("habitabilityEdit");
  habitabilityEdit->setAutoDefault(false);
  add("Planet Name", name_);
  add("Gravity", gravity_);
  add("Biodiversity", biodiversity_);
  add("Mineral Richness", minerals_);
  // The rating is for the galaxy dialog's player's species: the line says which.
  const std::size_t species = editor.PlayerSpecies();
  // When the player's species has no name in speciesNames, its number is shown instead. The label
  // sits in the rating row's third column because row has not yet advanced.
  auto* ratedFor = new QLabel(species < context.speciesNames.size() ? "for " + Q(context.speciesNames[species])
                                                                    : QString("for species %1").arg(species),
                              this);
  ratedFor->setObjectName("ratedFor");
  grid->addWidget(ratedFor, row, 2);
  add("Habitability Rating", rating_, habitabilityEdit);
  add("Temperature", temperature_, terraformedTemperature_, "Terraformed");
  add("Atmosphere", atmosphere_, terraformedAtmosphere_, "Terraformed");
  layout->addLayout(grid);

  regions_ = new QTreeWidget(this);
  regions_->setObjectName("regions");
  regions_->setHeaderLabels({"", "Terrain", "Ecosystem", "Fertility"});
  regions_->setRootIsDecorated(false);
  regions_->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(new QLabel("Regions", this));
  layout->addWidget(regions_);
  auto* buttons = new QHBoxLayout;
  for (const char* text : {"Edit", "Add", "Delete", "Global Edit"}) {
    auto* b = new QPushButton(text, this);
    // The object name drops the space, so "Global Edit" becomes regionGlobalEdit. With autoDefault
    // off, Enter in a box goes to OK rather than to these buttons.
    b->setObjectName(QString("region") + QString(text).remove(' '));
    b->setAutoDefault(false);
    // Add and Delete are created disabled and are never connected.
    b->setEnabled(QString(text) != "Add" && QString(text) != "Delete");
    buttons->addWidget(b);
    if (QString(text) == "Edit") connect(b, &QPushButton::clicked, this, &CPlanetEditorDlg::EditRegion);
    if (QString(text) == "Global Edit") connect(b, &QPushButton::clicked, this, &CPlanetEditorDlg::GlobalEdit);
  }
  layout->addLayout(buttons);
  layout->addWidget(OkCancel(this, "Ok"));

  // Open step 4: each natural value before its current one, so the mirroring that typing
  // starts does not overwrite the current value.
  const PlanetBoxes b = editor.Boxes();
  ShowName(*name_, b.name);
  // A stored index past a list shows that combo blank.
  gravity_->setCurrentIndex(b.gravity < gravity_->count() ? b.gravity : -1);
  biodiversity_->setCurrentIndex(b.biodiversity < biodiversity_->count() ? b.biodiversity : -1);
  minerals_->setCurrentIndex(b.mineralRichness < minerals_->count() ? b.mineralRichness : -1);
  temperature_->setText(Q(b.naturalTemperature));
  terraformedTemperature_->setText(Q(b.temperature));
  atmosphere_->setText(Q(b.naturalAtmosphere));
  terraformedAtmosphere_->setText(Q(b.atmosphere));
  // The signals below are connected only afterwards, so these setText calls neither mirror nor
  // re-rate; this call builds the first rating and rows.
  Rerate();

  // textEdited fires on typing only. Text set by code, as EditHabitability does, does not mirror,
  // which is why that method sets both boxes itself.
  connect(temperature_, &QLineEdit::textEdited, this,
          [this](const QString& t) { terraformedTemperature_->setText(Q(TerraformedMirror(t.toStdString()))); });
  connect(atmosphere_, &QLineEdit::textEdited, this,
          [this](const QString& t) { terraformedAtmosphere_->setText(Q(TerraformedMirror(t.toStdString()))); });
  // textChanged also fires for text set by code, so mirrored text and habitability targets re-rate
  // too.
  connect(terraformedTemperature_, &QLineEdit::textChanged, this, &CPlanetEditorDlg::Rerate);
  connect(terraformedAtmosphere_, &QLineEdit::textChanged, this, &CPlanetEditorDlg::Rerate);
  connect(regions_, &QTreeWidget::itemDoubleClicked, this, &CPlanetEditorDlg::EditRegion);
  connect(habitabilityEdit, &QPushButton::clicked, this, &CPlanetEditorDlg::EditHabitability);
  resize(520, 520);
}

// Looks a box up by object name, for example "temperature"; an unknown name gives null.
QLineEdit* CPlanetEditorDlg::Box(const char* name) const { return findChild<QLineEdit*>(name); }

void CPlanetEditorDlg::Rerate() {
  // Rating and rows come from the typed terraformed text, not from stored values, so they preview
  // the change before OK.
  const std::string t = terraformedTemperature_->text().toStdString();
  const std::string a = terraformedAtmosphere_->text().toStdString();
  rating_->setText(Q(editor_.RatingText(t, a)));
  // The selection is kept by row index across the clear; it is lost when fewer rows come back.
  const int selected = regions_->currentItem() ? regions_->indexOfTopLevelItem(regions_->currentItem()) : -1;
  regions_->clear();
  for (const auto& r : editor_.RegionRows(t, a))
    new QTreeWidgetItem(regions_, {Q(r.number), Q(r.terrain), Q(r.ecosystem), Q(r.fertility)});
  if (selected >= 0 && selected < regions_->topLevelItemCount())
    regions_->setCurrentItem(regions_->topLevelItem(selected));
}

void CPlanetEditorDlg::EditRegion() {
  auto* row = regions_->currentItem();
  if (!row) return;
  const auto j = std::size_t(regions_->indexOfTopLevelItem(row));
  // The current row number indexes Planet().regions directly.
  CRegionDlg dialog(context_, editor_.Lists(), editor_.Planet().regions[j], false, this);
  // The rows are only rebuilt when the editor accepts the region edit.
  if (const auto choice = runRegion(dialog); choice && editor_.EditRegion(j, *choice)) Rerate();
}

void CPlanetEditorDlg::GlobalEdit() {
  std::optional<std::size_t> selected;
  if (regions_->currentItem()) selected = std::size_t(regions_->indexOfTopLevelItem(regions_->currentItem()));
  // The editor picks which region presets the dialog, from the selected row or from none. No
  // preset means the button does nothing.
  const auto preset = editor_.GlobalEditPreset(selected);
  if (!preset) return;
  CRegionDlg dialog(context_, editor_.Lists(), editor_.Planet().regions[*preset], true, this);
  if (const auto choice = runRegion(dialog)) {
    // The result is not checked; the rows are rebuilt after any confirmed global edit.
    editor_.GlobalEdit(*choice, *preset);
    Rerate();
  }
}

void CPlanetEditorDlg::EditHabitability() {
  CPlanetHabitabilityDlg dialog(RatingItems(editor_.Lists()), context_.speciesNames, sink_, this);
  const auto choice = runHabitability(dialog);
  if (!choice) return;
  // When Target yields no climate, the boxes stay as they are.
  if (const auto climate = editor_.Target(*choice)) {
    // As if typed: each box mirrors into its Terraformed box, which re-rates.
    temperature_->setText(QString::number(climate->temperature));
    terraformedTemperature_->setText(Q(TerraformedMirror(std::to_string(climate->temperature))));
    atmosphere_->setText(QString::number(climate->atmosphere));
    terraformedAtmosphere_->setText(Q(TerraformedMirror(std::to_string(climate->atmosphere))));
  }
}

PlanetBoxes CPlanetEditorDlg::ReadBoxes() const {
  // Starting from the stored boxes means an unselected combo, or a name the savegame cannot hold,
  // keeps its stored value.
  PlanetBoxes b = editor_.Boxes();
  if (const auto name = GameTextFromQString(name_->text()); name.Ok()) b.name = name.text;
  if (gravity_->currentIndex() >= 0) b.gravity = std::uint8_t(gravity_->currentIndex());
  if (biodiversity_->currentIndex() >= 0) b.biodiversity = std::uint8_t(biodiversity_->currentIndex());
  if (minerals_->currentIndex() >= 0) b.mineralRichness = std::uint8_t(minerals_->currentIndex());
  b.naturalTemperature = temperature_->text().toStdString();
  b.naturalAtmosphere = atmosphere_->text().toStdString();
  b.temperature = terraformedTemperature_->text().toStdString();
  b.atmosphere = terraformedAtmosphere_->text().toStdString();
  return b;
}

void CPlanetEditorDlg::accept() {
  // A name the savegame cannot hold is refused; its box already says which character.
  if (const auto name = GameTextFromQString(name_->text()); !name.Ok()) {
    sink_.Report(name.error);
    return;
  }
  // The order is the name, then the four number boxes, then editor_.Ok on all the boxes; any
  // failure keeps the dialog open.
  if (!NumberBoxesOk({temperature_, atmosphere_, terraformedTemperature_, terraformedAtmosphere_})) return;
  if (editor_.Ok(ReadBoxes())) QDialog::accept();
}

}  // namespace q3
