// Font, pen and brush attributes, and the mapping of the font
// names to the fonts installed here.
#include "platform/ui/graphics/graphics_objects.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/text_faces.h"

#include <QtCore/QHash>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtGui/QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Holds the state of fonts, pens and brushes, and turns a font's name and height into a QFont and
// a line cell. A setter that gets a new value stores it first and then calls Changed, so an
// OnChange handler sees the finished state. Font names go through one alias table: ToQFont takes
// the families from it and, for a positive height, the em size, and Cell derives ascent and
// descent from the same row. The table is also read backwards, from family to name, for files and
// font lists.
const QString kSansFamily = QStringLiteral("Velmora Noto Sans CJK SC");
const QString kSerifFamily = QStringLiteral("Velmora Noto Serif CJK SC");
const QString kMonoFamily = QStringLiteral("Velmora Noto Sans Mono CJK SC");
const QString kLatinSansFamily = QStringLiteral("Liberation Sans");
const QString kLatinSerifFamily = QStringLiteral("Liberation Serif");
const QString kLatinMonoFamily = QStringLiteral("Liberation Mono");

// A face named by stored forms, the installed family that draws it, the CJK
// family that draws the characters it lacks, the text cell the forms are laid
// out for (ascent and ascent plus descent, in ems), and the family that draws
// it on forms when that is another. The Liberation faces keep the advance
// widths of the faces they stand for, so texts laid out for those keep their
// width.
struct FontAlias {
  const char16_t* name;
  const QString* family;
  // Points to the same string as family when no second family is needed; FamiliesOf compares the
  // two addresses, not the texts.
  const QString* fallback;
  double cellPerEm;
  double ascentPerEm;
  // Null when forms and documents draw the name alike.
  const QString* formFamily = nullptr;
};

// Row order matters. DocumentFaceName takes the first row that fits a family, so 宋体 at the top is
// the name given for both the serif and the sans family, and 新宋体 has to stay ahead of the other
// mono rows.
const FontAlias kFontAliases[] = {
    {u"宋体", &kSerifFamily, &kSerifFamily, 1.0, 0.859, &kSansFamily},
    {u"SimSun", &kSerifFamily, &kSerifFamily, 1.0, 0.859, &kSansFamily},
    {u"黑体", &kSansFamily, &kSansFamily, 1.0, 0.859},
    {u"SimHei", &kSansFamily, &kSansFamily, 1.0, 0.859},
    {u"幼圆", &kSansFamily, &kSansFamily, 1.0, 0.859},
    {u"微软雅黑", &kSansFamily, &kSansFamily, 1.32, 1.058},
    {u"Microsoft YaHei", &kSansFamily, &kSansFamily, 1.32, 1.058},
    {u"MS Sans Serif", &kSansFamily, &kSansFamily, 1.18, 1.0},
    {u"MS Shell Dlg", &kSansFamily, &kSansFamily, 1.18, 1.0},
    {u"Microsoft Sans Serif", &kSansFamily, &kSansFamily, 1.21, 1.0},
    {u"MS Shell Dlg 2", &kSansFamily, &kSansFamily, 1.207, 1.0},
    {u"Tahoma", &kSansFamily, &kSansFamily, 1.207, 1.0},
    {u"Arial", &kLatinSansFamily, &kSansFamily, 1.149, 0.905},
    {u"Verdana", &kSansFamily, &kSansFamily, 1.215, 1.005},
    {u"System", &kSansFamily, &kSansFamily, 1.2, 0.96},
    {u"仿宋", &kSerifFamily, &kSerifFamily, 1.0, 0.859},
    {u"仿宋_GB2312", &kSerifFamily, &kSerifFamily, 1.0, 0.859},
    {u"FangSong", &kSerifFamily, &kSerifFamily, 1.0, 0.859},
    {u"楷体", &kSerifFamily, &kSerifFamily, 1.0, 0.859},
    {u"楷体_GB2312", &kSerifFamily, &kSerifFamily, 1.0, 0.859},
    {u"KaiTi", &kSerifFamily, &kSerifFamily, 1.0, 0.859},
    {u"隶书", &kSerifFamily, &kSerifFamily, 1.0, 0.859},
    {u"Times New Roman", &kLatinSerifFamily, &kSerifFamily, 1.149, 0.891},
    {u"MS Serif", &kSerifFamily, &kSerifFamily, 1.18, 1.0},
    {u"新宋体", &kMonoFamily, &kMonoFamily, 1.0, 0.859},
    {u"NSimSun", &kMonoFamily, &kMonoFamily, 1.0, 0.859},
    {u"Courier New", &kLatinMonoFamily, &kMonoFamily, 1.133, 0.833},
    {u"Courier", &kLatinMonoFamily, &kMonoFamily, 1.133, 0.833},
    {u"Fixedsys", &kMonoFamily, &kMonoFamily, 1.2, 0.96},
    {u"Lucida Console", &kMonoFamily, &kMonoFamily, 1.0, 0.789},
    {u"Terminal", &kMonoFamily, &kMonoFamily, 1.0, 0.8},
};

