// The grid's columns: TdcColumn, the Selected line pieces, the column list
// built from the fields or from Selected, pixel widths from character widths
// and back, the proportional fit and the moving of columns.
#include "controls/grid/grid_column.h"

#include "controls/foundation/field_lists.h"
#include "controls/grid/custom_db_grid_private.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>

namespace {

// Number of data rows that can carry flags; writes beyond it are ignored and reads give 0.
constexpr int kGroupFlagRows = 256;

// Piece 1 as an integer; a text that is not one raises the conversion error
// that stored layouts must not pass silently.
int WidthPiece(const QStringList& pieces) {
  bool ok = false;
  // Blanks around the number are accepted. A line without piece 1 yields an empty text here and
  // raises the error as well.
  const int value = pieces.value(1).trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(pieces.value(1)));
  return value;
}

// Writes at least four pieces, filling an empty flag with "F", and adds the group name only if
// there is one. Name, width and label alone thus come back with a fourth piece "F".
QString JoinSelectedLine(const QStringList& pieces) {
  QString flag = pieces.value(3);
  if (flag.isEmpty()) flag = QStringLiteral("F");
  QString line = pieces.value(0) + u'\t' + pieces.value(1) + u'\t' + pieces.value(2) + u'\t' + flag;
  if (!pieces.value(4).isEmpty()) line += u'\t' + pieces.value(4);
  return line;
}

}  // namespace

// --- Selected lines ---

QStringList SelectedPieces(const QString& line) { return line.split(u'\t'); }

// Pieces are 0 field name, 1 width in characters, 2 label, 3 read-only flag, 4 group name. If the
// field has no line, text is left untouched, so callers pass in their own default. A line that is
// too short still returns true, with an empty text or "F" for the flag.
bool GetSelectedPiece(const TStrings* list, const QString& fieldName, int piece, QString& text) {
  int index = -1;
  if (!FindSelectedEntry(list, fieldName, index)) return false;
  const QStringList pieces = SelectedPieces(list->Get(index));
  text = pieces.value(piece);
  if (piece == 3 && text.isEmpty()) text = QStringLiteral("F");
  return true;
}

// A negative line means search by field name, and nothing happens if it isn't found. With a line
// number given, the name is ignored, which lets FitColumnsToWidth pass an empty one. Piece must
// lie between 0 and 4.
void SetSelectedPiece(TStrings* list, const QString& fieldName, const QString& text, int line, int piece) {
  if (line < 0 && !FindSelectedEntry(list, fieldName, line)) return;
  QStringList pieces = SelectedPieces(list->Get(line));
  while (pieces.size() < 5) pieces.append(QString());
  pieces[piece] = text;
  list->Put(line, JoinSelectedLine(pieces));
}

// --- TdcColumn ---

TdcColumn::TdcColumn(TdcCustomDBGrid* grid, const QString& fieldName) : grid_(grid), fieldName_(fieldName) {}

// The field's own label counts only under UseTFields; if the data set lacks the field, the
// Selected line still supplies the text.
QString TdcColumn::GetDisplayLabel() const {
  if (!grid_ || IsEmptyColumn()) return {};
  if (grid_->UseTFields()) {
    const TDataSet* dataSet = grid_->DataLink()->DataSet();
    if (const TField* field = dataSet ? dataSet->FindField(fieldName_) : nullptr) return field->DisplayLabel();
  }
  QString text;
  GetSelectedPiece(grid_->Selected(), fieldName_, 2, text);
  return text;
}

// Follows the same sources as the label. A missing or unreadable width in Selected gives 0 here,
// while WidthPiece raises an error for it.
int TdcColumn::GetDisplayWidth() const {
  if (!grid_ || IsEmptyColumn()) return 0;
  if (grid_->UseTFields()) {
    const TDataSet* dataSet = grid_->DataLink()->DataSet();
    if (const TField* field = dataSet ? dataSet->FindField(fieldName_) : nullptr) return field->DisplayWidth();
  }
  QString text;
  GetSelectedPiece(grid_->Selected(), fieldName_, 1, text);
  return text.toInt();
}

