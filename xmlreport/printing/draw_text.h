// TxrDrawText: lays out and draws the text of text objects. Memo text may hold
// tags (<b>, <i>, <u>, <strike>, <sub>, <sup>, <font color=...>); lines are
// wrapped (long words hyphenated when asked) on a private measuring device at
// 600 dots per inch, and every line drawn on a device is forced to the width
// that measurement gives, by adjusting each character's advance. A preview at
// any zoom and a print on any printer break lines at the same places.
//
// Invariants:
//  1. Each wrapped line has exactly one tag per character (a hyphen added by
//     wrapping gets a copy of the tag before it).
//  2. A tag's Position indexes Text, the joined source lines with their tags,
//     each followed by CR LF; CutOverflow cuts Text at such a position.
//  3. Widths in layout are 600-dpi units; report pixels are at 96 per inch.
#pragma once

#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

class QFont;
class TCanvas;
class TStrings;

enum TxrHAlign { haLeft, haRight, haCenter, haBlock };
enum TxrVAlign { vaTop, vaBottom, vaCenter };

// The formatting of one visible character.
struct TxrHTMLTag {
  int Position = 0;  // 1-based, into TxrDrawText::Text
  int Size = 0;      // points
  int AddY = 0;      // 1 for a subscript
  TFontStyles Style;
  TColor Color = 0;
  bool Unchanged = true;  // same style, colour and size as the character before
  bool Small = false;     // a sub- or superscript
};

using TxrHTMLTags = std::vector<TxrHTMLTag>;

class TxrHTMLTagsList {
public:
  bool AllowTags = true;
  int Position = 1;

  void SetDefaults(TColor color, int size, TFontStyles style);
  void Clear() { lines_.clear(); }
  void NewLine() { lines_.emplace_back(); }
  // Removes the tags from text and adds one tag per remaining character to
  // the last line. A colour tag whose hexadecimal digits are no number raises
  // EConvertError.
  void ExpandTags(QString& text);
  // The last line keeps its first keep tags; skip more are dropped and the
  // rest move to a new line. addCopy appends a copy of the last kept tag.
  void SplitLine(int keep, int skip, bool addCopy);
  int Count() const { return static_cast<int>(lines_.size()); }
  const TxrHTMLTags& Items(int index) const { return lines_.at(index); }
  TxrHTMLTags& Items(int index) { return lines_.at(index); }
  void RemoveFrom(int index) { lines_.resize(index); }
  TColor DefaultColor() const { return defaultColor_; }
  int DefaultSize() const { return defaultSize_; }
  TFontStyles DefaultStyle() const { return defaultStyle_; }

private:
  void AddTag();
  // The length of a recognised tag at text[i] (applying it), 0 for none.
  int ApplyTag(const QString& text, qsizetype i);
  int ApplyColorTag(const QString& text, qsizetype i);

  std::vector<TxrHTMLTags> lines_;
  TColor defaultColor_ = 0, color_ = 0;
  int defaultSize_ = 10, size_ = 10, addY_ = 0;
  TFontStyles defaultStyle_, style_;
};

class TxrDrawText {
public:
  TxrDrawText();
  ~TxrDrawText();
  TxrDrawText(const TxrDrawText&) = delete;
  TxrDrawText& operator=(const TxrDrawText&) = delete;

  // A cooperative lock: waits (processing events) while another use runs.
  void BeginUse();
  void EndUse() { locked_ = false; }
  bool Locked() const { return locked_; }

  void ApplyFont(const TFont* font);
  // rotation: degrees; laid out as its 0-359 equivalent.
  void ApplyOptions(bool wordWrap, bool allowTags, int rotation, bool wordBreak, bool rtlReading);
  void ApplySpacing(double lineSpacing, double charSpacing, double paragraphGap);
  void ApplyRects(const TRect& unscaled, const TRect& scaled, double scaleX, double scaleY);
  void WrapText(const TStrings* lines);
  void WrapText(const QStringList& lines);

  void DrawLines(TCanvas* canvas, TxrHAlign hAlign, TxrVAlign vAlign);
  double TextHeight() const;
  double TextWidth();
  double LineAdvance() const;
  double SpareHeight() const;
  // Deletes the wrapped lines that do not fit the height and returns their
  // text (with tags re-opening its formatting when tags are allowed).
  QString CutOverflow();
  QString FittingText() const { return text_; }

  const QString& Text() const { return text_; }
  // The wrapped lines and their paragraph flags (1 first, 2 last, 3 both).
  const QStringList& Lines() const { return lines_; }
  const std::vector<int>& LineFlags() const { return flags_; }
  int Rotation() const { return rotation_; }
  const TxrHTMLTagsList& Tags() const { return tags_; }

private:
  struct Measure;
  void WrapLine(const QString& source);
  QString BreakWord(const QString& line, int start, int overflow) const;
  void AddLine(const QString& line, int flag);
  // Advances of a line's characters, with spacing, at pixelSize for the default size.
  std::vector<int> Advances(const QString& line, const TxrHTMLTags& tags, int spacing, int pixelSize) const;
  void DrawLine(TCanvas* canvas, int line, int x, int y, int width, TxrHAlign align, int ppiX, bool printer);
  void SelectFont(TCanvas* canvas, const TxrHTMLTag& tag, bool printer, int ppiY) const;
  int MeasuringHeight() const;

  std::unique_ptr<TFont> font_;  // the measuring font (size in FontSize)
  bool locked_ = false;
  int fontSize_ = 10;
  TxrHTMLTagsList tags_;
  double charSpacing_ = 0, lineSpacing_ = 0, paragraphGap_ = 0;
  TRect unscaled_, scaled_;
  double scaleX_ = 1, scaleY_ = 1;
  QString text_;
  int rotation_ = 0;
  bool rtlReading_ = false, wordBreak_ = false, wordWrap_ = true;
  QStringList lines_;
  std::vector<int> flags_;
};

// Holds a layout object from BeginUse to EndUse, also when an error leaves.
class TxrDrawTextUse {
public:
  explicit TxrDrawTextUse(TxrDrawText& layout) : layout_(layout) { layout_.BeginUse(); }
  ~TxrDrawTextUse() { layout_.EndUse(); }
  TxrDrawTextUse(const TxrDrawTextUse&) = delete;
  TxrDrawTextUse& operator=(const TxrDrawTextUse&) = delete;

private:
  TxrDrawText& layout_;
};

// Positions after which an upper-case Cyrillic word may be hyphenated
// (1-based); words in any other script have none.
std::vector<int> WordBreakPositions(const QString& word);
bool HasVowel(const QString& text);
// Gives count units of step to the positions first..last as evenly as
// possible, by halving the range.
void Distribute(std::vector<int>& values, int first, int last, int step, int count);

// The program's shared layout object, made on first use.
TxrDrawText& GlobalDrawText();
void FreeGlobalDrawText();
