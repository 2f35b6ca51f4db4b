#pragma once
// The progress window of long operations: caption with the percentage, a text line, a bar and
// a " Cancel " button. While it is up the main window is disabled; the steps it shows (see
// RefreshPacer) let pending events run, so the program stays responsive on its one thread.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/progress_model.h"
#include "platform/messages.h"
#include "platform/profile.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace q3 {

class CProgressWnd : public QWidget, public Progress {
  Q_OBJECT
 public:
  // mainWindow may be null; profile (may be null) keeps the window's position.
  CProgressWnd(QWidget* mainWindow, Profile* profile);
  ~CProgressWnd() override;

  void Create(const QString& caption);
  void GoModal(const QString& caption);
  void SetRange(int lower, int upper, int step);
  void SetPos(int position);
  void PeekAndPump(bool cancelOnEscape = true);
  void Cancel();
  // Off by default: the position is written to the profile when the window goes away.
  void SetSavePosition(bool save) { savePosition_ = save; }
  // The clock that paces the shown steps; tests replace it to pass frames at will.
  void SetClock(std::function<RefreshPacer::Clock::time_point()> clock) { clock_ = std::move(clock); }

  // Progress
  void Show(std::string_view caption) override;
  void Hide() override;
  void SetRange(int lower, int upper) override { SetRange(lower, upper, 1); }
  void SetText(std::string_view text) override;
  void StepIt() override;
  bool Cancelled() const override { return cancelled_; }

  QString Text() const;
  int BarValue() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ReleaseMainWindow();
  void Refresh(const std::optional<std::string>& caption);

  QPointer<QWidget> mainWindow_;
  Profile* profile_;
  ProgressModel model_;
  RefreshPacer pacer_;
  std::function<RefreshPacer::Clock::time_point()> clock_ = [] { return RefreshPacer::Clock::now(); };
  std::optional<std::string> caption_;  // a new percentage not shown yet
  QLabel* text_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool created_ = false;
  bool cancelled_ = false;
  bool disabledMain_ = false;
  bool savePosition_ = false;
  bool cancelOnEscape_ = true;
  bool activated_ = false;  // taken the focus once since it was shown
};

}  // namespace q3
