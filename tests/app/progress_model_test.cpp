#include "app/progress_model.h"

#include <gtest/gtest.h>

namespace q3 {
namespace {

TEST(ProgressModel, CaptionChangesWithThePercentage) {
  ProgressModel m;
  m.SetRange(0, 40);
  EXPECT_EQ(m.StepIt(), "Progress [2%]");  // 1 * 100 / 40
  EXPECT_EQ(m.StepIt(), "Progress [5%]");
  for (int i = 2; i < 39; ++i) m.StepIt();
  EXPECT_EQ(m.StepIt(), "Progress [100%]");

  ProgressModel few;
  few.SetRange(0, 300);
  EXPECT_EQ(few.StepIt(), std::nullopt);  // still 0%: the caption is left alone
  EXPECT_EQ(few.StepIt(), std::nullopt);
  EXPECT_EQ(few.StepIt(), "Progress [1%]");
}

TEST(ProgressModel, EmptyOrShiftedRanges) {
  ProgressModel empty;
  empty.SetRange(7, 7);
  EXPECT_EQ(empty.StepIt(), std::nullopt);
  EXPECT_EQ(empty.Percent(), 0);

  ProgressModel shifted;
  shifted.SetRange(10, 20);
  shifted.SetPos(10);
  EXPECT_EQ(shifted.Percent(), 0);
  EXPECT_EQ(shifted.SetPos(15), "Progress [50%]");  // counted from the lower bound
  EXPECT_EQ(shifted.SetPos(20), "Progress [100%]");

  ProgressModel big;  // no overflow on large counts
  big.SetRange(0, 2'000'000'000);
  EXPECT_EQ(big.SetPos(1'000'000'000), "Progress [50%]");
}

TEST(ProgressModel, StepsAreShownOncePerFrame) {
  using namespace std::chrono_literals;
  RefreshPacer pacer;
  const RefreshPacer::Clock::time_point t0{};
  EXPECT_TRUE(pacer.Due(t0 + 1h));  // the first step of a walk is shown
  EXPECT_FALSE(pacer.Due(t0 + 1h + 1ms));
  EXPECT_FALSE(pacer.Due(t0 + 1h + 15ms));
  EXPECT_TRUE(pacer.Due(t0 + 1h + 16ms));        // a frame after the last one shown
  EXPECT_TRUE(pacer.Due(t0 + 1h + 17ms, true));  // the last step of the walk is shown at once
  EXPECT_FALSE(pacer.Due(t0 + 1h + 32ms));
  EXPECT_TRUE(pacer.Due(t0 + 1h + 33ms));
  pacer.Reset();
  EXPECT_TRUE(pacer.Due(t0 + 1h + 34ms));
}

TEST(ProgressModel, SavedPositionOnlyWhenOnScreen) {
  EXPECT_FALSE(UsableSavedPosition(std::nullopt, 10, 800, 600));
  EXPECT_FALSE(UsableSavedPosition(10, std::nullopt, 800, 600));
  EXPECT_FALSE(UsableSavedPosition(800, 10, 800, 600));
  EXPECT_FALSE(UsableSavedPosition(10, -1, 800, 600));
  auto p = UsableSavedPosition(0, 599, 800, 600);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 599);
}

}  // namespace
}  // namespace q3
