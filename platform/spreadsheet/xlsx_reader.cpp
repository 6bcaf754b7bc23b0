// The parts read, in order: _rels/.rels names the workbook part; the
// workbook lists the sheets and their relationship ids; the workbook's
// relationships give each sheet's part, the shared strings and the styles;
// the styles say which cell formats are dates.
//
// Invariant: a part is read only when its declared size is within
// kMaxPartBytes, and cells are gathered sparsely and counted, so neither a
// compressed bomb nor a far-away cell reference makes the reader allocate
// beyond the limits of sheet.h.
#include "platform/spreadsheet/xlsx_reader.h"

#include "platform/rtl/user_file.h"
#include "platform/spreadsheet/cell_dates.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <vector>

namespace {

// Compared with the unpacked size that the package declares for a part, before any of the part is
// read.
constexpr qint64 kMaxPartBytes = 256LL * 1024 * 1024;

// Whether a part has more to read: data that cannot be unpacked leaves the
// reader at a premature end, an error that atEnd() never reports.
bool MoreTokens(const QXmlStreamReader& xml) { return !xml.atEnd() && !xml.hasError(); }

struct TRelationship {
  QString type;
  QString target;  // the part's path inside the package
};

// One cell that holds a value, with zero-based row and column. Cells are kept this way until the
// extent of the sheet is known and checked.
struct TSparseCell {
  int row;
  int column;
  Variant value;
};

// An open package and the one way to its parts. The zip has a single current part, which HasPart
// and ReadPart both move, so a callback given to ReadPart must not ask the package for another
// part.
class XlsxPackage {
public:
  // The package is read through the descriptor checked (user_file.h): a
  // file put in its place since its first bytes were read is judged anew.
  explicit XlsxPackage(const QString& path) : path_(path), file_(path, UserFileLimit::Document) {
    if (file_.Failure() != 0) RaiseUnreadableFile(file_);
    // A QFile opened from a descriptor does not close it by default; the descriptor stays with
    // file_.
    if (!device_.open(file_.Descriptor(), QIODevice::ReadOnly))
      RaiseSpreadsheetError(path, QStringLiteral("the file cannot be opened"));
    zip_.setIoDevice(&device_);
    if (!zip_.open(QuaZip::mdUnzip)) RaiseSpreadsheetError(path, QStringLiteral("not a spreadsheet file"));
  }

  const QString& Path() const { return path_; }
  bool HasPart(const QString& part) { return zip_.setCurrentFile(part); }

  // Runs read over the part's XML; raises when the part is missing, too
  // large or not well-formed.
  template <typename Read>
  void ReadPart(const QString& part, Read read) {
    if (!zip_.setCurrentFile(part)) RaiseSpreadsheetError(path_, QStringLiteral("the workbook has no part ") + part);
    QuaZipFileInfo64 info;
    if (!zip_.getCurrentFileInfo(&info) || info.uncompressedSize > static_cast<quint64>(kMaxPartBytes))
      RaiseSpreadsheetError(path_, QStringLiteral("the part %1 is too large").arg(part));
    QuaZipFile file(&zip_);
    if (!file.open(QIODevice::ReadOnly)) RaiseSpreadsheetError(path_, QStringLiteral("the part %1 cannot be read").arg(part));
    QXmlStreamReader xml(&file);
    read(xml);
    // The reading loops simply stop at an XML error and leave what they gathered incomplete. This
    // check turns that into an exception, so no caller goes on with half a part.
    if (xml.hasError())
      RaiseSpreadsheetError(path_, QStringLiteral("the part %1 is damaged (%2)").arg(part, xml.errorString()));
    file.close();
    // The checksum of the unpacked data is compared when the part is closed, so the zip error is
    // asked for only after close().
    if (file.getZipError() != UNZ_OK) RaiseSpreadsheetError(path_, QStringLiteral("the part %1 is damaged").arg(part));
  }

