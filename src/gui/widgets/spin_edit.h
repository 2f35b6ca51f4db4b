#pragma once
// A number edit with spin buttons that takes digits only. Unlike QSpinBox it keeps the typed
// number as it stands (the main window stores a number outside the spin range as typed), so
// the range a text may hold can be wider than the spin range. The buttons step a position kept
// within the spin range and write it into the text as a plain integer. A text that is not yet
// a number of the typed range (an empty box, 0 where 1 is the least) is marked, and
// SpinEditsOk refuses it.
#include <QAbstractSpinBox>
#include <initializer_list>
#include <optional>
#include <utility>

namespace q3 {

class SpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  // The spin range; also the typed range unless SetTypedRange gives one.
  void SetRange(int minimum, int maximum);
  // The numbers the text may hold (0 <= bottom); a digit that would go above top is refused.
  void SetTypedRange(int bottom, int top);
  void SetPosition(int position);  // kept within the range
  int Position() const { return position_; }
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  void SetText(const QString& text);
  void Clear();

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  StepEnabled stepEnabled() const override;

 protected:
  void changeEvent(QEvent* event) override;

 Q_SIGNALS:
  // The user typed or stepped; not emitted for changes made by the program.
  void userEdited();

 private:
  std::pair<int, int> TypedRange() const;
  // Marks the box while its text is not a number of the typed range.
  void ShowState();
  // Where a step starts.
  int StepBase() const;
  int minimum_ = 0, maximum_ = 100, position_ = 0;
  std::optional<std::pair<int, int>> typed_;
};

// True when every enabled edit holds a number of its typed range; otherwise the first that does
// not gets the focus.
bool SpinEditsOk(std::initializer_list<SpinEdit*> edits);

}  // namespace q3
