#pragma once
// Number boxes: only a number can be typed into them. While a box holds something that is not
// yet a whole number (a lone "-", "1e", a value beyond its range) it is marked and OK refuses
// to commit; the core still reads a non-number as 0 for callers that reach it otherwise.
#include <QLineEdit>
#include <functional>
#include <initializer_list>

namespace q3 {

// A box for a whole number in bottom..top.
void MakeWholeNumberBox(QLineEdit& box, int bottom, int top);
// A box for a decimal number (decimal point whatever the desktop language).
void MakeDecimalNumberBox(QLineEdit& box);
// The same for a number that must also pass `holds` (the core's rule for the field); while it
// does not, the box is marked with `what` as its tool tip.
void MakeDecimalNumberBox(QLineEdit& box, std::function<bool(const QString&)> holds, const QString& what);

// Marks a box red, with what it takes as its tooltip, or clears the mark.
void ShowNumberBoxState(QWidget& box, bool ok, const QString& what);

// True when every box holds a number; otherwise the first that does not gets the focus.
bool NumberBoxesOk(std::initializer_list<QLineEdit*> boxes);

}  // namespace q3
