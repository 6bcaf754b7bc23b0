// What the windows listing stored documents share over the data module's
// ywdj (headers) and hpcrkdj (lines of the current header): the footers of
// the header grid and an empty line list when no header is listed.
#pragma once

#include <QtCore/QString>

#include <functional>
#include <initializer_list>

class TADOQuery;
class TComponent;
class TDataSource;
class TWinControl;
class TdcDBGrid;

// Footer texts of the header grid: the document count and the two totals.
struct TDocumentFooters {
  QString djbh;  // "计 n 笔记录"
  QString yfzk;
  QString sfzk;
};

// The footers of the headers ywdj lists: condition is the where clause that
// listed them, bind sets its parameters on the totals query.
TDocumentFooters DocumentFooters(const QString& condition, const std::function<void(TADOQuery*)>& bind);

// Re-reads the lines for ywdj's current header; none when it lists no header.
void ShowLinesOfCurrentDocument();


// A read-only grid of whole rows filling parent, on source, its columns from
// the "field TAB width TAB title" lines.
TdcDBGrid* PlaceDocumentGrid(TComponent* owner, TWinControl* parent, const QString& name, TDataSource* source,
                             std::initializer_list<const char*> columns);
