// The navigator's shared glyphs: the bitmaps "DC_DBN_<style>_ENABLED" and
// "_DISABLED", one pair per style in style order, so that style s has images
// 2s and 2s + 1. The key colour of each picture (its bottom-left pixel) is
// transparent.
#include "controls/dialogs/db_navigator.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/bitmap_resources.h"
#include "platform/ui/graphics/image_list.h"

#include <QtCore/QString>
#include <memory>

namespace {

const char* const kNavigatorGlyphStyles[] = {
    "FIRST",        "PRIOR",           "NEXT",         "LAST",
    "INSERT",       "DELETE",          "EDIT",         "POST",
    "CANCEL",       "REFRESH",         "PRIORPAGE",    "NEXTPAGE",
    "SAVEBOOKMARK", "RESTOREBOOKMARK", "FILTERDIALOG", "RECORDVIEWDIALOG",
    "LOCATEDIALOG", "SEARCHDIALOG",
};

void AddNavigatorGlyph(TImageList *list, const QString &name) {
  TBitmap bitmap;
  bitmap.SetImage(LoadBitmapResource(name));
  list->AddMasked(&bitmap, bitmap.TransparentColor());
}

std::unique_ptr<TImageList> MakeNavigatorGlyphs() {
  auto list = std::make_unique<TImageList>(18, 18);
  for (const char* style : kNavigatorGlyphStyles) {
    const QString name = QStringLiteral("DC_DBN_") + QLatin1String(style);
    AddNavigatorGlyph(list.get(), name + QStringLiteral("_ENABLED"));
    AddNavigatorGlyph(list.get(), name + QStringLiteral("_DISABLED"));
  }
  return list;
}

} // namespace

TImageList *TdcDBNavigator::DefaultGlyphs() {
  static const std::unique_ptr<TImageList> glyphs = MakeNavigatorGlyphs();
  return glyphs.get();
}
