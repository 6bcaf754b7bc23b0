// Text layout of text objects: tag parsing, wrapping and hyphenation
// measured at 600 dpi, heights and cuts for stretching and page breaks, and
// drawing with forced advances, alignment and rotation.
#include "xmlreport/printing/draw_text.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/text_layout.h"
#include "platform/ui/services/printer_canvas.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <numeric>

namespace {

constexpr int kMeasureDPI = 600;
constexpr double kReportDPI = 96;
constexpr double kSmallRatio = 1.5;
// The int is divided by a double, so the ratio keeps its fraction: 600 / 96 = 6.25 measuring units
// to a report pixel, and a box 100 pixels wide holds 625 units.
constexpr double kUnitsPerPixel = kMeasureDPI / kReportDPI;

// Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
// Wrapping and drawing both round through this function; a different rounding in one of them would
// make their widths disagree by a unit.
int Rnd(double value) { return static_cast<int>(std::nearbyint(value)); }

// Upper-case Russian letters of the syllable rule.
bool IsVowel(QChar c) { return QStringView(u"АЕЁИОУЫЭЮЯ").contains(c); }
// The hard and soft signs count as consonants here, so that words containing them still pass
// IsCyrillicWord.
bool IsConsonant(QChar c) { return QStringView(u"БВГДЖЗЙКЛМНПРСТФХЦЧШЩЬЪ").contains(c); }
bool IsCyrillicWord(const QString& word) {
  return std::all_of(word.begin(), word.end(), [](QChar c) { return IsVowel(c) || IsConsonant(c); });
}

// These characters end the word that BreakWord looks at. They are in neither letter list, so one
// of them inside a word also makes IsCyrillicWord fail.
bool IsWordEnd(QChar c) { return QStringView(u" .,-;").contains(c); }

struct TagName {
  const char16_t* name;
  TFontStyle style;
  bool opens;
};

// A measuring face: each character's advance is asked of the font once.
class MeasuringFace {
public:
  explicit MeasuringFace(const QFont& font) : metrics_(font) {}
  int Advance(QChar c) {
    // The lookup goes by single UTF-16 unit, so the width of a line is the plain sum of its
    // characters' advances, without kerning between neighbours. Drawing places characters by the
    // same kind of sum.
    const auto found = advances_.constFind(c.unicode());
    if (found != advances_.constEnd()) return *found;
    return *advances_.insert(c.unicode(), metrics_.horizontalAdvance(c));
  }

private:
  QFontMetrics metrics_;
  QHash<char16_t, int> advances_;
};

// Measuring faces by font name, pixel size and style: a wrap measures every
// character, and the text of one memo uses few faces.
class MetricsCache {
public:
  // Returns the face for the base font's name with the given size and style; the base font's own
  // style and height are not used. The list is searched linearly, newest first, and entries are
  // not removed while the program runs.
  MeasuringFace& For(const TFont& base, int pixelSize, TFontStyles style) {
    for (Entry& entry : faces_)
      if (entry.pixelSize == pixelSize && entry.style == style && entry.name == base.Name()) return entry.face;
    TFont font;
    font.Assign(const_cast<TFont*>(&base));
    font.SetStyle(style);
    // A negative height asks for the character height without internal leading, as in Windows
    // fonts. The size is raised to at least 1 here, while the entry below keeps the size as
    // requested, so that the next search with the same value finds it.
    font.SetHeight(-std::max(pixelSize, 1));
    faces_.push_front({base.Name(), pixelSize, style, MeasuringFace(font.ToQFont())});
    return faces_.front().face;
  }

private:
  struct Entry {
    QString name;
    int pixelSize;
    TFontStyles style;
    MeasuringFace face;
  };
  std::deque<Entry> faces_;  // references stay valid as faces are added
};

MetricsCache& Metrics() {
  static MetricsCache cache;
  return cache;
}

std::unique_ptr<TxrDrawText>& GlobalInstance() {
  static std::unique_ptr<TxrDrawText> instance;
  return instance;
}

// Builds the opening tag that ApplyColorTag can read back. TColor holds red in its lowest byte, so
// the bytes are written from low to high: 0x0080FF becomes "#FF8000".
QString ColorTag(TColor color) {
  const TColor rgb = ColorToRGB(color);
  const QString digits = QStringLiteral("%1%2%3")
                             .arg(rgb & 0xFF, 2, 16, QChar(u'0'))
                             .arg((rgb >> 8) & 0xFF, 2, 16, QChar(u'0'))
                             .arg((rgb >> 16) & 0xFF, 2, 16, QChar(u'0'));
  return QStringLiteral("<font color=\"#") + digits.toUpper() + QStringLiteral("\">");
}

}  // namespace

