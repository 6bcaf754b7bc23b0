// Shared routines of the XML report engine.
#include "xmlreport/common/utilities.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/screen.h"
#include "xmlreport/common/resources.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QStringView>
#include <QtCore/QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

TComponent* LookUpReference(TComponent* owner, const QString& name) {
  const qsizetype point = name.indexOf(u'.');
  // A name with a point starts from a top-level form and ignores the owner: "Form.Component" or
  // "Form.Frame.Component".
  if (point >= 0) {
    TComponent* form = FindTopLevelComponent(name.left(point));
    if (!form) return nullptr;
    const QString rest = name.mid(point + 1, 255);
    const qsizetype framePoint = rest.indexOf(u'.');
    if (framePoint < 0) return form->FindComponent(rest);
    TComponent* frame = form->FindComponent(rest.left(framePoint));
    // Takes the part after the last point, so levels between are skipped: "Main.Frame1.Inner.Edit"
    // looks for Edit directly in Frame1.
    return frame ? frame->FindComponent(rest.mid(rest.lastIndexOf(u'.') + 1)) : nullptr;
  }
  if (!owner) return nullptr;
  if (TComponent* found = owner->FindComponent(name)) return found;
  // A report placed on a form reaches the form's own components too.
  TComponent* holder = owner->Owner();
  // Only a report may look into its own owner; for other owners the search ends with their own
  // components.
  return holder && IsReportObject(owner) ? holder->FindComponent(name) : nullptr;
}

const TFormatSettings& PointSettings() {
  static const TFormatSettings settings = [] {
    // Starts from the desktop settings and fixes both separators, so numbers in files do not
    // depend on the desktop's own.
    TFormatSettings point = ChineseDesktopFormatSettings();
    point.DecimalSeparator = u'.';
    point.ThousandSeparator = u',';
    return point;
  }();
  return settings;
}

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  throw EConvertError(QStringLiteral("'%1' is not a valid hexadecimal digit").arg(c));
}

}  // namespace

// The class is matched by name, descendants included. Null is not a report.
bool IsReportObject(const TObject* object) {
  if (!object) return false;
  // Asked for every object read and named; the answer is fixed per class.
  static QHash<const TClassInfo*, bool> answers;
  const TClassInfo* cls = object->ClassInfo();
  const auto found = answers.constFind(cls);
  if (found != answers.constEnd()) return *found;
  return answers[cls] = object->InheritsFrom(QStringLiteral("TxrReport"));
}

// A name that is not found gives null. Only an exception raised during the search becomes
// EClassNotFound, with the name in its message.
TComponent* FindComponentByName(TComponent* owner, const QString& name) {
  try {
    return LookUpReference(owner, name);
  } catch (const Exception&) {
    throw EClassNotFound(QStringLiteral("Missing ") + name);
  }
}

// Leaves position just after the separator, or one past the end of the text after the last item,
// so callers loop while position is below the size. "a,b" gives "a" with position 2, then "b" with
// position 4.
QString ExtractItem(const QString& text, qsizetype& position, QChar separator) {
  qsizetype end = text.indexOf(separator, position);
  if (end < 0) end = text.size();
  const QString item = text.mid(position, end - position);
  position = end + 1;
  return item;
}

// Empty items between separators are kept, but a separator at the end adds none: "a;;b;" gives
// "a", "" and "b".
void SplitText(const QString& text, TStrings& list, QChar separator) {
  list.Clear();
  qsizetype position = 0;
  while (position < text.size()) list.Add(ExtractItem(text, position, separator));
}

QString StreamToHex(const TMemoryStream& stream) {
  return QString::fromLatin1(stream.Bytes().toHex().toUpper());
}

