#include "app/reports/report_templates.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/engine/display_format.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/picture_view.h"

#include <QtCore/QDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A4 in tenths of a millimetre; report pixels are 18 to 5 tenths.
constexpr int kA4Size = 9;
constexpr int kA4Short = 2100;
constexpr int kA4Long = 2970;
constexpr int kMargin = 36;  // ten millimetres
constexpr int kRowHeight = 20;
constexpr int kFieldRowHeight = 22;  // a row of labelled header fields
constexpr int kCellFontSize = 10;
constexpr int kNarrowCellFontSize = 8;  // lists of many sized columns
constexpr int kGoodsListFontSize = 7;   // six amounts and three codes across a landscape page
constexpr TColor kCaptionFill = 0xC0C0C0;
constexpr std::uint16_t kAllSides = frLeft | frTop | frRight | frBottom;

enum class ValueKind { Text, Number, Date, YesNo };

// The widest values the database holds, as printed: amounts and quantities
// as wide as the program stores them (kLargestAmount, signed, with
// their separators; a total beyond that shows '#' marks), dates, bar codes,
// the program's document numbers and identity-card numbers; and the widest
// goods and pinyin codes a column shows on one line (longer ones wrap).
constexpr char16_t kWidestNumber[] = u"-8,888,888,888,888.88";
constexpr char16_t kWidestDate[] = u"8888-88-88";
constexpr char16_t kWidestYesNo[] = u"否";
constexpr char16_t kWidestBarCode[] = u"8888888888888";
constexpr char16_t kWidestDocumentNumber[] = u"RK88888888888";
constexpr char16_t kWidestIdCard[] = u"88888888888888888X";
constexpr char16_t kWidestCode[] = u"WWWWWWWW";

// A column either takes a share of the width the sized columns leave, or,
// with no share, the width of its widest value (that of its kind unless
// given).
struct Column {
  const char16_t* field;
  const char16_t* caption;
  int share;
  ValueKind kind = ValueKind::Text;
  bool total = false;
  const char16_t* widest = nullptr;
};

const char16_t* WidestValueOf(const Column& column) {
  if (column.widest) return column.widest;
  switch (column.kind) {
    case ValueKind::Number: return kWidestNumber;
    case ValueKind::Date: return kWidestDate;
    case ValueKind::YesNo: return kWidestYesNo;
    case ValueKind::Text: break;
  }
  return u"";
}

std::int32_t FormatWordOf(ValueKind kind) {
  switch (kind) {
    case ValueKind::Number: return MakeFormatWord(1, 3, 2, '.');
    case ValueKind::Date: return MakeFormatWord(2, 4, 0, 0);
    case ValueKind::YesNo: return MakeFormatWord(4, 4, 0, 0);
    case ValueKind::Text: break;
  }
  return 0;
}

QString PatternOf(ValueKind kind) {
  switch (kind) {
    case ValueKind::Date: return QStringLiteral("yyyy-mm-dd");
    case ValueKind::YesNo: return QStringLiteral("否;是");
    default: return QString();
  }
}

// A date field without a value reads as day zero: it is shown empty.
void ApplyValueKind(TbrMemoView& memo, ValueKind kind) {
  memo.FormatCode = FormatWordOf(kind);
  memo.FormatString = PatternOf(kind);
  if (kind == ValueKind::Date) memo.Flags |= mfHideZeros;
}

// A band of the type on page at template coordinates.
TbrBandView* AddBand(TbrPage& page, int type, const QString& name, const TRect& bounds, const QString& source) {
  auto band = std::make_unique<TbrBandView>();
  band->SetBandType(type);
  band->Name = name;
  band->FormatString = source;
  band->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  return static_cast<TbrBandView*>(page.Add(std::move(band)));
}