// --- Tags ---

void TxrHTMLTagsList::SetDefaults(TColor color, int size, TFontStyles style) {
  // Sets the defaults and the running state together, so formatting left open by an earlier text
  // does not leak into the next one. Position restarts at 1 because it counts from the start of
  // the joined text.
  defaultColor_ = color_ = color;
  defaultSize_ = size_ = size;
  defaultStyle_ = style_ = style;
  addY_ = 0;
  Position = 1;
}

// Records the running format for one visible character. ExpandTags calls it before advancing
// Position, so the tag points at the character itself, behind the markup in front of it.
void TxrHTMLTagsList::AddTag() {
  TxrHTMLTag tag{Position, size_, addY_, style_, color_, true, size_ != defaultSize_};
  const TxrHTMLTag* before = nullptr;
  // The comparison runs against the last character of the nearest non-empty line, since the
  // current line may have no tags yet. With no earlier character at all, the defaults stand in for
  // it.
  for (auto line = lines_.rbegin(); line != lines_.rend() && !before; ++line)
    if (!line->empty()) before = &line->back();
  if (AllowTags) {
    tag.Unchanged = before ? before->Style == style_ && before->Color == color_ && before->Size == size_
                           : style_ == defaultStyle_ && color_ == defaultColor_ && size_ == defaultSize_;
  }
  lines_.back().push_back(tag);
}

// Returns the full length of the tag, including the closing bracket, or 0 when the equals sign or
// bracket is missing or the colour name is unknown; the markup then stays in the text as ordinary
// characters.
int TxrHTMLTagsList::ApplyColorTag(const QString& text, qsizetype i) {
  const qsizetype equals = text.indexOf(u'=', i);
  const qsizetype close = equals < 0 ? -1 : text.indexOf(u'>', equals);
  if (close < 0) return 0;
  qsizetype start = equals + 1;
  while (start < close && text[start] == u' ') ++start;
  const QString value = text.mid(start, close - start);
  if (value.size() > 3 && value.startsWith(QStringLiteral("\"#")) && value.endsWith(u'"')) {
    bool ok = false;
    // The value still has its quotes and number sign: two characters go from the front and one
    // from the back. The digits read as red, green, blue, so the outer bytes are swapped for
    // TColor: "#FF8000" is stored as 0x0080FF.
    const uint rgb = value.mid(2, value.size() - 3).toUInt(&ok, 16);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value.mid(2, value.size() - 3)));
    color_ = static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  } else if (TColor named; IdentToColor(QStringLiteral("cl") + value, named)) {
    color_ = named;
  } else {
    return 0;
  }
  return static_cast<int>(close - i + 1);
}

// Tries the known tags in turn, ignoring case, and changes the running format on a match. Nesting
// is not counted: one closing tag ends a style however often it was opened, and the closing font
// tag returns to the default colour.
int TxrHTMLTagsList::ApplyTag(const QString& text, qsizetype i) {
  const QStringView rest = QStringView(text).mid(i);
  const auto starts = [&](QStringView tag) { return rest.startsWith(tag, Qt::CaseInsensitive); };
  static const TagName kStyleTags[] = {{u"<b>", fsBold, true},           {u"<i>", fsItalic, true},
                                       {u"<u>", fsUnderline, true},      {u"</b>", fsBold, false},
                                       {u"</i>", fsItalic, false},       {u"</u>", fsUnderline, false},
                                       {u"<strike>", fsStrikeOut, true}, {u"</strike>", fsStrikeOut, false}};
  for (const TagName& tag : kStyleTags) {
    const QStringView name(tag.name);
    if (!starts(name)) continue;
    style_.setFlag(tag.style, tag.opens);
    return static_cast<int>(name.size());
  }
  if (starts(u"<sub>") || starts(u"<sup>")) {
    // The reduced size is rounded to whole points: 10 / 1.5 = 6.67 gives 7. AddTag recognises a
    // small character by its size differing from the default.
    size_ = Rnd(defaultSize_ / kSmallRatio);
    addY_ = starts(u"<sub>") ? 1 : 0;
    return 5;
  }
  if (starts(u"</sub>") || starts(u"</sup>")) {
    size_ = defaultSize_;
    addY_ = 0;
    return 6;
  }
  if (starts(u"</font>")) {
    color_ = defaultColor_;
    return 7;
  }
  if (starts(u"<font color")) return ApplyColorTag(text, i);
  return 0;
}

