// Text objects: expression expansion with formats, highlight, hidden zeros
// and repeated values, measuring and splitting through the shared layout
// object, drawing, and the difference texts of prepared pages.
#include "xmlreport/objects/memo_view.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/canvas.h"
#include "xmlreport/common/member_access.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/common/utilities.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/data/styles.h"
#include "xmlreport/objects/memo_properties.h"
#include "xmlreport/objects/report_calc.h"
#include "xmlreport/objects/report_services.h"
#include "xmlreport/xml/xml_document.h"

#include <cmath>

namespace {

// Side of the square that PrepareMeasure(true) gives the layout in place of the object's own
// rectangle, so that a narrow object does not limit the measured text.
constexpr int kFixedBox = 10000;
const QString kTotalPagesMarker = QStringLiteral("[TotalPages#]");

int RoundMemo(double value) { return static_cast<int>(std::nearbyint(value)); }

bool MemoFloatsDiffer(double a, double b) { return std::fabs(a - b) > 0.0001; }

QString Bit(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Puts a colour back when the scope ends (the highlight changes it while drawing).
class MemoColorKeeper {
public:
  // Keeps a reference, so the object that owns the colour must outlive the keeper. The destructor
  // also runs when drawing throws.
  explicit MemoColorKeeper(TColor& color) : color_(color), saved_(color) {}
  ~MemoColorKeeper() { color_ = saved_; }
  MemoColorKeeper(const MemoColorKeeper&) = delete;
  MemoColorKeeper& operator=(const MemoColorKeeper&) = delete;

private:
  TColor& color_;
  TColor saved_;
};

// Strings are excluded, so a text "0" is not hidden, and null and empty are ruled out before the
// conversion to a number.
bool IsZeroNumber(const Variant& value) {
  const TVarType type = value.Type();
  return type != varString && type != varNull && type != varEmpty && value.AsDouble() == 0;
}

// The initialiser runs the registration once, while the statics of this file are set up. The base
// class is registered before the two classes that name it as their parent.
const bool memo_view_registered = [] {
  using H = TxrHighlight;
  RegisterClassInfo<H, TPersistent>(QStringLiteral("TxrHighlight"))
      .Property(QStringLiteral("Active"), Get(&H::Active), Set(&H::Active), false)
      .Property(QStringLiteral("Color"), TColorTypeInfo(), Get(&H::Color), Set(&H::Color), clNone)
      .Property(QStringLiteral("Condition"), Get(&H::Condition), Set(&H::Condition))
      .Property(QStringLiteral("Font"), &H::Font, &H::SetFont);
  using F = TxrFormat;
  RegisterClassInfo<F, TPersistent>(QStringLiteral("TxrFormat"))
      .Property(QStringLiteral("DecimalSeparator"), Get(&F::DecimalSeparator), Set(&F::DecimalSeparator))
      .Property(QStringLiteral("FormatStr"), Get(&F::FormatStr), Set(&F::FormatStr))
      .Property(QStringLiteral("Kind"),
                RegisterEnumType(QStringLiteral("TxrFormatKind"),
                                 {QStringLiteral("fkText"), QStringLiteral("fkNumeric"), QStringLiteral("fkDateTime"),
                                  QStringLiteral("fkBoolean")}),
                Get(&F::Kind), Set(&F::Kind), fkText);
  using C = TxrCustomMemoView;
  RegisterClassInfo<C, TxrStretcheable>(QStringLiteral("TxrCustomMemoView"));
  auto memo = RegisterClassInfo<TxrMemoView, C>(QStringLiteral("TxrMemoView"));
  PublishMemoProperties(memo, {u"AutoWidth", u"AllowExpressions", u"AllowHTMLTags", u"BrushStyle", u"CharSpacing",
                               u"Color", u"DataField", u"DataSet", u"DataSetName", u"DisplayFormat",
                               u"ExpressionDelimiters", u"FlowTo", u"Font", u"Frame", u"GapX", u"GapY", u"HAlign",
                               u"HideZeros", u"Highlight", u"LineSpacing", u"Memo", u"ParagraphGap", u"ParentFont",
                               u"Rotation", u"RTLReading", u"Style", u"SuppressRepeated", u"Underlines", u"WordBreak",
                               u"WordWrap", u"VAlign"});
  // Properties left out here still exist as fields with their defaults. AllowExpressions stays
  // true and the delimiters stay "[,]", so LoadContents expands expressions in this class as well.
  auto sys = RegisterClassInfo<TxrSysMemoView, C>(QStringLiteral("TxrSysMemoView"));
  PublishMemoProperties(sys, {u"AutoWidth", u"BrushStyle", u"CharSpacing", u"Color", u"DisplayFormat", u"Font",
                              u"Frame", u"GapX", u"GapY", u"HAlign", u"HideZeros", u"Highlight", u"Memo",
                              u"ParentFont", u"Rotation", u"RTLReading", u"Style", u"SuppressRepeated", u"VAlign"});
  return true;
}();

}  // namespace

const TTypeInfo* TxrHAlignType() {
  // A local static registers the type at the first call and later calls return the same pointer,
  // so a caller does not depend on the initialisation order of this file.
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TxrHAlign"),
      {QStringLiteral("haLeft"), QStringLiteral("haRight"), QStringLiteral("haCenter"), QStringLiteral("haBlock")});
  return type;
}

