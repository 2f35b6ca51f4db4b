#pragma once
// The galaxy dialog: the player and system lists, the current system's name, coordinates,
// planets and lanes, the Edit menu's bulk operations and the map. Every rule is the
// GalaxyEditor's; the dialog moves values between it and the widgets.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "galaxy/galaxy_editor.h"
#include "platform/profile.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeView;

namespace q3 {

class GalaxyMapView;
class RowFilterModel;
class RowListModel;
class UserDialogs;

class CGalaxyDlg : public QDialog {
  Q_OBJECT
 public:
  // The planet editor for a row of the current system; returns the planet's new name when it
  // closed with OK. Empty: Edit does nothing.
  using PlanetEditor = std::function<std::optional<GameText>(GalaxyEditor&, int planet)>;

  // editor: opened already (GalaxyEditor::Open). profile (may be null) keeps the progress
  // window's position; exportPath is where the coordinates export writes.
  CGalaxyDlg(GalaxyEditor& editor, Profile* profile, std::string exportPath, PlanetEditor planetEditor = {},
             QWidget* parent = nullptr);

  // The widgets, for tests.
  QComboBox* Players() const { return players_; }
  QTreeView* SystemList() const { return systems_; }
  QTreeView* PlanetList() const { return planets_; }
  QTreeView* LaneList() const { return lanes_; }
  QLineEdit* NameBox() const { return name_; }
  QLineEdit* FilterBox() const { return filter_; }
  QLabel* KeptNote() const { return keptNote_; }
  GalaxyMapView* Map() const { return map_; }
  QCheckBox* MoveSystems() const { return moveSystems_; }
  QAction* MenuAction(const QString& text) const;
  // The row of a system in the System list, or -1 while it is filtered out.
  int RowOf(int system) const;
  // The system, planet or lane end a row of a list stands for.
  int ValueAt(const QTreeView* list, int row) const;

  // Events, public so that tests drive them as the widgets would; row -1 is a click beside
  // the rows.
  void ToggleExploredAt(int row);
  void ToggleLaneTypeAt(int row);
  void EditLane(bool add);
  void DeleteLane();
  void EditPlanet();
  void ExploreAllSystems();
  // Selects the first system with planets and edits its first planet (q3edit --dialog planet).
  void EditFirstPlanet();
  // The right-click menu of the map at a point of it: for a system Toggle Explored and Edit
  // Planets, for a lane Starlane / Wormhole and Delete; null elsewhere.
  std::unique_ptr<QMenu> MapMenu(QPoint at);
  // Where "Save Map Image..." asks for the file (null: the button is disabled).
  void SetDialogs(UserDialogs* dialogs);
  // The savegame's file, which no export of the dialog may replace.
  void SetSavegame(std::string path);
  // A name ending in ".svg" gets the SVG picture of the whole galaxy, any other a PNG of the
  // map as it shows now. False after "Unable to write file", or after kExportIsTheSavegame
  // for the savegame's own file.
  bool SaveMapImage(const std::string& path);

 public Q_SLOTS:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenu();
  // The three panels, left to right: player, filter and System list; the current system with
  // its planets and lanes and the dialog's buttons; the map with its switch, key and buttons.
  QLayout* BuildSystemPanel();
  QLayout* BuildCurrentSystemPanel();
  QLayout* BuildMapPanel();
  // What the lists and boxes do when the user acts on them.
  void WireLists();
  void FillSystemList();
  void RefreshExplored();
  void OnSystemRow(int row);
  // The filter box changed: which rows show, and which system is current.
  void ApplyFilter();
  // No row is left to select: no system is current, its boxes are empty and disabled.
  void ShowNoSystem();
  void SetBoxesEnabled(bool enabled);
  // A system's cell in the System list (also while the filter hides it).
  void SetSystemText(int system, int column, const QString& text);
  // The committed name back into a system's row, when it is listed.
  void ShowCommittedName(int system);
  void ShowBoxes(const SystemBoxes& boxes);
  SystemBoxes TypedBoxes() const;
  // The current system's stored name (empty without a current system).
  void FillLanes();
  void FillPlanets(const QString& name);
  void SelectRowOf(int system);
  void ApplyColumnWidths();
  void PreviewCoordinates();
  void AfterLanesChanged();
  void ShowKeptNote();
  void WireMap();
  // A system picked on the map: shown in the list (out of the filter when it is filtered out).
  void PickOnMap(int system);

  GalaxyEditor& editor_;
  Profile* profile_;
  std::string exportPath_;
  std::string savegame_;
  PlanetEditor planetEditor_;
  std::vector<int> order_;  // the System list's row order (galaxy order until a header click)
  bool filling_ = false;    // programmatic changes of the widgets are no user events

  QMenuBar* menu_ = nullptr;
  QComboBox* players_ = nullptr;
  QLineEdit* filter_ = nullptr;
  RowListModel* systemModel_ = nullptr;
  RowFilterModel* systemFilter_ = nullptr;
  QTreeView* systems_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* x_ = nullptr;
  QLineEdit* y_ = nullptr;
  QLineEdit* z_ = nullptr;
  RowListModel* planetModel_ = nullptr;
  QTreeView* planets_ = nullptr;
  RowListModel* laneModel_ = nullptr;
  QTreeView* lanes_ = nullptr;
  GalaxyMapView* map_ = nullptr;
  QLabel* keptNote_ = nullptr;
  QCheckBox* moveSystems_ = nullptr;
  QPushButton* saveMapImage_ = nullptr;
  UserDialogs* dialogs_ = nullptr;
};

}  // namespace q3
