// Font, pen and brush: the drawing attributes a canvas paints with. Each
// tells its owner about every change through OnChange,
// so a canvas or a control can refresh what depends on it.
#pragma once

#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/graphics/color.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>

class QFont;
class TBitmap;

class TGraphicsObject : public TPersistent {
public:
  TNotifyEvent OnChange;

protected:
  virtual void Changed();
};

// --- Font ---

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

enum TFontPitch { fpDefault, fpVariable, fpFixed };

using TFontCharset = std::uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset OEM_CHARSET = 255;

// The resolution font sizes are measured against unless a device says
// otherwise (a printer canvas sets its own).
constexpr int ScreenPixelsPerInch = 96;

// The installed families that draw a font name forms and templates use: the
// one that draws it first, then the CJK one for the characters it lacks. One
// table serves the screen, printers and PDF files: Arial, Times New Roman and
// Courier New draw with the Liberation faces that keep their widths; 宋体,
// 仿宋, 楷体 with the serif (Song) CJK face; 黑体, 微软雅黑 and the Latin
// interface faces with the sans CJK face; 新宋体 with the mono CJK face.
// Forms draw 宋体 with the sans face, whose strokes stay legible at the 9
// points they use, where the Song face's fade; documents (report pages,
// measured, previewed and printed alike) with the Song face. Other names pass
// unchanged, with the sans CJK face after them.
QStringList MapFontFamilies(const QString& name, bool forDocuments);
// The names the table maps (宋体, Arial, ...), in its order: font lists offer
// them beside the installed families.
QStringList MappedFontNames();
// The face a file names for a family the table draws with. The derived CJK
// families are the build's own and no file names them: each stands for the
// first name drawn with it (宋体 for the sans and the Song face, 新宋体 for the
// mono face). Any other family is its own name.
QString DocumentFaceName(const QString& family);
// The names font lists offer: the mapped names and the installed families
// other than the derived ones, sorted, each once.
QStringList OfferedFontNames();
// The offered name a list shows for an installed family: a derived family
// goes by the first name drawn with it where the font is used (documents:
// 宋体, 黑体, 新宋体); any other family by its own name.
QString OfferedFaceName(const QString& family, bool forDocuments);

// The vertical extent of a line of text, in pixels.
struct TFontCell {
  int ascent = 0;
  int descent = 0;
  int Height() const { return ascent + descent; }
};

class TFont : public TGraphicsObject {
public:
  // 宋体, 9 points, clWindowText, DEFAULT_CHARSET.
  TFont();

  void Assign(TPersistent* source) override;

  const QString& Name() const { return name_; }
  void SetName(const QString& value);
  // Points at PixelsPerInch; setting it sets Height = -round(size * ppi / 72).
  int Size() const;
  void SetSize(int value);
  // Pixels: negative is the character height, positive the cell height
  // (character plus internal leading, as Cell gives it).
  int Height() const { return height_; }
  void SetHeight(int value);
  int PixelsPerInch() const { return pixelsPerInch_; }
  // Keeps Size: Height is recomputed for the new resolution.
  void SetPixelsPerInch(int value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles value);
  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset value);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch value);
  // A document's text (a report page) rather than a form's: the font table
  // draws some names with other faces on forms. Assign copies it.
  bool ForDocuments() const { return forDocuments_; }
  void SetForDocuments(bool value);
  // Text direction in tenths of a degree, counter-clockwise.
  int Orientation() const { return orientation_; }
  void SetOrientation(int value);

  // A QFont of the mapped family whose pixel size follows Height.
  QFont ToQFont() const;
  // The cell lines of this font take. For the faces forms name it is the
  // cell forms are laid out for (宋体: exactly its character height), not the
  // installed face's own, whose 1.45 em line would stretch every grid row
  // and report line; other names use the installed face's metrics.
  TFontCell Cell() const;

private:
  QString name_;
  int height_;
  int pixelsPerInch_ = ScreenPixelsPerInch;
  TColor color_ = clWindowText;
  TFontStyles style_;
  TFontCharset charset_ = DEFAULT_CHARSET;
  TFontPitch pitch_ = fpDefault;
  int orientation_ = 0;
  bool forDocuments_ = false;
};

// --- Pen ---

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// The sixteen binary raster operations of a pen, in the platform's order.
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

class TPen : public TGraphicsObject {
public:
  void Assign(TPersistent* source) override;

  TColor Color() const { return color_; }
  void SetColor(TColor value);
  int Width() const { return width_; }
  void SetWidth(int value);  // below 1 becomes 1
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle value);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode value);

private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
};

// --- Brush ---

enum TBrushStyle {
  bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross
};

class TBrush : public TGraphicsObject {
public:
  void Assign(TPersistent* source) override;

  TColor Color() const { return color_; }
  // Setting a colour makes a clear brush solid.
  void SetColor(TColor value);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle value);
  // A pattern bitmap, not owned (the caller keeps it alive while the brush
  // uses it); when set it replaces the style's pattern.
  TBitmap* Bitmap() const { return bitmap_; }
  void SetBitmap(TBitmap* value);

private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  TBitmap* bitmap_ = nullptr;
};