  // The relationships of a part, by id, with targets resolved to part paths.
  QHash<QString, TRelationship> Relationships(const QString& part) {
    // The relationships of "xl/workbook.xml" lie in "xl/_rels/workbook.xml.rels". An empty part
    // stands for the package itself: with no folder and no name the path becomes "_rels/.rels".
    const int slash = part.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : part.left(slash);
    const QString relsPart = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                             part.mid(slash + 1) + QStringLiteral(".rels");
    QHash<QString, TRelationship> relationships;
    // A part without relationships is no error; callers get an empty table and fall back or raise
    // for what they miss.
    if (!HasPart(relsPart)) return relationships;
    ReadPart(relsPart, [&](QXmlStreamReader& xml) {
      while (MoreTokens(xml)) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship") continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString target = a.value(QLatin1String("Target")).toString();
        // A target is relative to the part's folder unless it starts with a slash. In folder "xl",
        // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and "../docProps/app.xml"
        // becomes "docProps/app.xml". Leading slashes are then removed, as the names inside the
        // zip have none.
        QString resolved = QDir::cleanPath(target.startsWith(u'/') ? target : folder + u'/' + target);
        while (resolved.startsWith(u'/')) resolved.remove(0, 1);
        relationships.insert(a.value(QLatin1String("Id")).toString(), {a.value(QLatin1String("Type")).toString(), resolved});
      }
    });
    return relationships;
  }

private:
  QString path_;
  // The order of these members matters: zip_ reads through device_, and device_ through the
  // descriptor of file_, so they must be destroyed in the reverse order.
  TUserFile file_;
  QFile device_;
  QuaZip zip_;
};

// Moves the reader through every element of the part; visit sees each start.
template <typename Visit>
void ForEachStart(QXmlStreamReader& xml, Visit visit) {
  while (MoreTokens(xml)) {
    // visit may move the reader further itself, as ReadRichText and ReadCell do; the loop then
    // goes on from where it stopped.
    if (xml.readNext() == QXmlStreamReader::StartElement) visit();
  }
}

QString WorkbookPart(XlsxPackage& package) {
  // Only the end of the type is compared, because the transitional and strict forms of the format
  // put different addresses before it. Without a match the customary path is tried, and ReadPart
  // raises if it is missing.
  for (const TRelationship& r : package.Relationships(QString()))
    if (r.type.endsWith(u"/officeDocument")) return r.target;
  return QStringLiteral("xl/workbook.xml");
}

QString PartOfType(const QHash<QString, TRelationship>& relationships, QStringView typeSuffix) {
  // The slash in typeSuffix makes the whole last segment match. The table is a hash, so with
  // several parts of one type no particular one is promised. An empty result means that the
  // workbook has no such part.
  for (const TRelationship& r : relationships)
    if (r.type.endsWith(typeSuffix)) return r.target;
  return QString();
}

struct TWorkbookSheet {
  QString name;
  QString relationshipId;
};

struct TWorkbook {
  QString part;
  // Whether date serials count from 1904 instead of 1900; DateFromSerial needs it for each date
  // cell.
  bool date1904 = false;
  std::vector<TWorkbookSheet> sheets;
};

TWorkbook ReadWorkbook(XlsxPackage& package) {
  TWorkbook workbook{WorkbookPart(package), false, {}};
  package.ReadPart(workbook.part, [&](QXmlStreamReader& xml) {
    ForEachStart(xml, [&] {
      const QXmlStreamAttributes a = xml.attributes();
      if (xml.name() == u"workbookPr") {
        const QStringView flag = a.value(QLatin1String("date1904"));
        workbook.date1904 = flag == u"1" || flag == u"true";
      } else if (xml.name() == u"sheet") {
        // The relationship id is namespaced; its prefix varies between writers.
        QString id;
        // name() leaves out the prefix, so "r:id" matches under any prefix, while "sheetId" is a
        // different name and does not.
        for (const QXmlStreamAttribute& attribute : a)
          if (attribute.name() == u"id") id = attribute.value().toString();
        workbook.sheets.push_back({a.value(QLatin1String("name")).toString(), id});
      }
    });
  });
  return workbook;
}

