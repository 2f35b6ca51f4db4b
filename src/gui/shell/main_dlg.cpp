/*
 * Runs the main window: a menu, the game-settings controls, and the loaded savegame with its undo
 * history. Each command that works on the savegame passes a gate, captures a DocumentState, runs
 * its editor dialog and, when something changed, hands the state to Committed, which records an
 * undo step and marks the document edited. The settings controls are written into the document by
 * ReadControls before it is saved, compared or exported, and refilled by ClearControls then
 * FillControls after load, undo, redo or apply. Opening, recent files, drops and closing the
 * window all pass MayLeave first.
 */
#include "gui/shell/main_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "app/apply.h"
#include "app/dump.h"
#include "app/settings_form.h"
#include "gui/galaxy/galaxy_dlg.h"
#include "gui/galaxy/planet_editor_dlg.h"
#include "gui/players/player_editor_dlg.h"
#include "gui/shell/about_dlg.h"
#include "gui/shell/diff_dlg.h"
#include "gui/shell/progress_wnd.h"
#include "gui/shell/settings_dlg.h"
#include "gui/shell/user_guide_dlg.h"
#include "gui/ships/component_dialogs.h"
#include "gui/ships/ship_list_dlg.h"
#include "gui/widgets/spin_edit.h"
#include "platform/native.h"

namespace q3 {

namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A single local savegame among the dropped things, or empty.
std::string DroppedSavegame(const QMimeData* data) {
  // Exactly one URL is accepted; two dropped files give an empty result, so neither is opened.
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return {};
  const std::string path = url.toLocalFile().toStdString();
  // Only names IsSavegameFileName accepts count; any other local file gives empty, and
  // dragEnterEvent then refuses the drag.
  return IsSavegameFileName(path) ? path : std::string();
}

// The list of recent files names each savegame by its full path, whatever folder q3edit ran in.
std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(PathFromUtf8(path), ec);
  // When no absolute path can be formed, the path is kept as given.
  return ec ? path : Utf8FromPath(absolute.lexically_normal());
}

}  // namespace

CMainDlg::CMainDlg(MainServices services, QWidget* parent) : QDialog(parent), services_(services) {
  setWindowTitle(ToQString(kProgramTitle));
  // Drops are taken by dragEnterEvent and dropEvent below.
  setAcceptDrops(true);
  BuildMenu();
  BuildControls();
  // With no savegame loaded yet, every control starts empty and disabled.
  ClearControls(false);
}

CMainDlg::~CMainDlg() = default;

