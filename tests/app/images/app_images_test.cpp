// The application's glyphs: one recognisable picture per command, read from
// the installed icon theme whatever the desktop's theme setting; the sheets
// of them are rendered to /tmp for a person to look at.
#include "app/images/app_images.h"

#include "platform/ui/graphics/image_list.h"

#include <QtCore/QDir>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Where the glyph is drawn (pixels unlike the corner's background): glyphs
// of one shape in several colours share it.
QImage Shape(const QImage& image) {
  QImage shape(image.size(), QImage::Format_Mono);
  shape.fill(0);
  const QRgb background = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) shape.setPixel(x, y, 1);
  return shape;
}

std::vector<QImage> ActionImages() {
  TImageList list(16, 16);
  FillApplicationImages(&list);
  std::vector<QImage> images;
  for (int position = 0; position < 24; ++position) images.push_back(list.GetImage(ActionImageIndex(position)));
  return images;
}

int DistinctShapes(const std::vector<QImage>& images) {
  std::vector<QImage> shapes;
  for (const QImage& image : images)
    if (std::find(shapes.begin(), shapes.end(), Shape(image)) == shapes.end()) shapes.push_back(Shape(image));
  return static_cast<int>(shapes.size());
}

// Laid side by side in /tmp for a person to look at.
void SaveSheet(const std::vector<QImage>& images, const QString& name) {
  const int size = images.front().width();
  QImage sheet(size * static_cast<int>(images.size()), size, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  for (size_t i = 0; i < images.size(); ++i) p.drawImage(static_cast<int>(i) * size, 0, images[i]);
  p.end();
  sheet.save(QDir::temp().filePath(name));
}

TEST(AppImages, EveryCommandHasAPictureOfItsOwn) {
  const std::vector<QImage> actions = ActionImages();
  for (size_t a = 0; a < actions.size(); ++a)
    for (size_t b = a + 1; b < actions.size(); ++b) EXPECT_NE(actions[a], actions[b]) << "actions " << a << " and " << b;
  // Page-like pictures share an outline; one drawn tile in many colours
  // would give a single shape.
  EXPECT_GE(DistinctShapes(actions), 16);
  SaveSheet(actions, QStringLiteral("velmora-action-images.png"));

  TImageList toolbar(32, 32);
  FillToolbarImages(&toolbar);
  ASSERT_EQ(toolbar.Count(), 7);
  std::vector<QImage> tools;
  for (int i = 0; i < 7; ++i) tools.push_back(toolbar.GetImage(i));
  EXPECT_EQ(DistinctShapes(tools), 7);
  SaveSheet(tools, QStringLiteral("velmora-toolbar-images.png"));
}

TEST(AppImages, TheDesktopsThemeSettingChangesNothing) {
  const std::vector<QImage> before = ActionImages();
  const QString theme = QIcon::themeName();
  QIcon::setThemeName(QStringLiteral("no-such-theme"));
  const std::vector<QImage> after = ActionImages();
  QIcon::setThemeName(theme);
  EXPECT_EQ(after, before);
}

}  // namespace