// The text of a shared or inline string: its runs, without phonetic readings.
QString ReadRichText(QXmlStreamReader& xml, const QString& path) {
  // Copied, since xml.name() changes with the next token. The caller stands on <si> or <is>, and
  // the loop ends at the matching end tag.
  const QString end = xml.name().toString();
  QString text;
  int phonetic = 0;
  while (MoreTokens(xml)) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      // Counts open phonetic runs; a <t> inside one gives the reading of the text, not the text,
      // and is passed over.
      if (xml.name() == u"rPh") ++phonetic;
      else if (xml.name() == u"t" && phonetic == 0) text += xml.readElementText();
    } else if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == u"rPh") --phonetic;
      else if (xml.name() == end) break;
    }
    // Checked after every token rather than once at the end, so that a string of many runs is
    // stopped soon after it passes the limit.
    CheckCellText(path, text);
  }
  return text;
}

QStringList ReadSharedStrings(XlsxPackage& package, const QString& part) {
  QStringList strings;
  // A workbook without shared strings is valid; a cell that still names one is refused in
  // ReadCell.
  if (part.isEmpty()) return strings;
  package.ReadPart(part, [&](QXmlStreamReader& xml) {
    ForEachStart(xml, [&] {
      if (xml.name() != u"si") return;
      if (strings.size() >= kMaxSheetCells) RaiseSpreadsheetError(package.Path(), QStringLiteral("too many strings"));
      // Cells name strings by position, so an <si> without text must still add its empty string.
      // ReadRichText leaves the reader at </si>, ready for the next one.
      strings << ReadRichText(xml, package.Path());
    });
  });
  return strings;
}

// For each cell format (the index a cell's "s" names), whether it is a date format.
std::vector<bool> ReadDateStyles(XlsxPackage& package, const QString& part) {
  std::vector<bool> dateStyles;
  if (part.isEmpty()) return dateStyles;
  QHash<int, QString> customFormats;
  // <xf> elements also stand in other lists of the styles part, such as cellStyleXfs. Only those
  // inside cellXfs are numbered by a cell's "s", so counting the others would shift every index.
  bool inCellFormats = false;
  package.ReadPart(part, [&](QXmlStreamReader& xml) {
    while (MoreTokens(xml)) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") inCellFormats = false;
      if (token != QXmlStreamReader::StartElement) continue;
      const QXmlStreamAttributes a = xml.attributes();
      if (xml.name() == u"numFmt") {
        customFormats.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
      } else if (xml.name() == u"cellXfs") {
        inCellFormats = true;
      } else if (inCellFormats && xml.name() == u"xf") {
        if (static_cast<qint64>(dateStyles.size()) >= kMaxSheetCells)
          RaiseSpreadsheetError(package.Path(), QStringLiteral("too many cell formats"));
        const int id = a.value(QLatin1String("numFmtId")).toInt();
        // The format codes must have been read by now, which holds because numFmts stands before
        // cellXfs in the part. A built-in format has no entry in customFormats, so IsDateFormat
        // gets its id with an empty code.
        dateStyles.push_back(IsDateFormat(id, customFormats.value(id)));
      }
    }
  });
  return dateStyles;
}

// "B12" -> row 11, column 1 (zero-based); false when it is not a cell reference.
bool ParseCellReference(QStringView reference, int& row, int& column) {
  qsizetype i = 0;
  qint64 c = 0, r = 0;
  // Letters count in base 26 with A as 1: "AA" is 1 * 26 + 1 = 27, column 26, and "XFD" is 16384,
  // the last column allowed. Reading stops after four letters, and a fifth then fails as a digit.
  for (; i < reference.size() && reference[i].isLetter() && i < 4; ++i) {
    // isLetter() also accepts letters of other alphabets, which the range check refuses.
    const char16_t letter = reference[i].toUpper().unicode();
    if (letter < u'A' || letter > u'Z') return false;
    c = c * 26 + (letter - u'A' + 1);
  }
  if (i == 0 || i == reference.size() || c > kMaxSheetColumns) return false;
  for (; i < reference.size(); ++i) {
    // r is tested before it grows, so however many digits follow it never passes 10485769.
    if (!reference[i].isDigit() || r > kMaxSheetRows) return false;
    r = r * 10 + reference[i].digitValue();
  }
  if (r < 1 || r > kMaxSheetRows) return false;
  // The results are set only on success; a refused reference leaves the caller's row and column as
  // they were.
  row = static_cast<int>(r - 1);
  column = static_cast<int>(c - 1);
  return true;
}

