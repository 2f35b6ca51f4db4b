#pragma once
// The planet editor, its region dialog and the habitability targeting dialog. The rules are
// the PlanetEditor's; these dialogs move values between it and their widgets.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "galaxy/planet_editor.h"
#include "save/player_slot.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace q3 {

// What the region dialog offers: the Owner entries (first N slots) and the Race list.
struct RegionContext {
  std::vector<PlayerSlot> slots;
  int playerCount = 0;
  std::vector<RaceChoice> races;
  std::vector<GameText> speciesNames;  // the habitability dialog's second list
};

class CRegionDlg : public QDialog {
  Q_OBJECT
 public:
  // group: opened by Global Edit (Terrain and Base Ecosystem disabled).
  CRegionDlg(const RegionContext& context, const PlanetNameLists& lists, const RegionRecord& region, bool group,
             QWidget* parent = nullptr);
  // The dialog's OK values.
  RegionChoice Choice() const;

  QComboBox* Owner() const { return owner_; }
  QLineEdit* Population() const { return population_; }
  QComboBox* Terrain() const { return terrain_; }
  QComboBox* BaseEcosystem() const { return baseEcosystem_; }
  QComboBox* Race() const { return race_; }

 public Q_SLOTS:
  void accept() override;

 private:
  const RegionContext& context_;
  RegionRecord region_;
  bool group_;
  QComboBox* owner_ = nullptr;
  QLineEdit* population_ = nullptr;
  QComboBox* terrain_ = nullptr;
  QComboBox* baseEcosystem_ = nullptr;
  QComboBox* race_ = nullptr;
};

class CPlanetHabitabilityDlg : public QDialog {
  Q_OBJECT
 public:
  // ratingItems: RatingItems of the planet name lists.
  CPlanetHabitabilityDlg(const std::vector<GameText>& ratingItems, const std::vector<GameText>& species,
                         MessageSink& sink, QWidget* parent = nullptr);
  std::optional<RatingChoice> Choice() const { return choice_; }
  QListWidget* Ratings() const { return ratings_; }
  QListWidget* Species() const { return species_; }

 public Q_SLOTS:
  void accept() override;

 private:
  MessageSink& sink_;
  QListWidget* ratings_ = nullptr;
  QListWidget* species_ = nullptr;
  std::optional<RatingChoice> choice_;
};

class CPlanetEditorDlg : public QDialog {
  Q_OBJECT
 public:
  CPlanetEditorDlg(PlanetEditor& editor, const RegionContext& context, MessageSink& sink, QWidget* parent = nullptr);

  // The region dialogs run through these; tests replace them to answer without a modal loop.
  std::function<std::optional<RegionChoice>(CRegionDlg&)> runRegion;
  std::function<std::optional<RatingChoice>(CPlanetHabitabilityDlg&)> runHabitability;

  QTreeWidget* Regions() const { return regions_; }
  QLineEdit* Box(const char* name) const;
  void EditRegion();
  void GlobalEdit();
  void EditHabitability();

 public Q_SLOTS:
  void accept() override;

 private:
  void Rerate();
  PlanetBoxes ReadBoxes() const;

  PlanetEditor& editor_;
  const RegionContext& context_;
  MessageSink& sink_;
  QLineEdit* name_ = nullptr;
  QComboBox* gravity_ = nullptr;
  QComboBox* biodiversity_ = nullptr;
  QComboBox* minerals_ = nullptr;
  QLineEdit* rating_ = nullptr;
  QLineEdit* temperature_ = nullptr;
  QLineEdit* terraformedTemperature_ = nullptr;
  QLineEdit* atmosphere_ = nullptr;
  QLineEdit* terraformedAtmosphere_ = nullptr;
  QTreeWidget* regions_ = nullptr;
};

}  // namespace q3
