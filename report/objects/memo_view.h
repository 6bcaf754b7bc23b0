// TbrMemoView: the text object of a report: lines with bracketed expressions
// replaced by their values while the report is built, drawn in one font with
// alignment, rotation, line and character spacing, insets, word wrap,
// underlines and a conditional highlight.
#pragma once

#include "report/objects/stretcheable.h"

#include <QtCore/QStringList>
#include <cstdint>
#include <memory>

class TFont;

// Flags of a memo.
constexpr std::uint16_t mfStretched = 1;
constexpr std::uint16_t mfWordWrap = 2;
constexpr std::uint16_t mfWordBreak = 4;
constexpr std::uint16_t mfAutoWidth = 8;
constexpr std::uint16_t mfTextOnly = 16;
constexpr std::uint16_t mfSuppress = 32;
constexpr std::uint16_t mfHideZeros = 64;
constexpr std::uint16_t mfUnderlines = 128;
constexpr std::uint16_t mfRTLReading = 256;
// Set on a prepared page's memo whose values were all texts: digits there are
// a code or a document number, drawn as text, never as '#' marks.
constexpr std::uint16_t mfTextValues = 512;

// Alignment: bits 0-1 horizontal, bit 2 turned by 90 degrees, bits 3-4 vertical.
constexpr int maLeft = 0, maRight = 1, maCenter = 2, maJustify = 3;
constexpr int maRotated = 4;
constexpr int maMiddle = 8, maBottom = 16;

class TbrMemoView : public TbrStretcheable {
public:
  TbrMemoView();
  ~TbrMemoView() override;

  TFont& Font() const { return *font_; }
  int Alignment = 0;
  std::uint16_t HighlightStyle = 2;  // stored font style word: bold
  TColor HighlightColor = 0;
  TColor HighlightFill = 0xFFFFFF;
  QString HighlightCondition;
  int LineSpacing = 2;
  int CharSpacing = 0;

  // The layout of the last WrapText: lines (paragraph ends marked), the
  // height (width when rotated) they need with the gaps, and the line pitch.
  QStringList WrappedLines;
  int WrappedExtent = 0;
  int LinePitch = 0;

  // Fills ExpandedText from Memo, expanding brackets unless TextOnly.
  void ExpandMemo();
  // Lays ExpandedText out at scale 1 on the measuring canvas.
  void WrapText();

  // The expanded text last written into a prepared page (for Suppress).
  QString LastPrintedText;

  void LoadFromBlobField(TField* field) override;
  // The width the expanded text needs, frame and gaps included.
  int MeasureWidth();
  void Draw(TCanvas* canvas) override;
  // The object, then its lines as they would be drawn.
  void ExportTo() override;
  // Draw mode 2 writes the lines that fit and keeps the rest in ExpandedText.
  void PrintToPage(TStream& stream) override;
  int MeasureHeight() override;
  int MinimumHeight() override;
  int RemainingHeight() override;

  void WriteProperty(const QString& name, const Variant& value) override;
  Variant ReadProperty(const QString& name) override;
  Variant CallMethod(const QString& name, const Variant& first, const Variant& second,
                     const Variant& third) override;
  void BuildPropertyList() override;
  // The display-format editor started from this object's format; OK gives
  // the choice to every selected text object of the page that may be modified.
  void EditDisplayFormat();
  // Display format, font, clearing the contents, then the flags.
  void AddPopupItems(TPopupMenu& menu) override;

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

private:
  class HighlightScope;
  // Script, before-print step and expansion of a print that is not yet measured.
  void PrepareExpandedText();
  // Lines of ExpandedText that fit the drawing rectangle (after PrepareGeometry).
  int LinesThatFit() const;
  void SetCanvasFont(TCanvas* canvas) const;
  int FontPixelHeight() const;
  int TextWidth(TCanvas* canvas, const QString& text, int charSpacing) const;
  void DrawText();
  // A line read as a number: shown whole, or as '#' marks where too wide.
  bool IsNumberLine(const QString& line) const;
  QString FitNumberLine(const QString& line, int width, int charSpacing) const;
  void DrawLines(const TRect& clip);
  void DrawRotatedLines(const TRect& clip);
  void OutputText(int x, int y, const QString& text, int extraSpace, const TRect& clip, int charSpacing);
  void DrawUnderlines();

  // Line index of count lines: the frame sides a line shows when exported.
  std::uint16_t LineFrame(int index, int count) const;
  void ExportLine(int x, int y, const QString& text, std::uint16_t frame);

  std::unique_ptr<TFont> font_;
  bool preWrapped_ = false;
  bool textValues_ = false;  // the last expansion put in texts only
  bool exporting_ = false;  // lines go to the export instead of the canvas
};