// Ignores case and outer spaces. The pointer leads into the static table and stays valid; null
// means the name is not mapped, and callers then work with the name itself or with measured
// metrics.
const FontAlias* FindAlias(const QString& name) {
  const QString trimmed = name.trimmed();
  for (const FontAlias& alias : kFontAliases) {
    if (trimmed.compare(QString::fromUtf16(alias.name), Qt::CaseInsensitive) == 0) return &alias;
  }
  return nullptr;
}

// MulDiv: rounds half away from zero.
int MulDiv(int number, int numerator, int denominator) {
  // The product is formed in double, so it cannot overflow int before the division. 9 points at 96
  // pixels per inch give 9 * 96 / 72 = 12.
  return static_cast<int>(std::lround(static_cast<double>(number) * numerator / denominator));
}

// Pixel size that gives a cell (ascent + descent) of cellHeight pixels.
int EmForCellHeight(const QFont& font, const FontAlias* alias, int cellHeight) {
  // A mapped name uses the table's ratio, whichever family draws it: a 20 pixel cell of 微软雅黑 gives
  // 20 / 1.32 = 15.15, so 15. The floor of 1 is needed because Qt accepts only pixel sizes above
  // zero.
  if (alias) return std::max(1, static_cast<int>(std::lround(cellHeight / alias->cellPerEm)));
  // Measured ratios are kept until the process ends, one for each pair of family and bold flag.
  // Italic is not part of the key.
  static QHash<QString, double> cellPerEm;
  const QString key = font.family() + QLatin1Char('/') + QString::number(font.bold());
  auto it = cellPerEm.find(key);
  if (it == cellPerEm.end()) {
    QFont probe(font);
    // A probe of 100 pixels keeps the rounding error of the ratio small; ascent plus descent of
    // 118 would be stored as 1.18.
    probe.setPixelSize(100);
    const QFontMetricsF metrics(probe);
    it = cellPerEm.insert(key, (metrics.ascent() + metrics.descent()) / 100.0);
  }
  return std::max(1, static_cast<int>(std::lround(cellHeight / it.value())));
}