// A one-line memo of the text on page, vertically centred, not stretched.
TbrMemoView& AddMemo(TbrPage& page, const QString& name, const QString& text, const TRect& bounds) {
  auto memo = std::make_unique<TbrMemoView>();
  memo->Name = name;
  memo->Memo->SetText(text);
  memo->Flags = 0;
  memo->Alignment = maMiddle;
  memo->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  return static_cast<TbrMemoView&>(*page.Add(std::move(memo)));
}

TbrPage& AddA4Page(TbrReport& report, bool landscape) {
  TbrPage& page = *report.Pages().GetPage(report.Pages().Add());
  page.ChangePaper(kA4Size, landscape ? kA4Long : kA4Short, landscape ? kA4Short : kA4Long, -1, landscape ? 1 : 0);
  return page;
}

// Places bands and memos on one template page, top to bottom in template
// coordinates; each band's objects lie inside its rectangle.
class TemplatePage {
public:
  TemplatePage(TbrReport& report, bool landscape, int cellFontSize = kCellFontSize)
      : page_(AddA4Page(report, landscape)), cellFontSize_(cellFontSize) {
    page_.MarginLeft = page_.MarginTop = page_.MarginRight = page_.MarginBottom = kMargin;
  }

  int ContentWidth() const { return page_.PageWidthPixels() - 2 * kMargin; }

  TbrBandView* Band(int type, const QString& name, int height, const QString& source = QString()) {
    bandTop_ = nextTop_;
    nextTop_ += height + 16;  // a gap the designer shows between bands
    lastBand_ = AddBand(page_, type, name, Bounds(0, bandTop_, ContentWidth() + 2 * kMargin, height), source);
    return lastBand_;
  }

  // A band of one record row that grows with its tallest wrapped text.
  TbrBandView* RecordBand(int type, const QString& name, const QString& source) {
    TbrBandView* band = Band(type, name, kRowHeight, source);
    band->Flags |= bfStretched;
    return band;
  }

  // A band printed right after the last one, growing with its texts: each
  // row of a record's header fields has one, so that a long value pushes the
  // rows under it down instead of being cut.
  void ChildRow(int height) {
    TbrBandView* parent = lastBand_;
    const QString name = QStringLiteral("子项%1").arg(++children_);
    parent->ChildBand = name;
    Band(btChild, name, height)->Flags |= bfStretched;
  }

  // A memo at (left, top) relative to the last band's top.
  TbrMemoView& Memo(const QString& text, int left, int top, int width, int height) {
    return AddMemo(page_, QStringLiteral("Memo%1").arg(++memos_), text,
                   Bounds(kMargin + left, bandTop_ + top, width, height));
  }

  TbrPictureView& Picture(const QString& field, int left, int top, int width, int height) {
    auto picture = std::make_unique<TbrPictureView>();
    picture->Name = QStringLiteral("Picture%1").arg(++pictures_);
    picture->Memo->SetText(QLatin1Char('[') + field + QLatin1Char(']'));
    picture->Flags = pfCenter | pfKeepAspect;
    picture->FrameTyp = kAllSides;
    picture->BlobType = btJPG;
    picture->SetBounds(kMargin + left, bandTop_ + top, width, height);
    return static_cast<TbrPictureView&>(*page_.Add(std::move(picture)));
  }

  // The organisation's name over the report's title, centred on the page
  // or on its width from the left.
  void Heading(const QString& title, int top, int width = 0) {
    if (width == 0) width = ContentWidth();
    TbrMemoView& organisation = Memo(QStringLiteral("[dwmc]"), 0, top, width, 20);
    organisation.Alignment = maCenter | maMiddle;
    organisation.Font().SetSize(12);
    TbrMemoView& caption = Memo(title, 0, top + 22, width, 28);
    caption.Alignment = maCenter | maMiddle;
    caption.Font().SetSize(16);
    caption.Font().SetStyle(fsBold);
  }

