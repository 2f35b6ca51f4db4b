#include "app/gui/settings_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "save/image.h"

namespace q3 {

CSettingsDlg::CSettingsDlg(Configuration& config, MessageSink& sink, QWidget* parent)
    : QDialog(parent), config_(config), sink_(sink), model_(config) {
  setWindowTitle("Dialog");
  auto* layout = new QVBoxLayout(this);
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

void CSettingsDlg::accept() {
  // The new paths hold for this run even when Settings.ini cannot be written; say so rather
  // than let the choice vanish at the next start.
  if (!model_.Accept(config_)) sink_.Report(std::string(kUnableToWriteFile) + ": " + config_.SettingsPath());
  QDialog::accept();
}

}  // namespace q3
