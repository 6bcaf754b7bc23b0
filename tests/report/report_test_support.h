// A report built in code for the page forming tests: one A4 page with fixed
// margins, bands and memos added by helpers, and the prepared pages read back
// as (page, top, text) lines.
#pragma once

#include "report/engine/report.h"
#include "report/objects/band_view.h"

#include "tests/support/qstring_printer.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <ostream>
#include <vector>

class TBitmap;
class TbrMemoView;
class TbrPage;

// Margins of the test page: the report area starts at (MarginX, MarginY).
constexpr int MarginX = 20;
constexpr int MarginY = 30;

struct PrintedText {
  int page;
  int top;
  QString text;
  friend bool operator==(const PrintedText&, const PrintedText&) = default;
};
void PrintTo(const PrintedText& text, std::ostream* os);
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << list.join(u'|').toStdString(); }

class ReportBuilder {
public:
  explicit ReportBuilder(TbrReport& report);

  // Looked up each time: preparing may reload the template, which replaces its pages.
  TbrPage* Page() const;
  // A band of the type at y (template coordinates) with one memo of the text.
  TbrBandView* AddBand(int type, const QString& name, int y, int height, const QString& source = QString());
  TbrMemoView* AddMemo(const QString& text, int left, int y, int width, int height);
  // A sub-report object showing the template page of that index.
  void AddSubReport(int left, int y, int width, int height, int page);

private:
  TbrReport& report_;
  int index_;
};

// Every memo of every prepared page, in output order, text without line ends.
std::vector<PrintedText> PrintedTexts(TbrReport& report);
// The texts of one page only.
QStringList TextsOfPage(TbrReport& report, int page);
// A prepared page drawn on white at its printer's size.
std::unique_ptr<TBitmap> DrawnPage(TbrReport& report, int page);

class TADOConnection;
class TADOQuery;
class TDataSource;
class QTemporaryDir;

// A temporary SQLite file made by the statements, with a connection to it
// and the open queries asked of it.
class TestDatabase {
public:
  explicit TestDatabase(const QStringList& statements);
  ~TestDatabase();
  // An open query of the text; its parameters take the fields of the master's
  // current record when a master is given.
  TADOQuery& AddQuery(const QString& sql, TDataSource* master = nullptr);

private:
  QString Path() const;

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TADOConnection> connection_;
  std::vector<std::unique_ptr<TADOQuery>> queries_;
};

// The table items (id, name, qty, photo) of rows rows: id 1..rows, name
// "货品<id>", qty = id, no photo; and an open query over it by id.
class ItemsDatabase : public TestDatabase {
public:
  explicit ItemsDatabase(int rows);
  TADOQuery& Query() const { return query_; }

private:
  TADOQuery& query_;
};