  // A framed cell; captions are bold on grey.
  TbrMemoView& Cell(const QString& text, int left, int top, int width, bool caption, ValueKind kind) {
    TbrMemoView& cell = Memo(text, left, top, width, kRowHeight);
    cell.FrameTyp = kAllSides;
    cell.Font().SetSize(cellFontSize_);
    ApplyValueKind(cell, kind);
    const bool number = kind == ValueKind::Number && !caption;
    cell.Alignment = (caption ? maCenter : number ? maRight : maLeft) | maMiddle;
    if (caption) {
      cell.FillColor = kCaptionFill;
      cell.Font().SetStyle(fsBold);
    }
    return cell;
  }

  // Column lefts and widths: a sized column gets what its caption and widest
  // value need; the others share the rest by their shares, each at least as
  // wide as its caption. Raises when the sized columns do not fit the page.
  std::vector<std::pair<int, int>> ColumnSpans(const std::vector<Column>& columns) const {
    std::vector<int> widths;
    int used = 0, shares = 0;
    for (const Column& column : columns) {
      const int caption = CellWidthOf(QString::fromUtf16(column.caption), true);
      widths.push_back(column.share > 0 ? caption
                                        : std::max(caption, CellWidthOf(QString::fromUtf16(WidestValueOf(column)), false)));
      used += widths.back();
      shares += column.share;
    }
    const int left = ContentWidth() - used;
    if (left < 0) throw Exception(QStringLiteral("The columns need %1 more pixels than the page has").arg(-left));
    std::vector<std::pair<int, int>> spans;
    int x = 0, given = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      given += columns[i].share;
      // Shares are handed out cumulatively, so that rounding loses no pixel.
      const int extra = shares > 0 ? left * given / shares - left * (given - columns[i].share) / shares : 0;
      const int width = i + 1 == columns.size() ? ContentWidth() - x : widths[i] + extra;
      spans.emplace_back(x, width);
      x += width;
    }
    return spans;
  }

  void CaptionRow(const std::vector<Column>& columns, int top) {
    const auto spans = ColumnSpans(columns);
    for (std::size_t i = 0; i < columns.size(); ++i)
      Cell(QString::fromUtf16(columns[i].caption), spans[i].first, top, spans[i].second, true, ValueKind::Text);
  }

  // Every cell of a record's row grows with the row, so that the frames stay
  // aligned when a text wraps onto more lines.
  void ValueRow(const std::vector<Column>& columns, int top) {
    const auto spans = ColumnSpans(columns);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      TbrMemoView& cell = Cell(QStringLiteral("[%1]").arg(QString::fromUtf16(columns[i].field)), spans[i].first, top,
                               spans[i].second, false, columns[i].kind);
      cell.Flags |= mfStretched;
      if (columns[i].kind == ValueKind::Text) cell.Flags |= mfWordWrap;
    }
  }

  // "合计" over the columns before the first total, then the sums.
  void TotalRow(const std::vector<Column>& columns, int top) {
    const auto spans = ColumnSpans(columns);
    std::size_t first = 0;
    while (first < columns.size() && !columns[first].total) ++first;
    if (first > 0) Cell(QStringLiteral("合计"), 0, top, spans[first - 1].first + spans[first - 1].second, true,
                        ValueKind::Text);
    for (std::size_t i = first; i < columns.size(); ++i) {
      const QString text = columns[i].total
                               ? QStringLiteral("[SUM([%1])]").arg(QString::fromUtf16(columns[i].field))
                               : QString();
      Cell(text, spans[i].first, top, spans[i].second, false, columns[i].kind);
    }
  }

  void PageNumbers() {
    Band(btPageFooter, QStringLiteral("页脚1"), 24);
    TbrMemoView& numbers = Memo(QStringLiteral("第 [PAGE#] 页 共 [TOTALPAGES] 页"), 0, 4, ContentWidth(), 18);
    numbers.Alignment = maCenter | maMiddle;
  }

