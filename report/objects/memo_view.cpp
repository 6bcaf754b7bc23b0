// Memo layout happens at scale 1 on the measuring canvas (96 pixels per
// inch) so that a text breaks the same way on screen, in the preview at any
// zoom and on paper; drawing then scales the laid-out lines.
#include "report/objects/memo_view.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/core/modal_result.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/number_fit.h"
#include "platform/ui/graphics/text_layout.h"
#include "report/data/report_dataset.h"
#include "platform/rtl/exceptions.h"
#include "report/designer/designer_contract.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report_template.h"
#include "report/engine/strings.h"
#include "report/expression/parser.h"
#include "report/stream/stream_primitives.h"
#include "report/objects/memo_layout.h"
#include "report/objects/view_bounds.h"
#include "report/engine/utilities.h"
#include "report/windows/format_form.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Lines and characters are drawn while their place can lie on a page; past
// that, adding another pitch or spacing could overflow.
bool OnSomePage(int position) { return std::abs(position) <= 4 * MaxCoordinate; }

const bool memo_view_registered = [] {
  RegisterClassInfo<TbrMemoView, TbrView>(QStringLiteral("TbrMemoView"));
  return true;
}();

constexpr int MeasuringPixelsPerInch = 96;

// Strips the mark from the line itself, so callers ask before they measure or draw the text. An
// empty line also counts as a paragraph end.
bool EndsParagraph(QString& line) {
  if (line.endsWith(ParagraphMark)) {
    line.chop(1);
    return true;
  }
  return line.isEmpty();
}

bool Building() { return RunState().PrintingMode != 0; }

}  // namespace

TbrMemoView::TbrMemoView() : font_(std::make_unique<TFont>()) {
  TypeCode = brtype::Memo;
  BaseName = QStringLiteral("Memo");
  Flags = mfStretched | mfWordWrap;
  font_->SetForDocuments(true);  // canvases take it with the font: measured, shown and printed alike
  font_->SetName(QStringLiteral("Arial"));
  font_->SetSize(10);
  font_->SetColor(0);
  font_->SetCharset(DefaultCharset());
}

TbrMemoView::~TbrMemoView() = default;

// --- Expansion and layout ---

void TbrMemoView::ExpandMemo() {
  ExpandedText->Clear();
  TbrExpandedKinds kinds;
  for (int i = 0; i < Memo->Count(); ++i) {
    const QString line = Memo->Get(i);
    const QString expanded = !line.isEmpty() && !(Flags & mfTextOnly) ? ExpandBrackets(line, &kinds) : line;
    // Splitting an empty text would yield no lines at all, so an empty line is added explicitly
    // and keeps its height in the memo.
    if (expanded.isEmpty()) {
      ExpandedText->Add(QString());
    } else {
      TStringList parts;
      parts.SetText(expanded);  // a value holding line breaks becomes several lines
      ExpandedText->AddStrings(parts);
    }
  }
  // One tally serves all the lines. A single value that is not text, or no values at all, leaves
  // this false, and number lines are then treated as numbers.
  textValues_ = kinds.texts > 0 && kinds.others == 0;
}

// Height in pixels at scale 1 whatever the zoom: 10 points give 10 * 96 / 72 = 13.3, rounded to
// 13.
int TbrMemoView::FontPixelHeight() const {
  return RoundInt(font_->Size() * MeasuringPixelsPerInch / 72.0);
}

// The spacing is multiplied in 64 bits before the sum is bounded, so a long text with a large
// spacing cannot overflow.
int TbrMemoView::TextWidth(TCanvas* canvas, const QString& text, int charSpacing) const {
  return BoundedCoordinate(canvas->TextWidth(text) + std::int64_t(charSpacing) * text.size());
}

