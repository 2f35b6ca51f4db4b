/*
 * Shows a PlayerEditor's state in four widgets and forwards each user action to it; Refresh then
 * copies the editor's state back into every widget. Names are edited in an editable combo box:
 * typed text goes to the editor as it is typed, and opening the drop-down first calls the editor's
 * DropDown. The Edit button, or a double-click on a race line, opens a CRaceEditorDlg on the
 * current player's race record; that dialog writes to the document itself, so raceChanged_ records
 * it. OK applies the editor, writes the player records and closes with kApplied.
 */
#include "gui/players/player_editor_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "gui/players/colour_combo_box.h"
#include "gui/players/race_editor_dlg.h"
#include "gui/widgets/game_text_qt.h"
#include "save/players.h"

namespace q3 {

namespace {

// An editable drop-down that says when it is about to open, so a typed name can be committed
// to its item first.
class PlayerBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // Set by the dialog; called before the popup opens, so the list shown already holds what the
  // editor made of the typed name.
  std::function<void()> aboutToDropDown;
  void showPopup() override {
    if (aboutToDropDown) aboutToDropDown();
    QComboBox::showPopup();
  }
};

}  // namespace

CPlayerEditorDlg::CPlayerEditorDlg(Document& doc, const Configuration& config, MessageSink& sink, Profile* profile,
                                   QWidget* parent)
    : QDialog(parent),
      doc_(doc),
      config_(config),
      sink_(sink),
      profile_(profile),
      editor_(doc.players.slots, doc.races, doc.species) {
  setWindowTitle("Player Editor");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;

  auto* player = new PlayerBox(this);
  player_ = player;
  player_->setObjectName("player");
  player_->setEditable(true);
  // NoInsert: Enter never adds the typed name as a new item, so the items change only through
  // Refresh.
  player_->setInsertPolicy(QComboBox::NoInsert);
  player_->setMinimumWidth(220);
  form->addRow("Player", player_);

  // The colour box fills itself here, so its items exist before the first Refresh picks one.
  colour_ = new CColourComboBox(config_.Slot(kPlayerColorsSlot), sink_, this);
  colour_->setObjectName("colour");
  form->addRow("Colour", colour_);

  flag_ = new QComboBox(this);
  flag_->setObjectName("flag");
  // Flag item i shows the number i, so the index passed to SetFlag is the flag number.
  for (int i = 0; i < kFlagCount; ++i) flag_->addItem(QString::number(i));
  form->addRow("Flag", flag_);

  races_ = new QListWidget(this);
  races_->setObjectName("races");
  form->addRow("Race", races_);
  layout->addLayout(form);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* edit = buttons->addButton("Edit", QDialogButtonBox::ActionRole);
  edit->setObjectName("edit");
  connect(buttons, &QDialogButtonBox::accepted, this, &CPlayerEditorDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPlayerEditorDlg::reject);
  connect(edit, &QPushButton::clicked, this, &CPlayerEditorDlg::OnEdit);
  layout->addWidget(buttons);

  player->aboutToDropDown = [this] {
    editor_.DropDown();
    Refresh();
  };
  // A typed name reaches the editor only while the savegame can hold every character of it;
  // the box says which one it cannot.
  WatchNameBox(*player_->lineEdit(), int(kMaxPlayerName));
  connect(player_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    // Text that GameTextFromQString rejects is not forwarded, so the editor keeps the last
    // accepted text while the box still shows the rejected one.
    if (auto name = GameTextFromQString(text); name.Ok()) editor_.SetEditText(std::move(name.text));
  });
  connect(player_, &QComboBox::activated, this, [this](int index) {
    editor_.SelectPlayer(index);
    Refresh();
  });
  connect(colour_, &QComboBox::activated, this, [this](int index) { editor_.SetColour(index); });
  connect(flag_, &QComboBox::activated, this, [this](int index) { editor_.SetFlag(index); });
  // A negative row means no line is current and is ignored.
  connect(races_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    editor_.SelectRaceLine(row);
    Refresh();
  });
  connect(races_, &QListWidget::itemDoubleClicked, this, &CPlayerEditorDlg::OnEdit);
  Refresh();
}

CPlayerEditorDlg::~CPlayerEditorDlg() = default;

void CPlayerEditorDlg::Refresh() {
  // Signals stay blocked for the whole refresh so the index and row changes below do not call back
  // into the editor.
  const QSignalBlocker blockPlayer(player_), blockColour(colour_), blockFlag(flag_), blockRaces(races_);
  const auto& items = editor_.PlayerItems();
  // Items are rebuilt only when their count changes; otherwise they are renamed in place and the
  // box keeps its items.
  if (player_->count() != int(items.size())) {
    player_->clear();
    for (const auto& name : items) player_->addItem(GameTextToQString(name));
  } else {
    for (int i = 0; i < int(items.size()); ++i) player_->setItemText(i, GameTextToQString(items[std::size_t(i)]));
  }
  player_->setCurrentIndex(editor_.Current());
  // The line edit is written only when its text differs, since setText would also move the cursor
  // of a box being typed in.
  if (const QString typed = GameTextToQString(editor_.EditText()); player_->lineEdit()->text() != typed)
    player_->lineEdit()->setText(typed);
  // A colour or flag at or beyond the item count shows no selection rather than a wrong item.
  colour_->setCurrentIndex(editor_.Colour() < colour_->count() ? editor_.Colour() : -1);
  flag_->setCurrentIndex(editor_.Flag() < flag_->count() ? editor_.Flag() : -1);

  const auto& lines = editor_.RaceLines();
  if (races_->count() != int(lines.size())) {
    races_->clear();
    for (const auto& line : lines) races_->addItem(GameTextToQString(line.text));
  } else {
    for (int i = 0; i < int(lines.size()); ++i) races_->item(i)->setText(GameTextToQString(lines[std::size_t(i)].text));
  }
  races_->setCurrentRow(editor_.SelectedRaceLine());
  // With no selected race line the earlier highlight is cleared as well.
  if (editor_.SelectedRaceLine() < 0) races_->clearSelection();
}

void CPlayerEditorDlg::OnEdit() {
  // A player without a race record has nothing to edit.
  const auto record = editor_.RaceRecordOfCurrent();
  if (!record) return;
  CRaceEditorDlg race(doc_, *record, editor_.Current(), config_, sink_, profile_, this);
  // Any other result, including a race editor that could not be built, leaves the editor and
  // raceChanged_ untouched.
  if (race.exec() != CRaceEditorDlg::kApplied) return;
  raceChanged_ = true;
  editor_.RaceEdited(*record);
  Refresh();
}

void CPlayerEditorDlg::accept() {
  // The typed text is checked again at OK: an invalid name is reported and the dialog stays open.
  if (const auto name = GameTextFromQString(player_->lineEdit()->text()); !name.Ok()) {
    sink_.Report(name.error);
    return;
  }
  editor_.Apply();
  // A failed write is reported, but the dialog still closes with kApplied because Apply has
  // already run.
  if (!WritePlayerRecords(doc_)) sink_.Report(kCorruptSaveFile);
  done(kApplied);
}

}  // namespace q3