private:
  // The width a framed cell needs to show text whole, gaps included.
  int CellWidthOf(const QString& text, bool caption) const {
    TbrMemoView cell;
    cell.FrameTyp = kAllSides;
    cell.Font().SetSize(cellFontSize_);
    if (caption) cell.Font().SetStyle(fsBold);
    cell.ExpandedText->SetText(text);
    return cell.MeasureWidth();
  }

  TbrPage& page_;
  const int cellFontSize_;
  int nextTop_ = kMargin;
  int bandTop_ = kMargin;
  TbrBandView* lastBand_ = nullptr;
  int memos_ = 0;
  int pictures_ = 0;
  int children_ = 0;
};

bool HasTotals(const std::vector<Column>& columns) {
  for (const Column& column : columns)
    if (column.total) return true;
  return false;
}

// A list: the title and the column captions on every page, one framed row a
// record, the totals at the end, page numbers in the footer.
void BuildList(TbrReport& report, const QString& title, const QString& source, const std::vector<Column>& columns,
               bool landscape, int cellFontSize = kCellFontSize) {
  TemplatePage page(report, landscape, cellFontSize);
  page.Band(btPageHeader, QStringLiteral("页头1"), 96);
  page.Heading(title, 0);
  TbrMemoView& printed = page.Memo(QStringLiteral("打印日期：[DATE]"), 0, 52, page.ContentWidth(), 18);
  printed.Alignment = maRight | maMiddle;
  ApplyValueKind(printed, ValueKind::Date);
  page.CaptionRow(columns, 74);
  page.RecordBand(btMasterData, QStringLiteral("主项数据1"), source);
  page.ValueRow(columns, 0);
  if (HasTotals(columns)) {
    page.Band(btReportSummary, QStringLiteral("合计1"), kRowHeight);
    page.TotalRow(columns, 0);
  }
  page.PageNumbers();
}

// A labelled value of a document or card header: caption, then the value,
// which wraps and grows with its row. Both stand at the row's top, so that
// the row's first lines stay level when one value takes more lines.
void Field(TemplatePage& page, const QString& caption, const QString& field, int left, int width,
           ValueKind kind = ValueKind::Text) {
  TbrMemoView& label = page.Memo(caption + QStringLiteral("："), left, 0, 72, 18);
  label.Alignment = maRight;
  TbrMemoView& value = page.Memo(QStringLiteral("[%1]").arg(field), left + 72, 0, width - 72, 18);
  value.Alignment = maLeft;
  ApplyValueKind(value, kind);
  value.Flags |= mfStretched | mfWordWrap;
}

const std::vector<Column>& DocumentLineColumns() {
  static const std::vector<Column> columns = {
      {u"hplbmc", u"货品类别", 15},
      {u"hpgg", u"品名规格", 21},
      {u"jldw", u"计量单位", 8},
      {u"sl", u"数量", 0, ValueKind::Number, true},
      {u"dj", u"单价", 0, ValueKind::Number},
      {u"je", u"金额", 0, ValueKind::Number, true},
  };
  return columns;
}

