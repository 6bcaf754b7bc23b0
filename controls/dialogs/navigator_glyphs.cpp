// The navigator's shared glyphs: the images "DC_DBN_<style>_ENABLED" and
// "_DISABLED" of resources/navigator, one pair per style in style order, so
// that style s has images 2s and 2s + 1. The key colour of each picture (its
// bottom-left pixel) is transparent.
#include "controls/dialogs/db_navigator.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/image_list.h"

#include <QtGui/QImage>
#include <iterator>
#include <memory>

namespace {

#include "resources/navigator/dc_dbn_first_enabled.xpm"
#include "resources/navigator/dc_dbn_first_disabled.xpm"
#include "resources/navigator/dc_dbn_prior_enabled.xpm"
#include "resources/navigator/dc_dbn_prior_disabled.xpm"
#include "resources/navigator/dc_dbn_next_enabled.xpm"
#include "resources/navigator/dc_dbn_next_disabled.xpm"
#include "resources/navigator/dc_dbn_last_enabled.xpm"
#include "resources/navigator/dc_dbn_last_disabled.xpm"
#include "resources/navigator/dc_dbn_insert_enabled.xpm"
#include "resources/navigator/dc_dbn_insert_disabled.xpm"
#include "resources/navigator/dc_dbn_delete_enabled.xpm"
#include "resources/navigator/dc_dbn_delete_disabled.xpm"
#include "resources/navigator/dc_dbn_edit_enabled.xpm"
#include "resources/navigator/dc_dbn_edit_disabled.xpm"
#include "resources/navigator/dc_dbn_post_enabled.xpm"
#include "resources/navigator/dc_dbn_post_disabled.xpm"
#include "resources/navigator/dc_dbn_cancel_enabled.xpm"
#include "resources/navigator/dc_dbn_cancel_disabled.xpm"
#include "resources/navigator/dc_dbn_refresh_enabled.xpm"
#include "resources/navigator/dc_dbn_refresh_disabled.xpm"
#include "resources/navigator/dc_dbn_priorpage_enabled.xpm"
#include "resources/navigator/dc_dbn_priorpage_disabled.xpm"
#include "resources/navigator/dc_dbn_nextpage_enabled.xpm"
#include "resources/navigator/dc_dbn_nextpage_disabled.xpm"
#include "resources/navigator/dc_dbn_savebookmark_enabled.xpm"
#include "resources/navigator/dc_dbn_savebookmark_disabled.xpm"
#include "resources/navigator/dc_dbn_restorebookmark_enabled.xpm"
#include "resources/navigator/dc_dbn_restorebookmark_disabled.xpm"
#include "resources/navigator/dc_dbn_filterdialog_enabled.xpm"
#include "resources/navigator/dc_dbn_filterdialog_disabled.xpm"
#include "resources/navigator/dc_dbn_recordviewdialog_enabled.xpm"
#include "resources/navigator/dc_dbn_recordviewdialog_disabled.xpm"
#include "resources/navigator/dc_dbn_locatedialog_enabled.xpm"
#include "resources/navigator/dc_dbn_locatedialog_disabled.xpm"
#include "resources/navigator/dc_dbn_searchdialog_enabled.xpm"
#include "resources/navigator/dc_dbn_searchdialog_disabled.xpm"

const char* const* const kNavigatorPictures[] = {
    dc_dbn_first_enabled_xpm, dc_dbn_first_disabled_xpm,
    dc_dbn_prior_enabled_xpm, dc_dbn_prior_disabled_xpm,
    dc_dbn_next_enabled_xpm, dc_dbn_next_disabled_xpm,
    dc_dbn_last_enabled_xpm, dc_dbn_last_disabled_xpm,
    dc_dbn_insert_enabled_xpm, dc_dbn_insert_disabled_xpm,
    dc_dbn_delete_enabled_xpm, dc_dbn_delete_disabled_xpm,
    dc_dbn_edit_enabled_xpm, dc_dbn_edit_disabled_xpm,
    dc_dbn_post_enabled_xpm, dc_dbn_post_disabled_xpm,
    dc_dbn_cancel_enabled_xpm, dc_dbn_cancel_disabled_xpm,
    dc_dbn_refresh_enabled_xpm, dc_dbn_refresh_disabled_xpm,
    dc_dbn_priorpage_enabled_xpm, dc_dbn_priorpage_disabled_xpm,
    dc_dbn_nextpage_enabled_xpm, dc_dbn_nextpage_disabled_xpm,
    dc_dbn_savebookmark_enabled_xpm, dc_dbn_savebookmark_disabled_xpm,
    dc_dbn_restorebookmark_enabled_xpm, dc_dbn_restorebookmark_disabled_xpm,
    dc_dbn_filterdialog_enabled_xpm, dc_dbn_filterdialog_disabled_xpm,
    dc_dbn_recordviewdialog_enabled_xpm, dc_dbn_recordviewdialog_disabled_xpm,
    dc_dbn_locatedialog_enabled_xpm, dc_dbn_locatedialog_disabled_xpm,
    dc_dbn_searchdialog_enabled_xpm, dc_dbn_searchdialog_disabled_xpm,
};

std::unique_ptr<TImageList> MakeNavigatorGlyphs() {
  auto list = std::make_unique<TImageList>(18, 18);
  for (const char* const* picture : kNavigatorPictures) {
    TBitmap bitmap;
    bitmap.SetImage(QImage(picture));
    list->AddMasked(&bitmap, bitmap.TransparentColor());
  }
  return list;
}

}  // namespace

TImageList* TdcDBNavigator::DefaultGlyphs() {
  static const std::unique_ptr<TImageList> glyphs = MakeNavigatorGlyphs();
  return glyphs.get();
}