// Position moves over markup and visible characters alike, while the index into the visible text
// moves over visible ones alone. That difference lets CutOverflow cut the original text although
// lines hold the stripped one.
void TxrHTMLTagsList::ExpandTags(QString& text) {
  QString visible;
  visible.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const int tagLength = AllowTags && text[i] == u'<' ? ApplyTag(text, i) : 0;
    if (tagLength > 0) {
      Position += tagLength;
      i += tagLength;
      continue;
    }
    visible += text[i];
    AddTag();
    ++Position;
    ++i;
  }
  text = visible;
}

void TxrHTMLTagsList::SplitLine(int keep, int skip, bool addCopy) {
  TxrHTMLTags& line = lines_.back();
  // The tail is copied out before the resize destroys it, and the last push_back comes at the end
  // because it may move the line that the reference points to. The min covers a skipped blank at
  // the very end of the line.
  TxrHTMLTags rest(line.begin() + std::min<std::size_t>(keep + skip, line.size()), line.end());
  line.resize(keep);
  if (addCopy && !line.empty()) line.push_back(line.back());
  lines_.push_back(std::move(rest));
}

// --- Word breaks ---

bool HasVowel(const QString& text) { return std::any_of(text.begin(), text.end(), IsVowel); }

// Expects upper case. A break needs two letters and a vowel on both sides. It may fall after a
// vowel, or after a consonant followed by another consonant other than a hard or soft sign. МОСКВА
// gives 2, 3 and 4.
std::vector<int> WordBreakPositions(const QString& word) {
  std::vector<int> positions;
  const qsizetype n = word.size();
  if (n <= 3 || !IsCyrillicWord(word)) return positions;
  for (qsizetype p = 1; p < n; ++p) {
    const QChar c = word[p - 1];
    const QChar next = word[p];
    // A doubled consonant before a vowel is split between its two letters instead of being carried
    // over whole: КАССА gives 3 (КАС-СА), not 2.
    const bool doubled = p + 2 < n + 0 && IsConsonant(next) && word[p + 1] == next && IsVowel(word[p + 2]);
    const bool breaks = (IsConsonant(c) && !IsVowel(next) && next != u'Ъ' && next != u'Ь') ||
                        (IsVowel(c) && next != u'Й' && !doubled);
    if (!breaks) continue;
    const QString head = word.left(p);
    const QString tail = word.mid(p, 255);
    if (head.size() >= 2 && tail.size() >= 2 && HasVowel(head) && HasVowel(tail)) positions.push_back(static_cast<int>(p));
  }
  return positions;
}

void Distribute(std::vector<int>& values, int first, int last, int step, int count) {
  if (count <= 0 || first > last) return;
  // When count exceeds the number of positions the recursion ends here with several units for one
  // position, so the full count is handed out.
  if (first == last) {
    values[first] += step * count;
    return;
  }
  // With first below last both halves are non-empty, so the recursion ends. Giving 3 units to
  // positions 0 to 4 sends 1 to 0..1 and 2 to 2..4, and they land on 0, 2 and 3.
  const int half = std::max(1, (last - first + 1) / 2);
  if (count == 1) {
    values[first + half - 1] += step;
    return;
  }
  Distribute(values, first, first + half - 1, step, count / 2);
  Distribute(values, first + half, last, step, count - count / 2);
}

// --- Layout ---

TxrDrawText::TxrDrawText() : font_(std::make_unique<TFont>()) { font_->SetForDocuments(true); }

TxrDrawText::~TxrDrawText() = default;

