#include "gui/shell/progress_wnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace q3 {

namespace {
constexpr char kSection[] = "Settings";
QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
}  // namespace

// A window of its own rather than a child of the main window, so that disabling the main
// window leaves the Cancel button working.
CProgressWnd::CProgressWnd(QWidget* mainWindow, Profile* profile)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow),
      profile_(profile) {}

CProgressWnd::~CProgressWnd() {
  if (created_ && savePosition_ && profile_) {
    profile_->WriteInt(kSection, "X", pos().x());
    profile_->WriteInt(kSection, "Y", pos().y());
  }
  ReleaseMainWindow();
}

void CProgressWnd::Create(const QString& caption) {
  if (created_) return;
  created_ = true;
  model_.SetCaption(caption.toStdString());
  setWindowTitle(caption);
  resize(390, 130);

  text_ = new QLabel(this);
  text_->setObjectName("progressText");
  bar_ = new QProgressBar(this);
  bar_->setObjectName("progressBar");
  bar_->setTextVisible(false);
  cancel_ = new QPushButton(ToQString(kProgressCancel), this);
  cancel_->setObjectName("progressCancel");
  connect(cancel_, &QPushButton::clicked, this, &CProgressWnd::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(bar_);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  SetRange(model_.Lower(), model_.Upper(), 1);

  // Centred over the main window (or the screen), unless a saved position lies on the screen.
  QRect area;
  if (mainWindow_ && mainWindow_->isVisible()) {
    area = mainWindow_->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
  if (profile_) {
    QSize screen(0, 0);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry().size();
    if (auto p = UsableSavedPosition(profile_->ReadInt(kSection, "X"), profile_->ReadInt(kSection, "Y"), screen.width(),
                                     screen.height())) {
      move(p->x, p->y);
    }
  }
  show();
}

void CProgressWnd::GoModal(const QString& caption) {
  Create(caption);
  if (mainWindow_ && mainWindow_->isEnabled()) {
    mainWindow_->setEnabled(false);
    disabledMain_ = true;
  }
}

void CProgressWnd::SetRange(int lower, int upper, int step) {
  model_.SetRange(lower, upper, step);
  if (!bar_) return;
  // An empty range would turn the bar into a busy indicator; show it empty instead.
  bar_->setRange(lower, std::max(upper, lower + 1));
  bar_->setValue(lower);
}

void CProgressWnd::SetText(std::string_view text) {
  if (text_) text_->setText(ToQString(text));
}

void CProgressWnd::SetPos(int position) {
  caption_.reset();
  Refresh(model_.SetPos(position));
}

void CProgressWnd::StepIt() {
  if (auto caption = model_.StepIt()) caption_ = std::move(caption);
  // Once a frame the caption and the bar follow and the events run; the steps between are
  // only counted. The last step leaves the caption and the bar at the end for whatever the
  // caller does next; the events run when the caller's own loop takes them.
  const bool last = model_.Position() >= model_.Upper();
  if (!pacer_.Due(clock_(), last)) return;
  Refresh(caption_);
  caption_.reset();
  if (!last) PeekAndPump(true);
}

void CProgressWnd::Refresh(const std::optional<std::string>& caption) {
  // After Cancel the window stays away; the operation may still run to its end.
  if (created_ && !cancelled_ && isHidden()) show();
  if (caption) setWindowTitle(QString::fromStdString(*caption));
  if (bar_) {
    // The bar would repaint itself at once at a new value; it is painted with the rest of the
    // window when the events run.
    bar_->setUpdatesEnabled(false);
    bar_->setValue(std::clamp(model_.Position(), bar_->minimum(), bar_->maximum()));
    bar_->setUpdatesEnabled(true);
  }
}

void CProgressWnd::PeekAndPump(bool cancelOnEscape) {
  // Once per showing: asking the window system for the focus at every step costs more than
  // the step, and the user may have good reason to look at another window meanwhile.
  if (disabledMain_ && !activated_ && isVisible()) {
    activated_ = true;
    if (!isActiveWindow()) activateWindow();
  }
  cancelOnEscape_ = cancelOnEscape;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CProgressWnd::Cancel() {
  cancelled_ = true;
  hide();
  ReleaseMainWindow();
  if (mainWindow_) {
    mainWindow_->raise();
    mainWindow_->activateWindow();
  }
}

// Each long walk starts afresh, as a new progress window would: the same object serves the
// player walk and then the technology walk of one Open.
void CProgressWnd::Show(std::string_view caption) {
  if (created_) {
    model_ = ProgressModel(std::string(caption));
    cancelled_ = false;
    activated_ = false;
    pacer_.Reset();
    caption_.reset();
    setWindowTitle(ToQString(caption));
    text_->clear();
    SetRange(model_.Lower(), model_.Upper(), 1);
    show();
  }
  GoModal(ToQString(caption));
}

void CProgressWnd::Hide() {
  hide();
  ReleaseMainWindow();
}

QString CProgressWnd::Text() const { return text_ ? text_->text() : QString(); }

int CProgressWnd::BarValue() const { return bar_ ? bar_->value() : 0; }

void CProgressWnd::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && cancelOnEscape_) {
    Cancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CProgressWnd::closeEvent(QCloseEvent* event) {
  // Closing the window from its frame counts as Cancel.
  event->ignore();
  Cancel();
}

void CProgressWnd::ReleaseMainWindow() {
  if (disabledMain_ && mainWindow_) mainWindow_->setEnabled(true);
  disabledMain_ = false;
}

}  // namespace q3