void CMainDlg::BuildMenu() {
  menu_ = new QMenuBar(this);
  // Each action is connected to a member slot; the default empty key sequence leaves it without a
  // shortcut.
  auto add = [this](QMenu* menu, const char* text, auto slot, const QKeySequence& keys = {}) {
    QAction* action = menu->addAction(text);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  // The commands that work on the loaded savegame are disabled while none is loaded.
  auto needsFile = [this](QAction* action) { fileActions_.push_back(action); };
  QMenu* file = menu_->addMenu("&File");
  add(file, "Open", &CMainDlg::OnOpen, QKeySequence(Qt::CTRL | Qt::Key_O));
  recent_ = file->addMenu("Open Recent");
  // Built as it opens, never while one of its actions runs: clearing deletes the actions.
  connect(recent_, &QMenu::aboutToShow, this, &CMainDlg::FillRecentMenu);
  // Disabled when there is no profile or its list of recent files is empty.
  EnableRecentMenu();
  needsFile(add(file, "Save", &CMainDlg::OnSave, QKeySequence(Qt::CTRL | Qt::Key_S)));
  needsFile(add(file, "Save As", &CMainDlg::OnSaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
  file->addSeparator();
  needsFile(add(file, "Compare with Backup", &CMainDlg::OnCompareWithBackup));
  needsFile(add(file, "Compare with File...", &CMainDlg::OnCompareWithFile));
  file->addSeparator();
  needsFile(add(file, "Export as JSON...", &CMainDlg::OnExportJson));
  needsFile(add(file, "Apply Changes from File...", &CMainDlg::OnApplyChanges));
  file->addSeparator();
  add(file, "Exit", &CMainDlg::OnExit, QKeySequence(Qt::CTRL | Qt::Key_Q));
  QMenu* edit = menu_->addMenu("&Edit");
  // Undo and Redo are kept so UpdateUndoActions can enable and rename them.
  undo_ = add(edit, "Undo", &CMainDlg::OnUndo, QKeySequence(Qt::CTRL | Qt::Key_Z));
  redo_ = add(edit, "Redo", &CMainDlg::OnRedo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  edit->addSeparator();
  needsFile(add(edit, "Galaxy", &CMainDlg::OnGalaxy));
  needsFile(add(edit, "Players", &CMainDlg::OnPlayers));
  needsFile(add(edit, "Ships", &CMainDlg::OnShips));
  edit->addSeparator();
  add(edit, "Settings", &CMainDlg::OnSettings);
  QMenu* help = menu_->addMenu("&Help");
  add(help, "User Guide", &CMainDlg::OnUserGuide, QKeySequence::HelpContents);
  add(help, "About", &CMainDlg::OnAbout);
  // Runs after every action exists: with no document the file actions and Undo/Redo start
  // disabled.
  UpdateUndoActions();
}

void CMainDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu_);
  // A small dialog of fixed size, as the settings need no more room.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* columns = new QHBoxLayout;
  columns->setSpacing(24);
  layout->addLayout(columns);

  // userEdited records a settings step; editingFinished clears typingIn_, so typing again in the
  // same box later starts a new step.
  auto makeSpin = [this](const char* name, int top) {
    auto* spin = new SpinEdit(this);
    spin->setObjectName(name);
    spin->SetTypedRange(0, top);
    spin->setMinimumWidth(70);
    connect(spin, &SpinEdit::userEdited, this, &CMainDlg::OnSettingsEdited);
    connect(spin, &SpinEdit::editingFinished, this, [this] { typingIn_ = nullptr; });
    return spin;
  };
  auto makeCheck = [this](const char* text, const char* name) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    connect(box, &QCheckBox::clicked, this, &CMainDlg::OnSettingsEdited);
    return box;
  };
  turnLength_ = makeSpin("turnLength", kTurnLengthTop);
  turnLengthUnlimited_ = makeCheck("Unlimited", "turnLengthUnlimited");
  combatLimit_ = makeSpin("combatLimit", kCombatLimitTop);
  combatLimitUnlimited_ = makeCheck("Unlimited", "combatLimitUnlimited");
  combatTimer_ = makeSpin("combatTimer", kCombatTimerTop);
  difficulty_ = new QComboBox(this);
  difficulty_->setObjectName("difficulty");
  connect(difficulty_, &QComboBox::activated, this, &CMainDlg::OnSettingsEdited);
  senateVictory_ = makeCheck("Senate Victory", "senateVictory");
  antaranXVictory_ = makeCheck("Antaran X Victory", "antaranXVictory");
  // Ticking or unticking Unlimited decides again whether its number box can be typed in.
  for (QCheckBox* box : {turnLengthUnlimited_, combatLimitUnlimited_})
    connect(box, &QCheckBox::toggled, this, &CMainDlg::EnableLimitBoxes);

  // Left column: turn length and combat limit; right column: timer, difficulty, victories.
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  left->setSpacing(4);  // otherwise the columns take the wide spacing between them
  right->setSpacing(4);
  left->addWidget(new QLabel("Turn Length", this));
  left->addWidget(turnLength_);
  left->addWidget(turnLengthUnlimited_);
  left->addSpacing(8);
  left->addWidget(new QLabel("Combat Limit", this));
  left->addWidget(combatLimit_);
  left->addWidget(combatLimitUnlimited_);
  right->addWidget(new QLabel("Combat Timer", this));
  right->addWidget(combatTimer_);
  right->addSpacing(8);
  right->addWidget(new QLabel("Difficulty", this));
  right->addWidget(difficulty_);
  right->addSpacing(8);
  right->addWidget(senateVictory_);
  right->addWidget(antaranXVictory_);
  left->addStretch();
  right->addStretch();
  columns->addLayout(left);
  columns->addLayout(right);
}

void CMainDlg::ClearControls(bool enable) {
  for (SpinEdit* spin : {turnLength_, combatLimit_, combatTimer_}) {
    spin->Clear();
    spin->setEnabled(enable);
  }
  for (QCheckBox* box : {turnLengthUnlimited_, combatLimitUnlimited_, senateVictory_, antaranXVictory_}) {
    box->setChecked(false);
    box->setEnabled(enable);
  }
  difficulty_->clear();
  difficulty_->setEnabled(enable);
  // The Unlimited boxes are now unticked, so each number box ends up enabled exactly when enable
  // is true.
  EnableLimitBoxes();
}

void CMainDlg::EnableLimitBoxes() {
  // What is typed while "Unlimited" is ticked would be dropped, so the box cannot be typed in.
  turnLength_->setEnabled(turnLengthUnlimited_->isEnabled() && !turnLengthUnlimited_->isChecked());
  combatLimit_->setEnabled(combatLimitUnlimited_->isEnabled() && !combatLimitUnlimited_->isChecked());
}

void CMainDlg::FillControls() {
  if (!doc_) return;
  const SettingsForm form = FillForm(doc_->settings);
  // The names are added here because ClearControls emptied the list; without ClearControls first,
  // the items would be added twice, and without them setCurrentIndex would find no item.
  for (std::string_view name : kDifficultyNames) difficulty_->addItem(ToQString(name));

  auto fill = [](SpinEdit* spin, int minimum, int maximum, const std::string& text) {
    spin->SetRange(minimum, maximum);
    // The position takes the number at the start of the text, and the text itself is then shown as
    // the form gave it.
    spin->SetPosition(int(LeadingNumber(text)));
    spin->SetText(QString::fromStdString(text));
  };
  fill(turnLength_, kTurnLengthMin, kTurnLengthMax, form.turnLength);
  turnLengthUnlimited_->setChecked(form.turnLengthUnlimited);
  fill(combatLimit_, kCombatLimitMin, kCombatLimitMax, form.combatLimit);
  combatLimitUnlimited_->setChecked(form.combatLimitUnlimited);
  fill(combatTimer_, kCombatTimerMin, kCombatTimerMax, form.combatTimer);
  difficulty_->setCurrentIndex(form.difficulty);
  senateVictory_->setChecked(form.senateVictory);
  antaranXVictory_->setChecked(form.antaranXVictory);
  EnableLimitBoxes();
}

void CMainDlg::ReadControls() {
  if (!doc_) return;
  SettingsForm form;
  form.turnLength = turnLength_->text().toStdString();
  form.turnLengthUnlimited = turnLengthUnlimited_->isChecked();
  form.combatLimit = combatLimit_->text().toStdString();
  form.combatLimitUnlimited = combatLimitUnlimited_->isChecked();
  form.combatTimer = combatTimer_->text().toStdString();
  form.difficulty = difficulty_->currentIndex();
  form.senateVictory = senateVictory_->isChecked();
  form.antaranXVictory = antaranXVictory_->isChecked();
  // ReadForm turns the form's texts and ticks back into the document's settings.
  ReadForm(form, doc_->settings);
}

// When the user cancels the question about unsaved changes, nothing is loaded and false is
// returned.
bool CMainDlg::OpenFile(const std::string& path) { return MayLeave() && LoadFile(path); }

bool CMainDlg::LoadFile(const std::string& path) {
  std::unique_ptr<Document> opened;
  {
    // Scoped so the progress window is destroyed as soon as opening ends.
    CProgressWnd progress(this, services_.profile);
    opened = OpenDocument(path, *services_.sink, progress, MakeOpenOptions(*services_.config));
  }
  // A failed open leaves the current document, its history and the controls untouched.
  if (!opened) return false;
  doc_ = std::move(opened);
  RememberRecent(doc_->path);
  // The history belongs to one document, so it is emptied before the new one is shown.
  history_.Clear();
  UpdateUndoActions();
  ClearControls(true);
  FillControls();
  UpdateTitle();
  return true;
}

void CMainDlg::OnOpen() {
  if (!MayLeave()) return;
  // An empty path means the file dialog was cancelled.
  const std::string path = services_.dialogs->OpenSavegame(this, SavegameFolder(services_.config->installFolder));
  if (path.empty()) return;
  LoadFile(path);
}

bool CMainDlg::OnSave() {
  if (!doc_) {
    services_.sink->Report(kNoFileLoaded);
    return false;
  }
  // Someone else's save of the same file is not overwritten without asking.
  if (ChangedOnDisk(*doc_) &&
      !services_.dialogs->AskOverwriteChanged(this, std::filesystem::path(doc_->path).filename().string()))
    return false;
  return Save(doc_->path);
}

// Save rewrites a few bytes of the image; the history follows, so undo after a save still
// lands on the document as it was.
bool CMainDlg::Save(const std::string& path) {
  // An emptied box holds no number: it gets the focus instead of storing 0.
  if (!SpinEditsOk({turnLength_, combatLimit_, combatTimer_})) return false;
  // The latest values live only in the controls until read, so they go into the document before
  // saving.
  ReadControls();
  // The image as it was before saving lets Rebase move the history onto the saved image; Rebase
  // runs even when the save failed.
  const Bytes before = doc_->image.Data();
  const bool saved = SaveDocument(*doc_, path, *services_.sink, /*keepBackup=*/true);
  history_.Rebase(before, *doc_);
  if (saved) {
    // Only a successful save marks the history's saved point and adds the file to the recent list.
    history_.MarkSaved();
    RememberRecent(doc_->path);
  }
  UpdateTitle();
  return saved;
}

void CMainDlg::RememberRecent(const std::string& path) {
  if (!services_.profile) return;  // nowhere to keep the list
  RememberRecentFile(*services_.profile, AbsolutePath(path));
  EnableRecentMenu();
}

void CMainDlg::EnableRecentMenu() {
  recent_->setEnabled(services_.profile && !RecentFiles(*services_.profile).empty());
}

void CMainDlg::FillRecentMenu() {
  recent_->clear();
  const auto files = services_.profile ? RecentFiles(*services_.profile) : std::vector<std::string>{};
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string path = files[i];
    // A "&" in the path is shown, not taken as the item's shortcut letter.
    const QString shown = QString::fromStdString(path).replace('&', "&&");
    // Numbered from 1, and the leading "&" makes the digit the item's shortcut: the third file
    // shows as "&3 path" and opens with 3.
    QAction* action = recent_->addAction(QString("&%1 %2").arg(i + 1).arg(shown));
    connect(action, &QAction::triggered, this, [this, path] {
      // A savegame moved or deleted since is dropped from the list once Open has said so.
      std::error_code ec;
      // The path is captured by value, so it outlives files. The entry is forgotten only when
      // opening failed and the file no longer exists; a file that exists but failed to open, or
      // whose opening was cancelled, stays in the list.
      if (OpenFile(path) || std::filesystem::exists(PathFromUtf8(path), ec)) return;
      ForgetRecentFile(*services_.profile, path);
      EnableRecentMenu();
    });
  }
}