// One stock document a master record: its header, the lines with their
// captions, the totals of the lines.
void BuildDocument(TbrReport& report, const QString& title, bool stockIn) {
  TemplatePage page(report, false);
  const int third = page.ContentWidth() / 3;
  // Pages after the first name the document they continue.
  page.Band(btPageHeader, QStringLiteral("页头1"), 24)->Flags &= ~bfOnFirstPage;
  TbrMemoView& continued = page.Memo(title + QStringLiteral("（续） 单据编号：[djbh]"), 0, 0, page.ContentWidth(), 20);
  continued.Font().SetStyle(fsBold);
  page.Band(btMasterData, QStringLiteral("主项数据1"), 54, QStringLiteral("brDB_crkdj"));
  page.Heading(title, 0);
  page.ChildRow(kFieldRowHeight);
  Field(page, QStringLiteral("单据编号"), QStringLiteral("djbh"), 0, third);
  Field(page, stockIn ? QStringLiteral("入库日期") : QStringLiteral("出库日期"), QStringLiteral("ywrq"), third, third,
        ValueKind::Date);
  Field(page, QStringLiteral("制单人"), QStringLiteral("zdry"), 2 * third, third);
  page.ChildRow(kFieldRowHeight);
  if (stockIn) {
    Field(page, QStringLiteral("供应商"), QStringLiteral("gycs"), 0, 2 * third);
  } else {
    Field(page, QStringLiteral("领用部门"), QStringLiteral("lybm"), 0, third);
    Field(page, QStringLiteral("领用人员"), QStringLiteral("lyry"), third, third);
  }
  Field(page, QStringLiteral("是否结账"), QStringLiteral("sfjz"), 2 * third, third, ValueKind::YesNo);
  page.ChildRow(kFieldRowHeight);
  Field(page, stockIn ? QStringLiteral("应付金额") : QStringLiteral("应收金额"), QStringLiteral("yfzk"), 0, third,
        ValueKind::Number);
  Field(page, stockIn ? QStringLiteral("实付金额") : QStringLiteral("实收金额"), QStringLiteral("sfzk"), third, third,
        ValueKind::Number);
  Field(page, QStringLiteral("备注"), QStringLiteral("bz"), 2 * third, third);
  page.Band(btDetailHeader, QStringLiteral("细项表头1"), kRowHeight)->Flags |= bfRepeatHeader;
  page.CaptionRow(DocumentLineColumns(), 0);
  page.RecordBand(btDetailData, QStringLiteral("细项数据1"), QStringLiteral("brDB_crkdetail"));
  page.ValueRow(DocumentLineColumns(), 0);
  page.Band(btDetailFooter, QStringLiteral("细项合计1"), kRowHeight + 8);
  page.TotalRow(DocumentLineColumns(), 0);
  page.PageNumbers();
}

// One staff member a master record; the file adds the resume under the card.
void BuildStaffCard(TbrReport& report, const QString& title, bool withResume) {
  TemplatePage page(report, false);
  constexpr int kPhotoWidth = 112, kPhotoHeight = 144;
  const int beside = page.ContentWidth() - kPhotoWidth - 8;
  TbrBandView* band = page.Band(btMasterData, QStringLiteral("主项数据1"), kPhotoHeight + 6, QStringLiteral("brDBDataSet1"));
  if (withResume) band->Flags |= bfFormNewPage;
  page.Heading(title, 0, beside);
  page.Picture(QStringLiteral("zgpic"), beside + 8, 0, kPhotoWidth, kPhotoHeight);
  const struct {
    const char16_t* caption;
    const char16_t* field;
    ValueKind kind;
  } fields[] = {
      {u"编号", u"zg_no", ValueKind::Text},         {u"姓名", u"zg_xm", ValueKind::Text},
      {u"性别", u"zg_xb", ValueKind::Text},         {u"学历", u"zg_xl", ValueKind::Text},
      {u"部门", u"bm_mc", ValueKind::Text},         {u"职务", u"zg_zw", ValueKind::Text},
      {u"出生日期", u"zg_birth", ValueKind::Date},  {u"录用时间", u"zg_lysj", ValueKind::Date},
      {u"电话", u"zg_tel", ValueKind::Text},        {u"身份证", u"zg_idcard", ValueKind::Text},
  };
  const int half = page.ContentWidth() / 2;
  for (std::size_t i = 0; i < std::size(fields); i += 2) {
    page.ChildRow(kFieldRowHeight);
    Field(page, QString::fromUtf16(fields[i].caption), QString::fromUtf16(fields[i].field), 0, half, fields[i].kind);
    Field(page, QString::fromUtf16(fields[i + 1].caption), QString::fromUtf16(fields[i + 1].field), half, half,
          fields[i + 1].kind);
  }
  page.ChildRow(kFieldRowHeight);
  Field(page, QStringLiteral("现住址"), QStringLiteral("zg_nowadd"), 0, page.ContentWidth());
  if (withResume) {
    page.ChildRow(86);
    TbrMemoView& caption = page.Memo(QStringLiteral("个人简历："), 0, 4, 72, 18);
    caption.Alignment = maRight;
    TbrMemoView& resume = page.Memo(QStringLiteral("[resume]"), 72, 4, page.ContentWidth() - 72, 80);
    resume.Flags = mfStretched | mfWordWrap;
    resume.Alignment = maLeft;
    resume.FrameTyp = kAllSides;
  }
  page.PageNumbers();
}