const TTypeInfo* TxrVAlignType() {
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TxrVAlign"), {QStringLiteral("vaTop"), QStringLiteral("vaBottom"), QStringLiteral("vaCenter")});
  return type;
}

// --- Highlight ---

TxrHighlight::TxrHighlight() : font_(std::make_unique<TFont>()) {
  font_->SetName(QStringLiteral("Arial"));
  font_->SetSize(10);
  font_->SetColor(clRed);
  font_->SetCharset(DEFAULT_CHARSET);
}

TxrHighlight::~TxrHighlight() = default;

void TxrHighlight::SetFont(TFont* value) { font_->Assign(value); }

void TxrHighlight::Assign(TPersistent* source) {
  // A source of another class is ignored. Active stays as it is because LoadContents works it out
  // again from the condition.
  if (const auto* highlight = dynamic_cast<const TxrHighlight*>(source)) {
    font_->Assign(highlight->font_.get());
    Color = highlight->Color;
    Condition = highlight->Condition;
  }
}

// --- Text object ---

TxrCustomMemoView::TxrCustomMemoView(TComponent* owner)
    : TxrStretcheable(owner),
      displayFormat_(std::make_unique<TxrFormat>()),
      highlight_(std::make_unique<TxrHighlight>()),
      memo_(std::make_unique<TStringList>()) {
  WriteParentFont(true);
  SetStoreAllAttributes(false);
}

// Withdraws the free notification from the flow target, which could otherwise notify an object
// that is already gone.
TxrCustomMemoView::~TxrCustomMemoView() { SetFlowTo(nullptr); }

void TxrCustomMemoView::SetMemo(TStringList* value) { memo_->Assign(value); }

QString TxrCustomMemoView::GetText() const {
  QString text = memo_->Text();
  // The string list ends its last line with a break too; one break is cut, so the lines "a" and
  // "b" give "a\r\nb". LoadContents compares and expands this form.
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  return text;
}

void TxrCustomMemoView::SetText(const QString& value) { memo_->SetText(value); }

void TxrCustomMemoView::SetFlowTo(TxrCustomMemoView* value) {
  // The old target is released before the pointer changes. The target is not owned, and null just
  // ends the link.
  if (flowTo_) flowTo_->RemoveFreeNotification(this);
  flowTo_ = value;
  if (flowTo_) flowTo_->FreeNotification(this);
}

void TxrCustomMemoView::Notification(TComponent* component, TOperation operation) {
  TxrStretcheable::Notification(component, operation);
  // The target is being destroyed. Without this, LoadContents and the destructor would use a
  // dangling pointer.
  if (operation == opRemove && component == flowTo_) flowTo_ = nullptr;
}