// Waits on the event loop until the flag clears. The holder must not call this again before
// EndUse, because its own wait would keep it from getting there.
void TxrDrawText::BeginUse() {
  while (locked_) QCoreApplication::processEvents();
  locked_ = true;
}

// Must run before WrapText, which takes the default tag format from here. The point size is kept
// apart because the font's height is set for 600 dpi: 10 points become Rnd(10 * 600 / 72) = 83
// units.
void TxrDrawText::ApplyFont(const TFont* font) {
  fontSize_ = font->Size();
  if (font_->Name() != font->Name()) font_->SetName(font->Name());
  font_->SetStyle(font->Style());
  font_->SetCharset(font->Charset());
  font_->SetColor(font->Color());
  font_->SetHeight(-Rnd(fontSize_ * kMeasureDPI / 72.0));
}

void TxrDrawText::ApplyOptions(bool wordWrap, bool allowTags, int rotation, bool wordBreak, bool rtlReading) {
  wordWrap_ = wordWrap;
  tags_.AllowTags = allowTags;
  // A negative angle turns the same way as its positive equivalent.
  rotation_ = ((rotation % 360) + 360) % 360;
  wordBreak_ = wordBreak;
  rtlReading_ = rtlReading;
}

void TxrDrawText::ApplySpacing(double lineSpacing, double charSpacing, double paragraphGap) {
  lineSpacing_ = lineSpacing;
  charSpacing_ = charSpacing;
  paragraphGap_ = paragraphGap;
}

void TxrDrawText::ApplyRects(const TRect& unscaled, const TRect& scaled, double scaleX, double scaleY) {
  unscaled_ = unscaled;
  scaled_ = scaled;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
}

int TxrDrawText::MeasuringHeight() const { return -font_->Height(); }

// Shared by wrapping, width measurement and drawing; they differ in the spacing and pixel size
// passed in. Characters beyond the end of the tags take the base font's style.
std::vector<int> TxrDrawText::Advances(const QString& line, const TxrHTMLTags& tags, int spacing,
                                       int pixelSize) const {
  std::vector<int> advances(line.size());
  MeasuringFace* face = nullptr;
  TFontStyles faceStyle;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const TxrHTMLTag* tag = i < static_cast<qsizetype>(tags.size()) ? &tags[i] : nullptr;
    const TFontStyles style = tag ? tag->Style : font_->Style();
    if (!face || style != faceStyle) {
      face = &Metrics().For(*font_, pixelSize, style);
      faceStyle = style;
    }
    int advance = face->Advance(line[i]) + spacing;
    // Small characters are measured with the full-size face and scaled down, spacing included, so
    // an advance of 30 becomes 20. No separate face is needed for the reduced size.
    if (tag && tag->Small) advance = Rnd(advance / kSmallRatio);
    advances[i] = advance;
  }
  return advances;
}

void TxrDrawText::WrapText(const TStrings* lines) {
  QStringList list;
  for (int i = 0; lines && i < lines->Count(); ++i) list << lines->Get(i);
  WrapText(list);
}

void TxrDrawText::WrapText(const QStringList& lines) {
  text_.clear();
  lines_.clear();
  flags_.clear();
  tags_.Clear();
  // Clearing comes first, so an empty list leaves no lines or tags of the previous text behind.
  if (lines.isEmpty()) return;
  tags_.SetDefaults(font_->Color(), fontSize_, font_->Style());
  for (const QString& source : lines) {
    // An empty paragraph becomes one blank so that it has a character and a tag, and thereby a
    // Position at which the text can be cut.
    const QString line = source.isEmpty() ? QStringLiteral(" ") : source;
    text_ += line + QStringLiteral("\r\n");
    const int first = static_cast<int>(lines_.size());
    WrapLine(line);
    // WrapLine adds at least one line for any source, so both accesses are valid. A paragraph that
    // fits on one line gets both bits, 3.
    flags_[first] |= 1;
    flags_.back() |= 2;
  }
}

void TxrDrawText::AddLine(const QString& line, int flag) {
  lines_.append(line);
  flags_.push_back(flag);
}