const std::vector<Column>& DocumentHeaderColumns(bool stockIn) {
  static const std::vector<Column> in = {
      {u"djbh", u"单据编号", 0, ValueKind::Text, false, kWidestDocumentNumber},
      {u"ywrq", u"入库日期", 0, ValueKind::Date},
      {u"gycs", u"供应商", 21},
      {u"yfzk", u"应付金额", 0, ValueKind::Number, true},
      {u"sfzk", u"实付金额", 0, ValueKind::Number, true},
      {u"sfjz", u"是否结账", 0, ValueKind::YesNo},
      {u"zdry", u"制单人", 8},
      {u"bz", u"备注", 16},
  };
  static const std::vector<Column> out = {
      {u"djbh", u"单据编号", 0, ValueKind::Text, false, kWidestDocumentNumber},
      {u"ywrq", u"出库日期", 0, ValueKind::Date},
      {u"lybm", u"领用部门", 12},
      {u"lyry", u"领用人员", 9},
      {u"yfzk", u"应收金额", 0, ValueKind::Number, true},
      {u"sfzk", u"实收金额", 0, ValueKind::Number, true},
      {u"sfjz", u"是否结账", 0, ValueKind::YesNo},
      {u"zdry", u"制单人", 8},
      {u"bz", u"备注", 14},
  };
  return stockIn ? in : out;
}

struct Delivered {
  const char16_t* fileName;
  std::function<void(TbrReport&)> build;
};