// Turns ExpandedText into WrappedLines and sets LinePitch and WrappedExtent with it. The callers
// prepare the geometry first, because the room for text comes from the current Width, Height and
// gaps.
void TbrMemoView::WrapText() {
  TCanvas* canvas = MeasuringCanvas();
  canvas->Font()->Assign(font_.get());
  canvas->Font()->SetHeight(-FontPixelHeight());
  const bool rotated = Alignment & maRotated;
  if (rotated) canvas->Font()->SetOrientation(900);
  const TbrTextMeasure measure = [&](const QString& text) { return TextWidth(canvas, text, CharSpacing); };
  WrappedLines.clear();
  LinePitch = LineSpacing + FontPixelHeight();
  // Rotated text runs along the object's height, so the height limits its lines and the lines
  // stack across the width.
  const int textWidth = rotated ? Height - 2 * GapY : Width - 2 * GapX;
  const bool wrap = Flags & mfWordWrap;
  const int count = ExpandedText->Count();
  // In the designer a single bracketed expression that is too wide stays in one piece; DrawLines
  // then aligns it right so that its end shows.
  if (!rotated && !Building() && count == 1 && ExpandedText->Get(0).startsWith(u'[') &&
      measure(ExpandedText->Get(0)) > textWidth) {
    WrappedLines.append(ExpandedText->Get(0));
  } else {
    for (int i = 0; i < count; ++i) {
      const QString line = ExpandedText->Get(i);
      // A number broken over lines would read as other numbers: it stays whole.
      if (preWrapped_) WrappedLines.append(line);
      else if (wrap && IsNumberLine(line)) WrappedLines.append(line + ParagraphMark);
      else if (wrap) WrappedLines.append(WrapLine(line, textWidth, Flags & mfWordBreak, measure));
      else WrappedLines.append(rotated ? line : line + ParagraphMark);
    }
  }
  // With GapY 2, three lines at a pitch of 15 take 4 + 45 = 49 pixels.
  const int gaps = rotated ? 2 * GapX : 2 * GapY;
  // Measures stay within the bounds of stored sizes, so that a band adds them up safely.
  WrappedExtent = BoundedCoordinate(gaps + std::int64_t(WrappedLines.size()) * LinePitch);
  // Later users of the measuring canvas must not inherit the quarter turn.
  canvas->Font()->SetOrientation(0);
}

void TbrMemoView::LoadFromBlobField(TField* field) { LoadBlob(field, *ExpandedText); }

// --- Drawing ---

int TbrMemoView::MeasureWidth() {
  // Reads ExpandedText, so the caller fills it first. The width is taken on the canvas in use at
  // its current scale and divided by HScale again, which makes the result an unscaled object
  // width.
  TCanvas* canvas = Canvas ? Canvas : MeasuringCanvas();
  SetCanvasFont(canvas);
  QString text = ExpandedText->Text().remove(ParagraphMark);
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  int widest = 0;
  for (const QString& line : text.split(QStringLiteral("\r\n")))
    widest = std::max(widest, TextWidth(canvas, line, RoundInt(CharSpacing * HScale)));
  // At scale 1 a widest line of 80 with a frame of 1 and GapX 2 needs 80 + 1 + 4 + 1 = 86.
  return RoundInt(widest / HScale + FrameWidth + 2 * GapX + 1);
}

void TbrMemoView::SetCanvasFont(TCanvas* canvas) const {
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(font_.get());
  // For the printer the font stays as assigned; the pixel heights below are meant for 96 pixels
  // per inch.
  if (DrawingForPrinter) return;
  const double pixels = font_->Size() * MeasuringPixelsPerInch / 72.0;
  // The negative sign asks for a character height instead of a cell height. Scaled sizes are cut,
  // not rounded: 10 points at scale 2 give 26.7 and so 26, while scale 1 rounds 13.3 to 13.
  canvas->Font()->SetHeight(VScale != 1.0 ? -static_cast<int>(std::trunc(pixels * VScale)) : -RoundInt(pixels));
}