void TdcColumn::SetDisplayWidth(int characters) {
  if (!grid_ || IsEmptyColumn()) return;
  TdcCustomDBGrid::Private& d = *grid_->dc_;
  // While layoutLock is raised, ColWidthsChanged returns early, so old pixel widths can't be
  // written over the new character width. ComputeColumnWidths runs after the lock is released,
  // when the Selected line and the field agree.
  ++d.layoutLock;
  SetSelectedPiece(d.selected.get(), fieldName_, QString::number(characters), -1, 1);
  if (grid_->UseTFields()) {
    const TDataSet* dataSet = grid_->DataLink()->DataSet();
    if (TField* field = dataSet ? dataSet->FindField(fieldName_) : nullptr) field->SetDisplayWidth(characters);
  }
  --d.layoutLock;
  grid_->ComputeColumnWidths();
}

// The flag comes from Selected even when the grid takes its columns from the fields. Only an exact
// "T" counts; a field without a line is not read-only.
bool TdcColumn::GetReadOnly() const {
  QString flag;
  return grid_ && GetSelectedPiece(grid_->Selected(), fieldName_, 3, flag) && flag == QStringLiteral("T");
}

QString TdcColumn::GetGroupName() const {
  QString group;
  if (grid_ && !IsEmptyColumn()) GetSelectedPiece(grid_->Selected(), fieldName_, 4, group);
  return group;
}

void TdcColumn::SetFooterValue(const QString& text) {
  if (!grid_ || IsEmptyColumn() || text == footerValue_) return;
  footerValue_ = text;
  grid_->InvalidateFooter();
}

std::uint8_t TdcColumn::RowFlags(int dataRow) const {
  return dataRow >= 0 && dataRow < static_cast<int>(rowFlags_.size()) ? rowFlags_[static_cast<std::size_t>(dataRow)]
                                                                       : 0;
}

// The array is allocated at the first valid write, so columns without flags cost nothing and
// RowFlags must cope with an empty one.
void TdcColumn::SetRowFlags(int dataRow, std::uint8_t flags) {
  if (dataRow < 0 || dataRow >= kGroupFlagRows) return;
  if (rowFlags_.empty()) rowFlags_.assign(kGroupFlagRows, 0);
  rowFlags_[static_cast<std::size_t>(dataRow)] = flags;
}

// --- The grid's column list ---

TdcColumn* TdcCustomDBGrid::EmptyColumn() const { return dc_->emptyColumn.get(); }

// An unknown name gives the shared empty column instead of null; its label is blank and its width
// 0.
TdcColumn* TdcCustomDBGrid::ColumnByFieldName(const QString& name) const {
  for (const auto& column : dc_->columns)
    if (column->FieldName().compare(name, Qt::CaseInsensitive) == 0) return column.get();
  return EmptyColumn();
}

// Goes from index to field name to column, so the result follows the field mapping, or the
// Selected lines while nothing is mapped. ColumnAt instead takes the position in the column list
// directly.
TdcColumn* TdcCustomDBGrid::ColumnByIndex(int dataCol) const {
  const TdcGridDataLink* link = dc_->dataLink.get();
  if (link->FieldCount() > 0) {
    const TField* field = link->GetMappedField(dataCol);
    return field ? ColumnByFieldName(field->FieldName()) : EmptyColumn();
  }
  if (dataCol < 0 || dataCol >= dc_->selected->Count()) return EmptyColumn();
  return ColumnByFieldName(SelectedPieces(dc_->selected->Get(dataCol)).value(0));
}