const std::vector<Delivered>& Deliveries() {
  static const std::vector<Delivered> deliveries = {
      {u"入库单据明细表.brf", [](TbrReport& r) { BuildDocument(r, QStringLiteral("入库单"), true); }},
      {u"出库单据明细表.brf", [](TbrReport& r) { BuildDocument(r, QStringLiteral("出库单"), false); }},
      {u"入库单据一览表.brf",
       [](TbrReport& r) {
         BuildList(r, QStringLiteral("入库单据一览表"), QStringLiteral("brDB_rkbb"), DocumentHeaderColumns(true), false);
       }},
      {u"出库单据一览表.brf",
       [](TbrReport& r) {
         // Its one column more than the stock-in list's takes the narrow font.
         BuildList(r, QStringLiteral("出库单据一览表"), QStringLiteral("brDB_ckbb"), DocumentHeaderColumns(false),
                   false, kNarrowCellFontSize);
       }},
      {u"库存盘点记录表.brf",
       [](TbrReport& r) {
         BuildList(r, QStringLiteral("库存盘点记录表"), QStringLiteral("brDBDataSet1"),
                   {{u"hplbmc", u"货品类别", 12},
                    {u"hpgg", u"品名规格", 20},
                    {u"pysm", u"拼音速码", 0, ValueKind::Text, false, kWidestCode},
                    {u"jldw", u"计量单位", 8},
                    {u"xkcl", u"现库存量", 0, ValueKind::Number, true},
                    {u"kcpd", u"盘点数量", 0, ValueKind::Number, true}},
                   false);
       }},
      {u"库存预警一览表.brf",
       [](TbrReport& r) {
         BuildList(r, QStringLiteral("库存预警一览表"), QStringLiteral("brDBDataSet1"),
                   {{u"hplbmc", u"货品类别", 12},
                    {u"hpgg", u"品名规格", 20},
                    {u"pysm", u"拼音速码", 0, ValueKind::Text, false, kWidestCode},
                    {u"jldw", u"计量单位", 8},
                    {u"kcsx", u"库存上限", 0, ValueKind::Number},
                    {u"kcxx", u"库存下限", 0, ValueKind::Number},
                    {u"xkcl", u"现库存量", 0, ValueKind::Number}},
                   false, kNarrowCellFontSize);
       }},
      {u"出入库未结账单据一览表.brf",
       [](TbrReport& r) {
         BuildList(r, QStringLiteral("出入库未结账单据一览表"), QStringLiteral("brDBDataSet1"),
                   {{u"djbh", u"单据编号", 0, ValueKind::Text, false, kWidestDocumentNumber},
                    {u"gycs", u"供应商", 18},
                    {u"lyry", u"领用人员", 9},
                    {u"ywrq", u"日期", 0, ValueKind::Date},
                    {u"yfzk", u"应付金额", 0, ValueKind::Number, true},
                    {u"sfzk", u"实付金额", 0, ValueKind::Number, true},
                    {u"sfjz", u"是否结账", 0, ValueKind::YesNo},
                    {u"zdry", u"制单人", 8},
                    {u"bz", u"备注", 14}},
                   false, kNarrowCellFontSize);
       }},
      {u"货品资料一览表.brf",
       [](TbrReport& r) {
         BuildList(r, QStringLiteral("货品资料一览表"), QStringLiteral("brDBDataSet1"),
                   {{u"hplbmc", u"货品类别", 12},
                    {u"hpgg", u"品名规格", 17},
                    {u"jldw", u"计量单位", 8},
                    {u"hpbm", u"货品编码", 0, ValueKind::Text, false, kWidestCode},
                    {u"hptm", u"货品条码", 0, ValueKind::Text, false, kWidestBarCode},
                    {u"pysm", u"拼音速码", 0, ValueKind::Text, false, kWidestCode},
                    {u"ckrkj", u"参考入库价", 0, ValueKind::Number},
                    {u"ckckj", u"参考出库价", 0, ValueKind::Number},
                    {u"sjcbj", u"实际成本价", 0, ValueKind::Number},
                    {u"kcsx", u"库存上限", 0, ValueKind::Number},
                    {u"kcxx", u"库存下限", 0, ValueKind::Number},
                    {u"xkcl", u"现库存量", 0, ValueKind::Number, true},
                    {u"bz", u"备注", 14}},
                   true, kGoodsListFontSize);
       }},
      {u"员工一览表.brf",
       [](TbrReport& r) {
         BuildList(r, QStringLiteral("员工一览表"), QStringLiteral("brDBDataSet1"),
                   {{u"zg_no", u"编号", 8},
                    {u"zg_xm", u"姓名", 8},
                    {u"zg_xb", u"性别", 4},
                    {u"zg_xl", u"学历", 8},
                    {u"zg_tel", u"电话", 12},
                    {u"zg_nowadd", u"现住址", 17},
                    {u"bm_mc", u"部门", 8},
                    {u"zg_birth", u"出生日期", 0, ValueKind::Date},
                    {u"zg_zw", u"职务", 8},
                    {u"zg_idcard", u"身份证", 0, ValueKind::Text, false, kWidestIdCard},
                    {u"zg_lysj", u"录用时间", 0, ValueKind::Date}},
                   true);
       }},
      {u"员工卡.brf", [](TbrReport& r) { BuildStaffCard(r, QStringLiteral("员工卡"), false); }},
      {u"员工基本档案.brf", [](TbrReport& r) { BuildStaffCard(r, QStringLiteral("员工基本档案"), true); }},
  };
  return deliveries;
}

// A column the supplier and category lists add to the name.
struct CodeListColumn {
  const char16_t* heading;
  int headingLeft;
  const char16_t* field;
  int fieldLeft;
};

std::vector<CodeListColumn> ExtraCodeListColumns(int tag) {
  switch (tag) {
    case 1:
      return {{u"默认单位", 180, u"mrdw", 170}, {u"默认上限", 400, u"mrsx", 410}, {u"默认下限", 500, u"mrxx", 500}};
    case 4:
      return {{u"地址", 210, u"add", 170},
              {u"联系人", 430, u"lxr", 410},
              {u"电话", 530, u"tel", 500},
              {u"传真", 660, u"fax", 650}};
    default: return {};
  }
}

}  // namespace