void CMainDlg::OnSaveAs() {
  // The file dialog comes first; with no document loaded, the choice is then reported and dropped.
  const std::string chosen = services_.dialogs->SaveSavegame(this, SavegameFolder(services_.config->installFolder));
  if (chosen.empty()) return;
  if (!doc_) {
    services_.sink->Report(kNoFileLoaded);
    return;
  }
  Save(SaveAsTarget(chosen));
}

// Rejected goes through done, so the question about unsaved changes still comes.
void CMainDlg::OnExit() { done(QDialog::Rejected); }

Document* CMainDlg::Gate(EditCommand command) {
  // GateFor decides from the command, whether the install folder is known and the player count;
  // Nothing returns null silently, NoFileLoaded reports first.
  switch (GateFor(command, InstallFolderKnown(), PlayerCount())) {
    case Gate::Nothing:
      return nullptr;
    case Gate::NoFileLoaded:
      services_.sink->Report(kNoFileLoaded);
      return nullptr;
    case Gate::Run:
      break;
  }
  return doc_.get();
}

void CMainDlg::OnGalaxy() {
  Document* doc = Gate(EditCommand::Galaxy);
  if (!doc) return;
  // Captured before the editor runs, as this is the state the Undo step returns to; its image is
  // also passed so the galaxy editor can tell whether anything changed.
  DocumentState before = CaptureState(*doc);
  if (RunGalaxyEditor(*doc, before.image)) Committed(std::move(before), "Galaxy Edit");
}