TdcColumn* TdcCustomDBGrid::ColumnAt(int dataCol) const {
  const int count = dc_->dataLink->FieldCount() > 0 ? dc_->dataLink->FieldCount() : dc_->selected->Count();
  if (dataCol < 0 || dataCol >= count || dataCol >= static_cast<int>(dc_->columns.size())) return EmptyColumn();
  return dc_->columns[static_cast<std::size_t>(dataCol)].get();
}

// ACol counts the indicator column, which data columns don't: with an offset of 1, grid column 3
// is data column 2.
QString TdcCustomDBGrid::FieldNameOfColumn(int ACol) const {
  const int dataCol = ACol - dc_->indicatorOffset;
  if (dc_->dataLink->Active()) {
    const TField* field = dc_->dataLink->GetMappedField(dataCol);
    return field ? field->FieldName() : QString();
  }
  if (dataCol < 0 || dataCol >= dc_->selected->Count()) return {};
  return SelectedPieces(dc_->selected->Get(dataCol)).value(0);
}

void TdcCustomDBGrid::BuildColumnList() {
  TdcGridDataLink* link = dc_->dataLink.get();
  TDataSet* dataSet = link->DataSet();
  if (!dataSet) return;
  if (dc_->useTFields) {
    for (TField* field : *dataSet->Fields())
      if (field->Visible()) link->AddFieldMapping(field->FieldName());
  } else {
    TStrings* selected = dc_->selected.get();
    for (int i = 0; i < selected->Count();) {
      const QString name = SelectedPieces(selected->Get(i)).value(0);
      // Lines are dropped only while the link is active, since a closed data set may not have its
      // fields yet. After a deletion the next line has moved to position i, so i must not advance.
      if (link->Active() && !dataSet->FindField(name)) {
        selected->Delete(i);
        continue;
      }
      link->AddFieldMapping(name);
      ++i;
    }
  }
  std::vector<std::unique_ptr<TdcColumn>> columns;
  for (int i = 0; i < link->FieldCount(); ++i) {
    const QString name = link->GetMappedField(i)->FieldName();
    auto column = std::make_unique<TdcColumn>(this, name);
    // The lookup still sees the old column list, which carries the footer text over to the new
    // column. This is why the lists are swapped only after the loop.
    column->SetFooterValue(ColumnByFieldName(name)->FooterValue());
    columns.push_back(std::move(column));
  }
  // The old columns end up in the local vector and die on return; TdcColumn pointers obtained
  // earlier are invalid from here on.
  dc_->columns.swap(columns);
}

int TdcCustomDBGrid::CharWidth() {
  TCanvas* canvas = GetPaintCanvas();
  canvas->SetFont(Font());
  // Never below 1, because the width calculations divide by it.
  return std::max(1, canvas->TextWidth(QStringLiteral("0")));
}

// The label breaks at each '~', so "Unit~Price" needs only the wider of the two words, plus the 4
// pixels that data widths get too.
int TdcCustomDBGrid::TitleWidth(const QString& title) {
  TCanvas* canvas = GetPaintCanvas();
  canvas->SetFont(dc_->titleFont.get());
  int widest = 0;
  for (const QString& line : title.split(u'~')) widest = std::max(widest, canvas->TextWidth(line));
  return widest + 4;
}

void TdcCustomDBGrid::SetWidthOf(int ACol, int width) {
  if (ACol < ColCount()) SetColWidths(ACol, width);
}