// Finds the longest hyphenation of the word starting at start that ends before overflow; an empty
// result means no allowed break. The whole word up to its end is examined, since the rule also
// looks at the letters after the break.
QString TxrDrawText::BreakWord(const QString& line, int start, int overflow) const {
  qsizetype end = overflow;
  while (end < line.size() && !IsWordEnd(line[end])) ++end;
  const QString word = line.mid(start, end - start).toUpper();
  int cut = 0;
  for (int p : WordBreakPositions(word))
    if (p < overflow - start) cut = std::max(cut, p);
  return line.mid(start, cut);
}

// Greedy wrapping of one paragraph. In the loop, s is the start of the current line, b its last
// blank (equal to s if none was found after it), e the summed width before s, and limit the width
// allowed.
void TxrDrawText::WrapLine(const QString& source) {
  // At these angles the lines run along the height of the rectangle, so that side limits them.
  const bool turned = (rotation_ >= 90 && rotation_ < 180) || rotation_ >= 270;
  const double width = turned ? unscaled_.Height() : unscaled_.Width();
  const int max = Rnd(kUnitsPerPixel * width);
  const int spacing = Rnd(kUnitsPerPixel * charSpacing_);
  // The first line of a paragraph is shorter by the gap: 100 pixels with a gap of 20 leave 500
  // units, and the following lines have 625.
  const int first = Rnd((width - paragraphGap_) * kUnitsPerPixel);
  tags_.NewLine();
  QString line = source;
  tags_.ExpandTags(line);
  // Accounts for the CR LF that WrapText appended. It has to happen before the early returns, or
  // the positions of the following paragraphs would be too small.
  tags_.Position += 2;
  if (!wordWrap_ || line.size() <= 1) return AddLine(line, 0);
  std::vector<int> extent = Advances(line, tags_.Items(tags_.Count() - 1), spacing, MeasuringHeight());
  // Running sums make the width of characters s to i a single subtraction, extent[i] - extent[s -
  // 1], without measuring again after a break.
  std::partial_sum(extent.begin(), extent.end(), extent.begin());
  if (extent.back() < first) return AddLine(line, 0);
  int s = 0, b = 0, e = 0, limit = first;
  for (int i = 0; i < line.size(); ++i) {
    if (line[i] == u' ') b = i;
    if (extent[i] - e <= limit) continue;
    QString piece;
    int next = 0, dropped = 0;
    bool hyphen = false;
    if (b == s) {
      const QString head = i > s && wordBreak_ ? BreakWord(line, s, i) : QString();
      // A character wider than the line on its own is still taken, since otherwise next would
      // equal s and the loop would not advance.
      if (i == s) {
        piece = line.mid(s, 1);
        next = s + 1;
      } else if (!head.isEmpty()) {
        piece = head + u'-';
        next = s + static_cast<int>(head.size());
        hyphen = true;
      } else {
        piece = line.mid(s, i - s);
        next = i;
      }
    } else {
      const QString head = wordBreak_ ? BreakWord(line, b + 1, i) : QString();
      if (!head.isEmpty()) {
        piece = line.mid(s, b + 1 - s) + head + u'-';
        next = b + 1 + static_cast<int>(head.size());
        hyphen = true;
      } else {
        piece = line.mid(s, b - s);
        next = b + 1;
        // The blank at the break belongs to neither line, so its tag is dropped too, keeping tags
        // and characters in step.
        dropped = 1;
      }
    }
    AddLine(piece, 0);
    // The hyphen has no tag of its own in the source, so it is left out of the kept count and
    // given a copy of the last one.
    tags_.SplitLine(static_cast<int>(piece.size()) - (hyphen ? 1 : 0), dropped, hyphen);
    s = b = next;
    if (s >= line.size()) return tags_.RemoveFrom(tags_.Count() - 1);  // nothing left for the split-off tags
    e = extent[s - 1];
    limit = max;
    // The loop's increment brings i back to s, so characters already passed are tested again as
    // part of the new line with its own limit.
    i = s - 1;
  }
  AddLine(line.mid(s), 0);
}

// In report pixels: a 10-point font is 83 units high, giving 83 / 6.25 = 13.28 plus the line
// spacing.
double TxrDrawText::LineAdvance() const { return MeasuringHeight() / kUnitsPerPixel + lineSpacing_; }

double TxrDrawText::TextHeight() const { return lines_.isEmpty() ? 0 : LineAdvance() * lines_.size(); }