void CMainDlg::OnPlanet() {
  // RunGalaxyEditor reads the start mode; it is put back to Lists afterwards, so a later menu
  // choice starts at the lists.
  galaxyStart_ = GalaxyStart::Planet;
  OnGalaxy();
  galaxyStart_ = GalaxyStart::Lists;
}

void CMainDlg::OnRegion() {
  galaxyStart_ = GalaxyStart::Region;
  OnGalaxy();
  galaxyStart_ = GalaxyStart::Lists;
}

void CMainDlg::OnPlayers() {
  Document* doc = Gate(EditCommand::Players);
  if (!doc) return;
  DocumentState before = CaptureState(*doc);
  if (!RunPlayerEditor(*doc)) return;
  // The step takes its name from the player change; Committed prefers editName over its default.
  doc->editName = DescribePlayerEdit(before, *doc);
  Committed(std::move(before), "Edit Players");
}

void CMainDlg::OnShips() {
  Document* doc = Gate(EditCommand::Ships);
  if (!doc) return;
  DocumentState before = CaptureState(*doc);
  if (RunShipEditor(*doc)) Committed(std::move(before), "Ship Edit");
}

void CMainDlg::OnShipEditor() {
  shipEditorStart_ = true;
  OnShips();
  shipEditorStart_ = false;
}

