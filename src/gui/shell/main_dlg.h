#pragma once
// The main window: the game settings of the loaded savegame in seven controls, and the menus
// that open and save savegames and start the editors.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/document.h"
#include "app/history.h"
#include "app/main_commands.h"
#include "gui/shell/user_dialogs.h"
#include "platform/messages.h"
#include "platform/profile.h"

class QAction;
class QMenu;
class QCheckBox;
class QComboBox;
class QMenuBar;

namespace q3 {

class SpinEdit;

// What the main window talks to besides its widgets; tests pass scripted stand-ins.
struct MainServices {
  MessageSink* sink = nullptr;
  UserDialogs* dialogs = nullptr;
  Profile* profile = nullptr;       // may be null: the progress window then keeps no position
  Configuration* config = nullptr;  // the install folder and the archive slots
};

class CMainDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CMainDlg(MainServices services, QWidget* parent = nullptr);
  ~CMainDlg() override;

  void ClearControls(bool enable);
  void FillControls();
  void ReadControls();

  // Opens a savegame without the file dialog (start-up argument, drop); asks first when the
  // loaded one has unsaved edits. A failed open keeps what was loaded.
  bool OpenFile(const std::string& path);

  Document* CurrentDocument() const { return doc_.get(); }
  bool InstallFolderKnown() const { return !services_.config->installFolder.empty(); }
  int PlayerCount() const { return doc_ ? doc_->PlayerCount() : 0; }

 public Q_SLOTS:
  void OnOpen();
  bool OnSave();
  void OnSaveAs();
  void OnExit();
  void OnGalaxy();
  // The galaxy dialog, then at once the planet editor of the first planet, and for OnRegion
  // its first region's dialog: q3edit --dialog planet / region.
  void OnPlanet();
  void OnRegion();
  void OnPlayers();
  void OnShips();
  // The Ship List with the Ship Editor open on its first design (q3edit --dialog ship).
  void OnShipEditor();
  void OnSettings();
  void OnAbout();
  void OnUserGuide();
  void OnUndo();
  void OnRedo();
  void OnCompareWithBackup();
  void OnCompareWithFile();
  // The loaded savegame as a JSON document, and changes from one (shown first, one Undo step).
  void OnExportJson();
  void OnApplyChanges();

 protected:
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenu();
  void BuildControls();
  void EnableLimitBoxes();
  void FillRecentMenu();
  void EnableRecentMenu();  // while the profile lists a savegame
  void RememberRecent(const std::string& path);
  void MarkEdited();
  // A settings control changed: the settings are read into the document as one undo step.
  void OnSettingsEdited();
  // An editor committed: the step from `before` to the document as it is now.
  void Committed(DocumentState before, const char* defaultName);
  bool Save(const std::string& path);
  void Compare(const std::string& otherPath, const QString& title);
  void UpdateUndoActions();
  void UpdateTitle();
  bool MayLeave();
  bool LoadFile(const std::string& path);
  // The document an Edit command works on, or null after its gate said no.
  Document* Gate(EditCommand command);
  // The editors of the Edit menu; each returns whether it changed the document.
  // `before`: the image as it was when the command started.
  bool RunGalaxyEditor(Document& doc, const Bytes& before);
  bool RunPlayerEditor(Document& doc);
  bool RunShipEditor(Document& doc);

  MainServices services_;
  enum class GalaxyStart { Lists, Planet, Region } galaxyStart_ = GalaxyStart::Lists;
  bool shipEditorStart_ = false;
  std::unique_ptr<Document> doc_;
  History history_;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  std::vector<QAction*> fileActions_;
  QMenu* recent_ = nullptr;
  QDialog* guide_ = nullptr;
  QObject* typingIn_ = nullptr;  // the number box whose typing the last settings step holds

  QMenuBar* menu_ = nullptr;
  SpinEdit* turnLength_ = nullptr;
  QCheckBox* turnLengthUnlimited_ = nullptr;
  SpinEdit* combatLimit_ = nullptr;
  QCheckBox* combatLimitUnlimited_ = nullptr;
  SpinEdit* combatTimer_ = nullptr;
  QComboBox* difficulty_ = nullptr;
  QCheckBox* senateVictory_ = nullptr;
  QCheckBox* antaranXVictory_ = nullptr;
};

}  // namespace q3