// Lays the text out at scale 1, puts the wrapped lines into ExpandedText and then draws those at
// the real scale. The width and the band alignment are settled before the layout because the line
// breaks depend on them.
void TbrMemoView::Draw(TCanvas* canvas) {
  Canvas = canvas;
  const bool autoWidth = (Flags & mfAutoWidth) && Memo->Count() > 0 && Building();
  if (autoWidth) {
    // MeasureWidth works on ExpandedText, which may still hold lines of an earlier drawing.
    ExpandedText->Assign(Memo.get());
    const int needed = MeasureWidth();
    if (Alignment & maRotated) {
      Height = needed;
    } else {
      // Growing to the left keeps the right edge in place: Left 100 and Width 50 with 80 needed
      // become Left 70 and Width 80, both ending at 150.
      if (Alignment & maRight) Left += Width - needed;
      Width = needed;
    }
  }
  ApplyBandAlign(canvas);
  ExpandedText->Assign(Memo.get());
  if (ExpandedText->Count() > 0) {
    // A paragraph mark anywhere shows that the text was wrapped before, as on a prepared page, and
    // WrapText then takes its lines as they are.
    preWrapped_ = ExpandedText->Text().contains(ParagraphMark);
    // A last line holding nothing but the mark is the sign PrintToPage adds to a part without a
    // paragraph end. It has done its work by now and must not take up a line.
    if (ExpandedText->Get(ExpandedText->Count() - 1) == QString(ParagraphMark))
      ExpandedText->Delete(ExpandedText->Count() - 1);
    const double hscale = HScale, vscale = VScale;
    const int hoffset = HOffset, voffset = VOffset;
    // The layout must see neither zoom nor offset, or the breaks would change with them; the real
    // values return before anything is drawn.
    HScale = VScale = 1.0;
    HOffset = VOffset = 0;
    PrepareGeometry();
    if (autoWidth) Width += 100;  // the measured width must not wrap the text again
    WrapText();
    HScale = hscale;
    VScale = vscale;
    HOffset = hoffset;
    VOffset = voffset;
    RestoreGeometry();
    ExpandedText->Clear();
    for (const QString& line : WrappedLines) ExpandedText->Add(line);
  }
  PrepareGeometry();
  // An export takes only the text from this pass, so fill, frame and underlines are left out.
  if (!exporting_) {
    DrawFill();
    DrawFrame();
    DrawUnderlines();
  }
  if (ExpandedText->Count() > 0) DrawText();
  RestoreGeometry();
}

// Runs the ordinary drawing on the measuring canvas, so exported lines break as drawn ones do.
// While exporting_ is set, the line methods hand their text to ExportLine. It must be reset on an
// exception too, or the next real drawing would show nothing on its canvas.
void TbrMemoView::ExportTo() {
  TbrView::ExportTo();
  exporting_ = true;
  try {
    Draw(MeasuringCanvas());
  } catch (...) {
    exporting_ = false;
    throw;
  }
  exporting_ = false;
}

// Splits the memo's frame over its lines so that together they form one box. Of three lines with a
// full frame, the first loses its bottom, the middle one both top and bottom, and the last its
// top; a single line keeps all four sides.
std::uint16_t TbrMemoView::LineFrame(int index, int count) const {
  std::uint16_t frame = FrameTyp & 0xF;
  if (index + 1 < count) frame &= ~frBottom;
  if (index > 0) frame &= ~frTop;
  return frame;
}

void TbrMemoView::ExportLine(int x, int y, const QString& text, std::uint16_t frame) {
  if (TbrReportTemplate* report = RunState().CurrentReport) report->ExportText(DrawRect, x, y, text, frame, *this);
}

// The rules fill the object's height whether or not there is text on them.
void TbrMemoView::DrawUnderlines() {
  if (!(Flags & mfUnderlines)) return;
  SetCanvasFont(Canvas);
  TPen* pen = Canvas->Pen();
  pen->SetColor(FrameColor);
  pen->SetWidth(RoundInt(FrameWidth));
  pen->SetStyle(psSolid);
  const int fontHeight = -Canvas->Font()->Height();
  const int pitch = RoundInt(LineSpacing * VScale) + fontHeight;
  const int offset = fontHeight + RoundInt(2 * VScale);
  // The pitch is tested before the division, since a negative line spacing can bring it to zero or
  // below. At scale 1, font height 13 and spacing 2 give a pitch of 15, so a height of 100 gets 6
  // rules.
  for (int n = 1; pitch > 0 && n <= Height / pitch; ++n) {
    const int y = Top + GapY + (n - 1) * pitch + offset;
    Canvas->MoveTo(Left, y);
    Canvas->LineTo(Left + Width - 1, y);
  }
}