// The enum and set types are registered first because the property rows below take the returned
// pointers. Each name list follows the order of its enum in the header, so a new enumerator needs
// its name at the same place here.
const bool graphics_objects_registered = [] {
  // The enum values are bits, so a position in this list stands for a bit: fsUnderline is third
  // and has the value 4.
  const QStringList styles{QStringLiteral("fsBold"), QStringLiteral("fsItalic"),
                           QStringLiteral("fsUnderline"), QStringLiteral("fsStrikeOut")};
  const TTypeInfo* styleSet = RegisterSetType(
      QStringLiteral("TFontStyles"), RegisterEnumType(QStringLiteral("TFontStyle"), styles));
  const TTypeInfo* pitch = RegisterEnumType(
      QStringLiteral("TFontPitch"),
      {QStringLiteral("fpDefault"), QStringLiteral("fpVariable"), QStringLiteral("fpFixed")});
  const TTypeInfo* penStyle = RegisterEnumType(
      QStringLiteral("TPenStyle"),
      {QStringLiteral("psSolid"), QStringLiteral("psDash"), QStringLiteral("psDot"),
       QStringLiteral("psDashDot"), QStringLiteral("psDashDotDot"), QStringLiteral("psClear"),
       QStringLiteral("psInsideFrame")});
  const TTypeInfo* penMode = RegisterEnumType(
      QStringLiteral("TPenMode"),
      {QStringLiteral("pmBlack"), QStringLiteral("pmWhite"), QStringLiteral("pmNop"),
       QStringLiteral("pmNot"), QStringLiteral("pmCopy"), QStringLiteral("pmNotCopy"),
       QStringLiteral("pmMergePenNot"), QStringLiteral("pmMaskPenNot"),
       QStringLiteral("pmMergeNotPen"), QStringLiteral("pmMaskNotPen"), QStringLiteral("pmMerge"),
       QStringLiteral("pmNotMerge"), QStringLiteral("pmMask"), QStringLiteral("pmNotMask"),
       QStringLiteral("pmXor"), QStringLiteral("pmNotXor")});
  const TTypeInfo* brushStyle = RegisterEnumType(
      QStringLiteral("TBrushStyle"),
      {QStringLiteral("bsSolid"), QStringLiteral("bsClear"), QStringLiteral("bsHorizontal"),
       QStringLiteral("bsVertical"), QStringLiteral("bsFDiagonal"), QStringLiteral("bsBDiagonal"),
       QStringLiteral("bsCross"), QStringLiteral("bsDiagCross")});

  RegisterClassInfo<TGraphicsObject, TPersistent>(QStringLiteral("TGraphicsObject"));
  // Height carries the size; Size is derived and not stored.
  RegisterClassInfo<TFont, TGraphicsObject>(QStringLiteral("TFont"))
      .Property(QStringLiteral("Charset"), &TFont::Charset, &TFont::SetCharset, DEFAULT_CHARSET)
      .Property(QStringLiteral("Color"), TColorTypeInfo(), &TFont::Color, &TFont::SetColor,
                clWindowText)
      .Property(QStringLiteral("Height"), &TFont::Height, &TFont::SetHeight)
      .Property(QStringLiteral("Name"), &TFont::Name, &TFont::SetName)
      .Property(QStringLiteral("Pitch"), pitch, &TFont::Pitch, &TFont::SetPitch, fpDefault)
      .Property(QStringLiteral("Size"), &TFont::Size, &TFont::SetSize)
      .Stored(false)
      .Property(QStringLiteral("Style"), styleSet, &TFont::Style, &TFont::SetStyle);
  RegisterClassInfo<TPen, TGraphicsObject>(QStringLiteral("TPen"))
      .Property(QStringLiteral("Color"), TColorTypeInfo(), &TPen::Color, &TPen::SetColor, clBlack)
      .Property(QStringLiteral("Mode"), penMode, &TPen::Mode, &TPen::SetMode, pmCopy)
      .Property(QStringLiteral("Style"), penStyle, &TPen::Style, &TPen::SetStyle, psSolid)
      .Property(QStringLiteral("Width"), &TPen::Width, &TPen::SetWidth, 1);
  RegisterClassInfo<TBrush, TGraphicsObject>(QStringLiteral("TBrush"))
      .Property(QStringLiteral("Color"), TColorTypeInfo(), &TBrush::Color, &TBrush::SetColor,
                clWhite)
      .Property(QStringLiteral("Style"), brushStyle, &TBrush::Style, &TBrush::SetStyle, bsSolid);
  return true;
}();

}  // namespace

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

namespace {

// The first family is the preferred one, the second fills in missing characters. 宋体 gives the sans
// family alone on forms and the serif family alone in documents; Arial gives Liberation Sans and
// then the sans CJK family in both; an unmapped name comes first itself, with sans behind it.
QStringList FamiliesOf(const QString& name, bool forDocuments) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return {kSansFamily};
  const FontAlias* alias = FindAlias(trimmed);
  if (!alias) return {trimmed, kSansFamily};
  if (alias->formFamily && !forDocuments) return {*alias->formFamily};
  if (alias->fallback == alias->family) return {*alias->family};
  return {*alias->family, *alias->fallback};
}

}  // namespace

QStringList MappedFontNames() {
  QStringList names;
  for (const FontAlias& alias : kFontAliases) names << QString::fromUtf16(alias.name);
  return names;
}