// What ReadCell needs besides the XML. It holds references, so the path, strings and styles must
// outlive it; in ReadXlsxSheet they do.
struct TSheetContext {
  const QString& path;
  const QStringList& sharedStrings;
  const std::vector<bool>& dateStyles;
  bool date1904;
};

double ReadNumber(const TSheetContext& context, const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) RaiseSpreadsheetError(context.path, QStringLiteral("a number cell holds \"%1\"").arg(text.left(40)));
  return value;
}

// The value of the <c> element the reader stands on; leaves it at </c>.
Variant ReadCell(QXmlStreamReader& xml, const TSheetContext& context) {
  const QXmlStreamAttributes a = xml.attributes();
  const QString type = a.value(QLatin1String("t")).toString();
  // A missing "s" reads as 0, so such a cell takes the first cell format.
  const int style = a.value(QLatin1String("s")).toInt();
  QString raw;
  bool hasValue = false;
  Variant inlineText;
  while (MoreTokens(xml)) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement && xml.name() == u"c") break;
    // Elements other than <v> and <is> are passed over, among them the formula <f>: a formula cell
    // gives the result stored beside it.
    if (token != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"v") {
      raw = xml.readElementText();
      hasValue = true;
      CheckCellText(context.path, raw);
    } else if (xml.name() == u"is") {
      inlineText = Variant(ReadRichText(xml, context.path));
    }
  }
  if (type == u"inlineStr") return inlineText;
  if (!hasValue) return Variant();
  if (type == u"s") {
    // Compared as a number first: a huge or non-finite index cannot become an int.
    const double index = ReadNumber(context, raw);
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    // With 3 strings the index 2 is the last accepted.
    if (!(index >= 0 && index < static_cast<double>(context.sharedStrings.size())))
      RaiseSpreadsheetError(context.path, QStringLiteral("a cell names a string that does not exist"));
    return Variant(context.sharedStrings[static_cast<qsizetype>(index)]);
  }
  // "str" is the text result of a formula and "e" an error such as #N/A; both are kept as text.
  if (type == u"str" || type == u"e") return Variant(raw);
  if (type == u"b") return Variant(raw.trimmed() == u"1" || raw.trimmed() == u"true");
  if (type == u"d") {
    const QDateTime moment = QDateTime::fromString(raw.trimmed(), Qt::ISODate);
    if (!moment.isValid()) RaiseSpreadsheetError(context.path, QStringLiteral("a date cell holds \"%1\"").arg(raw.left(40)));
    return Variant::FromDate(QDateTimeToDateTime(moment));
  }
  const double number = ReadNumber(context, raw);
  // Dates are stored as plain numbers, and only the cell's format tells them apart. A style
  // outside the table counts as no date.
  const bool isDate = style >= 0 && style < static_cast<int>(context.dateStyles.size()) && context.dateStyles[style];
  return isDate ? Variant::FromDate(DateFromSerial(number, context.date1904)) : Variant(number);
}

