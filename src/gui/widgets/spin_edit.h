#pragma once
// A number edit with spin buttons that, unlike QSpinBox, accepts any text: the settings rules
// read whatever number the text starts with. The buttons step a position kept within the range
// and write it into the text as a plain integer.
#include <QAbstractSpinBox>

namespace q3 {

class SpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  void SetRange(int minimum, int maximum);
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

 Q_SIGNALS:
  // The user typed or stepped; not emitted for changes made by the program.
  void userEdited();

 private:
  // Where a step starts.
  int StepBase() const;
  int minimum_ = 0, maximum_ = 100, position_ = 0;
};

}  // namespace q3