QString DocumentFaceName(const QString& family) {
  const QString* derived[] = {&kSansFamily, &kSerifFamily, &kMonoFamily};
  if (std::none_of(std::begin(derived), std::end(derived), [&](const QString* d) { return *d == family; }))
    return family;
  // The form family counts too, which is why the sans family yields 宋体 from the first row and not
  // 黑体.
  const auto drawsWith = [&](const FontAlias& alias) {
    return *alias.family == family || (alias.formFamily && *alias.formFamily == family);
  };
  // The result is used without a test for the end of the table. This relies on each of the three
  // families above having at least one row, so the last row of a family must not be removed.
  return QString::fromUtf16(std::find_if(std::begin(kFontAliases), std::end(kFontAliases), drawsWith)->name);
}

QString OfferedFaceName(const QString& family, bool forDocuments) {
  // Compares with the one family the row uses in the given place. The sans family finds 宋体 on
  // forms but 黑体 in documents; the serif family finds 仿宋 on forms, since the 宋体 and SimSun rows
  // draw with sans there, and 宋体 in documents.
  const auto drawsWith = [&](const FontAlias& alias) {
    return *(alias.formFamily && !forDocuments ? alias.formFamily : alias.family) == family;
  };
  if (DocumentFaceName(family) == family) return family;
  const FontAlias* found = std::find_if(std::begin(kFontAliases), std::end(kFontAliases), drawsWith);
  return found == std::end(kFontAliases) ? DocumentFaceName(family) : QString::fromUtf16(found->name);
}

QStringList OfferedFontNames() {
  QStringList names = MappedFontNames();
  // Derived families fail this test because DocumentFaceName renames them.
  for (const QString& family : QFontDatabase::families())
    if (DocumentFaceName(family) == family) names << family;
  names.sort(Qt::CaseInsensitive);
  // A mapped name such as Arial may be installed as well and would then be listed twice. Only
  // exact repeats go; names that differ in case stay.
  names.removeDuplicates();
  return names;
}

QStringList MapFontFamilies(const QString& name, bool forDocuments) {
  const QStringList families = FamiliesOf(name, forDocuments);
  for (const QString& family : families) RegisterTextFaces(family);
  return families;
}

// --- TFont ---

TFont::TFont() : name_(QStringLiteral("宋体")), height_(-MulDiv(9, ScreenPixelsPerInch, 72)) {}

// Copies everything but OnChange and pixelsPerInch_, which stay the target's own, and notifies
// once at the end even if nothing differed. Between resolutions the height goes through whole
// points: -12 at 96 is 9 points and becomes -75 at 600. A positive cell height keeps its sign on
// the way. A null source, or one of another class, is left to the base class.
void TFont::Assign(TPersistent* source) {
  auto* font = dynamic_cast<TFont*>(source);
  if (!font) {
    TGraphicsObject::Assign(source);
    return;
  }
  name_ = font->name_;
  // Across resolutions the point size is what stays.
  height_ = pixelsPerInch_ == font->pixelsPerInch_
                ? font->height_
                : -MulDiv(font->Size(), pixelsPerInch_, 72);
  color_ = font->color_;
  style_ = font->style_;
  charset_ = font->charset_;
  pitch_ = font->pitch_;
  orientation_ = font->orientation_;
  forDocuments_ = font->forDocuments_;
  Changed();
}

// An empty name is ignored, so name_ is never empty.
void TFont::SetName(const QString& value) {
  if (value.isEmpty() || value == name_) return;
  name_ = value;
  Changed();
}

// The usual negative height gives positive points: -12 at 96 gives 9. A positive cell height gives
// negative points. Fractions are lost: -11 is 8.25 points and reads as 8.
int TFont::Size() const { return -MulDiv(height_, 72, pixelsPerInch_); }

// SetHeight compares and notifies, so a size that leads to the current height changes nothing.
void TFont::SetSize(int value) { SetHeight(-MulDiv(value, pixelsPerInch_, 72)); }

void TFont::SetHeight(int value) {
  if (value == height_) return;
  height_ = value;
  Changed();
}

void TFont::SetPixelsPerInch(int value) {
  // Zero and below are refused because Size divides by this value.
  if (value <= 0 || value == pixelsPerInch_) return;
  // Has to be read before the resolution changes, since Size uses the old one. Going from 96 to
  // 144 at 9 points turns the height from -12 to -18.
  const int size = Size();
  pixelsPerInch_ = value;
  height_ = -MulDiv(size, pixelsPerInch_, 72);
  Changed();
}