void TxrCustomMemoView::SetStyle(const QString& value) {
  // The name is kept even when there is no report or no style of that name; colour, font and frame
  // then stay as they were.
  style_ = value;
  const TxrReportServices* report = ReportServicesOf(this);
  if (const TxrStyleItem* style = report ? report->Styles().FindStyle(value) : nullptr) {
    Color = style->Color();
    WriteFont(style->Font());
    SetFrame(style->Frame());
  }
}

// One layout object serves all text objects, so its font, options and wrapped lines last only
// until the next user sets it up. Draw, MeasureText and FitPart hold a TxrDrawTextUse while they
// work with it.
TxrDrawText& TxrCustomMemoView::Layout() const { return GlobalDrawText(); }

// Height that the object needs beyond its text, at scale 1. With GapY 1, a top line of width 3 and
// a shadow of 4 it is 2 + 1 + 4 = 7.
double TxrCustomMemoView::VerticalGaps() const {
  const TxrFrame* frame = Frame();
  double gaps = 2 * GapY;
  if (frame->Typ.testFlag(ftTop)) gaps += (frame->Width - 1) / 2;
  if (frame->Typ.testFlag(ftBottom)) gaps += frame->Width / 2;
  if (frame->DropShadow) gaps += frame->ShadowWidth;
  return gaps;
}

// The same sum for left and right. PrepareTextLayout and MeasureText add it to the bare text width
// to get the width of the object.
double TxrCustomMemoView::HorizontalGaps() const {
  const TxrFrame* frame = Frame();
  double gaps = 2 * GapX;
  if (frame->Typ.testFlag(ftLeft)) gaps += (frame->Width - 1) / 2;
  if (frame->Typ.testFlag(ftRight)) gaps += frame->Width / 2;
  if (frame->DropShadow) gaps += frame->ShadowWidth;
  return gaps;
}

void TxrCustomMemoView::SetupDrawing(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  // The base call comes first because the text rectangle is built from FX, FY, FX1 and FY1.
  // TextRect belongs to the scale of the latest call, which PrepareTextLayout relies on.
  TxrStretcheable::SetupDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
  const TxrFrame* frame = Frame();
  const TxrFrameTypes typ = frame->Typ;
  // At scale 2 with a left line of width 1 and GapX 2 the line takes (2 - 1) / 2 = 0.5, rounded to
  // 0, and the gap takes 4, so the text starts at FX + 4.
  TextRect.Left = FX + (typ.testFlag(ftLeft) ? RoundMemo((scaleX * frame->Width - 1) / 2) : 0) + RoundMemo(scaleX * GapX);
  TextRect.Top = FY + (typ.testFlag(ftTop) ? RoundMemo((scaleY * frame->Width - 1) / 2) : 0) + RoundMemo(scaleY * GapY);
  TextRect.Right =
      FX1 - (typ.testFlag(ftRight) ? RoundMemo(scaleX * frame->Width / 2) : 0) - RoundMemo(scaleX * GapX) + 1;
  TextRect.Bottom =
      FY1 - (typ.testFlag(ftBottom) ? RoundMemo(scaleY * frame->Width / 2) : 0) - RoundMemo(scaleY * GapY) + 1;
}

// Loads the layout but does not wrap; the caller does that next. The fixed box suits a search for
// the natural width, the object's own rectangle a search for the height at a given width.
void TxrCustomMemoView::PrepareMeasure(bool fixedBox) {
  TxrDrawText& layout = Layout();
  layout.ApplyFont(highlight_->Active ? highlight_->Font() : Font());
  layout.ApplyOptions(WordWrap, AllowHTMLTags, rotation_, WordBreak, RTLReading);
  layout.ApplySpacing(LineSpacing, CharSpacing, ParagraphGap);
  if (fixedBox) {
    const TRect box = Rect(0, 0, kFixedBox, kFixedBox);
    layout.ApplyRects(box, box, 1, 1);
  } else {
    // No canvas is needed, as just the geometry at scale 1 is wanted. This overwrites TextRect.
    SetupDrawing(nullptr, 1, 1, 0, 0);
    layout.ApplyRects(TextRect, TextRect, 1, 1);
  }
}

