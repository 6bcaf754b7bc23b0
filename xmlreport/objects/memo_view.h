// Text objects: lines of text whose delimited expressions are replaced by
// their formatted values when the report runs, or the value of a data field.
// They highlight themselves on a condition, hide zeros and repeated values,
// measure their own height and width for stretching bands, and split their
// text across pages, letting the rest flow into another text object. The
// shared layout object (TxrDrawText) lays the text out and draws it.
#pragma once

#include "platform/rtl/variant.h"
#include "xmlreport/objects/view.h"
#include "xmlreport/printing/draw_text.h"

#include <memory>

class TStringList;
class TxrDrawText;

class TxrHighlight : public TPersistent {
public:
  TxrHighlight();
  ~TxrHighlight() override;

  bool Active = false;
  TColor Color = clNone;
  QString Condition;
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* value);
  // Copies font, colour and condition (not Active).
  void Assign(TPersistent* source) override;

private:
  std::unique_ptr<TFont> font_;
};

enum TxrFormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };

class TxrFormat : public TPersistent {
public:
  QString DecimalSeparator;
  QString FormatStr;
  TxrFormatKind Kind = fkText;
  void Assign(TPersistent* source) override;
};

// The value as the format shows it. Null gives "", and a format that does
// not fit the value gives the value's plain text: a numeric format reads
// only the one value it is given, with the format's own decimal separator.
QString FormatValue(const Variant& value, const TxrFormat& format);
// The format written after " #" in an expression: its first character
// chooses the kind (N numeric, D or T date-time, B Boolean).
void ParseInlineFormat(const QString& text, TxrFormat& format);

class TxrCustomMemoView : public TxrStretcheable {
public:
  explicit TxrCustomMemoView(TComponent* owner);
  ~TxrCustomMemoView() override;

  bool AllowExpressions = true;
  bool AllowHTMLTags = false;
  bool AutoWidth = false;
  double CharSpacing = 0;
  QString ExpressionDelimiters = QStringLiteral("[,]");
  double GapX = 2, GapY = 1;
  TxrHAlign HAlign = haLeft;
  bool HideZeros = false;
  double LineSpacing = 2;
  double ParagraphGap = 0;
  bool RTLReading = false;
  bool SuppressRepeated = false;
  bool Underlines = false;
  TxrVAlign VAlign = vaTop;
  bool WordBreak = false;
  bool WordWrap = true;
  Variant LastMemoValue = Variant::Null();
  int TotalPages = 0;
  TRect TextRect;
  Variant Value;

  TxrFormat* DisplayFormat() const { return displayFormat_.get(); }
  void SetDisplayFormat(TxrFormat* value) { displayFormat_->Assign(value); }
  TxrHighlight* Highlight() const { return highlight_.get(); }
  void SetHighlight(TxrHighlight* value) { highlight_->Assign(value); }
  TStringList* Memo() const { return memo_.get(); }
  void SetMemo(TStringList* value);
  // The lines as one text, separated by line breaks.
  QString GetText() const;
  void SetText(const QString& value);
  TxrCustomMemoView* FlowTo() const { return flowTo_; }
  void SetFlowTo(TxrCustomMemoView* value);
  int Rotation() const { return rotation_; }
  // Keeps the value modulo 360 with its sign.
  void SetRotation(int value) { rotation_ = value % 360; }
  const QString& Style() const { return style_; }
  // Takes the colour and font of the report's style of that name, when there is one.
  void SetStyle(const QString& value);
  const QString& PartText() const { return partText_; }

  double VerticalGaps() const;
  double HorizontalGaps() const;
  void SetupDrawing(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  // Gives the layout object font, options, spacing and rectangles, and wraps the text.
  void PrepareTextLayout(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY);
  void Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  double CalcHeight() override;
  virtual double CalcWidth();
  void StartParts() override;
  double FitPart() override;
  void BeginOutput() override;
  void EndOutput() override;
  void LoadContents() override;
  QString DifferenceText(const TxrComponent* reference) const override;
  QString ContentText() const override;
  void ReadContentText(const QString& text) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  TxrDrawText& Layout() const;
  // Font, options and spacing of the layout object, and the rectangles for measuring.
  void PrepareMeasure(bool fixedBox);
  QString EvaluateAndFormat(const QString& expression);

private:
  void DrawUnderlines();
  // The text's height (or width) with the gaps, measured at scale 1.
  double MeasureText(bool height);

  std::unique_ptr<TxrFormat> displayFormat_;
  std::unique_ptr<TxrHighlight> highlight_;
  std::unique_ptr<TStringList> memo_;
  TxrCustomMemoView* flowTo_ = nullptr;
  int rotation_ = 0;
  QString style_;
  QString partText_;
  QString savedText_;
};

class TxrMemoView : public TxrCustomMemoView {
public:
  using TxrCustomMemoView::TxrCustomMemoView;
  QString DescriptionText() const override;
};

// System text (page numbers, dates): no data binding, no delimiters, no flow target.
class TxrSysMemoView : public TxrCustomMemoView {
public:
  using TxrCustomMemoView::TxrCustomMemoView;
  QString DescriptionText() const override;
};

const TTypeInfo* TxrHAlignType();
const TTypeInfo* TxrVAlignType();
