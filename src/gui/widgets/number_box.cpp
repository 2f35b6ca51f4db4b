/*
 * Sets up line edits for whole or decimal numbers. A C-locale validator decides what input is
 * acceptable, and a textChanged check frames the box in red with a hint until it holds such input.
 * NumberBoxesOk finds the first box that still does not and puts the focus there.
 */
#include "gui/widgets/number_box.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLocale>

namespace q3 {

namespace {

void MarkWhileIncomplete(QLineEdit& box, const QString& what) {
  auto check = [&box, what] { ShowNumberBoxState(box, box.hasAcceptableInput(), what); };
  QObject::connect(&box, &QLineEdit::textChanged, &box, check);
  // Runs once at once, so a box that starts empty or invalid is marked immediately.
  check();
}

// A decimal number that the field's own rule refuses is not yet acceptable: the user may be
// on the way to one it takes.
class HeldNumberValidator : public QDoubleValidator {
 public:
  HeldNumberValidator(std::function<bool(const QString&)> holds, QObject* parent)
      : QDoubleValidator(parent), holds_(std::move(holds)) {}
  State validate(QString& input, int& pos) const override {
    const State state = QDoubleValidator::validate(input, pos);
    // Input the base validator accepts but holds refuses becomes Intermediate, so
    // hasAcceptableInput stays false while typing can continue. With no holds function, the base
    // result stands.
    return state == Acceptable && holds_ && !holds_(input) ? Intermediate : state;
  }

 private:
  std::function<bool(const QString&)> holds_;
};

}  // namespace

void ShowNumberBoxState(QWidget& box, bool ok, const QString& what) {
  box.setToolTip(ok ? QString() : what);
  // The box's own class, so that a spin box's inner edit is not framed twice.
  const QString selector = box.inherits("QAbstractSpinBox") ? "QAbstractSpinBox" : "QLineEdit";
  box.setStyleSheet(ok ? QString() : selector + " { border: 2px solid #c00000; }");
}

void MakeWholeNumberBox(QLineEdit& box, int bottom, int top) {
  auto* validator = new QIntValidator(bottom, top, &box);
  // The C locale makes the accepted digits and signs independent of the user's locale.
  validator->setLocale(QLocale::c());
  box.setValidator(validator);
  MarkWhileIncomplete(box, QStringLiteral("A whole number from %1 to %2").arg(bottom).arg(top));
}

void MakeDecimalNumberBox(QLineEdit& box) { MakeDecimalNumberBox(box, {}, QStringLiteral("A number, such as -12.5")); }

void MakeDecimalNumberBox(QLineEdit& box, std::function<bool(const QString&)> holds, const QString& what) {
  auto* validator = new HeldNumberValidator(std::move(holds), &box);
  validator->setNotation(QDoubleValidator::StandardNotation);
  QLocale c = QLocale::c();
  // With group separators refused, "1,000" is not taken as a thousand.
  c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  validator->setLocale(c);
  box.setValidator(validator);
  MarkWhileIncomplete(box, what);
}

// Stops at the first box that is not acceptable, focuses and selects it, and returns false, so the
// list's order decides which box is shown. An empty list gives true.
bool NumberBoxesOk(std::initializer_list<QLineEdit*> boxes) {
  for (QLineEdit* box : boxes) {
    if (box->hasAcceptableInput()) continue;
    box->setFocus();
    box->selectAll();
    return false;
  }
  return true;
}

}  // namespace q3
