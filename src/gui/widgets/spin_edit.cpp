#include "gui/widgets/spin_edit.h"

#include <QEvent>
#include <QLineEdit>
#include <algorithm>

#include "gui/widgets/number_box.h"

namespace q3 {

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
  connect(lineEdit(), &QLineEdit::textEdited, this, &SpinEdit::userEdited);
  connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::ShowState);
}

void SpinEdit::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  position_ = std::clamp(position_, minimum_, maximum_);
  ShowState();
}

void SpinEdit::SetTypedRange(int bottom, int top) {
  typed_ = {std::max(bottom, 0), std::max(bottom, top)};
  ShowState();
}

std::pair<int, int> SpinEdit::TypedRange() const {
  return typed_ ? *typed_ : std::pair{std::max(minimum_, 0), std::max(maximum_, 0)};
}

void SpinEdit::SetPosition(int position) { position_ = std::clamp(position, minimum_, maximum_); }

void SpinEdit::SetText(const QString& text) { lineEdit()->setText(text); }

void SpinEdit::Clear() { lineEdit()->clear(); }

void SpinEdit::ShowState() {
  const auto [bottom, top] = TypedRange();
  // A disabled box (no savegame loaded, "Unlimited" ticked) is not read.
  ShowNumberBoxState(*this, !isEnabled() || hasAcceptableInput(),
                     QStringLiteral("A whole number from %1 to %2").arg(bottom).arg(top));
}

void SpinEdit::changeEvent(QEvent* event) {
  QAbstractSpinBox::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) ShowState();
}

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

QValidator::State SpinEdit::validate(QString& input, int&) const {
  // Digits only: a sign, a space or a letter is refused as it is typed, and so is a digit that
  // would go past the top. Below the bottom (or empty) the box waits for more.
  if (input.isEmpty()) return QValidator::Intermediate;
  const auto [bottom, top] = TypedRange();
  long long value = 0;
  for (QChar c : input) {
    if (c < u'0' || c > u'9') return QValidator::Invalid;
    value = value * 10 + (c.unicode() - u'0');
    if (value > top) return QValidator::Invalid;
  }
  return value < bottom ? QValidator::Intermediate : QValidator::Acceptable;
}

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

bool SpinEditsOk(std::initializer_list<SpinEdit*> edits) {
  for (SpinEdit* edit : edits) {
    if (!edit || !edit->isEnabled() || edit->hasAcceptableInput()) continue;
    edit->setFocus();
    edit->selectAll();
    return false;
  }
  return true;
}

}  // namespace q3