void TbrMemoView::DrawText() {
  SetCanvasFont(Canvas);
  const TRect clip{DrawRect.Left + 1, DrawRect.Top, DrawRect.Right - 2, DrawRect.Bottom - 1};
  // The extent was measured at scale 1, while DrawRect is already scaled.
  const int extent = RoundInt(WrappedExtent * VScale);
  const int savedLeft = Left, savedTop = Top;
  const int vertical = Alignment & (maMiddle | maBottom);
  // Vertical alignment moves Left or Top for the time of the drawing, so the line methods can
  // simply start there. Rotated lines stack from left to right, hence Left. An extent of 60 in a
  // height of 100 moves Top down by 20; a text taller than its room starts above it and is
  // clipped.
  if (Alignment & maRotated) {
    if (vertical == maMiddle) Left += (DrawRect.Width() - extent) / 2;
    else if (vertical == maBottom) Left = DrawRect.Right - extent;
    DrawRotatedLines(clip);
  } else {
    if (vertical == maMiddle) Top += (DrawRect.Height() - extent) / 2;
    else if (vertical == maBottom) Top = DrawRect.Bottom - extent - 1;
    DrawLines(clip);
  }
  Left = savedLeft;
  Top = savedTop;
}

void TbrMemoView::OutputText(int x, int y, const QString& text, int extraSpace, const TRect& clip,
                             int charSpacing) {
  // Without extra pixels the whole line goes out in one call; otherwise every character is placed
  // by itself.
  if (extraSpace == 0 && charSpacing == 0) {
    Canvas->TextRect(clip, x, y, text);
    return;
  }
  // Justification spreads the extra pixels over the blanks, left ones first.
  const int blanks = static_cast<int>(std::count_if(text.begin(), text.end(), IsJustifyBlank));
  int blank = 0;
  for (int i = 0; i < text.size() && OnSomePage(x); ++i) {
    // A surrogate pair is drawn as one piece. Setting i to its last unit below lets the loop step
    // past the whole pair.
    const int end = text[i].isHighSurrogate() && i + 1 < text.size() ? i + 2 : i + 1;
    const QString piece = text.mid(i, end - i);
    Canvas->TextRect(clip, x, y, piece);
    x += Canvas->TextWidth(piece) + charSpacing;
    if (blanks > 0 && IsJustifyBlank(piece[0])) x += JustifyShare(extraSpace, blanks, blank++);
    i = end - 1;
  }
}

// Lines are exempt if the last expansion gave only text values, or if the flag stored with a
// prepared page says so: digits from a text value may be broken like any other text.
bool TbrMemoView::IsNumberLine(const QString& line) const {
  return !textValues_ && !(Flags & mfTextValues) && IsNumberText(line);
}

// A number wider than the line's room shows as '#' marks on the canvas
// drawn on (a printer's metrics may differ from the measuring ones).
QString TbrMemoView::FitNumberLine(const QString& line, int width, int charSpacing) const {
  if (textValues_ || (Flags & mfTextValues)) return line;
  return FitNumberText(line, width, [&](const QString& text) { return TextWidth(Canvas, text, charSpacing); });
}