void CMainDlg::Committed(DocumentState before, const char* defaultName) {
  // A name set by an editor wins over the default and is then cleared, so it cannot name a later
  // step.
  std::string name = doc_->editName.empty() ? defaultName : doc_->editName;
  doc_->editName.clear();
  history_.Record(std::move(before), *doc_, std::move(name));
  MarkEdited();
  UpdateUndoActions();
}

void CMainDlg::OnSettingsEdited() {
  if (!doc_) return;
  // Typing a number into a box is one step, not one per key; every other change (a tick, the
  // difficulty, another box, the same box once left) is a step of its own.
  QObject* spin = qobject_cast<SpinEdit*>(sender());
  // Typing 1 then 2 in Turn Length sends userEdited twice from the same box; the second merges, so
  // one Undo returns to the value before 1. A tick makes typingIn_ null, since a QCheckBox is not
  // a SpinEdit, and leaving a box clears it through editingFinished.
  const bool typing = spin && spin == typingIn_;
  typingIn_ = spin;
  // Settings changes leave the image alone, so the state is taken without copying it.
  DocumentState before = CaptureState(*doc_, /*withImage=*/false);
  ReadControls();
  history_.Record(std::move(before), *doc_, "Change Settings", /*mergeWithLast=*/typing);
  MarkEdited();
  UpdateUndoActions();
}

void CMainDlg::OnUndo() {
  // The controls are rebuilt from the restored document; otherwise they would still show the
  // undone values and ReadControls would write them back.
  if (!doc_ || !history_.Undo(*doc_)) return;
  ClearControls(true);
  FillControls();
  UpdateTitle();
  UpdateUndoActions();
}

void CMainDlg::OnRedo() {
  if (!doc_ || !history_.Redo(*doc_)) return;
  ClearControls(true);
  FillControls();
  UpdateTitle();
  UpdateUndoActions();
}

