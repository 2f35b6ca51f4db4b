#pragma once
// How the core talks to the user: messages go to a MessageSink, long loops report to a
// Progress. The GUI shows message boxes and a progress window; q3save prints to stderr.
#include <string>
#include <string_view>
#include <vector>

namespace q3 {

// The caption of the progress window of every long operation.
inline constexpr std::string_view kProgressCaption = "Progress";

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // One message, shown with an OK button; the text is the editor's own and is shown verbatim.
  virtual void Report(std::string_view text) = 0;
  // A failure with the system's reason ("Permission denied"). The text stays the editor's
  // own; where the reason is shown is the sink's choice (the command line appends it).
  virtual void ReportFailure(std::string_view text, std::string_view reason) {
    (void)reason;
    Report(text);
  }
};

// Passes the first few messages on and counts the rest, so that one damaged stretch of a file
// does not bury the user under hundreds of identical messages. Finish reports the count.
class LimitedSink : public MessageSink {
 public:
  LimitedSink(MessageSink& out, int limit) : out_(out), limit_(limit) {}
  void Report(std::string_view text) override {
    if (shown_ < limit_) {
      ++shown_;
      out_.Report(text);
    } else {
      ++suppressed_;
    }
  }
  // Tells how many were held back, if any.
  void Finish() {
    if (suppressed_ == 0) return;
    out_.Report(suppressed_ == 1 ? std::string("1 more message like these was not shown")
                                 : std::to_string(suppressed_) + " more messages like these were not shown");
    suppressed_ = 0;
  }
  int Suppressed() const { return suppressed_; }

 private:
  MessageSink& out_;
  int limit_;
  int shown_ = 0;
  int suppressed_ = 0;
};

// Keeps every message; tests assert the texts, the command line prints them.
class RecordingSink : public MessageSink {
 public:
  void Report(std::string_view text) override { messages.emplace_back(text); }
  std::vector<std::string> messages;
};

class Progress {
 public:
  virtual ~Progress() = default;
  // Shows the progress window with its caption ("Progress").
  virtual void Show(std::string_view caption) { (void)caption; }
  virtual void Hide() {}
  virtual void SetRange(int lower, int upper) = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual void StepIt() = 0;
  // Only long operations that can stop halfway (explore all systems) look at this.
  virtual bool Cancelled() const { return false; }
};

class NullProgress : public Progress {
 public:
  void SetRange(int, int) override {}
  void SetText(std::string_view) override {}
  void StepIt() override {}
};

}  // namespace q3
