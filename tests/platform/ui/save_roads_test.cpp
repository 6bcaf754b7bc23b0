// The layer's saves to a file by condition (tests/support/save_roads.h):
// pictures, and a print job to a file, whose PDF engine does not report a
// write that failed.
#include "graphics/graphics_test_support.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/services/printer.h"
#include "tests/support/save_roads.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

namespace {

TEST(UiSaveRoads, ASaveIsWholeOrKeepsTheOldFile) {
  const auto bitmap = MakeBitmap(64, 48, clTeal);
  ExpectEveryRoadSavesWholeOrKeepsTheOldFile({
      {"TBitmap::SaveToFile", [&](const QString& path) { bitmap->SaveToFile(path); }},
      {"TPicture::SaveToFile (JPEG)",
       [&](const QString& path) {
         TJPEGImage jpeg;
         jpeg.Assign(bitmap.get());
         TPicture picture;
         picture.SetGraphic(&jpeg);
         picture.SaveToFile(path);
       }},
      {"TPrinter to a file",
       [](const QString& path) {
         TPrinter printer;
         printer.SetFileName(path);
         printer.BeginDoc();
         for (int page = 1; page <= 3; ++page) {
           if (page > 1) printer.NewPage();
           printer.Canvas()->TextOut(100, 100, QStringLiteral("第 %1 页").arg(page));
         }
         printer.EndDoc();
       }},
  });
}

}  // namespace