void CMainDlg::UpdateUndoActions() {
  // Both need a document; the texts name the step, e.g. "Undo Change Settings".
  const bool undo = doc_ && history_.CanUndo(), redo = doc_ && history_.CanRedo();
  undo_->setEnabled(undo);
  redo_->setEnabled(redo);
  for (QAction* action : fileActions_) action->setEnabled(doc_ != nullptr);
  undo_->setText(undo ? QString::fromStdString("Undo " + history_.UndoName()) : QString("Undo"));
  redo_->setText(redo ? QString::fromStdString("Redo " + history_.RedoName()) : QString("Redo"));
}

void CMainDlg::OnCompareWithBackup() {
  if (!doc_) {
    services_.sink->Report(kNoFileLoaded);
    return;
  }
  // An empty result means no backup exists for this path yet, which is reported instead of a
  // comparison.
  const std::string backup = ExistingBackup(doc_->path);
  if (backup.empty())
    services_.sink->Report(NoBackupYet(doc_->path));
  else
    Compare(backup, "Compare with Backup");
}

void CMainDlg::OnCompareWithFile() {
  if (!doc_) {
    services_.sink->Report(kNoFileLoaded);
    return;
  }
  const std::string path = services_.dialogs->OpenSavegame(this, SavegameFolder(services_.config->installFolder));
  if (!path.empty()) Compare(path, "Compare with File");
}

// The other savegame first, the loaded one second: the list reads as "what my edits changed".
void CMainDlg::Compare(const std::string& otherPath, const QString& title) {
  std::unique_ptr<Document> other;
  {
    CProgressWnd progress(this, services_.profile);
    other = OpenDocument(otherPath, *services_.sink, progress, MakeOpenOptions(*services_.config));
  }
  if (!other) return;
  // Pending control values are read first, and the comparison runs on a copy of the loaded
  // document that carries them.
  ReadControls();
  auto current = CloneDocument(*doc_);
  const auto differences = DiffDocuments(*other, *current, *services_.sink);
  auto* dialog = new CDiffDlg(
      title + " - " + QString::fromStdString(std::filesystem::path(otherPath).filename().string()), differences, this);
  // Not modal and deleted when closed, so several comparisons can stay open beside the main
  // window.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
}

void CMainDlg::OnExportJson() {
  if (!doc_) {
    services_.sink->Report(kNoFileLoaded);
    return;
  }
  // Proposed beside the savegame, named after it: Demo.GAM -> Demo.json.
  const std::string proposed = std::filesystem::path(doc_->path).replace_extension(".json").string();
  const std::string path = services_.dialogs->SaveJson(this, proposed);
  if (path.empty()) return;
  // Exporting onto the loaded savegame itself is refused.
  if (SameFile(path, doc_->path)) {
    services_.sink->Report(kExportIsTheSavegame);
    return;
  }
  ReadControls();
  std::optional<nlohmann::json> dump;
  {
    CProgressWnd progress(this, services_.profile);
    dump = DumpDocument(*doc_, *services_.config, *services_.sink, progress);
  }
  if (!dump) return;
  // Indented by two spaces, non-ASCII written as UTF-8 rather than escaped, invalid UTF-8 replaced
  // instead of throwing, and a final newline added.
  const std::string text = dump->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  const auto written =
      WriteFileSafely(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, false);
  if (!written) services_.sink->ReportFailure(kUnableToWriteFile, written.reason);
}