TSheet ToRectangle(const QString& path, const QString& name, std::vector<TSparseCell>& cells) {
  int rows = 0, columns = 0;
  for (const TSparseCell& cell : cells) {
    // The sheet reaches to its furthest cell with a value: a single cell at B12 makes 12 rows of 2
    // columns, and no cells make an empty sheet.
    rows = qMax(rows, cell.row + 1);
    columns = qMax(columns, cell.column + 1);
  }
  // Must come before the allocation below: two cells, one far down and one far right, would
  // otherwise be enough to ask for a huge rectangle.
  CheckSheetSize(path, rows, columns);
  TSheet sheet{name, columns, std::vector<std::vector<Variant>>(rows, std::vector<Variant>(columns))};
  // When a position occurs twice the later cell wins. The values are moved out, so cells is spent
  // afterwards.
  for (TSparseCell& cell : cells) sheet.rows[cell.row][cell.column] = std::move(cell.value);
  return sheet;
}

std::vector<TSparseCell> ReadSheetCells(XlsxPackage& package, const QString& part, const TSheetContext& context) {
  std::vector<TSparseCell> cells;
  // Zero-based position of the last row and cell seen; -1 means none yet.
  int row = -1, column = -1;
  package.ReadPart(part, [&](QXmlStreamReader& xml) {
    ForEachStart(xml, [&] {
      if (xml.name() == u"row") {
        bool ok = false;
        const int number = xml.attributes().value(QLatin1String("r")).toInt(&ok);
        // A row without a usable number follows the one before it. Its cells then count from
        // column 0 again.
        row = ok && number >= 1 && number <= kMaxSheetRows ? number - 1 : row + 1;
        column = -1;
      } else if (xml.name() == u"c") {
        const QStringView reference = xml.attributes().value(QLatin1String("r"));
        if (reference.isEmpty()) {
          // A cell without a reference follows the one before it. In row 5, a bare cell, then one
          // at D5, then another bare cell get the columns 0, 3 and 4.
          ++column;
        } else if (!ParseCellReference(reference, row, column)) {
          RaiseSpreadsheetError(context.path, QStringLiteral("a cell has the reference \"%1\"").arg(reference.left(20)));
        }
        // Catches what ParseCellReference has not judged: a bare cell before any <row>, where row
        // is still -1, and counting on past the last row or column.
        if (row < 0 || row >= kMaxSheetRows || column < 0 || column >= kMaxSheetColumns)
          RaiseSpreadsheetError(context.path, QStringLiteral("a cell lies outside the sheet"));
        Variant value = ReadCell(xml, context);
        // Cells without a value, present only for their formatting, neither count toward the limit
        // nor widen the sheet.
        if (VarIsEmpty(value)) return;
        if (static_cast<qint64>(cells.size()) >= kMaxSheetCells)
          RaiseSpreadsheetError(context.path, QStringLiteral("the sheet has too many cells"));
        cells.push_back({row, column, std::move(value)});
      }
    });
  });
  return cells;
}

}  // namespace

QStringList XlsxSheetNames(const QString& path) {
  XlsxPackage package(path);
  QStringList names;
  for (const TWorkbookSheet& sheet : ReadWorkbook(package).sheets) names << sheet.name;
  return names;
}

TSheet ReadXlsxSheet(const QString& path, const QString& sheetName) {
  XlsxPackage package(path);
  const TWorkbook workbook = ReadWorkbook(package);
  const QHash<QString, TRelationship> relationships = package.Relationships(workbook.part);
  QString sheetPart;
  // The names are compared exactly, and the last sheet of that name decides. A sheet whose id has
  // no relationship yields an empty part and is reported as missing as well.
  for (const TWorkbookSheet& sheet : workbook.sheets)
    if (sheet.name == sheetName) sheetPart = relationships.value(sheet.relationshipId).target;
  if (sheetPart.isEmpty()) RaiseSpreadsheetError(path, QStringLiteral("the workbook has no sheet named ") + sheetName);

  // Strings and styles are read before the cells, which refer to both by index.
  const QStringList sharedStrings = ReadSharedStrings(package, PartOfType(relationships, u"/sharedStrings"));
  const std::vector<bool> dateStyles = ReadDateStyles(package, PartOfType(relationships, u"/styles"));
  std::vector<TSparseCell> cells =
      ReadSheetCells(package, sheetPart, {path, sharedStrings, dateStyles, workbook.date1904});
  return ToRectangle(path, sheetName, cells);
}
