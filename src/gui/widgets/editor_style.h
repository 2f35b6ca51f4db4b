#pragma once
// The editor's widget style: the desktop's own style (or the one named with -style), except
// that a standard icon (the menu bar's overflow arrow, a line edit's clear button, ...) is read
// once per program run rather than decoded again for every widget that shows one.
#include <QIcon>
#include <QProxyStyle>
#include <map>
#include <utility>

namespace q3 {

class EditorStyle : public QProxyStyle {
 public:
  EditorStyle() = default;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;

 private:
  // By icon and layout direction, the one thing of the option that chooses among the images.
  mutable std::map<std::pair<int, bool>, QIcon> icons_;
};

// Makes EditorStyle the application's style; the application exists already.
void UseEditorStyle();

}  // namespace q3