// Needs the canvas font set by DrawText and one entry of ExpandedText for each line. Each line is
// placed by its own width, then exported or drawn.
void TbrMemoView::DrawLines(const TRect& clip) {
  const int charSpacing = RoundInt(CharSpacing * HScale);
  // The font height is negative here, so subtracting it adds: spacing 2 and height -13 give a
  // pitch of 15.
  const int pitch = RoundInt(LineSpacing * VScale) - Canvas->Font()->Height();
  // The two low bits hold the horizontal alignment; vertical alignment and rotation are kept in
  // other bits.
  int align = Alignment & 3;
  if (!Building() && ExpandedText->Count() == 1 && ExpandedText->Get(0).startsWith(u'[') &&
      TextWidth(Canvas, ExpandedText->Get(0), charSpacing) > clip.Width())
    align = maRight;  // the designer shows the end of a long expression
  // The room a line has whatever its alignment: from its left start and to
  // its right end, inside the clip.
  const int room = std::min({Width - 2 * GapX, clip.Right - (Left + GapX), Left + Width - GapX - 1 - clip.Left});
  int y = Top + GapY;
  for (int i = 0; i < ExpandedText->Count() && OnSomePage(y); ++i) {
    QString line = ExpandedText->Get(i);
    const bool paragraphEnd = EndsParagraph(line);
    // An export keeps the number itself and never the '#' marks.
    if (!exporting_) line = FitNumberLine(line, room, charSpacing);
    // Measured after the mark is gone and the number fitted, since the position depends on the
    // text as shown. With Left 10, Width 100, GapX 2 and a text of 30, right alignment starts at
    // 77 and centring at 12 + 66 / 2 = 45. Justifying a text of 80 leaves 16 pixels to spread.
    const int textWidth = TextWidth(Canvas, line, charSpacing);
    int x = Left + GapX;
    int extra = 0;
    if (align == maRight) x = Left + Width - GapX - textWidth - 1;
    else if (align == maCenter) x = Left + GapX + (Width - 2 * GapX - textWidth) / 2;
    else if (align == maJustify && !paragraphEnd && (line.contains(u' ') || line.contains(QChar(0xA0))))
      extra = std::max(0, Width - 2 * GapX - textWidth);
    if (exporting_) {
      ExportLine(x, y, line, LineFrame(i, ExpandedText->Count()));
      y += pitch;
      continue;
    }
    // A line wholly inside the clip needs no clipping (printed pages stay small).
    const bool inside = x >= clip.Left && x + textWidth <= clip.Right && y >= clip.Top &&
                        y + Canvas->TextHeight(line) <= clip.Bottom;
    // Extra pixels and character spacing are dealt out by OutputText alone, so a line that has
    // either goes there even when it needs no clipping.
    if (inside && extra == 0 && charSpacing == 0 && Canvas->Brush()->Style() == bsClear)
      Canvas->TextOut(x, y, line);
    else
      OutputText(x, y, line, extra, clip, charSpacing);
    y += pitch;
  }
}

// Here lines run upwards from the bottom of the rectangle and follow each other to the right, so x
// takes the pitch and y the horizontal alignment.
void TbrMemoView::DrawRotatedLines(const TRect& clip) {
  const int charSpacing = RoundInt(CharSpacing * HScale);
  Canvas->Font()->SetOrientation(900);
  const int pitch = RoundInt(LineSpacing * HScale) - Canvas->Font()->Height();
  const int align = Alignment & 3;
  int x = Left + GapX;
  for (int i = 0; i < ExpandedText->Count() && OnSomePage(x); ++i) {
    QString line = ExpandedText->Get(i);
    const bool paragraphEnd = EndsParagraph(line);
    if (!exporting_) line = FitNumberLine(line, DrawRect.Height() - 2 * GapY, charSpacing);
    const int textWidth = TextWidth(Canvas, line, charSpacing);
    int y = DrawRect.Bottom - GapY;
    int extra = 0;
    // A right-aligned line has to end at the top gap: with Top 10, GapY 2 and a text of 40 it
    // starts at 52 and climbs to 12.
    if (align == maRight) y = textWidth + Top + GapY;
    else if (align == maCenter) y = DrawRect.Bottom - GapY - (DrawRect.Height() - 2 * GapY - textWidth) / 2 - 1;
    else if (align == maJustify && !paragraphEnd && line.contains(u' '))
      extra = std::max(0, DrawRect.Height() - 2 * GapY - textWidth);
    if (exporting_)
      ExportLine(x, y, line, 0);
    else
      OutputText(x, y, line, extra, clip, charSpacing);
    x += pitch;
  }
  // Text drawn later on the same canvas must be level again.
  Canvas->Font()->SetOrientation(0);
}

// --- Printing and stretching ---

// Applies the highlight while its condition holds and puts font and fill back
// afterwards; a condition that cannot be evaluated leaves them as they are.
class TbrMemoView::HighlightScope {
public:
  explicit HighlightScope(TbrMemoView& memo) : memo_(memo), fill_(memo.FillColor) {
    // The font is saved before any early return, because the destructor puts it back in every
    // case.
    font_.Assign(memo.font_.get());
    if (memo.HighlightCondition.isEmpty()) return;
    try {
      // Whatever does not compare equal to 0 switches the highlight on, not just a logical true.
      if (VarCompareValue(ExpressionParser().Evaluate(memo.HighlightCondition), Variant(0)) == vrEqual) return;
    } catch (const Exception&) {
      return;
    }
    memo.font_->SetStyle(FontStyleFromInt(memo.HighlightStyle));
    memo.font_->SetColor(memo.HighlightColor);
    memo.FillColor = memo.HighlightFill;
  }
  ~HighlightScope() {
    memo_.font_->Assign(&font_);
    memo_.FillColor = fill_;
  }
  // A copy would put font and fill back a second time, possibly over later changes.
  HighlightScope(const HighlightScope&) = delete;
  HighlightScope& operator=(const HighlightScope&) = delete;

private:
  TbrMemoView& memo_;
  TFont font_;
  TColor fill_;
};

