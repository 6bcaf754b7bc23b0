// One grid export in progress (internal to the export): which data columns
// go out, the SYLK format and font tables, the running record number, and
// the grid's answers the three writers ask for. The writers turn one piece
// of output (header, row, trailer) into text; the caller encodes and
// writes it.
//
// Invariants the writers rely on:
//  1. exported has one entry per data column of the grid's field map.
//  2. Only exported columns are counted in spans, colspans and SYLK
//     column numbers, and no delimiter follows the last exported column.
#pragma once

#include "controls/grid/export_options.h"
#include "platform/data/alignment.h"
#include "platform/ui/graphics/color.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

class TBrush;
class TField;
class TFont;
class TWinControl;
class TdcColumn;
class TdcDBGrid;

// Every exported file and clipboard text ends its lines so.
inline const QString kExportLineEnd = QStringLiteral("\r\n");

struct TdcExportRun {
  TdcExportRun(const TdcExportOptions& options, TdcDBGrid& grid);

  const TdcExportOptions& options;
  TdcDBGrid& grid;
  std::vector<bool> exported;     // per data column (invariant 1)
  std::vector<int> sylkFormat;    // per data column: index into sylkFormats
  QStringList sylkFormats;        // "General" first
  QStringList sylkFonts;          // font entries; the index is the number
  int recordNo = 0;
  int totalWidth = 0;             // pixels + 5 per exported column

  bool Has(TdcExportSaveOption option) const { return options.Has(option); }
  int RecordNoColumns() const { return Has(esoShowRecordNo) ? 1 : 0; }
  int ColumnCount() const { return static_cast<int>(exported.size()); }
  int ExportedCount() const;
  int LastExported() const;  // -1 when none
  // Exported columns among data columns first..last.
  int ExportedBetween(int first, int last) const;
  // The data columns of dataCol's title group (contiguous equal names);
  // the column alone when it has none.
  void GroupSpan(int dataCol, int& first, int& last) const;

  TField* Field(int dataCol) const;
  TdcColumn* Column(int dataCol) const;
  int ColWidth(int dataCol) const;
  // The text the grid paints in the cell of the current record.
  QString CellText(int dataCol) const;
  void ControlInfo(int dataCol, QString& type, QString& parameters) const;
  // The control a CustomEdit entry names, or null.
  TWinControl* CustomControl(const QString& parameters) const;
  // Title font, alignment and colour, adjusted by the grid's handler with
  // esoDynamicColors.
  void TitleAttributes(int dataCol, TFont* font, TAlignment& alignment, TBrush* brush) const;
  // Cell font and colour of the current record, adjusted likewise.
  void CellColors(int dataCol, TFont* font, TBrush* brush) const;
  // The grid's OnExportSYLKFormat.
  void SylkFormatOf(TField* field, QString& format) const;
  // SylkFontIndex: the number of a font entry, added when new.
  int SylkFontIndex(const TFont* font);
};

// Title text with each "~" replaced.
QString TitleWithBreaks(const QString& title, const QString& lineBreak);
// The grid's colours as rrggbb.
QString ColorToHtmlHex(TColor color);
bool SameFontLook(const TFont* a, const TFont* b);  // name, size and colour

QString TextHeader(TdcExportRun& run);
QString TextRow(TdcExportRun& run);
QString HtmlHeader(TdcExportRun& run);
QString HtmlRow(TdcExportRun& run);
QString HtmlNoRecordsRow(TdcExportRun& run);
QString HtmlTrailer();
QString SylkHeader(TdcExportRun& run);
QString SylkRow(TdcExportRun& run);
// The trailer: row count in the B record, the font table before it, "E".
QString SylkFinish(TdcExportRun& run, const QString& body);
// The header and offsets of the clipboard's HTML format around html.
QByteArray HtmlClipboardData(const QByteArray& html);
