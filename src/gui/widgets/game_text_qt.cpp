/*
 * Converts game texts to and from QString, and keeps a name box marked while its text cannot
 * become a game text.
 */
#include "gui/widgets/game_text_qt.h"

#include <QVariant>
#include <algorithm>

namespace q3 {

QString GameTextToQString(const GameText& text) {
  // Latin-1 maps each byte to the character with the same code, so no byte is lost.
  return QString::fromLatin1(text.Bytes().data(), qsizetype(text.size()));
}

GameTextResult GameTextFromQString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return GameTextFromUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void ShowName(QLineEdit& box, const GameText& name) {
  // The limit WatchNameBox set holds again for the next, shorter name.
  const QVariant limit = box.property("nameLimit");
  // For example, with a limit of 20, a 25-character name sets the length to 25, and a later
  // 10-character name brings it back to 20.
  box.setMaxLength(std::max(limit.isValid() ? limit.toInt() : box.maxLength(), int(name.size())));
  box.setText(GameTextToQString(name));
}

void WatchNameBox(QLineEdit& box, int maxChars) {
  box.setMaxLength(maxChars);
  box.setProperty("nameLimit", maxChars);
  // The connection uses the box as its context, so it ends when the box is destroyed. The check
  // also runs once at once, so text already in the box is judged.
  auto check = [&box] {
    const auto result = GameTextFromQString(box.text());
    box.setToolTip(QString::fromStdString(result.error));
    box.setStyleSheet(result.Ok() ? QString() : QStringLiteral("QLineEdit { border: 2px solid #c00000; }"));
  };
  QObject::connect(&box, &QLineEdit::textChanged, &box, check);
  check();
}

}  // namespace q3