// The order matters: the script may change Memo, so the copy follows it, and the before-print step
// may replace the copy, so the comparison comes last.
void TbrMemoView::PrepareExpandedText() {
  if (TbrReportTemplate* report = RunState().CurrentReport) report->RunObjectScript(*this);
  ExpandedText->Assign(Memo.get());
  RunBeforePrint();
  // Expansion may be skipped below, and the answer for the previous text must not remain.
  textValues_ = false;
  // A before-print step that put its own text (a blob field, the application) keeps it.
  if (ExpandedText->Equals(*Memo)) ExpandMemo();
}

// Uses the prepared rectangle, so it runs between PrepareGeometry and RestoreGeometry. From Top 0
// with GapY 2, pitch 15 and a rectangle ending at 50, lines end at 17, 32 and 47, and a fourth
// would pass 49: three fit. The line count ends the loop even if the pitch is not positive.
int TbrMemoView::LinesThatFit() const {
  const int pitch = RoundInt(LineSpacing * VScale) + FontPixelHeight();
  const int bottom = DrawRect.Bottom - 1;
  int lines = 0;
  for (int y = Top + GapY; lines < ExpandedText->Count() && y + pitch <= bottom; y += pitch) ++lines;
  return lines;
}

// In DrawMode 0 the text is expanded here. After MeasureHeight, which sets 1, the wrapped lines
// are written as they stand. Mode 2 writes the lines that fit and leaves the others in
// ExpandedText for a further call. Every call ends in mode 0, so mode 2 has to be set again for
// each part.
void TbrMemoView::PrintToPage(TStream& stream) {
  ApplyBandAlign(MeasuringCanvas());
  if (DrawMode == 0) PrepareExpandedText();
  if (!Visible) {
    DrawMode = 0;
    return;
  }
  HighlightScope highlight(*this);
  TStringList full;
  int printed = ExpandedText->Count();
  if (DrawMode == 2) {
    // The full text is put aside, because ExpandedText is cut down to the part that goes into the
    // record.
    full.Assign(ExpandedText.get());
    PrepareGeometry();
    printed = LinesThatFit();
    RestoreGeometry();
    while (ExpandedText->Count() > printed) ExpandedText->Delete(ExpandedText->Count() - 1);
    // A part from the middle of a paragraph has no mark. The added line tells Draw that the text
    // is already wrapped, and Draw removes it again.
    if (!ExpandedText->Text().contains(ParagraphMark)) ExpandedText->Add(QString(ParagraphMark));
  }
  const QString keptTag = Tag;
  const std::int32_t keptFormat = FormatCode;
  // The memo's display format stays out of the tag's values, but is back in time to be written
  // with the record.
  FormatCode = 0;
  if (Tag.contains(u'[')) Tag = ExpandBrackets(Tag);
  FormatCode = keptFormat;
  const QString text = ExpandedText->Text();
  // With mfSuppress a text equal to the last one written produces no record, and the remembered
  // text changes only when a record is written.
  if (!(Flags & mfSuppress) || text != LastPrintedText) {
    // The page keeps what the values were; the template keeps its own flags.
    const std::uint16_t keptFlags = Flags;
    if (textValues_) Flags |= mfTextValues;
    WritePreparedRecord(stream);
    Flags = keptFlags;
    if (Flags & mfSuppress) LastPrintedText = text;
  }
  // The template gets its unexpanded tag back, so the brackets are evaluated anew for the next
  // record.
  Tag = keptTag;
  if (DrawMode == 2) {
    // The lines just written leave the front: of 10 lines with 4 printed, 6 remain.
    for (int i = 0; i < printed && full.Count() > 0; ++i) full.Delete(0);
    ExpandedText->Assign(&full);
  }
  DrawMode = 0;
}

