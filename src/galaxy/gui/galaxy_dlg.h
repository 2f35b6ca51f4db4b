#pragma once
// The galaxy dialog: the player and system lists, the current system's name, coordinates,
// planets and lanes, the Edit menu's bulk operations and the map. Every rule is the
// GalaxyEditor's; the dialog moves values between it and the widgets.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "galaxy/galaxy_editor.h"
#include "platform/profile.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace q3 {

class GalaxyMapView;
class TwoColumnList;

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
  TwoColumnList* SystemList() const { return systems_; }
  TwoColumnList* PlanetList() const { return planets_; }
  TwoColumnList* LaneList() const { return lanes_; }
  QLineEdit* NameBox() const { return name_; }
  QLineEdit* FilterBox() const { return filter_; }
  GalaxyMapView* Map() const { return map_; }
  QAction* MenuAction(const QString& text) const;
  // The row of a system in the System list, or -1 while it is filtered out.
  int RowOf(int system) const;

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

 public Q_SLOTS:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenu();
  void FillSystemList();
  void RefreshExplored();
  void OnSystemRow(int row);
  // The committed name back into a system's row, when it is listed.
  void ShowCommittedName(int system);
  void ShowBoxes(const SystemBoxes& boxes);
  SystemBoxes TypedBoxes() const;
  // The current system's stored name (empty without a current system).
  GameText StoredName() const;
  void FillLanes();
  void FillPlanets(const QString& name);
  void SelectRowOf(int system);
  void ApplyColumnWidths();
  void PreviewCoordinates();
  void AfterLanesChanged();

  GalaxyEditor& editor_;
  Profile* profile_;
  std::string exportPath_;
  PlanetEditor planetEditor_;
  std::vector<int> order_;  // the System list's row order (galaxy order until a header click)
  bool filling_ = false;    // programmatic changes of the widgets are no user events

  QMenuBar* menu_ = nullptr;
  QComboBox* players_ = nullptr;
  QLineEdit* filter_ = nullptr;
  TwoColumnList* systems_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* x_ = nullptr;
  QLineEdit* y_ = nullptr;
  QLineEdit* z_ = nullptr;
  TwoColumnList* planets_ = nullptr;
  TwoColumnList* lanes_ = nullptr;
  GalaxyMapView* map_ = nullptr;
};

}  // namespace q3