void CMainDlg::OnApplyChanges() {
  if (!doc_) {
    services_.sink->Report(kNoFileLoaded);
    return;
  }
  const std::string path =
      services_.dialogs->OpenJson(this, std::filesystem::path(doc_->path).parent_path().string());
  if (path.empty()) return;
  const auto read = ReadWholeFile(path);
  if (!read.bytes) {
    services_.sink->ReportFailure(kUnableToOpenFile, read.reason);
    return;
  }
  const std::string name = std::filesystem::path(path).filename().string();
  const QString title = QString::fromStdString("Apply Changes from " + name);
  ReadControls();
  auto parsed = ParseChanges(*read.bytes);
  // Tried on a copy: the changes are shown, or the faults, and the savegame stays as it is
  // until Apply takes the copy's state over as one step.
  std::shared_ptr<Document> trial = CloneDocument(*doc_);
  std::vector<Difference> changes;
  // Changes are applied only when the document parsed without faults; parse faults go straight to
  // the fault form.
  if (parsed.faults.empty()) {
    CProgressWnd progress(this, services_.profile);
    parsed.faults = ApplyChanges(*trial, parsed.json, *services_.config, *services_.sink, progress);
    // Copies of the current document and the trial are compared, before first and after second, so
    // the list reads as what Apply would change.
    if (parsed.faults.empty()) changes = DiffDocuments(*CloneDocument(*doc_), *CloneDocument(*trial), *services_.sink);
  }
  auto* dialog = parsed.faults.empty() ? new CApplyDlg(title, changes, this) : new CApplyDlg(title, parsed.faults, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The shared trial stays alive in the lambda until Apply. The captured document pointer makes
  // Apply do nothing when another savegame was loaded while the dialog was open.
  connect(dialog, &QDialog::accepted, this, [this, trial, name, document = doc_.get()] {
    if (doc_.get() != document) return;
    DocumentState before = CaptureState(*doc_);
    // The whole trial state replaces the current one as a single Undo step named after the file.
    RestoreState(*doc_, CaptureState(*trial));
    doc_->editName = "Apply Changes from " + name;
    Committed(std::move(before), "Apply Changes");
    ClearControls(true);
    FillControls();
    UpdateTitle();
  });
  // open() returns at once; the change happens only when the accepted signal fires.
  dialog->open();
}

// The galaxy is read each time the dialog opens; a galaxy that does not read opens nothing.
// Planet edits reach the image even when the dialog ends with Cancel, so "changed" is
// whether the image differs, not how the dialog closed.
bool CMainDlg::RunGalaxyEditor(Document& doc, const Bytes& before) {
  GalaxyEditor editor(doc.image, doc.players.slots, doc.PlayerCount(), *services_.sink);
  {
    CProgressWnd progress(this, services_.profile);
    // When the galaxy cannot be read, false is returned and no Undo step is recorded.
    if (!editor.Open(progress, &before)) return false;
  }
  const std::string exportPath = (std::filesystem::path(services_.config->workingFolder) / kExportFileName).string();
  // Each race is listed with its species index, owner and shown name, and every species with its
  // name, for the planet dialog.
  RegionContext context{doc.players.slots, doc.PlayerCount(), {}, {}};
  for (const auto& race : doc.races)
    context.races.push_back(
        {race.SpeciesIndex(), race.OwnerId(), RaceDisplayName(doc.species, race.SpeciesIndex(), race.RaceNameIndex())});
  for (const auto& species : doc.species) context.speciesNames.push_back(species.name);
  const Configuration& config = *services_.config;
  // Called by the galaxy dialog for one planet; returns the planet's name after OK, or nothing on
  // Cancel or when anything cannot be read. It captures locals by reference, so it must not
  // outlive this call.
  auto planetEditor = [&](GalaxyEditor& galaxy, int planet) -> std::optional<GameText> {
    auto record = galaxy.ReadPlanet(planet);
    if (!record) return std::nullopt;
    // The name lists are loaded each time a planet opens; when they cannot be loaded no planet
    // dialog appears.
    auto lists = LoadPlanetNameLists(config, *services_.sink);
    if (!lists) return std::nullopt;
    // Looked up each time, so a path corrected in Edit->Settings counts at once.
    doc.habitability->SetArchivePath(config.Slot(kHabitabilitySlot));
    // The selected player's slot gives the species byte the planet editor works with.
    const auto& slot = galaxy.Slots()[std::size_t(galaxy.SelectedPlayer())];
    PlanetEditor editor(galaxy.Galaxy(), *record, *doc.habitability, slot.speciesByte, std::move(*lists),
                        *services_.sink);
    if (!editor.Open()) return std::nullopt;
    CPlanetEditorDlg dialog(editor, context, *services_.sink, this);
    if (galaxyStart_ == GalaxyStart::Region) {
      // Deferred until exec runs the planet dialog's loop, so the first region's editor opens over
      // the shown dialog.
      QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.Regions()->setCurrentItem(dialog.Regions()->topLevelItem(0));
        dialog.EditRegion();
      });
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return editor.Planet().name;
  };
  CGalaxyDlg dialog(editor, services_.profile, exportPath, planetEditor, this);
  dialog.SetDialogs(services_.dialogs);
  dialog.SetSavegame(doc.path);
  // For --dialog planet and region, the first planet opens once the galaxy dialog's loop is
  // running.
  if (galaxyStart_ != GalaxyStart::Lists) QTimer::singleShot(0, &dialog, [&dialog] { dialog.EditFirstPlanet(); });
  // After Cancel only the planet edits stay: the Undo step is named after them.
  doc.editName = dialog.exec() == QDialog::Accepted ? editor.EditName() : editor.KeptName();
  return editor.ImageChanged();
}

