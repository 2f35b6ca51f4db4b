/*
 * Caches standard icons by icon and layout direction, so the base style builds each one once and
 * later calls return it from the map.
 */
#include "gui/widgets/editor_style.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyleOption>

namespace q3 {

QIcon EditorStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  // Without an option, the application's layout direction is used.
  const bool rightToLeft = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
  const auto key = std::pair{int(icon), rightToLeft};
  auto found = icons_.find(key);
  if (found == icons_.end()) found = icons_.emplace(key, QProxyStyle::standardIcon(icon, option, widget)).first;
  return found->second;
}

void UseEditorStyle() { QApplication::setStyle(new EditorStyle); }

}  // namespace q3
