// The Jet dialect's functions, registered on each SQLite connection. They
// work on REAL day counts for dates and on characters (not bytes) for text.
#include "platform/data/sql_functions.h"

#include "platform/data/case_blind_text.h"
#include "platform/data/database_error.h"
#include "platform/data/sql_values.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// Thrown by an argument check; becomes the statement's error message.
struct FunctionError {
  QString message;
};

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

QString TextArg(sqlite3_value* v) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

void ResultText(sqlite3_context* ctx, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// A count argument: Jet refuses negative lengths and positions.
qsizetype CountArg(sqlite3_value* v, qsizetype least, const char* function) {
  const sqlite3_int64 n = sqlite3_value_int64(v);
  if (n < least) throw FunctionError{QStringLiteral("Invalid argument %1 to %2()").arg(n).arg(QLatin1String(function))};
  return static_cast<qsizetype>(qMin<sqlite3_int64>(n, std::numeric_limits<int>::max()));
}

// A date argument: a day count, or text in the data layer's date form.
TDateTime DateArg(sqlite3_value* v, const char* function) {
  const int type = sqlite3_value_type(v);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return sqlite3_value_double(v);
  TDateTime value = 0;
  if (type == SQLITE_TEXT && TryParseSqlDateText(TextArg(v), value)) return value;
  throw FunctionError{QStringLiteral("Data type mismatch in %1()").arg(QLatin1String(function))};
}

using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

// Runs a body and turns anything it throws into the statement's error; C
// callbacks must not let exceptions pass.
template <Body body>
void Guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  try {
    body(ctx, argc, argv);
  } catch (const FunctionError& e) {
    sqlite3_result_error(ctx, e.message.toUtf8().constData(), -1);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// Text functions: NULL in, NULL out.
template <QString (*transform)(const QString&, int, sqlite3_value**)>
void TextFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i) {
    if (IsNull(argv[i])) return sqlite3_result_null(ctx);
  }
  ResultText(ctx, transform(TextArg(argv[0]), argc, argv));
}

QString Left(const QString& s, int, sqlite3_value** argv) { return s.left(CountArg(argv[1], 0, "left")); }
QString Right(const QString& s, int, sqlite3_value** argv) { return s.right(CountArg(argv[1], 0, "right")); }
// mid(s, start[, length]); start counts from 1.
QString Mid(const QString& s, int argc, sqlite3_value** argv) {
  const qsizetype start = CountArg(argv[1], 1, "mid") - 1;
  return argc > 2 ? s.mid(start, CountArg(argv[2], 0, "mid")) : s.mid(start);
}
QString UCase(const QString& s, int, sqlite3_value**) { return s.toUpper(); }
QString LCase(const QString& s, int, sqlite3_value**) { return s.toLower(); }
// The case-blind form of UTF-8 text made byte by byte into out (as long as
// the text): ASCII letters upper-cased, and the three-byte characters
// U+3000..U+9FFF (CJK signs, kana, ideographs), which have no case, copied.
// False when the text holds any other character.
bool CaseBlindAsciiOrCjk(const unsigned char* text, int size, char* out) {
  auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  for (int i = 0; i < size;) {
    const unsigned char c = text[i];
    if (c < 0x80) {
      out[i++] = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    } else if (c >= 0xE3 && c <= 0xE9 && i + 2 < size && continuation(text[i + 1]) && continuation(text[i + 2])) {
      std::copy(text + i, text + i + 3, out + i);
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

// upper(x): the case-blind form of x, so that a statement comparing upper()
// forms keeps the records the program's record tests keep. The stock's
// texts, ASCII and Chinese, take the byte path; others go through Qt.
void Upper(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const auto* text = sqlite3_value_text(argv[0]);
  const int size = sqlite3_value_bytes(argv[0]);
  auto* upper = static_cast<char*>(sqlite3_malloc(size + 1));
  if (!upper) return sqlite3_result_error_nomem(ctx);
  if (CaseBlindAsciiOrCjk(text, size, upper)) return sqlite3_result_text(ctx, upper, size, sqlite3_free);
  sqlite3_free(upper);
  ResultText(ctx, CaseBlindText(TextArg(argv[0])));
}

void Len(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, TextArg(argv[0]).size());
}

// isnull(x) as a function: 1 when x is NULL, else 0 (booleans are 1/0).
void IsNullFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_int(ctx, IsNull(argv[0]) ? 1 : 0);
}

void NowFunction(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, Now()); }
void DateFunction(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, Date()); }

template <int (*part)(TDateTime), const char* name>
void DatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, part(DateArg(argv[0], name)));
}

constexpr char kYear[] = "year";
constexpr char kMonth[] = "month";
constexpr char kDay[] = "day";

struct Registration {
  const char* name;
  int argc;
  bool deterministic;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// date() and now() of zero arguments take precedence over SQLite's variadic
// built-ins of the same name; date(x, ...) with arguments stays SQLite's.
// Declared deterministic so that SQLite computes them once per run of a
// statement, not once per row (a filter on today over 100,000 lines asked
// the clock 100,000 times); one statement then sees one moment. No stored
// schema holds them (indexes, checks), where that declaration would mislead.
// upper(x) takes the place of SQLite's own, which changes ASCII letters only.
const Registration kFunctions[] = {
    {"now", 0, true, Guarded<NowFunction>},
    {"date", 0, true, Guarded<DateFunction>},
    {"year", 1, true, Guarded<DatePart<YearOf, kYear>>},
    {"month", 1, true, Guarded<DatePart<MonthOf, kMonth>>},
    {"day", 1, true, Guarded<DatePart<DayOf, kDay>>},
    {"mid", 2, true, Guarded<TextFunction<Mid>>},
    {"mid", 3, true, Guarded<TextFunction<Mid>>},
    {"velmora_left", 2, true, Guarded<TextFunction<Left>>},
    {"velmora_right", 2, true, Guarded<TextFunction<Right>>},
    {"velmora_isnull", 1, true, Guarded<IsNullFunction>},
    {"len", 1, true, Guarded<Len>},
    {"ucase", 1, true, Guarded<TextFunction<UCase>>},
    {"lcase", 1, true, Guarded<TextFunction<LCase>>},
    {"upper", 1, true, Guarded<Upper>},
};

}  // namespace

void RegisterJetFunctions(sqlite3* db) {
  for (const Registration& r : kFunctions) {
    const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
    if (sqlite3_create_function_v2(db, r.name, r.argc, flags, nullptr, r.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw EDatabaseError(QStringLiteral("Cannot register function %1: %2")
                               .arg(QLatin1String(r.name), QString::fromUtf8(sqlite3_errmsg(db))));
  }
}
