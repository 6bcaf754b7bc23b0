// The XML report engine's shared routines: reference names, field splitting,
// hexadecimal streams, tolerant numbers, bracketed expressions, page ranges,
// the error box and temporary files. Texts step by characters throughout.
#pragma once

#include <QtCore/QString>

class TComponent;
class TObject;
class TStream;
class TMemoryStream;
class TStrings;

// "Form.Name" (or "Form.Frame.Name") through the program's top-level forms and
// data modules; a plain name among owner's components, then among those of the
// form holding owner. A failed lookup raises EClassNotFound "Missing <name>";
// a name that resolves to nothing gives null.
TComponent* FindComponentByName(TComponent* owner, const QString& name);

// True for a report (a TxrReport or a descendant). Reports are told apart
// by class name, so that the layers below the report object know them.
bool IsReportObject(const TObject* object);

// The field from position up to separator or the end; position moves past the separator.
QString ExtractItem(const QString& text, qsizetype& position, QChar separator);
// Clears list and adds every field; a trailing separator adds nothing after it.
void SplitText(const QString& text, TStrings& list, QChar separator);

// The whole stream as two upper-case hexadecimal digits per byte.
QString StreamToHex(const TMemoryStream& stream);
// Digit pairs back to bytes written at the stream's start; an odd last digit
// is ignored, a character that is not a hexadecimal digit raises EConvertError.
void HexToStream(const QString& text, TStream& stream);

// Numbers in stored files: "." always written; "," or "." read, blanks dropped.
QString FloatToXML(double value);
double StrToFloatTolerant(const QString& text);

// The largest position or size, in pixels, a file or a script may give an
// object (about 265 metres): drawn at any printer resolution and zoom, it
// stays far within the int range.
constexpr double xrMaxCoordinate = 1e6;
// The value when it is a number within limit either way; otherwise raises the
// error a file with a bad value of the property gives.
double CheckedGeometry(double value, double limit, const QString& property);
// A device coordinate rounded (halves to even) and kept within a quarter of
// the int range, so that sums and differences of them cannot overflow.
int RoundBounded(double value);

// The text between the opening text at start and its matching closing text,
// quotes respected; stop receives the closing text's last character. A text
// that does not open at start gives "" with stop = start.
QString ExtractBracketed(const QString& text, const QString& open, const QString& close,
                         qsizetype& start, qsizetype& stop);

// "1,3,5-12" into list (as texts, in order, duplicates kept); empty means all
// pages; a trailing "-" runs to pageCount. A field that is not a number raises
// EConvertError.
void ParsePageNumbers(const QString& text, TStrings& list, int pageCount);

// The error box through the program's dialog sink.
void ErrorMessage(const QString& text);

// A new empty file "br..." in folder (the system's temporary folder when empty).
QString TempFileName(const QString& folder);