void TdcCustomDBGrid::ComputeColumnWidths() {
  TDataSet* dataSet = dc_->dataLink->DataSet();
  if (!dataSet) return;
  Private& d = *dc_;
  // Keeps ColWidthsChanged from treating the widths set below as the user's and writing them back.
  // The guard lowers the counter even if WidthPiece raises its error.
  ++d.widthBatch;
  struct Done {
    int& counter;
    ~Done() { --counter; }
  } done{d.widthBatch};
  const int n = d.useTFields ? d.dataLink->FieldCount() : d.selected->Count();
  const bool proportional = IsProportionalResize();
  bool firstFit = false;
  if (proportional) {
    // On a later fit, the pixel widths on screen become the proportions, so they are saved before
    // the loop below overwrites them. On the first fit, the loop puts the computed widths into
    // baseWidths without touching the grid.
    const bool refit = !d.baseWidths.empty();
    d.baseWidths.assign(static_cast<std::size_t>(n + d.indicatorOffset + 1), 0);
    if (refit)
      for (int col = d.indicatorOffset; col < std::min(n + d.indicatorOffset, ColCount()); ++col)
        d.baseWidths[static_cast<std::size_t>(col)] = ColWidths(col);
    firstFit = !refit;
  }
  const int w0 = CharWidth();
  for (int i = 0; i < n; ++i) {
    const int col = i + d.indicatorOffset;
    TField* field = nullptr;
    int width = 64;
    QStringList pieces;
    if (d.useTFields) {
      field = d.dataLink->GetMappedField(i);
      // Characters times the width of "0", plus 4 pixels: 10 characters at 7 pixels make 74.
      // WriteBackWidths reverses this.
      if (field) width = w0 * field->DisplayWidth() + 4;
    } else {
      pieces = SelectedPieces(d.selected->Get(i));
      field = dataSet->FindField(pieces.value(0));
      width = WidthPiece(pieces) * w0 + 4;
    }
    // Titles widen a column only outside the proportional fit, which has to divide a fixed space.
    if (!proportional && (d.options & dgTitles) && !(d.options & dgNoLimitColSize)) {
      QString title;
      if (d.useTFields)
        title = field ? field->DisplayLabel() : QString();
      else if (pieces.size() > 2)
        title = pieces.value(2);
      else if (field)
        title = field->DisplayLabel();
      width = std::max(width, TitleWidth(title));
    }
    if (firstFit)
      d.baseWidths[static_cast<std::size_t>(col)] = width;
    else
      SetWidthOf(col, width);
    // Tab stops at a column only if neither its field nor its Selected line is read-only, and at a
    // calculated field only if editCalculated is set.
    if (field && col < ColCount())
      SetTabStops(col, !field->ReadOnly() && ColumnByFieldName(field->FieldName())->GetReadOnly() == false &&
                           (d.editCalculated || !field->Calculated()));
  }
  if (proportional && n > 0) FitColumnsToWidth();
  RebuildControlInfoCache();
  d.lastClientWidth = ClientWidth();
}

// Deals out the client width from left to right in proportion to the base widths. Available and
// total shrink after each column, so what rounding leaves over passes to the columns on its right,
// and the last one takes the rest. Works on Selected lines only.
void TdcCustomDBGrid::FitColumnsToWidth() {
  Private& d = *dc_;
  const int first = d.indicatorOffset;
  const int last = ColCount() - 1;
  if (static_cast<int>(d.baseWidths.size()) < last || d.useTFields || d.selected->Count() == 0) return;
  const int line = (d.options & dgColLines) ? 1 : 0;
  const int w0 = CharWidth();
  const int minimum = 2 * w0 + 4;
  const auto base = [&d](int col) {
    return col < static_cast<int>(d.baseWidths.size()) ? d.baseWidths[static_cast<std::size_t>(col)] : 0;
  };
  // With column lines on, starting at -1 leaves out the line after the last column.
  int total = -1;
  for (int col = first; col <= last; ++col) total += base(col) + line;
  if (total <= 0) return;
  int available = ClientWidth() - (first > 0 ? ColWidths(0) + line : 0) - 2;
  if (first == 0) available = ClientWidth() - 2;
  ++d.widthBatch;
  for (int col = first; col <= last && total != 0; ++col) {
    int width = 0;
    if (col == last) {
      width = std::max(available, 0);
    } else {
      const int share = (base(col) + 1) * available / total;
      // Rounds down to whole characters, but never below two. With 7-pixel characters, column
      // lines, 300 pixels available and bases 74, 74 and 144, total is 294. The first share is 75
      // * 300 / 294 = 76, giving 74; the second is 77, also giving 74; the last column gets the
      // remaining 150.
      width = std::max(minimum, ((share - 4) / w0) * w0 + 4);
    }
    SetColWidths(col, width);
    const int dataCol = col - first;
    if (dataCol < d.selected->Count())
      SetSelectedPiece(d.selected.get(), QString(), QString::number((ColWidths(col) - 4) / w0), dataCol, 1);
    available -= width + line;
    total -= base(col) + line;
  }
  --d.widthBatch;
}