void BuildCodeListTemplate(TbrReport& report, int tag) {
  report.Clear();
  report.PrintToDefault = true;
  TbrPage& page = AddA4Page(report, false);
  page.UseMargins = false;
  AddBand(page, btPageHeader, QStringLiteral("页头1"), Bounds(0, 48, 758, 90), QString());
  AddBand(page, btMasterData, QStringLiteral("主项数据1"), Bounds(0, 184, 758, 20), QStringLiteral("brDBDataSet1"));
  int memos = 0;
  const auto songMemo = [&](const QString& text, const TRect& bounds, int size, bool bold) -> TbrMemoView& {
    TbrMemoView& memo = AddMemo(page, QStringLiteral("Memo%1").arg(++memos), text, bounds);
    memo.Font().SetName(QStringLiteral("宋体"));
    memo.Font().SetSize(size);
    if (bold) memo.Font().SetStyle(fsBold);
    return memo;
  };
  songMemo(QStringLiteral("[jczlm]"), Bounds(244, 60, 296, 22), 16, true).Alignment = maCenter | maMiddle;
  const std::vector<CodeListColumn> extra = ExtraCodeListColumns(tag);
  const int rowWidth = extra.empty() ? 240 : 730;
  songMemo(QString(), Bounds(20, 184, rowWidth, 20), 9, false).FrameTyp = frRight | frBottom | frLeft;
  TbrMemoView& heading = songMemo(QString(), Bounds(20, 120, rowWidth, 18), 10, true);
  heading.FrameTyp = kAllSides;
  heading.FillColor = kCaptionFill;
  songMemo(QStringLiteral("名称"), Bounds(52, 124, 52, 12), 9, true);
  songMemo(QStringLiteral("[dm.simplejczl.\"mc\"]"), Bounds(22, 186, 116, 16), 9, false);
  // Each field ends where the next begins, so that no two texts print over each other.
  for (std::size_t i = 0; i < extra.size(); ++i) {
    const int fieldRight = i + 1 < extra.size() ? extra[i + 1].fieldLeft : 20 + rowWidth;
    const int headingRight = i + 1 < extra.size() ? extra[i + 1].headingLeft : 20 + rowWidth;
    songMemo(QString::fromUtf16(extra[i].heading),
             Bounds(extra[i].headingLeft, 122, headingRight - extra[i].headingLeft, 16), 9, true);
    songMemo(QStringLiteral("[dm.simplejczl.\"%1\"]").arg(QString::fromUtf16(extra[i].field)),
             Bounds(extra[i].fieldLeft, 186, fieldRight - extra[i].fieldLeft, 16), 9, false);
  }
}

QStringList DeliveredTemplateNames() {
  QStringList names;
  for (const Delivered& delivered : Deliveries()) names << QString::fromUtf16(delivered.fileName);
  return names;
}

void BuildDeliveredTemplate(const QString& fileName, TbrReport& report) {
  for (const Delivered& delivered : Deliveries()) {
    if (fileName != QString::fromUtf16(delivered.fileName)) continue;
    report.Clear();
    report.PrintToDefault = true;  // print wherever the user's default printer is
    report.DoublePass = true;      // "共 N 页" needs the page count
    delivered.build(report);
    return;
  }
  throw Exception(QStringLiteral("No delivered report template is named %1").arg(fileName));
}

void WriteDeliveredTemplates(const QString& folder) {
  if (!QDir().mkpath(folder)) throw Exception(QStringLiteral("Cannot create the folder %1").arg(folder));
  TbrReport report;
  for (const QString& name : DeliveredTemplateNames()) {
    try {
      BuildDeliveredTemplate(name, report);
    } catch (const Exception& error) {
      throw Exception(QStringLiteral("%1: %2").arg(name, error.Message()));
    }
    report.SaveToFile(QDir(folder).filePath(name));
  }
}