void HexToStream(const QString& text, TStream& stream) {
  // Two digits make a byte, and an odd last digit is ignored. All digits are converted before the
  // stream is touched, so a bad one throws and leaves the stream unchanged.
  QByteArray bytes(text.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
  stream.SetPosition(0);
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

// 12.0 gives "12" and 2.5 gives "2.5". Below 1e15 a whole double is exact and fits qint64; NaN and
// infinity fail the test and take the general way.
QString FloatToXML(double value) {
  // Whole numbers (most places and sizes) are written the same way, without the general conversion.
  if (std::abs(value) < 1e15 && value == std::trunc(value)) return QString::number(static_cast<qint64>(value));
  return FloatToStr(value, PointSettings());
}

// Spaces are dropped and a comma counts as the decimal point, so "1 234,5" gives 1234.5. A comma
// is never a thousands mark here: "1,234" gives 1.234.
double StrToFloatTolerant(const QString& text) {
  QString normal;
  normal.reserve(text.size());
  for (const QChar c : text) {
    if (c == u' ') continue;
    normal.append(c == u',' ? QChar(u'.') : c);
  }
  return StrToFloat(normal, PointSettings());
}

double CheckedGeometry(double value, double limit, const QString& property) {
  // Written as a negated test so that NaN, which fails each comparison, is refused too. The limit
  // itself is allowed, with either sign.
  if (!(std::fabs(value) <= limit))
    throw EPropertyError(QStringLiteral("Invalid value '%1' of property %2").arg(value).arg(property));
  return value;
}

int RoundBounded(double value) {
  // A quarter of the int range, 536870911, so that four such results can be added without
  // overflow.
  constexpr double kLimit = std::numeric_limits<int>::max() / 4;
  // Must come before the clamp, which lets NaN through; converting NaN to int is undefined.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(value, -kLimit, kLimit)));
}

// Finds the close that matches the open at start, counting nested pairs. For "[a[b]]x" from 0 the
// result is "a[b]" and stop is 5, the last character of the closing delimiter.
QString ExtractBracketed(const QString& text, const QString& open, const QString& close,
                         qsizetype& start, qsizetype& stop) {
  const QStringView all(text);
  // With no open at start the result is empty and stop equals start.
  if (!all.mid(start).startsWith(open)) {
    stop = start;
    return QString();
  }
  // Every memo text of every record is scanned: a delimiter is compared
  // only where its first character stands.
  const auto startsAt = [all](qsizetype position, const QString& delimiter) {
    return delimiter.isEmpty() || (all[position] == delimiter.front() && all.mid(position).startsWith(delimiter));
  };
  int depth = 0;
  bool inDoubleQuotes = false;
  bool inApostrophes = false;
  qsizetype position = start;
  while (position < text.size()) {
    const QChar c = text[position];
    qsizetype step = 1;
    // Delimiters inside quotes do not count, so "[a + ']']" gives "a + ']'". Each kind of quote is
    // plain text inside the other.
    if (!inDoubleQuotes && !inApostrophes && startsAt(position, open)) {
      ++depth;
      step = open.size();
    } else if (!inDoubleQuotes && !inApostrophes && startsAt(position, close)) {
      --depth;
      step = close.size();
    } else if (c == u'"' && !inApostrophes) {
      inDoubleQuotes = !inDoubleQuotes;
    } else if (c == u'\'' && !inDoubleQuotes) {
      inApostrophes = !inApostrophes;
    }
    position += step;
    // The text begins with open, so the first pass raises depth to 1, and 0 can only mean that the
    // matching close has been passed.
    if (depth == 0) break;
  }
  stop = position;
  const QString inner = text.mid(start + open.size(), position - close.size() - start - open.size());
  if (stop != start) stop = position - 1;
  // If no close matches, the result is all the text after open, and stop is the last character of
  // the text.
  return depth == 0 ? inner : text.mid(start + open.size());
}

// With 7 pages, "1,3,5-" becomes "1,3,5-7" and gives 1, 3, 5, 6, 7. Order and repeats stay as
// written, a falling range such as "7-5" adds nothing, and empty text leaves the list empty.
// StrToInt throws on a part that is not a number.
void ParsePageNumbers(const QString& text, TStrings& list, int pageCount) {
  list.Clear();
  QString pages = text;
  pages.remove(u' ');
  if (pages.isEmpty()) return;
  if (pages.endsWith(u'-')) pages += QString::number(pageCount);
  qsizetype position = 0;
  while (position < pages.size()) {
    const QString field = ExtractItem(pages, position, u',');
    const qsizetype dash = field.indexOf(u'-');
    if (dash < 0) {
      // A single number is taken as written; only the end of a range is held to pageCount.
      list.Add(QString::number(StrToInt(field)));
      continue;
    }
    // Pages past the end do not exist: a range such as 1-999999999 must not
    // fill memory with numbers no print run can use.
    const int last = std::min(StrToInt(field.mid(dash + 1)), std::max(pageCount, 0));
    for (int page = StrToInt(field.left(dash)); page <= last; ++page) list.Add(QString::number(page));
  }
}

void ErrorMessage(const QString& text) {
  Application->MessageBox(text, GetReportResources().Get(QStringLiteral("mbError")), MB_ICONERROR);
}

// The file is created on disk, which reserves its name, and is left there empty: the caller has to
// delete it.
QString TempFileName(const QString& folder) {
  const QString directory = folder.isEmpty() ? QDir::tempPath() : folder.left(255);
  QTemporaryFile file(QDir(directory).filePath(QStringLiteral("brXXXXXX")));
  // Without this the file would be deleted when the local object goes out of scope.
  file.setAutoRemove(false);
  if (!file.open()) throw EFCreateError(QStringLiteral("Cannot create file in ") + directory);
  return file.fileName();
}