void TxrCustomMemoView::PrepareTextLayout(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                                          double offsetY) {
  TxrDrawText& layout = Layout();
  // This changes the object's own colour, so Draw and FitPart hold a MemoColorKeeper around the
  // call.
  if (highlight_->Active) Color = highlight_->Color;
  PrepareMeasure(true);
  if (AutoWidth) {
    layout.WrapText(memo_.get());
    // The old width is read before WriteWidth because the alignment below needs both values.
    const double oldWidth = Width();
    const double newWidth = layout.TextWidth() + HorizontalGaps();
    WriteWidth(newWidth);
    // Keeps the right edge in place: left 100 and width 80 shrinking to 50 gives left 130, and the
    // edge stays at 180. Centred text moves by half the difference, to 115.
    if (HAlign == haRight) WriteLeft(Left() + oldWidth - newWidth);
    if (HAlign == haCenter) WriteLeft(Left() + (oldWidth - newWidth) / 2);
  }
  // SetupDrawing runs twice because the layout takes two rectangles: the first call gives the one
  // in device units, saved in a copy, the second the one at scale 1. Afterwards the object's
  // coordinates are those of scale 1.
  SetupDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
  const TRect device = TextRect;
  SetupDrawing(canvas, 1, 1, 0, 0);
  layout.ApplyRects(TextRect, device, scaleX, scaleY);
  layout.WrapText(memo_.get());
}

void TxrCustomMemoView::Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  // In the designer the marker stays visible as text. Elsewhere the number replaces it in the
  // lines themselves, so TotalPages must hold its final value before the first Draw.
  if (!DesignMode() && AllowExpressions) {
    // Every marker of the text, not only the first, takes the page count.
    QString text = GetText();
    if (text.contains(kTotalPagesMarker, Qt::CaseInsensitive)) {
      text.replace(kTotalPagesMarker, QString::number(TotalPages), Qt::CaseInsensitive);
      SetText(text);
    }
  }
  const MemoColorKeeper keeper(Color);
  const TxrDrawTextUse use(Layout());
  PrepareTextLayout(canvas, scaleX, scaleY, offsetX, offsetY);
  // PrepareTextLayout left the coordinates at scale 1; background, frame and underlines need them
  // at the device scale again.
  SetupDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
  PaintBackground();
  PaintFrame();
  if (Underlines && rotation_ == 0) DrawUnderlines();
  Layout().DrawLines(canvas, HAlign, VAlign);
}

// Rules lines across the object, one line advance apart, from the first step below the top. With
// FY 100, FY1 150 and a step of 20 they lie at 120 and 140. The layout must already be prepared.
void TxrCustomMemoView::DrawUnderlines() {
  TPen* pen = Canvas()->Pen();
  pen->SetColor(Frame()->Color);
  pen->SetStyle(psSolid);
  pen->SetMode(pmCopy);
  pen->SetWidth(FrameWidth);
  const double step = Layout().LineAdvance() * ScaleY;
  // A step of zero or less would keep the loop below from ending.
  if (step <= 0) return;
  // The position stays a double and is rounded just for drawing, so rounding errors do not add up
  // from line to line.
  for (double y = FY + step; y < FY1; y += step) {
    Canvas()->MoveTo(FX, RoundMemo(y));
    Canvas()->LineTo(FX1, RoundMemo(y));
  }
}

double TxrCustomMemoView::MeasureText(bool height) {
  const TxrDrawTextUse use(Layout());
  // A width is measured in the fixed box, and so is the height when AutoWidth is set, since the
  // object then widens to its text. Otherwise the height depends on wrapping within the current
  // width.
  PrepareMeasure(!height || AutoWidth);
  Layout().WrapText(memo_.get());
  return RoundMemo(height ? Layout().TextHeight() + VerticalGaps() : Layout().TextWidth() + HorizontalGaps());
}

double TxrCustomMemoView::CalcHeight() { return MeasureText(true); }

double TxrCustomMemoView::CalcWidth() { return MeasureText(false); }

// Starts a split: the whole text becomes the remainder, and each FitPart call then takes from it
// what fits the object.
void TxrCustomMemoView::StartParts() { partText_ = GetText(); }

