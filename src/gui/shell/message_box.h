#pragma once
// The editor's messages as message boxes with an OK button, the text shown verbatim.
#include <QPointer>
#include <QWidget>

#include "platform/messages.h"

namespace q3 {

class MessageBoxSink : public MessageSink {
 public:
  explicit MessageBoxSink(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  void Report(std::string_view text) override;
  // The editor's text, and below it the system's reason.
  void ReportFailure(std::string_view text, std::string_view reason) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace q3