// Spacing is added from the character count in one rounding, not per character. The first line of
// a paragraph also includes its gap, as it does when wrapping.
double TxrDrawText::TextWidth() {
  int widest = 0;
  for (int i = 0; i < lines_.size(); ++i) {
    const std::vector<int> advances = Advances(lines_[i], tags_.Items(i), 0, MeasuringHeight());
    int width = std::accumulate(advances.begin(), advances.end(), 0) +
                Rnd(lines_[i].size() * charSpacing_ * kUnitsPerPixel);
    if (flags_[i] & 1) width += Rnd(paragraphGap_ * kUnitsPerPixel);
    widest = std::max(widest, width);
  }
  return widest / kUnitsPerPixel;
}

double TxrDrawText::SpareHeight() const {
  const double height = unscaled_.Height() + 1;
  const double advance = LineAdvance();
  const int fitting = static_cast<int>(height / advance);
  if (fitting == 0) return 0;
  const double spare = height - advance * fitting;
  // An exact fit returns a tiny positive number, because 0 already stands for not even one line
  // fitting.
  return spare == 0 ? 0.0001 : spare;
}

// Cuts the source text at the first character of the first line that does not fit. Needs WrapText
// first, and shortens lines, flags, tags and text together so that they still describe the same
// content.
QString TxrDrawText::CutOverflow() {
  const int fitting = std::min(static_cast<int>((unscaled_.Height() + 1) / LineAdvance()), static_cast<int>(lines_.size()));
  if (fitting >= lines_.size() || tags_.Items(fitting).empty()) return QString();
  const TxrHTMLTag first = tags_.Items(fitting).front();
  lines_.erase(lines_.begin() + fitting, lines_.end());
  flags_.resize(fitting);
  tags_.RemoveFrom(fitting);
  // Position is 1-based, hence the subtraction. It lies behind any markup in front of the
  // character, so those opening tags stay in the first part and the prefix has to repeat the
  // formatting for the rest.
  QString rest = text_.mid(first.Position - 1);
  text_.truncate(first.Position - 1);
  if (tags_.AllowTags) {
    QString prefix = ColorTag(first.Color);
    if (first.Style.testFlag(fsUnderline)) prefix += QStringLiteral("<u>");
    if (first.Style.testFlag(fsItalic)) prefix += QStringLiteral("<i>");
    if (first.Style.testFlag(fsBold)) prefix += QStringLiteral("<b>");
    rest.prepend(prefix);
  }
  return rest;
}

// --- Drawing ---

void TxrDrawText::SelectFont(TCanvas* canvas, const TxrHTMLTag& tag, bool printer, int ppiY) const {
  TFont* font = canvas->Font();
  font->SetName(font_->Name());
  font->SetForDocuments(true);
  font->SetCharset(font_->Charset());
  font->SetStyle(tag.Style);
  font->SetColor(tag.Color);
  // A preview scales the font by the zoom; on a printer the point size is used as it is.
  const double size = printer ? tag.Size : tag.Size * scaleY_;
  font->SetHeight(-Rnd(size * ppiY / 72.0));
  font->SetOrientation(rotation_ * 10);
}