// Puts the remainder into the lines, wraps it, keeps in the lines what fits and stores the
// overflow in partText_ for the next call. An empty partText_ means that nothing is left over.
double TxrCustomMemoView::FitPart() {
  const MemoColorKeeper keeper(Color);
  const TxrDrawTextUse use(Layout());
  SetText(partText_);
  PrepareTextLayout(nullptr, 1, 1, 0, 0);
  partText_ = Layout().CutOverflow();
  SetText(Layout().FittingText());
  const double spare = Layout().SpareHeight();
  // A spare height of 30 is returned as 30, whereas a spare height of 0 is returned as the full
  // height of the object.
  return spare == 0 ? Height() : spare;
}

void TxrCustomMemoView::BeginOutput() {
  TxrStretcheable::BeginOutput();
  // LoadContents overwrites the lines with expanded text, so the template is saved here and
  // EndOutput puts it back. Otherwise the next output would start from the results of the last
  // one. Bound text is read afresh from the data set and needs no copy.
  if (!HasDataBinding()) savedText_ = memo_->Text();
}

void TxrCustomMemoView::EndOutput() {
  if (!HasDataBinding()) memo_->SetText(savedText_);
  TxrStretcheable::EndOutput();
}

QString TxrCustomMemoView::EvaluateAndFormat(const QString& expression) {
  QString source = expression;
  TxrFormat ownFormat;
  bool hasOwnFormat = false;
  // The first " #" separates expression and format: "Price #N2" evaluates "Price" and parses "N2".
  // Without it the object's display format applies.
  const qsizetype mark = expression.indexOf(QStringLiteral(" #"));
  if (mark >= 0) {
    ParseInlineFormat(expression.mid(mark + 2), ownFormat);
    source = expression.left(mark);
    hasOwnFormat = true;
  }
  // Gives the marker instead of a number; Draw or ContentText replaces it by TotalPages later. The
  // name has no blank before its "#", so it is not taken for a format.
  const Variant value = source.compare(QStringLiteral("TOTALPAGES#"), Qt::CaseInsensitive) == 0
                            ? Variant(kTotalPagesMarker)
                            : ReportCalc(this, source);
  // Set before the zero test, so a hidden zero still reaches the script value. With several
  // expressions in a text the last one evaluated remains.
  Value = value;
  if (HideZeros && IsZeroNumber(value)) return QString();
  return FormatValue(value, hasOwnFormat ? ownFormat : *displayFormat_);
}

// The order matters: the text is loaded or expanded, the value is published, the highlight is
// decided, repeats are cleared, and the finished text flows on.
void TxrCustomMemoView::LoadContents() {
  TxrStretcheable::LoadContents();
  if (HasDataBinding()) {
    if (DataSet()->IsBlobField(DataField)) {
      TMemoryStream blob;
      DataSet()->CopyBlobTo(DataField, blob);
      SetText(QString::fromUtf8(blob.Bytes()));
    } else {
      Value = DataSet()->ValueOf(DataField);
      // Without a numeric, date or Boolean format the data set's own display text is used.
      QString text = displayFormat_->Kind != fkText ? FormatValue(Value, *displayFormat_)
                                                     : DataSet()->DisplayTextOf(DataField);
      if (HideZeros && IsZeroNumber(Value)) text.clear();
      SetText(text);
    }
  } else if (AllowExpressions) {
    // "[,]" splits into "[" and "]", and "<%,%>" into "<%" and "%>". Without a comma the whole
    // string opens and the closing part is empty.
    const qsizetype comma = ExpressionDelimiters.indexOf(u',');
    const QString open = comma < 0 ? ExpressionDelimiters : ExpressionDelimiters.left(comma);
    const QString close = comma < 0 ? QString() : ExpressionDelimiters.mid(comma + 1);
    const QString text = GetText();
    // An empty opening delimiter must be ruled out first, because every string contains the empty
    // string.
    if (!open.isEmpty() && text.contains(open))
      SetText(ExpandDelimited(text, open, close, [this](const QString& e) { return EvaluateAndFormat(e); }));
  }
  // Published before the condition is evaluated, so a condition that reads the value gets the
  // current one.
  if (TxrReportServices* report = ReportServicesOf(this)) report->SetScriptValue(Value);
  // Cleared first, so an empty condition or one that fails leaves no highlight from the previous
  // record.
  highlight_->Active = false;
  if (!highlight_->Condition.isEmpty()) highlight_->Active = ReportCalc(this, highlight_->Condition).AsBoolean();
  if (SuppressRepeated) {
    const QString text = GetText();
    // Compares the expanded text with the last one shown. The texts A, A, B print as A, blank, B;
    // a blanked repeat leaves LastMemoValue alone, so a third A would be blanked too.
    const bool repeated = LastMemoValue.Type() == varString && LastMemoValue.AsString() == text;
    if (repeated)
      memo_->Clear();
    else
      LastMemoValue = Variant(text);
  }
  if (flowTo_) {
    // The part that fits stays here and the rest goes to the target. Expressions are switched off
    // there because the text is already expanded, and brackets in the data must not be evaluated
    // again.
    StartParts();
    FitPart();
    flowTo_->SetText(partText_);
    flowTo_->AllowExpressions = false;
  }
}