// Expands and wraps the text and leaves the wrapped lines in ExpandedText, where PrintToPage picks
// them up because DrawMode is 1. An invisible or empty memo, or a suppressed repetition, needs no
// height.
int TbrMemoView::MeasureHeight() {
  DrawMode = 1;
  ApplyBandAlign(MeasuringCanvas());
  if (!Visible) return 0;
  PrepareExpandedText();
  if (ExpandedText->Count() == 0) return 0;
  // Applied while measuring as well, since a highlight style such as bold changes the widths and
  // with them the line breaks.
  HighlightScope highlight(*this);
  PrepareGeometry();
  // An earlier Draw may have left this set, and the freshly expanded text would then stay
  // unwrapped.
  preWrapped_ = false;
  WrapText();
  RestoreGeometry();
  ExpandedText->Clear();
  for (const QString& line : WrappedLines) ExpandedText->Add(line);
  // The comparison uses the wrapped lines, the form in which PrintToPage remembers a measured
  // text.
  if ((Flags & mfSuppress) && ExpandedText->Text() == LastPrintedText) return 0;
  return WrappedExtent;
}

// Room for one line with gaps and frame: a frame of 1, spacing 2, GapY 2 and a font of 13 pixels
// give 2 + 2 + 4 + 13 = 21.
int TbrMemoView::MinimumHeight() {
  LinePitch = LineSpacing + FontPixelHeight();
  return RoundInt(2 * FrameWidth) + LineSpacing + 2 * GapY + FontPixelHeight();
}

// The part of the height that whole lines cannot use. Height 100 with a frame of 1, GapY 2 and
// pitch 15 leaves 94 for text; 94 % 15 = 4, so the result is 4 + 4 + 2 = 10 and the other 90 hold
// six lines.
int TbrMemoView::RemainingHeight() {
  LinePitch = LineSpacing + FontPixelHeight();
  const int frame = RoundInt(2 * FrameWidth);
  // A line spacing that takes back the font's height leaves no pitch to divide by.
  return 2 * GapY + ((Height - frame - 2 * GapY) % std::max(LinePitch, 1)) + frame;
}

// --- Named properties ---

namespace {

struct FlagName {
  const char16_t* name;
  std::uint16_t bit;
};

// The names are in upper case because the search is exact and its callers convert their name
// first.
constexpr FlagName kFlagNames[] = {
    {u"WORDWRAP", mfWordWrap},     {u"WORDBREAK", mfWordBreak}, {u"AUTOWIDTH", mfAutoWidth},
    {u"TEXTONLY", mfTextOnly},     {u"SUPPRESS", mfSuppress},   {u"HIDEZEROS", mfHideZeros},
    {u"UNDERLINES", mfUnderlines}, {u"RTLREADING", mfRTLReading},
};

const FlagName* FindMemoFlag(const QString& name) {
  for (const FlagName& flag : kFlagNames)
    if (name == QStringView(flag.name)) return &flag;
  return nullptr;
}

}  // namespace

// The base class sees the name first, and the checks here follow whatever it did with it.
void TbrMemoView::WriteProperty(const QString& rawName, const Variant& value) {
  TbrView::WriteProperty(rawName, value);
  const QString name = rawName.toUpper();
  if (WriteFontProperty(*font_, name, value)) return;
  if (name == u"ALIGNMENT") Alignment = value.AsInteger();
  else if (name == u"LINESPACING") LineSpacing = BoundedCoordinate(value.AsInteger());
  else if (name == u"CHARSPACING") CharSpacing = BoundedCoordinate(value.AsInteger());
  else if (const FlagName* flag = FindMemoFlag(name))
    Flags = value.AsBoolean() ? (Flags | flag->bit) : (Flags & ~flag->bit);
}

