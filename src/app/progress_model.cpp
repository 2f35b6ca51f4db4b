/*
 * Computes the progress window's percentage and caption, decides when a step is shown, and checks
 * a saved window position against the screen. SetPos returns a new caption only when the
 * whole-number percentage changes. RefreshPacer remembers when it last showed a step.
 */
#include "app/progress_model.h"

namespace q3 {

void ProgressModel::SetRange(int lower, int upper, int step) {
  lower_ = lower;
  upper_ = upper;
  step_ = step;
}

int ProgressModel::Percent() const {
  if (upper_ <= lower_) return 0;
  // Counted from the lower bound, so a range that does not start at 0 still ends at 100.
  return int((std::int64_t(position_) - lower_) * 100 / (std::int64_t(upper_) - lower_));
}

std::optional<std::string> ProgressModel::SetPos(int position) {
  position_ = position;
  const int percent = Percent();
  // shown_ starts at 0, so a first position at 0% returns no caption.
  if (percent == shown_) return std::nullopt;
  shown_ = percent;
  return CaptionWithPercent(caption_, percent);
}

bool RefreshPacer::Due(Clock::time_point now, bool lastStep) {
  // The first step after a Reset and the last step are always due; any other step needs 16 ms
  // since the last one shown.
  if (!lastStep && shown_ && now - *shown_ < kFrame) return false;
  shown_ = now;
  return true;
}

std::string CaptionWithPercent(std::string_view caption, int percent) {
  return std::string(caption) + " [" + std::to_string(percent) + "%]";
}

std::optional<WindowPosition> UsableSavedPosition(std::optional<int> x, std::optional<int> y, int screenWidth,
                                                  int screenHeight) {
  if (!x || !y) return std::nullopt;
  // Each coordinate must lie within 0..size-1 of its screen dimension.
  if (*x < 0 || *x >= screenWidth || *y < 0 || *y >= screenHeight) return std::nullopt;
  return WindowPosition{*x, *y};
}

}  // namespace q3
