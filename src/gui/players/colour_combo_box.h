#pragma once
// The player colours as a drop-down list of swatches: item i is colour i of the shared player
// colour table, read from the game data when the list is filled.
#include <QComboBox>
#include <string>

#include "platform/messages.h"

namespace q3 {

class CColourComboBox : public QComboBox {
  Q_OBJECT
 public:
  // Fills the list at once (the archive's failure is reported to sink).
  CColourComboBox(const std::string& playerColorsArchive, MessageSink& sink, QWidget* parent = nullptr);

  // Loads the colour table and adds the 32 swatches; does nothing once filled.
  void Fill();
  bool Filled() const { return filled_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string archive_;
  MessageSink& sink_;
  bool filled_ = false;
};

}  // namespace q3