QString TxrCustomMemoView::DifferenceText(const TxrComponent* reference) const {
  QString text = TxrStretcheable::DifferenceText(reference);
  const auto* memo = dynamic_cast<const TxrCustomMemoView*>(reference);
  // A reference of another class has no text properties to compare, so just the inherited
  // differences are written.
  if (!memo) return text;
  if (AutoWidth != memo->AutoWidth) text += XMLAttribute(QStringLiteral("AutoWidth"), Bit(AutoWidth));
  if (MemoFloatsDiffer(CharSpacing, memo->CharSpacing))
    text += XMLAttribute(QStringLiteral("CharSpacing"), FloatToXML(CharSpacing));
  if (MemoFloatsDiffer(GapX, memo->GapX)) text += XMLAttribute(QStringLiteral("GapX"), FloatToXML(GapX));
  if (MemoFloatsDiffer(GapY, memo->GapY)) text += XMLAttribute(QStringLiteral("GapY"), FloatToXML(GapY));
  // Enumerations are written as their numeric values, so reordering their members would change
  // what stored pages mean.
  if (HAlign != memo->HAlign) text += XMLAttribute(QStringLiteral("HAlign"), QString::number(HAlign));
  if (highlight_->Active != memo->highlight_->Active)
    text += XMLAttribute(QStringLiteral("Highlight.Active"), Bit(highlight_->Active));
  if (MemoFloatsDiffer(LineSpacing, memo->LineSpacing))
    text += XMLAttribute(QStringLiteral("LineSpacing"), FloatToXML(LineSpacing));
  // The text is written even when it equals the reference, and escaped because it may hold markup
  // characters or line breaks.
  text += XMLAttribute(QStringLiteral("x"), XMLEscape(GetText()));
  if (MemoFloatsDiffer(ParagraphGap, memo->ParagraphGap))
    text += XMLAttribute(QStringLiteral("ParagraphGap"), FloatToXML(ParagraphGap));
  if (rotation_ != memo->rotation_) text += XMLAttribute(QStringLiteral("Rotation"), QString::number(rotation_));
  if (RTLReading != memo->RTLReading) text += XMLAttribute(QStringLiteral("RTLReading"), Bit(RTLReading));
  if (Underlines != memo->Underlines) text += XMLAttribute(QStringLiteral("Underlines"), Bit(Underlines));
  if (VAlign != memo->VAlign) text += XMLAttribute(QStringLiteral("VAlign"), QString::number(VAlign));
  if (WordWrap != memo->WordWrap) text += XMLAttribute(QStringLiteral("WordWrap"), Bit(WordWrap));
  return text;
}

// Replaces the markers in a copy, unlike Draw, so the lines keep them. Text read back through
// ReadContentText therefore holds the number.
QString TxrCustomMemoView::ContentText() const {
  QString text = GetText();
  if (AllowExpressions) text.replace(kTotalPagesMarker, QString::number(TotalPages), Qt::CaseInsensitive);
  return text;
}

void TxrCustomMemoView::ReadContentText(const QString& text) { SetText(text); }

QString TxrMemoView::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obText")); }

QString TxrSysMemoView::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obSysText")); }
