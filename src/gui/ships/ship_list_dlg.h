#pragma once
// "Ship List": the designs of one player; opens the Ship Editor, exports a design to a ship
// design file and (an addition to the specified behaviour) imports one in its place.
#include <QDialog>
#include <string>

#include "app/config.h"
#include "app/document.h"
#include "gui/shell/user_dialogs.h"
#include "platform/messages.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace q3 {

struct ShipListServices {
  MessageSink* sink = nullptr;
  UserDialogs* dialogs = nullptr;
  std::string installFolder;              // empty when unknown
  const Configuration* config = nullptr;  // where the weapon dialogs find their tables
};

class CShipListDlg : public QDialog {
  Q_OBJECT
 public:
  // slot: the player selected when the list opens (the main window passes 1).
  CShipListDlg(Document& doc, ShipListServices services, int slot = 1, QWidget* parent = nullptr);
  // Whether an edit or import changed the document.
  bool Changed() const { return changed_; }

 public Q_SLOTS:
  void OnEdit();
  // The Ship Editor on the first design listed (q3edit --dialog ship).
  void EditFirstDesign();
  void OnExport();
  void OnImport();

 private:
  void FillDesigns();
  int Slot() const;
  // The design index the selected line carries; -1 without a selection.
  int SelectedDesign() const;
  void ShowName(int row, std::size_t index);

  Document& doc_;
  ShipListServices services_;
  bool changed_ = false;
  QComboBox* player_;
  QListWidget* designs_;
  QCheckBox* filter_;
};

}  // namespace q3
