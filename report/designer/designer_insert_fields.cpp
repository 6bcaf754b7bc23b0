// The insert-fields tool: text objects for several fields of a data set at
// once, with their headers and the bands that print them when asked.
#include "report/designer/designer_form.h"

#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/data/report_dataset.h"
#include "report/designer/designer_page.h"
#include "report/engine/component_paths.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kHeaderGap = 72;  // pixels between a header and its field in a row

// The report data set walking the data set: its name, with its owner's in
// front when another form or data module owns it; empty when none does.
QString AdapterNameOf(const TDataSet* dataSet) {
  // The names found under the owner are resolved back to objects, and the adapter is matched by
  // comparing data set pointers. The first match wins when several adapters walk the same data
  // set.
  TComponent* owner = ReportComponentOwner();
  for (const QString& name : GetComponentNames<TbrDBDataSet>(owner)) {
    const auto* adapter = dynamic_cast<const TbrDBDataSet*>(FindReportComponent(name));
    if (adapter && adapter->DataSet() == dataSet) return name;
  }
  return QString();
}

// Integer division drops the remainder: 37 on a grid of 8 gives 32, and 5 gives 0. The grid must
// not be zero.
int TruncatedTo(int value, int grid) { return value / grid * grid; }

bool HasBandOfType(const TbrPage& page, int type) {
  for (int i = 0; i < page.Count(); ++i)
    if (const auto* band = dynamic_cast<const TbrBandView*>(page.Object(i)); band && band->GetBandType() == type)
      return true;
  return false;
}

}  // namespace