// Null means that a level does not know the name, so the search goes on from the base class to the
// font and then to the memo's own names; an unknown name ends as null.
Variant TbrMemoView::ReadProperty(const QString& rawName) {
  Variant result = TbrView::ReadProperty(rawName);
  if (!VarIsNull(result)) return result;
  const QString name = rawName.toUpper();
  result = ReadFontProperty(*font_, name);
  if (!VarIsNull(result)) return result;
  if (name == u"ALIGNMENT") return Variant(Alignment);
  if (name == u"LINESPACING") return Variant(LineSpacing);
  if (name == u"CHARSPACING") return Variant(CharSpacing);
  if (name == u"LINES.COUNT") return Variant(Memo->Count());
  if (const FlagName* flag = FindMemoFlag(name)) return Variant((Flags & flag->bit) != 0);
  return Variant::Null();
}

Variant TbrMemoView::CallMethod(const QString& name, const Variant& first, const Variant& second,
                                const Variant& third) {
  Variant result = TbrView::CallMethod(name, first, second, third);
  // The memo's lines get the call only if the base class returned null.
  if (VarIsNull(result)) CallListMethod(*Memo, name, result, first, second, third, QStringLiteral("LINES"));
  return result;
}

void TbrMemoView::BuildPropertyList() {
  TbrView::BuildPropertyList();
  for (const char* name : {"Font.Name", "Font.Size", "Font.Style", "Font.Color"}) AddProperty(QString::fromLatin1(name), 0);
  AddProperty(QStringLiteral("Font"), brprop::HasEditor);
  AddProperty(QStringLiteral("Alignment"), 0);
  // Of the entries added here, this is the only one that brings its own editor call.
  AddProperty(QStringLiteral("DisplayFormat"), brprop::HasEditor, [this] { EditDisplayFormat(); });
  AddProperty(QStringLiteral("Highlight"), brprop::HasEditor);
  for (const char* name : {"LineSpacing", "CharSpacing", "GapX", "GapY"}) AddProperty(QString::fromLatin1(name), brprop::Integer);
  for (const char* name : {"Stretched", "WordWrap", "WordBreak", "AutoWidth", "TextOnly", "Suppress", "HideZeros"})
    AddProperty(QString::fromLatin1(name), brprop::Boolean);
  AddProperty(QStringLiteral("Lines.Count"), 0);
  AddProperty(QStringLiteral("Underlines"), brprop::Boolean);
  AddProperty(QStringLiteral("RTLReading"), brprop::Boolean);
}

// The dialog starts with this memo's format, but OK gives the result to all selected memos; other
// selected objects are skipped, and leaving it any other way changes nothing.
void TbrMemoView::EditDisplayFormat() {
  TbrFmtForm form(nullptr);
  form.FormatCode = FormatCode;
  form.FormatString = FormatString;
  if (form.ShowModal() != mrOk) return;
  ChangeSelected(rfDontModify, [&form](TbrView& object) {
    if (!dynamic_cast<TbrMemoView*>(&object)) return;
    object.FormatCode = form.FormatCode;
    object.FormatString = form.FormatString;
  });
}

void TbrMemoView::AddPopupItems(TPopupMenu& menu) {
  AddPopupItem(menu, 55191, [this] { EditDisplayFormat(); });
  AddPopupItem(menu, 55334, [] {
    // The hook is looked up at the click, not when the menu is built; without one the item does
    // nothing.
    if (const TbrEditorHookMethod& font = DesignerEditorHooks()[ehFont]) font();
  });
  AddPopupItem(menu, 55347, [] {
    // Clears text and script together in every selected object, whatever its class.
    ChangeSelected(rfDontEditContents, [](TbrView& object) {
      object.Memo->Clear();
      object.Script->Clear();
    });
  });
  TbrView::AddPopupItems(menu);
  AddFlagItem(menu, 55192, mfWordWrap);
  // The string table may leave hyphenation out; the item then goes with it.
  if (const QString wordBreak = LoadLocalizedString(55193); !wordBreak.isEmpty())
    AddFlagItem(menu, 55193, mfWordBreak)->SetEnabled(Flags & mfWordWrap);
  const std::pair<int, std::uint16_t> flags[] = {
      {55335, mfAutoWidth}, {55433, mfTextOnly}, {55434, mfSuppress}, {55438, mfHideZeros}, {55441, mfUnderlines}};
  for (const auto& [caption, bit] : flags) AddFlagItem(menu, caption, bit);
}