void TdcCustomDBGrid::ColWidthsChanged() {
  TCustomGrid::ColWidthsChanged();
  Private& d = *dc_;
  // Only a sizing by the user should get past here; widths set by the grid's own calculations
  // raise one of the two counters.
  if (d.widthBatch > 0 || d.layoutLock > 0 || !d.widthWriteBack || !d.dataLink->Active() || !HandleAllocated())
    return;
  WriteBackWidths();
  LayoutChanged();
}

// The user sized a column: its width in characters goes back where the
// width came from.
void TdcCustomDBGrid::WriteBackWidths() {
  Private& d = *dc_;
  const int w0 = CharWidth();
  // Keeps changes made in the loop from coming back through ColWidthsChanged; the caller does a
  // single LayoutChanged afterwards.
  ++d.layoutLock;
  struct Done {
    int& counter;
    ~Done() { --counter; }
  } done{d.layoutLock};
  for (int col = d.indicatorOffset; col < ColCount(); ++col) {
    const int dataCol = col - d.indicatorOffset;
    // Reverses width = characters * w0 + 4. Up to 7 pixels per character it rounds down; wider
    // fonts get a small bonus: at 10 pixels it is 2, so a width of 112 counts as 11 characters and
    // 111 as 10.
    const int characters = (ColWidths(col) + std::max(0, w0 / 2 - 3) - 4) / w0;
    if (d.useTFields) {
      if (TField* field = d.dataLink->GetMappedField(dataCol)) field->SetDisplayWidth(characters);
      continue;
    }
    if (dataCol >= d.selected->Count()) break;
    const QStringList pieces = SelectedPieces(d.selected->Get(dataCol));
    // pieces[2] is read next, so a line without a label piece must not get further.
    CheckListIndex<EStringListError>(2, static_cast<int>(pieces.size()) - 1);
    // Put together by hand because JoinSelectedLine would add an "F" to lines that have no flag.
    QString line = pieces[0] + u'\t' + QString::number(characters) + u'\t' + pieces[2];
    if (pieces.size() > 3) line += u'\t' + pieces[3];
    if (pieces.size() > 4) line += u'\t' + pieces[4];
    d.selected->Put(dataCol, line);
  }
}

void TdcCustomDBGrid::ColumnMoved(int fromIndex, int toIndex) {
  TCustomGrid::ColumnMoved(fromIndex, toIndex);
  Private& d = *dc_;
  const int from = fromIndex - d.indicatorOffset;
  const int to = toIndex - d.indicatorOffset;
  if (!d.useTFields) {
    if (from >= 0 && to >= 0 && from < d.selected->Count() && to < d.selected->Count()) {
      d.selected->Move(from, to);
      LayoutChanged();
    }
  } else if (d.dataLink->Active() && d.dataLink->FieldCount() > 0) {
    TField* moved = d.dataLink->GetMappedField(from);
    TField* target = d.dataLink->GetMappedField(to);
    // The target's Index is used instead of the column number, since the data set's field order
    // also counts fields that have no column.
    if (moved && target) moved->SetIndex(target->Index());
  }
  InvalidateFooter();
  // The handler gets data column numbers without the indicator, and is called even if neither
  // branch moved anything.
  if (OnColumnMoved) OnColumnMoved(this, from, to);
}
