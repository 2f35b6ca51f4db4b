#include "gui/shell/settings_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "save/image.h"

namespace q3 {

CSettingsDlg::CSettingsDlg(Configuration& config, MessageSink& sink, QWidget* parent, UserDialogs* dialogs,
                           Profile* profile)
    : QDialog(parent),
      config_(config),
      sink_(sink),
      model_(config),
      dialogs_(dialogs ? dialogs : &qtDialogs_),
      profile_(profile) {
  setWindowTitle("Dialog");
  auto* layout = new QVBoxLayout(this);
  // The game folder: where the candidates below are searched and the defaults lie. A machine
  // whose game the lookup cannot find gets it from here.
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel("Game folder", this));
  folder_ = new QLineEdit(QString::fromStdString(model_.InstallFolder()), this);
  folder_->setObjectName("gameFolder");
  folder_->setPlaceholderText("not found: type or browse to the game's installation folder");
  connect(folder_, &QLineEdit::editingFinished, this, &CSettingsDlg::TakeTypedFolder);
  folderRow->addWidget(folder_, 1);
  auto* browse = new QPushButton("Browse...", this);
  browse->setObjectName("browse");
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, &CSettingsDlg::Browse);
  folderRow->addWidget(browse);
  layout->addLayout(folderRow);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("File", this));
  entries_ = new QComboBox(this);
  entries_->setObjectName("entries");
  for (std::string_view name : SettingsDialogModel::EntryNames()) {
    entries_->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
  }
  row->addWidget(entries_, 1);
  layout->addLayout(row);
  candidates_ = new QListWidget(this);
  candidates_->setObjectName("candidates");
  candidates_->setMinimumWidth(560);  // full archive paths are long
  layout->addWidget(candidates_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CSettingsDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(entries_, &QComboBox::currentIndexChanged, this, [this](int entry) {
    model_.ChangeEntry(entry);
    ShowCandidates();
  });
  connect(candidates_, &QListWidget::currentRowChanged, this, [this](int row) { model_.Select(row); });
  ShowCandidates();
}

void CSettingsDlg::ShowCandidates() {
  const QSignalBlocker block(candidates_);  // filling the list is not the user's choice
  candidates_->clear();
  for (const std::string& path : model_.Candidates()) candidates_->addItem(QString::fromStdString(path));
  candidates_->setCurrentRow(model_.Selected());
}

void CSettingsDlg::Browse() {
  const std::string chosen = dialogs_->ChooseGameFolder(this, model_.InstallFolder());
  if (chosen.empty()) return;
  model_.ChangeInstallFolder(chosen);
  folder_->setText(QString::fromStdString(model_.InstallFolder()));
  ShowCandidates();
}

void CSettingsDlg::TakeTypedFolder() {
  const std::string typed = folder_->text().trimmed().toStdString();
  if (typed == model_.InstallFolder()) return;
  model_.ChangeInstallFolder(typed);
  folder_->setText(QString::fromStdString(model_.InstallFolder()));
  ShowCandidates();
}

void CSettingsDlg::accept() {
  TakeTypedFolder();  // OK without leaving the box: the folder shown is the one kept
  const bool folderChosen = model_.InstallFolder() != config_.installFolder;
  // The new paths hold for this run even when Settings.ini cannot be written; say so rather
  // than let the choice vanish at the next start.
  if (!model_.Accept(config_)) sink_.Report(std::string(kUnableToWriteFile) + ": " + config_.SettingsPath());
  if (folderChosen && profile_) profile_->WriteString(kProfileSection, kGameFolderEntry, config_.installFolder);
  QDialog::accept();
}

}  // namespace q3
