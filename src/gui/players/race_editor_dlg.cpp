/*
 * Edits one race record of the document for one player through a RaceEditor made from the race
 * modifier and description tables. Widgets are built only when the record and player indices are
 * in range and the tables load; otherwise editor_ stays null and exec returns kNotApplied without
 * showing anything. Each user action goes to the editor and is followed by Refresh, which rewrites
 * the widgets from the editor's GroupView. The first kRadioButtons rows can show a radio button
 * and every row a check box, with one cost label per row. OK applies the race under a progress
 * window and ends with kApplied.
 */
#include "gui/players/race_editor_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/shell/progress_wnd.h"
#include "gui/widgets/game_text_qt.h"

namespace q3 {

namespace {
// The game's texts reach the core as 8-bit text (the low bytes of their 16-bit units).
QString Text(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
// GameText goes through the shared conversion rather than the 8-bit one above.
QString Text(const GameText& s) { return GameTextToQString(s); }
}  // namespace

CRaceEditorDlg::CRaceEditorDlg(Document& doc, std::size_t record, int player, const Configuration& config,
                               MessageSink& sink, Profile* profile, QWidget* parent)
    : QDialog(parent), doc_(doc), record_(record), player_(player), sink_(sink), profile_(profile) {
  setWindowTitle("Race Editor");
  // With an index out of range no widget is made; exec then reports kNotApplied.
  if (record_ >= doc_.races.size() || player_ < 0 || std::size_t(player_) >= doc_.players.slots.size()) return;
  auto tables = LoadRaceTables(config.Slot(kRaceModifiersSlot), config.Slot(kRaceDescSlot), sink_);
  if (!tables) return;
  editor_ = std::make_unique<RaceEditor>(std::move(*tables), doc_.species, doc_.races[record_], sink_);
  Build();
  Refresh();
}

CRaceEditorDlg::~CRaceEditorDlg() = default;

void CRaceEditorDlg::Build() {
  auto* layout = new QVBoxLayout(this);
  auto* raceRow = new QHBoxLayout;
  raceRow->addWidget(new QLabel("Race", this));
  race_ = new QComboBox(this);
  race_->setObjectName("race");
  // Each item's data is the stock race's Code(), while the editor is told the item index
  // (ChangeStockRace).
  for (const auto& item : editor_->StockRaces()) race_->addItem(Text(item.name), item.Code());
  raceRow->addWidget(race_, 1);
  layout->addLayout(raceRow);

  auto* body = new QHBoxLayout;
  groups_ = new QListWidget(this);
  groups_->setObjectName("groups");
  for (const auto& line : editor_->GroupLines()) groups_->addItem(Text(line));
  groups_->setMinimumWidth(200);
  body->addWidget(groups_, 1);

  frame_ = new QGroupBox(this);
  auto* grid = new QGridLayout(frame_);
  // One row per possible option; Refresh decides whether the radio or the check box of a row is
  // visible.
  for (int j = 0; j < kCheckBoxes; ++j) {
    auto* row = new QHBoxLayout;
    if (j < kRadioButtons) {
      radios_[std::size_t(j)] = new QRadioButton(frame_);
      radios_[std::size_t(j)]->setObjectName(QString("radio%1").arg(j));
      // The editor decides which option is picked; Qt's own exclusivity would fight it.
      radios_[std::size_t(j)]->setAutoExclusive(false);
      row->addWidget(radios_[std::size_t(j)]);
      // Radio and check box both call PickClicked(j), so the editor sees only the option index,
      // not the kind of button.
      connect(radios_[std::size_t(j)], &QRadioButton::clicked, this, [this, j] {
        editor_->PickClicked(j);
        Refresh();
      });
    }
    checks_[std::size_t(j)] = new QCheckBox(frame_);
    checks_[std::size_t(j)]->setObjectName(QString("check%1").arg(j));
    row->addWidget(checks_[std::size_t(j)]);
    connect(checks_[std::size_t(j)], &QCheckBox::clicked, this, [this, j] {
      editor_->PickClicked(j);
      Refresh();
    });
    grid->addLayout(row, j, 0);
    costs_[std::size_t(j)] = new QLabel(frame_);
    costs_[std::size_t(j)]->setObjectName(QString("cost%1").arg(j));
    costs_[std::size_t(j)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    costs_[std::size_t(j)]->setMinimumWidth(30);
    grid->addWidget(costs_[std::size_t(j)], j, 1);
  }
  grid->setColumnStretch(0, 1);
  // The stretch row under the options keeps the total at the bottom of the frame.
  grid->setRowStretch(kCheckBoxes, 1);
  auto* totalRow = new QHBoxLayout;
  totalLabel_ = new QLabel("Total:", frame_);
  total_ = new QLabel(frame_);
  total_->setObjectName("total");
  total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  totalRow->addWidget(totalLabel_);
  totalRow->addStretch();
  totalRow->addWidget(total_);
  // The total spans both columns, one row below the stretch row.
  grid->addLayout(totalRow, kCheckBoxes + 1, 0, 1, 2);
  frame_->setMinimumWidth(240);
  body->addWidget(frame_, 1);
  layout->addLayout(body, 1);

  preview_ = new QLabel(this);
  preview_->setObjectName("preview");
  preview_->setWordWrap(true);
  layout->addWidget(preview_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CRaceEditorDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CRaceEditorDlg::reject);
  layout->addWidget(buttons);

  connect(race_, &QComboBox::activated, this, [this](int item) {
    editor_->ChangeStockRace(item);
    Refresh();
  });
  connect(groups_, &QListWidget::currentRowChanged, this, [this](int row) {
    editor_->ShowGroup(row);
    Refresh();
  });
  resize(560, 360);
}

void CRaceEditorDlg::Refresh() {
  // Blocking keeps these index changes from calling ChangeStockRace or ShowGroup again. The option
  // buttons are not blocked because they react to clicked, which setChecked does not emit.
  const QSignalBlocker blockRace(race_), blockGroups(groups_);
  race_->setCurrentIndex(editor_->StockRaceItem());
  groups_->setCurrentRow(editor_->SelectedGroup());
  groups_->setEnabled(editor_->GroupListEnabled());

  const GroupView view = editor_->View();
  for (int j = 0; j < kCheckBoxes; ++j) {
    const bool used = std::size_t(j) < view.options.size();
    // Unused rows get a default OptionView only so their cost label can be set; the label is then
    // hidden.
    const OptionView option = used ? view.options[std::size_t(j)] : OptionView{};
    QAbstractButton* button = nullptr;
    if (j < kRadioButtons) {
      radios_[std::size_t(j)]->setVisible(used && view.radio);
      // In a radio view, rows at or beyond kRadioButtons get no button: e.g. row kRadioButtons
      // shows neither radio nor check box, only its cost label if used.
      if (view.radio) button = radios_[std::size_t(j)];
    }
    checks_[std::size_t(j)]->setVisible(used && !view.radio);
    if (!view.radio) button = checks_[std::size_t(j)];
    costs_[std::size_t(j)]->setVisible(used);
    costs_[std::size_t(j)]->setText(Text(option.costLabel));
    if (button && used) {
      button->setText(Text(option.text));
      button->setEnabled(option.enabled);
      button->setChecked(option.checked);
      button->setToolTip(Text(option.tooltip));
    }
  }
  totalLabel_->setVisible(view.showTotal);
  total_->setVisible(view.showTotal);
  // The total is written even when hidden, so it is current if a later view shows it.
  total_->setText(QString::number(editor_->Total()));

  // The line wraps between its fields, never inside an "old -> new": no-break spaces around the
  // arrow and a word joiner inside it (a line may otherwise break after a '-').
  QString line = Text(editor_->OkWritesText(doc_.races[record_]));
  line.replace(" -> ", QStringLiteral(u"\u00A0-\u2060>\u00A0"));
  // The preview shows what OK would write, compared with the record as it stands in the document.
  preview_->setText(line);
}

int CRaceEditorDlg::exec() {
  // Without an editor the dialog is never shown; setting the result keeps result() in line with
  // the returned code.
  if (!editor_) {
    setResult(CRaceEditorDlg::kNotApplied);
    return CRaceEditorDlg::kNotApplied;
  }
  return QDialog::exec();
}

void CRaceEditorDlg::accept() {
  {
    // The progress window lives only while ApplyRace runs and is destroyed before done closes the
    // dialog.
    CProgressWnd progress(this, profile_);
    editor_->ApplyRace(doc_.races[record_], doc_.players.slots[std::size_t(player_)], doc_.species, doc_.image, sink_,
                       progress);
  }
  done(CRaceEditorDlg::kApplied);
}

// Cancel ends with kNotApplied rather than QDialog::Rejected, so callers need only compare with
// kApplied.
void CRaceEditorDlg::reject() { done(CRaceEditorDlg::kNotApplied); }

}  // namespace q3
