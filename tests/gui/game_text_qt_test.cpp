/*
 * Tests that game text converts to a QString and back unchanged for every byte value, and that a
 * name box watched by WatchNameBox trims input to its character limit and marks unstorable
 * characters with a tooltip and style sheet.
 */
#include "gui/widgets/game_text_qt.h"

#include <gtest/gtest.h>

#include <QTest>

#include "support/game_text.h"

namespace q3 {
namespace {

using test::operator""_gt;

TEST(GameTextQt, EveryCharacterSurvivesTheWidgets) {
  std::string all;
  // Each byte from 0 to 255 appears once, so position equals byte value.
  for (int c = 0; c < 256; ++c) all += char(c);
  const QString shown = GameTextToQString(GameText::FromBytes(all));
  EXPECT_EQ(shown.size(), 256);
  EXPECT_EQ(shown[0xF6], QChar(u'ö'));
  const auto back = GameTextFromQString(shown);
  ASSERT_TRUE(back.Ok()) << back.error;
  EXPECT_EQ(back.text.Bytes(), all);
}

TEST(GameTextQt, NameBoxSaysWhichCharacterItCannotStore) {
  QLineEdit box;
  WatchNameBox(box, 4);
  box.insert(QStringLiteral("Jörg and more"));    // as typed or pasted
  EXPECT_EQ(box.text(), QStringLiteral("Jörg"));  // the limit counts characters
  EXPECT_TRUE(box.toolTip().isEmpty());
  // The ö is stored as the single byte 0xF6.
  EXPECT_EQ(GameTextFromQString(box.text()).text, "J\xF6rg"_gt);

  box.setText(QStringLiteral("Łuk"));
  EXPECT_EQ(box.text(), QStringLiteral("Łuk"));  // kept as typed, not changed behind the user's back
  EXPECT_EQ(box.toolTip(), QStringLiteral("The character \"Ł\" (U+0141) cannot be stored in a savegame"));
  EXPECT_FALSE(box.styleSheet().isEmpty());
  // Replacing the unstorable character clears both warnings.
  box.setText(QStringLiteral("Luk"));
  EXPECT_TRUE(box.toolTip().isEmpty());
  EXPECT_TRUE(box.styleSheet().isEmpty());
}

}  // namespace
}  // namespace q3