// Finds the origin of the first line, the length w along a line and the free depth across the
// lines, then steps from line to line. Expects the rectangles, options and wrapped lines to be set
// already.
void TxrDrawText::DrawLines(TCanvas* canvas, TxrHAlign hAlign, TxrVAlign vAlign) {
  if (lines_.isEmpty() || tags_.Count() == 0) return;
  const bool printer = dynamic_cast<TPrinterCanvas*>(canvas) != nullptr;
  const int ppi = canvas->PixelsPerInch();
  const double unitsPerDevicePixel = double(kMeasureDPI) / ppi;
  const int count = static_cast<int>(lines_.size());
  const int block = printer ? Rnd(count * (lineSpacing_ * scaleY_ + MeasuringHeight() / unitsPerDevicePixel))
                            : Rnd(count * (lineSpacing_ + MeasuringHeight() / unitsPerDevicePixel) * scaleY_);
  const int devicePixels = Rnd((printer ? fontSize_ : fontSize_ * scaleY_) * ppi / 72.0);
  std::vector<int> gaps(std::max(count - 1, 1), Rnd(lineSpacing_ * scaleY_) + devicePixels);
  const int excess = block - count * (Rnd(lineSpacing_ * scaleY_) + devicePixels);
  // Whole-pixel line steps drift from the measured block height, so the difference is spread over
  // the gaps. Three 10-point lines at 96 dpi and scale 1 measure Rnd(39.84) = 40 pixels but step
  // 13 each, so the gaps become 14 and 13.
  if (count > 1) Distribute(gaps, 0, count - 2, excess < 0 ? -1 : 1, std::abs(excess));

  const double angle = rotation_ * std::numbers::pi / 180;
  const double s = std::fabs(std::sin(angle)), c = std::fabs(std::cos(angle));
  const int l = scaled_.Left, t = scaled_.Top, r = scaled_.Right, b = scaled_.Bottom;
  const int depth = block;
  int x = l, y = t, w = r - l, free = b - t - depth;
  // Solves w * c + depth * s = r - l, the horizontal extent of the turned block, for w. Called for
  // angles off the axes alone, where c is not zero. At 30 degrees, a width of 200 and a depth of
  // 40 give 180 / 0.866 = 208.
  const auto oblique = [&] { return Rnd((r - l - s * depth) / c); };
  if (rotation_ == 0) {
  } else if (rotation_ < 90) {
    w = oblique();
    y = t + Rnd(s * w);
    free = b - y - Rnd(c * depth);
  } else if (rotation_ == 90) {
    y = b;
    w = b - t;
    free = r - l - depth;
  } else if (rotation_ < 180) {
    w = oblique();
    x = Rnd(c * w) + l;
    y = b;
    free = b - t - Rnd(c * depth + s * w);
  } else if (rotation_ == 180) {
    x = r;
    y = b;
    free = b - t - depth;
  } else if (rotation_ < 270) {
    w = oblique();
    x = r;
    y = b - Rnd(s * w);
    free = y - t - Rnd(c * depth);
  } else if (rotation_ == 270) {
    x = r;
    w = b - t;
    free = r - l - depth;
  } else {
    w = oblique();
    x = Rnd(s * depth) + l;
    free = b - t - Rnd(s * w + c * depth);
  }
  if (vAlign != vaTop) {
    const int move = vAlign == vaBottom ? free : Rnd(free / 2.0);
    // On the axes the shift runs across the lines, along (sin, cos): down at 0, right at 90, up at
    // 180 and left at 270. At oblique angles the block is shifted vertically.
    if (rotation_ % 90 == 0) {
      x += Rnd(move * std::sin(angle));
      y += Rnd(move * std::cos(angle));
    } else {
      y += (rotation_ < 90 || rotation_ > 270) ? move : -move;
    }
  }
  canvas->SetBkMode(TRANSPARENT);
  const int ppiX = ppi;
  for (int j = 0; j < count; ++j) {
    const bool paragraphStart = flags_[j] & 1;
    const int indent = paragraphStart && (hAlign == haLeft || hAlign == haBlock) ? Rnd(paragraphGap_ * scaleX_) : 0;
    TxrHAlign align = hAlign;
    // The last line of a justified paragraph keeps its natural width and goes to the side where
    // reading starts.
    if (hAlign == haBlock && (flags_[j] & 2)) align = rtlReading_ ? haRight : haLeft;
    DrawLine(canvas, j, x + indent, y, w - indent, align, ppiX, printer);
    const int gap = gaps[std::min(j, static_cast<int>(gaps.size()) - 1)];
    y += Rnd(gap * std::cos(angle));
    x += Rnd(gap * std::sin(angle));
  }
  // The orientation is reset so that later text drawn on this canvas is not turned.
  canvas->Font()->SetOrientation(0);
}