// Lays the texts out from the top-left margin, squeezes a row that is too wide, and only then
// derives the bands from the positions reached. An empty field list returns early, so data.back()
// further down has an element to refer to.
void TbrDesignerForm::InsertFieldObjects(const TbrInsertedFields& fields) {
  auto* report = dynamic_cast<TbrReport*>(report_);
  if (!report || fields.Fields.isEmpty() || !Allows(drInsertObjects)) return;
  TbrPage& page = *CurPage();
  TbrDataDictionary& dictionary = report->DataDictionary();
  const QString dataSetName = dictionary.RealDataSetName(fields.DataSetEntry);
  auto* dataSet = dynamic_cast<TDataSet*>(fields.DataSet);
  const int grid = state_.GridSize;
  const TbrInsertionDefaults& style = InsertionDefaults();
  const TSize insertSize = DefaultInsertSize(grid, style.FontSize);
  TCanvas* canvas = pageView_->Canvas();
  canvas->Font()->SetName(style.FontName);
  canvas->Font()->SetSize(style.FontSize);
  // The width of one "=" in the insertion font is the unit for all field widths, so the font has
  // to be set before this.
  const int charWidth = canvas->TextWidth(QStringLiteral("="));

  state_.ClearSelection();
  std::vector<TbrView*> headers, data;
  // The page takes ownership, and the returned pointer is kept for the later scaling and the undo
  // record. A width that truncates to 0 is raised to one grid step.
  const auto addText = [&](int x, int y, const QString& text, int width, bool bold) {
    std::unique_ptr<TbrView> object = CreateObjectOfType(brtype::Memo, QString());
    object->CreateUniqueName();
    object->SetBounds(x, y, std::max(TruncatedTo(width, grid), grid), insertSize.cy);
    object->WriteProperty(QStringLiteral("Font.Name"), Variant(style.FontName));
    object->WriteProperty(QStringLiteral("Font.Size"), Variant(style.FontSize));
    auto* memo = static_cast<TbrMemoView*>(object.get());
    if (bold) memo->Font().SetStyle(memo->Font().Style() | fsBold);
    memo->Memo->SetText(text);
    object->Selected = true;
    return page.Add(std::move(object));
  };
  int x = page.LeftMargin(), y = page.TopMargin();
  for (const QString& entry : fields.Fields) {
    const QString fieldName = dictionary.RealFieldName(fields.DataSetEntry + u'.' + entry);
    const TField* field = dataSet ? dataSet->FindField(fieldName) : nullptr;
    int displayWidth = field ? field->DisplayWidth() : 0;
    // A field that was not found, or one reporting 0 or at least 256 characters, gets room for 6;
    // 255 is still taken as it is.
    if (displayWidth == 0 || displayWidth >= 256) displayWidth = 6;
    const QString displayName = field ? field->DisplayName() : entry;
    const QString bracketed = u'[' + dataSetName + u'.' + u'"' + fieldName + u'"' + u']';
    TbrView* last = nullptr;
    if (fields.WithHeaders) {
      // The header is printed bold, so its caption is measured in bold, with three spaces as
      // padding.
      canvas->Font()->SetStyle(fsBold);
      TbrView* header = addText(x, y, displayName, canvas->TextWidth(displayName + QStringLiteral("   ")), true);
      canvas->Font()->SetStyle({});
      headers.push_back(header);
      // In a row the field stands below its header at the same x; in a column it stands to the
      // right, two grid steps after the header's end.
      const int dataX = fields.Horizontal ? x : x + 2 * grid + header->Width;
      const int dataY = fields.Horizontal ? y + kHeaderGap : y;
      last = addText(dataX, dataY, bracketed, displayWidth * charWidth, false);
      data.push_back(last);
      // The wider of the two sets the step to the next column, so neither overlaps its neighbour.
      if (fields.Horizontal) last = header->Width > last->Width ? header : last;
    } else {
      last = addText(x, y, bracketed, displayWidth * charWidth, false);
      data.push_back(last);
    }
    if (fields.Horizontal) x += grid + last->Width;
    else y += grid + last->Height;
  }

  // A row wider than the page between its margins is scaled to fit.
  const int room = page.RightMargin() - page.LeftMargin();
  const int right = data.back()->Left + data.back()->Width - page.LeftMargin();
  if (fields.Horizontal && right > room) {
    // Offsets are scaled from the left margin, so the margin itself stays put. With room 700 and
    // right 1000, an offset of 500 becomes 350 and a width of 100 becomes 70.
    const auto scaled = [&](int value) { return static_cast<int>(std::nearbyint(double(value) * room / right)); };
    for (std::size_t i = 0; i < data.size(); ++i) {
      data[i]->Left = scaled(data[i]->Left - page.LeftMargin()) + page.LeftMargin();
      data[i]->Width = scaled(data[i]->Width);
      // There are either no headers or one per field, in the same order.
      if (i < headers.size()) {
        headers[i]->Left = data[i]->Left;
        headers[i]->Width = std::min(headers[i]->Width, data[i]->Width);
      }
    }
  }

  std::vector<TbrView*> inserted = headers;
  inserted.insert(inserted.end(), data.begin(), data.end());
  if (fields.WithBand) {
    // In a row with headers, the last header gives the height of a single line for both bands. In
    // a column the height spans all lines: three texts 18 high on a grid of 4 start at 0, 22 and
    // 44, giving 62.
    const TbrView* lastMade = fields.WithHeaders ? headers.back() : data.back();
    const int height = lastMade->Top + lastMade->Height - page.TopMargin();
    const auto addBand = [&](int type, int top) {
      std::unique_ptr<TbrView> object = NewBand(type);
      object->CreateUniqueName();
      object->SetBounds(0, top, page.PageWidthPixels(), height);
      return static_cast<TbrBandView*>(page.Add(std::move(object)));
    };
    const QString source = AdapterNameOf(dataSet);
    const bool headerBand = fields.WithHeaders && fields.Horizontal;
    if (headerBand && !HasBandOfType(page, btPageHeader)) inserted.push_back(addBand(btPageHeader, page.TopMargin()));
    // The shift matches the gap given to the fields above, and applies even when the page already
    // had a page header.
    TbrBandView* master = addBand(btMasterData, page.TopMargin() + (headerBand ? kHeaderGap : 0));
    master->FormatString = source;
    inserted.push_back(master);
  }
  SortBands(page);
  // Recorded once positions are final and bands exist, so one entry covers texts and bands
  // together.
  history_.Record(TbrUndoKind::Insert, curPage_, inserted, page);
  modified_ = true;
  RedrawPage();
}