void TFont::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  Changed();
}

void TFont::SetStyle(TFontStyles value) {
  if (value == style_) return;
  style_ = value;
  Changed();
}

void TFont::SetCharset(TFontCharset value) {
  if (value == charset_) return;
  charset_ = value;
  Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (value == pitch_) return;
  pitch_ = value;
  Changed();
}

void TFont::SetForDocuments(bool value) {
  if (value == forDocuments_) return;
  forDocuments_ = value;
  Changed();
}

void TFont::SetOrientation(int value) {
  if (value == orientation_) return;
  orientation_ = value;
  Changed();
}

QFont TFont::ToQFont() const {
  QFont font;
  // Families and weight are set before the pixel size because EmForCellHeight measures this font
  // when the name is not mapped.
  font.setFamilies(MapFontFamilies(name_, forDocuments_));
  font.setBold(style_.testFlag(fsBold));
  font.setItalic(style_.testFlag(fsItalic));
  font.setUnderline(style_.testFlag(fsUnderline));
  font.setStrikeOut(style_.testFlag(fsStrikeOut));
  if (pitch_ == fpFixed) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
  }
  // A negative height is the em size itself, -12 giving 12 pixels. A positive one is converted
  // from the cell, and zero means 9 points at the font's resolution.
  if (height_ < 0)
    font.setPixelSize(-height_);
  else if (height_ > 0)
    font.setPixelSize(EmForCellHeight(font, FindAlias(name_), height_));
  else
    font.setPixelSize(MulDiv(9, pixelsPerInch_, 72));
  return font;
}

TFontCell TFont::Cell() const {
  const QFont font = ToQFont();
  if (const FontAlias* alias = FindAlias(name_)) {
    const int em = font.pixelSize();
    const int ascent = static_cast<int>(std::lround(em * alias->ascentPerEm));
    // The whole cell is rounded and the ascent taken off, so the two parts always add up to it.
    // Arial at 12 pixels: ascent 10.86 becomes 11, cell 13.79 becomes 14, descent is 3.
    return {ascent, static_cast<int>(std::lround(em * alias->cellPerEm)) - ascent};
  }
  const QFontMetrics metrics(font);
  return {metrics.ascent(), metrics.descent()};
}

// --- TPen ---

void TPen::Assign(TPersistent* source) {
  auto* pen = dynamic_cast<TPen*>(source);
  if (!pen) {
    TGraphicsObject::Assign(source);
    return;
  }
  color_ = pen->color_;
  width_ = pen->width_;
  style_ = pen->style_;
  mode_ = pen->mode_;
  Changed();
}

void TPen::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  Changed();
}

void TPen::SetWidth(int value) {
  // Clamped before the comparison, so setting 0 on a pen of width 1 does not notify.
  value = std::max(1, value);
  if (value == width_) return;
  width_ = value;
  Changed();
}

void TPen::SetStyle(TPenStyle value) {
  if (value == style_) return;
  style_ = value;
  Changed();
}

void TPen::SetMode(TPenMode value) {
  if (value == mode_) return;
  mode_ = value;
  Changed();
}

// --- TBrush ---

void TBrush::Assign(TPersistent* source) {
  auto* brush = dynamic_cast<TBrush*>(source);
  if (!brush) {
    TGraphicsObject::Assign(source);
    return;
  }
  // Direct writes keep a clear brush clear and lead to a single notification. The bitmap pointer
  // is shared, not the bitmap copied.
  color_ = brush->color_;
  style_ = brush->style_;
  bitmap_ = brush->bitmap_;
  Changed();
}

void TBrush::SetColor(TColor value) {
  // A clear brush must pass even with an unchanged colour, since setting the colour also makes it
  // solid. To get a clear brush, set the style after the colour.
  if (value == color_ && style_ != bsClear) return;
  color_ = value;
  if (style_ == bsClear) style_ = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
  if (value == style_) return;
  style_ = value;
  Changed();
}

void TBrush::SetBitmap(TBitmap* value) {
  // Only the pointer is compared, so painting into the same bitmap and setting it again does not
  // notify.
  if (value == bitmap_) return;
  bitmap_ = value;
  Changed();
}
