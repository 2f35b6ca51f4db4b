#pragma once
// The progress window's numbers: range, position, the percentage in its caption, and where a
// saved window position may be used. The Qt window only shows what this decides.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/messages.h"

namespace q3 {

inline constexpr std::string_view kProgressCancel = " Cancel ";

class ProgressModel {
 public:
  explicit ProgressModel(std::string caption = std::string(kProgressCaption)) : caption_(std::move(caption)) {}

  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  void SetRange(int lower, int upper, int step = 1);
  // Stores the position; the new caption when the shown percentage changed.
  std::optional<std::string> SetPos(int position);
  std::optional<std::string> StepIt() { return SetPos(position_ + step_); }

  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  int Position() const { return position_; }
  // 0 for an empty range rather than a division by zero.
  int Percent() const;

 private:
  std::string caption_;
  int lower_ = 0, upper_ = 100, step_ = 1, position_ = 0, shown_ = 0;
};

// When the window shows a step: the first step of a walk, the last one, and otherwise once a
// screen frame has passed since it last showed one; the steps between are only counted.
// Showing a step lets pending events run, so the window stays responsive (an Escape reaches it
// within a frame) however fast the steps come, without running the event loop for every step
// or percent of a walk that is over in a few milliseconds.
class RefreshPacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kFrame = std::chrono::milliseconds(16);

  bool Due(Clock::time_point now, bool lastStep = false);
  // The next step is shown whatever the time (a new walk starts).
  void Reset() { shown_.reset(); }

 private:
  std::optional<Clock::time_point> shown_;
};

// "Caption [NN%]".
std::string CaptionWithPercent(std::string_view caption, int percent);

// A saved top-left corner is used only when both values exist and lie on the screen;
// otherwise the window stays where it was placed (centred).
struct WindowPosition {
  int x = 0, y = 0;
};
std::optional<WindowPosition> UsableSavedPosition(std::optional<int> x, std::optional<int> y, int screenWidth,
                                                  int screenHeight);

}  // namespace q3