// The editors arrive one by one; until an editor exists its command does nothing.
bool CMainDlg::RunPlayerEditor(Document& doc) {
  CPlayerEditorDlg players(doc, *services_.config, *services_.sink, services_.profile, this);
  // A race change is committed as an edit even when the player editor does not end with kApplied.
  const bool applied = players.exec() == CPlayerEditorDlg::kApplied;
  return applied || players.RaceChanged();
}
bool CMainDlg::RunShipEditor(Document& doc) {
  CShipListDlg list(doc, {services_.sink, services_.dialogs, services_.config->installFolder, services_.config}, 1,
                    this);
  if (shipEditorStart_) QTimer::singleShot(0, &list, [&list] { list.EditFirstDesign(); });
  // Changed, not how the list dialog closed, decides whether an Undo step is recorded.
  RunDialog(list);
  return list.Changed();
}

void CMainDlg::OnSettings() {
  // Any gate other than Run returns without a report.
  if (GateFor(EditCommand::Settings, InstallFolderKnown(), PlayerCount()) != Gate::Run) return;
  CSettingsDlg settings(*services_.config, *services_.sink, this, services_.dialogs, services_.profile);
  settings.exec();
}

void CMainDlg::OnUserGuide() {
  // Not modal: the guide may stay open beside the window it explains.
  if (!guide_) guide_ = new CUserGuideDlg(this);
  guide_->show();
  guide_->raise();
}

void CMainDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CMainDlg::MarkEdited() {
  if (!doc_) return;
  doc_->edited = true;
  UpdateTitle();
}

void CMainDlg::UpdateTitle() { setWindowTitle(QString::fromStdString(WindowTitle(doc_.get()))); }

bool CMainDlg::MayLeave() {
  // The save callback goes through OnSave, so the on-disk check and the pending control values
  // apply there too.
  return MayLeaveDocument(
      doc_.get(),
      [this](const Document& doc) {
        return services_.dialogs->AskSaveChanges(this, Utf8FromPath(PathFromUtf8(doc.path).filename()));
      },
      [this] { return OnSave(); });
}

// Exit, Ctrl+Q and the window's close button all end here.
void CMainDlg::done(int result) {
  // When the user cancels the question about unsaved changes, the window stays open.
  if (!MayLeave()) return;
  QDialog::done(result);
}

// Enter in a field and Escape would close a dialog; this one is the program's only window,
// so a stray key must not end the session.
void CMainDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // Accepted here so these keys never reach QDialog's handling, which would close or accept
      // the window.
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void CMainDlg::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedSavegame(event->mimeData()).empty()) event->acceptProposedAction();
}

void CMainDlg::dropEvent(QDropEvent* event) {
  const std::string path = DroppedSavegame(event->mimeData());
  if (path.empty()) return;
  event->acceptProposedAction();
  // OpenFile asks about unsaved changes before the dropped savegame replaces the loaded one.
  OpenFile(path);
}

}  // namespace q3
