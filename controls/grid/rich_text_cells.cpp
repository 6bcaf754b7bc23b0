// TdcDBGrid's rich-text cells. One hidden rich edit per grid reads them:
// the text a cell shows and exports, and the formatted copy that a column
// whose rich edit paints in every row shows in its cells. It reads only the
// start of a stored document (two chunks) unless LoadAllRTF is set, so a
// painted row costs its preview however large the document is.
#include "controls/grid/db_grid.h"
#include "controls/richedit/db_rich_edit.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtCore/QString>

TdcDBRichEdit* TdcDBGrid::RichTextRenderer() {
  if (!richTextRenderer_) {
    richTextRenderer_ = new TdcDBRichEdit(this);
    richTextRenderer_->SetVisible(false);
    richTextRenderer_->SetParent(this);
    // Its window never shows; unwrapped, it lays each load out in fewer lines.
    richTextRenderer_->SetWordWrap(false);
  }
  return richTextRenderer_;
}

// A field that does not start as RTF is read as text.
void TdcDBGrid::LoadRichTextRenderer(TField* field) {
  TdcDBRichEdit* renderer = RichTextRenderer();
  const QByteArray bytes = static_cast<const TBlobField*>(field)->AsBytes();
  if (!bytes.startsWith("{\\rtf")) {
    renderer->Lines()->SetText(field->AsString());
  } else if (loadAllRTF_) {
    renderer->LoadFromBlobField(field);
  } else {
    renderer->LoadFieldPreview(field, 2);
  }
}

QString TdcDBGrid::RichTextCellText(TField* field) {
  LoadRichTextRenderer(field);
  return richTextRenderer_->GetText();
}

// The copy has the control's font, gutter and wrapping; a field that cannot
// be read leaves the cell with its colours.
void TdcDBGrid::PaintRichTextCopy(TdcDBRichEdit* control, TField* field, const TRect& rect) {
  try {
    LoadRichTextRenderer(field);
  } catch (const Exception&) {
    return;
  }
  TCanvas* canvas = GetPaintCanvas();
  control->PaintCopyOf(richTextRenderer_, *canvas->Handle(), QRect(rect.Left, rect.Top, rect.Width(), rect.Height()),
                       ColorToQColor(canvas->Font()->Color()));
}
