/*
 * Shows the open savegame's game settings in a small fixed-size dialog and carries the menus for
 * opening, saving and the editors. The controls stay empty and disabled until LoadFile has a
 * parsed document. FillControls copies the settings into them through a SettingsForm, and
 * ReadControls copies them back just before each save. A user change to a control, or an editor
 * that reports a change, sets the document's edited flag and refreshes the title. Every way of
 * leaving the document, by Open, a drop or closing, first passes MayLeave, which can ask to save.
 */
#include "app/gui/main_dlg.h"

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
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include "app/gui/about_dlg.h"
#include "app/gui/progress_wnd.h"
#include "app/gui/settings_dlg.h"
#include "app/gui/spin_edit.h"
#include "app/settings_form.h"
#include "platform/native.h"

namespace q3 {

namespace {

// The explicit size lets views that are not nul-terminated convert correctly.
QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A small planet with a ring; drawn here so the program needs no image files.
QIcon ProgramIcon() {
  QIcon icon;
  // Several sizes go into one icon, so each place that shows the icon can take the nearest.
  for (int size : {16, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QRadialGradient body(s * 0.4, s * 0.4, s * 0.45);
    body.setColorAt(0, QColor(120, 170, 255));
    body.setColorAt(1, QColor(20, 40, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
    // The ring's pen is at least 1 pixel wide: 1 at size 16, 3 at size 48.
    p.setPen(QPen(QColor(230, 200, 120), std::max(1.0, s / 16)));
    p.setBrush(Qt::NoBrush);
    // The ring is wide and flat and centred on the body, so it crosses the planet.
    p.drawEllipse(QRectF(s * 0.04, s * 0.38, s * 0.92, s * 0.24));
    icon.addPixmap(pixmap);
  }
  return icon;
}

// A single local savegame among the dropped things, or empty.
std::string DroppedSavegame(const QMimeData* data) {
  // Exactly one URL is accepted; several dropped files are refused.
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return {};
  const std::string path = url.toLocalFile().toStdString();
  return IsSavegameFileName(path) ? path : std::string();
}

}  // namespace

CMainDlg::CMainDlg(MainServices services, QWidget* parent) : QDialog(parent), services_(services) {
  setWindowTitle(ToQString(kProgramTitle));
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  BuildMenu();
  BuildControls();
  // The controls are empty and disabled until a document loads.
  ClearControls(false);
}

CMainDlg::~CMainDlg() = default;

void CMainDlg::BuildMenu() {
  menu_ = new QMenuBar(this);
  // Takes any member slot and connects the new action to that handler on this dialog.
  auto add = [this](QMenu* menu, const char* text, auto slot, const QKeySequence& keys = {}) {
    QAction* action = menu->addAction(text);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  QMenu* file = menu_->addMenu("&File");
  add(file, "Open", &CMainDlg::OnOpen, QKeySequence(Qt::CTRL | Qt::Key_O));
  add(file, "Save", &CMainDlg::OnSave, QKeySequence(Qt::CTRL | Qt::Key_S));
  add(file, "Save As", &CMainDlg::OnSaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  file->addSeparator();
  add(file, "Exit", &CMainDlg::OnExit);
  QMenu* edit = menu_->addMenu("&Edit");
  add(edit, "Galaxy", &CMainDlg::OnGalaxy);
  add(edit, "Players", &CMainDlg::OnPlayers);
  add(edit, "Ships", &CMainDlg::OnShips);
  edit->addSeparator();
  add(edit, "Settings", &CMainDlg::OnSettings);
  QMenu* help = menu_->addMenu("&Help");
  add(help, "About", &CMainDlg::OnAbout);
}

void CMainDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  // The menu bar sits above the controls as part of the layout.
  layout->setMenuBar(menu_);
  // A small dialog of fixed size, as the settings need no more room.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* columns = new QHBoxLayout;
  columns->setSpacing(24);
  layout->addLayout(columns);

  auto makeSpin = [this](const char* name) {
    auto* spin = new SpinEdit(this);
    spin->setObjectName(name);
    spin->setMinimumWidth(70);
    connect(spin, &SpinEdit::userEdited, this, &CMainDlg::MarkEdited);
    return spin;
  };
  auto makeCheck = [this](const char* text, const char* name) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    // clicked and activated fire on the user's actions, not on setChecked or setCurrentIndex, so
    // filling the controls does not mark the document edited.
    connect(box, &QCheckBox::clicked, this, &CMainDlg::MarkEdited);
    return box;
  };
  turnLength_ = makeSpin("turnLength");
  turnLengthUnlimited_ = makeCheck("Unlimited", "turnLengthUnlimited");
  combatLimit_ = makeSpin("combatLimit");
  combatLimitUnlimited_ = makeCheck("Unlimited", "combatLimitUnlimited");
  combatTimer_ = makeSpin("combatTimer");
  difficulty_ = new QComboBox(this);
  difficulty_->setObjectName("difficulty");
  // As with the check boxes, only the user's choice here marks the document edited.
  connect(difficulty_, &QComboBox::activated, this, &CMainDlg::MarkEdited);
  senateVictory_ = makeCheck("Senate Victory", "senateVictory");
  antaranXVictory_ = makeCheck("Antaran X Victory", "antaranXVictory");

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
  // This also removes the difficulty names. FillControls adds them again, so it must follow a
  // clear, or the list repeats.
  difficulty_->clear();
  difficulty_->setEnabled(enable);
}

void CMainDlg::FillControls() {
  if (!doc_) return;
  const SettingsForm form = FillForm(doc_->settings);
  for (std::string_view name : kDifficultyNames) difficulty_->addItem(ToQString(name));

  // The range is set first, so the position set next falls inside it.
  auto fill = [](SpinEdit* spin, int minimum, int maximum, const std::string& text) {
    spin->SetRange(minimum, maximum);
    // The position comes from the number the text starts with; the text is then shown as the form
    // wrote it.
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
}

void CMainDlg::ReadControls() {
  if (!doc_) return;
  // The controls' text goes back through the same form, and ReadForm turns it into the settings.
  SettingsForm form;
  form.turnLength = turnLength_->text().toStdString();
  form.turnLengthUnlimited = turnLengthUnlimited_->isChecked();
  form.combatLimit = combatLimit_->text().toStdString();
  form.combatLimitUnlimited = combatLimitUnlimited_->isChecked();
  form.combatTimer = combatTimer_->text().toStdString();
  form.difficulty = difficulty_->currentIndex();
  form.senateVictory = senateVictory_->isChecked();
  form.antaranXVictory = antaranXVictory_->isChecked();
  ReadForm(form, doc_->settings);
}

// If the user declines to leave the current document, nothing is opened.
bool CMainDlg::OpenFile(const std::string& path) { return MayLeave() && LoadFile(path); }

bool CMainDlg::LoadFile(const std::string& path) {
  std::unique_ptr<Document> opened;
  {
    // The progress window lives only for the parse and is gone before the controls are filled.
    CProgressWnd progress(this, services_.profile);
    opened = OpenDocument(path, *services_.sink, progress, MakeOpenOptions(*services_.config));
  }
  // On failure the open document stays, and the sink has already been told why.
  if (!opened) return false;
  doc_ = std::move(opened);
  // The controls are enabled and emptied before filling, so the difficulty list is not doubled.
  ClearControls(true);
  FillControls();
  UpdateTitle();
  return true;
}

void CMainDlg::OnOpen() {
  if (!MayLeave()) return;
  // An empty path means the dialog was cancelled.
  const std::string path = services_.dialogs->OpenSavegame(this, SavegameFolder(services_.config->installFolder));
  if (path.empty()) return;
  LoadFile(path);
}

bool CMainDlg::OnSave() {
  if (!doc_) {
    services_.sink->Report(kNoFileLoaded);
    return false;
  }
  // The controls go into the settings first, or edits made in them would not be saved.
  ReadControls();
  const bool saved = SaveDocument(*doc_, doc_->path, *services_.sink, /*keepBackup=*/true);
  UpdateTitle();
  return saved;
}

void CMainDlg::OnSaveAs() {
  const std::string chosen = services_.dialogs->SaveSavegame(this, SavegameFolder(services_.config->installFolder));
  if (chosen.empty()) return;
  if (!doc_) {
    services_.sink->Report(kNoFileLoaded);
    return;
  }
  ReadControls();
  // The chosen name passes through SaveAsTarget before saving; the backup is kept as with Save.
  SaveDocument(*doc_, SaveAsTarget(chosen), *services_.sink, /*keepBackup=*/true);
  UpdateTitle();
}

void CMainDlg::OnExit() { done(QDialog::Rejected); }

Document* CMainDlg::Gate(EditCommand command) {
  // GateFor decides from the command, whether the install folder is known, and the player count.
  // Nothing is a silent refusal; NoFileLoaded is a reported one.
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
  // The document is marked edited only when the editor reports a change.
  if (Document* doc = Gate(EditCommand::Galaxy); doc && RunGalaxyEditor(*doc)) MarkEdited();
}

void CMainDlg::OnPlayers() {
  if (Document* doc = Gate(EditCommand::Players); doc && RunPlayerEditor(*doc)) MarkEdited();
}

void CMainDlg::OnShips() {
  if (Document* doc = Gate(EditCommand::Ships); doc && RunShipEditor(*doc)) MarkEdited();
}

// The editors arrive one by one; until an editor exists its command does nothing.
bool CMainDlg::RunGalaxyEditor(Document&) { return false; }
bool CMainDlg::RunPlayerEditor(Document&) { return false; }
bool CMainDlg::RunShipEditor(Document&) { return false; }

void CMainDlg::OnSettings() {
  // The settings dialog works on the configuration, not the document, so it takes nothing from
  // Gate.
  if (GateFor(EditCommand::Settings, InstallFolderKnown(), PlayerCount()) != Gate::Run) return;
  CSettingsDlg settings(*services_.config, *services_.sink, this);
  settings.exec();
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
  // MayLeaveDocument gets two callbacks: one asks about saving using just the file name, and the
  // other runs OnSave and returns whether it saved.
  return MayLeaveDocument(
      doc_.get(),
      [this](const Document& doc) {
        return services_.dialogs->AskSaveChanges(this, Utf8FromPath(PathFromUtf8(doc.path).filename()));
      },
      [this] { return OnSave(); });
}

// Exit, Escape, Enter and the window's close button all end here.
void CMainDlg::done(int result) {
  // Refusing here keeps the window open, whichever way the close came.
  if (!MayLeave()) return;
  QDialog::done(result);
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
  // Plain or keypad Enter closes through done, so unsaved changes are still asked about.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      done(QDialog::Accepted);
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void CMainDlg::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance the drag stays refused, and the cursor shows that no drop is possible.
  if (!DroppedSavegame(event->mimeData()).empty()) event->acceptProposedAction();
}

void CMainDlg::dropEvent(QDropEvent* event) {
  const std::string path = DroppedSavegame(event->mimeData());
  if (path.empty()) return;
  event->acceptProposedAction();
  // Going through OpenFile asks about unsaved changes first, as the Open menu does.
  OpenFile(path);
}

}  // namespace q3
