#pragma once
// Game texts (one 8-bit character each, gamedata/game_text.h) in the windows: shown as QString,
// and typed names checked before they go into the savegame.
#include <QLineEdit>
#include <QString>

#include "gamedata/game_text.h"

namespace q3 {

// A game text for a widget, every character kept.
QString GameTextToQString(const GameText& text);
// What the user typed as a game text, or the reason it is refused (naming the character).
GameTextResult GameTextFromQString(const QString& text);

// Makes a name box say when it holds a character the savegame cannot store: its tool tip names
// the character and the box is marked, while the text stays as typed (nothing is changed
// silently). maxChars limits the box in characters. The dialog reads the box with
// GameTextFromQString and refuses OK while that fails.
void WatchNameBox(QLineEdit& box, int maxChars);
// Shows a stored name in a name box whole, even one longer than the box lets the user type:
// OK without typing then gives back the name as it was.
void ShowName(QLineEdit& box, const GameText& name);

}  // namespace q3