// Measures the line twice, at 600 dpi for the width it must have and with the device font for the
// advances it would have, then adjusts the advances until their sum matches.
void TxrDrawText::DrawLine(TCanvas* canvas, int index, int x, int y, int width, TxrHAlign align, int ppiX,
                           bool printer) {
  const QString& line = lines_[index];
  const TxrHTMLTags& tags = tags_.Items(index);
  if (line.isEmpty() || tags.empty()) return;
  const std::vector<int> measured = Advances(line, tags, Rnd(kUnitsPerPixel * charSpacing_), MeasuringHeight());
  const int measuredWidth = std::accumulate(measured.begin(), measured.end(), 0);
  const double deviceUnits = double(kMeasureDPI) / ppiX;
  const int pixelSize = Rnd((printer ? fontSize_ : fontSize_ * scaleY_) * canvas->PixelsPerInch() / 72.0);
  std::vector<int> advances = Advances(line, tags, Rnd(charSpacing_ * scaleX_), pixelSize);
  const int deviceWidth = std::accumulate(advances.begin(), advances.end(), 0);
  const int target = printer ? Rnd(measuredWidth / deviceUnits) : Rnd(measuredWidth / deviceUnits * scaleX_);
  const double angle = rotation_ * std::numbers::pi / 180;
  const double cosA = std::cos(angle), sinA = std::sin(angle);
  // Positive angles turn anticlockwise while y grows downwards, hence the subtraction. Alignment
  // uses the target width, as the advances have not been corrected yet.
  const auto moveAlong = [&](int k) {
    x += Rnd(cosA * k);
    y -= Rnd(sinA * k);
  };
  if (align == haRight) moveAlong(width - target + 1);
  if (align == haCenter) moveAlong((width - target) / 2);
  const int blanks = static_cast<int>(std::count_if(line.begin(), line.end(), IsJustifyBlank));
  // Justified lines are filled up to the available width through their blanks, not to the measured
  // width. A line without blanks takes the other branch.
  if (align == haBlock && blanks > 0) {
    int blank = 0;
    for (qsizetype i = 0; i < line.size(); ++i)
      if (IsJustifyBlank(line[i])) advances[i] += JustifyShare(width - deviceWidth, blanks, blank++);
  } else {
    const int difference = target - deviceWidth;
    const int n = static_cast<int>(line.size());
    const int share = difference / n;
    if (share != 0)
      for (int& advance : advances) advance += share;
    // Integer division truncates towards zero, so the remainder has the sign of the difference. A
    // difference of -23 over 10 characters takes 2 from each and 1 more from three of them.
    const int rest = difference - share * n;
    Distribute(advances, 0, n - 1, rest < 0 ? -1 : 1, std::abs(rest));
  }
  // Runs of characters with the same formatting; right-to-left reading
  // places them from the far end of the line, each run's characters reversed.
  const int total = std::accumulate(advances.begin(), advances.end(), 0);
  // The first font is chosen without looking at Unchanged, which for this character refers to the
  // line before.
  SelectFont(canvas, tags[0], printer, canvas->PixelsPerInch());
  int done = 0;
  for (int start = 0; start < line.size();) {
    int end = start + 1;
    while (end < line.size() && tags[end].Unchanged) ++end;
    const int run = std::accumulate(advances.begin() + start, advances.begin() + end, 0);
    QString text = line.mid(start, end - start);
    std::vector<int> placed(advances.begin() + start, advances.begin() + end);
    // Counts the finished runs from the right: runs of 30 and 20 pixels start at 20 and 0.
    const int along = rtlReading_ ? total - done - run : done;
    if (rtlReading_) {
      std::reverse(text.begin(), text.end());
      std::reverse(placed.begin(), placed.end());
    }
    // A subscript's offset goes across the line, along (sin, cos), so it stays below the baseline
    // side of turned text too.
    const int drop = Rnd(tags[start].AddY * tags[start].Size * scaleY_);
    canvas->TextOutAdvances(scaled_, x + Rnd(cosA * along) + Rnd(sinA * drop), y - Rnd(sinA * along) + Rnd(cosA * drop),
                            text, placed);
    done += run;
    if (end < line.size()) SelectFont(canvas, tags[end], printer, canvas->PixelsPerInch());
    start = end;
  }
}

// A reference obtained here is valid until FreeGlobalDrawText; a later call makes a new object
// with default settings.
TxrDrawText& GlobalDrawText() {
  std::unique_ptr<TxrDrawText>& instance = GlobalInstance();
  if (!instance) instance = std::make_unique<TxrDrawText>();
  return *instance;
}

void FreeGlobalDrawText() { GlobalInstance().reset(); }
