#include "gui/widgets/spin_edit.h"

#include <QLineEdit>
#include <algorithm>

namespace q3 {

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
  connect(lineEdit(), &QLineEdit::textEdited, this, &SpinEdit::userEdited);
}

void SpinEdit::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  position_ = std::clamp(position_, minimum_, maximum_);
}

void SpinEdit::SetPosition(int position) { position_ = std::clamp(position, minimum_, maximum_); }

void SpinEdit::SetText(const QString& text) { lineEdit()->setText(text); }

void SpinEdit::Clear() { lineEdit()->clear(); }

int SpinEdit::StepBase() const {
  // The number in the edit when it holds one, so typing then stepping continues from what the
  // user sees.
  bool ok = false;
  const int shown = text().trimmed().toInt(&ok);
  return ok ? std::clamp(shown, minimum_, maximum_) : position_;
}

void SpinEdit::stepBy(int steps) {
  position_ = std::clamp(StepBase() + steps, minimum_, maximum_);
  lineEdit()->setText(QString::number(position_));
  Q_EMIT userEdited();
}

QValidator::State SpinEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

void SpinEdit::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  if (!isEnabled() || isReadOnly()) return StepNone;
  // The buttons go from where stepBy starts, not from the last stepped position.
  const int base = StepBase();
  StepEnabled enabled = StepNone;
  if (base < maximum_) enabled |= StepUpEnabled;
  if (base > minimum_) enabled |= StepDownEnabled;
  return enabled;
}

}  // namespace q3
