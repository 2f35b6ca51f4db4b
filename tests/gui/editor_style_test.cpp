#include "gui/widgets/editor_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStyleOption>

namespace q3 {
namespace {

// The suite runs with the program's style. A standard icon asked for again is the one read
// before, and the layout direction still picks the image.
TEST(EditorStyle, StandardIconsAreReadOncePerDirection) {
  QStyle* style = QApplication::style();
  ASSERT_NE(dynamic_cast<EditorStyle*>(style), nullptr);
  const QIcon clear = style->standardIcon(QStyle::SP_LineEditClearButton);
  EXPECT_FALSE(clear.isNull());
  EXPECT_EQ(style->standardIcon(QStyle::SP_LineEditClearButton).cacheKey(), clear.cacheKey());

  QStyleOption rightToLeft;
  rightToLeft.direction = Qt::RightToLeft;
  const QImage back = style->standardIcon(QStyle::SP_ArrowBack).pixmap(16).toImage();
  EXPECT_NE(style->standardIcon(QStyle::SP_ArrowBack, &rightToLeft).pixmap(16).toImage(), back);
  EXPECT_EQ(style->standardIcon(QStyle::SP_ArrowBack).pixmap(16).toImage(), back);
}

}  // namespace
}  // namespace q3
