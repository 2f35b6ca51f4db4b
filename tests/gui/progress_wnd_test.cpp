#include "gui/shell/progress_wnd.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace q3 {
namespace {

class ProgressWndTest : public ::testing::Test {
 protected:
  ProgressWndTest() { main.show(); }
  QWidget main;
  MemoryProfile profile;
};

TEST_F(ProgressWndTest, CaptionShowsThePercentageWhileTheMainWindowWaits) {
  {
    CProgressWnd w(&main, &profile);
    Progress& progress = w;  // as the core drives it
    progress.Show("Progress");
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(main.isEnabled());
    progress.SetRange(0, 40);
    progress.SetText("Reading Player Records...");
    EXPECT_EQ(w.Text(), "Reading Player Records...");
    EXPECT_EQ(w.windowTitle(), "Progress");
    progress.StepIt();
    EXPECT_EQ(w.windowTitle(), "Progress [2%]");
    for (int i = 1; i < 40; ++i) progress.StepIt();
    EXPECT_EQ(w.windowTitle(), "Progress [100%]");
    EXPECT_EQ(w.BarValue(), 40);
    EXPECT_EQ(w.findChild<QPushButton*>()->text(), " Cancel ");
    progress.Hide();
    EXPECT_TRUE(main.isEnabled());

    // The next walk of the same Open starts from the beginning.
    progress.Show("Progress");
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(w.windowTitle(), "Progress");
    progress.SetRange(0, 40);
    progress.StepIt();
    EXPECT_EQ(w.windowTitle(), "Progress [2%]");
    EXPECT_EQ(w.BarValue(), 1);
  }
  EXPECT_TRUE(main.isEnabled());

  CProgressWnd empty(&main, &profile);
  empty.Show("Progress");
  empty.SetRange(5, 5);
  empty.StepIt();
  empty.StepIt();
  EXPECT_EQ(empty.windowTitle(), "Progress");  // 0%: no division by zero
  EXPECT_EQ(empty.BarValue(), 5);
}

TEST_F(ProgressWndTest, EscapeHidesItAndTheWorkGoesOn) {
  CProgressWnd w(&main, &profile);
  w.Show("Progress");
  w.SetRange(0, 10);
  w.StepIt();
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.Cancelled());
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(main.isEnabled());
  for (int i = 1; i < 10; ++i) w.StepIt();  // the caller runs to its end; the window stays away
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), "Progress [100%]");

  CProgressWnd button(&main, &profile);
  button.Show("Progress");
  QTest::mouseClick(button.findChild<QPushButton*>(), Qt::LeftButton);
  EXPECT_TRUE(button.Cancelled());
  EXPECT_TRUE(main.isEnabled());
}

// Steps far faster than frames are not each shown, yet the events keep running once a frame:
// an Escape pressed during the walk cancels it within a frame, and the caption and the bar
// still reach the end.
TEST_F(ProgressWndTest, AFastWalkStaysResponsive) {
  using namespace std::chrono_literals;
  CProgressWnd w(&main, &profile);
  auto now = RefreshPacer::Clock::time_point{} + 1h;
  w.SetClock([&now] { return now; });
  Progress& progress = w;
  progress.Show("Progress");
  progress.SetRange(0, 200000);
  for (int i = 0; i < 1000; ++i) progress.StepIt();
  now += 16ms;
  progress.StepIt();
  EXPECT_EQ(w.BarValue(), 1001);  // a frame later the bar shows where the walk is
  EXPECT_FALSE(w.Cancelled());
  QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  for (int i = 0; i < 1000; ++i) progress.StepIt();  // all within the same frame
  now += 16ms;
  progress.StepIt();
  EXPECT_TRUE(w.Cancelled());
  EXPECT_FALSE(w.isVisible());
  for (int steps = 2002; steps < 200000; ++steps) progress.StepIt();
  EXPECT_EQ(w.windowTitle(), "Progress [100%]");
  EXPECT_EQ(w.BarValue(), 200000);
  EXPECT_TRUE(main.isEnabled());
}

TEST_F(ProgressWndTest, SavedPositionIsUsedOnlyOnScreen) {
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  profile.WriteInt("Settings", "X", 12);
  profile.WriteInt("Settings", "Y", 34);
  {
    CProgressWnd w(&main, &profile);
    w.Show("Progress");
    EXPECT_EQ(w.pos(), QPoint(12, 34));
    w.SetSavePosition(true);
    w.move(40, 50);
  }
  EXPECT_EQ(profile.ReadInt("Settings", "X"), 40);
  EXPECT_EQ(profile.ReadInt("Settings", "Y"), 50);

  profile.WriteInt("Settings", "X", screen.width());
  CProgressWnd off(&main, &profile);
  off.Show("Progress");
  EXPECT_NE(off.pos(), QPoint(screen.width(), 50));
  EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(off.geometry().center()));
}

}  // namespace
}  // namespace q3
