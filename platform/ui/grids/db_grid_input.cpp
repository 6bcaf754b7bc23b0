// TCustomDBGrid input and editing: keys move through records and columns
// (appending at the end, inserting, deleting with the confirmation), clicks
// move the data set, the in-place editor works on the selected field's edit
// text, and multi-select keeps its bookmark list.
#include "platform/ui/grids/db_grid.h"

#include "platform/data/data_source.h"
#include "platform/rtl/locale_profile.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/grids/db_grid_private.h"
#include "platform/ui/grids/grid_texts.h"
#include "platform/ui/grids/inplace_edit.h"

namespace {

// Turns keys, clicks, wheel turns and scroll bar actions into moves of the data set and of the
// selected column, and runs the in-place editor over the selected field. Typed text gathers in
// db_->editText and reaches the field only in UpdateData. Column moves, clicks on cells and column
// drags first call the data link's UpdateData, so an exception thrown there stops the move. Up,
// Down and Tab go through NextRow and PriorRow, which leave the multi-select bookkeeping to
// MoveSelecting; the page, Home and End keys clear the selection and move the data set directly.
enum class TCellKind { Integer, Number, Date, Other };

// The kind decides two things: Integer and Number cells are filtered key by key in
// CanEditAcceptKey, and all kinds but Other get a refusal that names the column in UpdateData.
// Dates are therefore checked only when written.
TCellKind CellKind(const TField* field) {
  switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return TCellKind::Integer;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return TCellKind::Number;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return TCellKind::Date;
    default:
      return TCellKind::Other;
  }
}

// True when text can still grow into a number of the kind: a sign, digits
// (ASCII only), for a fraction one decimal separator and an exponent after
// at least one digit. "1e" and "-" pass; "1..2", "--1" and "e" do not.
bool StartsANumber(const QString& text, TCellKind kind) {
  // An integer cell takes neither separator nor exponent, so "1.5" and "1e3" stop at their second
  // character.
  const bool fraction = kind == TCellKind::Number;
  const QChar decimal = FormatSettings().DecimalSeparator;
  bool digits = false, point = false, exponent = false;
  QChar previous;
  for (const QChar ch : text) {
    // A sign fits at the very start or right after the exponent letter: "1e-5" passes because the
    // character before "-" is "e", while "1-5" fails because it is "1".
    const bool signPlace = previous.isNull() || (exponent && (previous == u'e' || previous == u'E'));
    if (ch >= u'0' && ch <= u'9')
      digits = true;
    else if (ch == u'+' || ch == u'-') {
      if (!signPlace) return false;
    } else if (fraction && ch == decimal && !point && !exponent)
      point = true;
    else if (fraction && (ch == u'e' || ch == u'E') && digits && !exponent)
      exponent = true;
    else
      return false;
    previous = ch;
  }
  // Unfinished text such as "-" gets this far on purpose; whether it is a complete number is left
  // to the field's SetText in UpdateData.
  return true;
}

// Types the editor cannot show as one line of text.
bool IsNonTextField(const TField* field) {
  // CanEditModify refuses these types unless the field has an OnSetText handler to take the text.
  switch (field->DataType()) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
      return true;
    default:
      return false;
  }
}

// The data grid's editor takes the look and pick list of its column.
class TDBGridInplaceEdit : public TInplaceEditList {
public:
  explicit TDBGridInplaceEdit(TCustomDBGrid* grid) : TInplaceEditList(grid), grid_(grid) {}

  void UpdateContents() override {
    // The base class loads the contents first; the column's look is then set over whatever it
    // chose.
    TInplaceEditList::UpdateContents();
    const int index = grid_->SelectedIndex();
    // With no valid selected column the editor keeps the look the base class gave it.
    if (index < 0 || index >= grid_->Columns()->Count()) return;
    const TColumn* column = grid_->Columns()->Items(index);
    SetFont(column->Font());
    SetColor(column->Color());
    SetDropDownRows(column->DropDownRows());
  }

private:
  TCustomDBGrid* grid_;
};

}  // namespace

// --- Focus ---

bool TCustomDBGrid::AcquireFocus() {
  // A grid that cannot take the focus, or is being designed, counts as success, so that MouseDown
  // and WMVScroll still go on.
  if (!CanFocus() || IsDesigning()) return true;
  SetFocus();
  const TCustomForm* form = GetParentForm(this);
  // The focus may rest in the in-place editor instead of the grid, or the form may only have noted
  // the grid as its active control; both count as acquired.
  return Focused() || (InplaceEditor() && InplaceEditor()->Focused()) || (form && form->ActiveControl() == this);
}

void TCustomDBGrid::CMExit(TMessage& message) {
  try {
    TGridDataLink* link = db_->dataLink.get();
    if (link->Active()) {
      TDataSet* dataSet = link->DataSet();
      // A new record is dropped only when neither the data set nor the link holds a change; text
      // typed into a cell but not yet written shows only in the link.
      if ((db_->options & TDBGridOption::dgCancelOnExit) && dataSet->State() == dsInsert && !dataSet->Modified() &&
          !link->IsModified())
        dataSet->Cancel();
      else
        link->UpdateData();
    }
  } catch (...) {
    // When the value is refused, the focus returns to the grid before the exception goes on, and
    // the base class never handles the exit.
    SetFocus();
    throw;
  }
  TCustomGrid::CMExit(message);
}

// --- Editing ---

// A number cell takes a key only when its text can still become a number.
bool TCustomDBGrid::CanEditAcceptKey(QChar key) {
  const TField* field = SelectedField();
  if (!db_->dataLink->Active() || !field) return false;
  const TCellKind kind = CellKind(field);
  // Text, dates and the remaining types take every key here.
  if (kind != TCellKind::Integer && kind != TCellKind::Number) return true;
  const TInplaceEdit* editor = InplaceEditor();
  QString text = editor && editor->Visible() ? editor->Text() : QString();
  // Tests the text as it would be after the key: "12345" with three characters selected from
  // position 1 and the key "9" becomes "195". Without a visible editor the key alone is the whole
  // text.
  if (editor && editor->Visible()) text.replace(editor->SelStart(), editor->SelLength(), key);
  else text = key;
  return StartsANumber(text, kind);
}

// KeyDown asks this before acting on a key; neither the key nor the shift state matters, only an
// active link and at least one column.
bool TCustomDBGrid::CanGridAcceptKey(Word, TShiftState) {
  return db_->dataLink->Active() && db_->columns->Count() > 0;
}

// Called to find out whether the cell may change, but it also puts the data set into edit state,
// so a true result has side effects. Every refusal that can be known beforehand comes before
// link->Edit(), and a cell that cannot change leaves the data set as it was.
bool TCustomDBGrid::CanEditModify() {
  TGridDataLink* link = db_->dataLink.get();
  if (db_->readOnly || !link->Active() || link->ReadOnly()) return false;
  const int index = SelectedIndex();
  if (index < 0 || index >= db_->columns->Count()) return false;
  const TColumn* column = db_->columns->Items(index);
  const TField* field = column->Field();
  if (column->ReadOnly() || !field || !field->CanModify() || (IsNonTextField(field) && !field->OnSetText))
    return false;
  link->Edit();
  // Edit() need not succeed, so the state is asked for again before the cell counts as modifiable.
  if (!link->Editing()) return false;
  // Marks the link as holding an edit; GetEditText, CMExit and EscapeUndoesEdit read this mark
  // through IsModified.
  link->Modified();
  return true;
}

bool TCustomDBGrid::EscapeUndoesEdit() const {
  const TGridDataLink* link = db_->dataLink.get();
  if (!link->Active()) return false;
  const TDataSetState state = link->DataSet()->State();
  // A record in edit or insert state counts even when no cell text has changed.
  return link->IsModified() || state == dsEdit || state == dsInsert;
}

// While layoutLock is above zero the editor stays hidden, whatever the base class would allow.
bool TCustomDBGrid::CanEditShow() { return db_->layoutLock == 0 && TCustomGrid::CanEditShow(); }

TInplaceEdit* TCustomDBGrid::CreateEditor() {
  auto* editor = new TDBGridInplaceEdit(this);
  editor->OnEditButtonClick = [this](TObject*) { EditButtonClick(); };
  // The items are copied from the column selected at the moment the handler runs, so one editor
  // can serve all columns.
  editor->OnGetPickListItems = [this](int, TStrings* items) {
    const int index = SelectedIndex();
    if (index >= 0 && index < db_->columns->Count()) items->Assign(db_->columns->Items(index)->PickList());
  };
  return editor;
}

// A number or date the field cannot read is refused naming the column, by
// the field's own text handler too (which may refuse a number it reads
// for a reason of its own).
void TCustomDBGrid::UpdateData() {
  TField* field = SelectedField();
  if (!field) return;
  const TCellKind kind = CellKind(field);
  // Errors of text fields pass through as they are; only numbers and dates have theirs reworded
  // below.
  if (kind == TCellKind::Other) return field->SetText(db_->editText);
  try {
    field->SetText(db_->editText);
  } catch (const EConvertError&) {
    // The caption of the title is what the user sees above the cell; the field's own name serves
    // when no valid column is selected.
    const int index = SelectedIndex();
    const QString column = index >= 0 && index < db_->columns->Count()
                               ? db_->columns->Items(index)->Title()->Caption()
                               : field->DisplayName();
    throw EInvalidCellText(column, db_->editText, kind == TCellKind::Date);
  }
}

// The cell being typed into keeps its text until the field takes it, also
// when its editor is loaded again (the grid got the focus back after a box).
QString TCustomDBGrid::GetEditText(int ACol, int) {
  const int index = RawToDataColumn(ACol);
  // Reading the field here would replace the typed text with the old value. Other columns, and a
  // cell without a pending edit, do read their field.
  if (db_->dataLink->IsModified() && index == SelectedIndex()) return db_->editText;
  QString text;
  if (db_->dataLink->Active() && index >= 0 && index < db_->columns->Count())
    if (const TField* field = db_->columns->Items(index)->Field()) text = field->Text();
  // Keeps editText in step with what the editor shows, so that an UpdateData before any typing
  // writes back the same text. A column without a field gives empty text.
  db_->editText = text;
  return text;
}

// Only remembers the text; the field stays unchanged until UpdateData.
void TCustomDBGrid::SetEditText(int, int, const QString& value) { db_->editText = value; }

QString TCustomDBGrid::GetEditMask(int ACol, int) {
  const int index = RawToDataColumn(ACol);
  if (!db_->dataLink->Active() || index < 0 || index >= db_->columns->Count()) return QString();
  const TField* field = db_->columns->Items(index)->Field();
  return field ? field->EditMask() : QString();
}

int TCustomDBGrid::GetEditLimit() {
  const TField* field = SelectedField();
  // Only string fields limit the length by their Size; every other type, and no field at all,
  // gives 0.
  return field && (field->DataType() == ftString || field->DataType() == ftWideString) ? field->Size() : 0;
}

TEditStyle TCustomDBGrid::GetEditStyle(int, int) {
  const int index = SelectedIndex();
  if (index < 0 || index >= db_->columns->Count()) return esSimple;
  const TColumn* column = db_->columns->Items(index);
  switch (column->ButtonStyle()) {
    case TColumnButtonStyle::cbsEllipsis: return esEllipsis;
    case TColumnButtonStyle::cbsAuto:
      // A read-only column shows no drop-down even when it has a pick list.
      return column->PickList()->Count() > 0 && !column->ReadOnly() ? esPickList : esSimple;
    case TColumnButtonStyle::cbsNone: break;
  }
  return esSimple;
}

// --- Columns ---

void TCustomDBGrid::MoveCol(int rawCol, int direction) {
  // Goes first, so that a refused value leaves the column, the editor and the exit event
  // untouched.
  db_->dataLink->UpdateData();
  // Callers may pass a place just outside the data columns. With indicatorOffset 1 and ColCount 5,
  // Left on column 1 asks for 0 and gets 1, and Right on column 4 asks for 5 and gets 4.
  rawCol = std::clamp(rawCol, db_->indicatorOffset, ColCount() - 1);
  // A direction of 1 or -1 steps over columns of zero width; 0 takes the column as given, for
  // clicks and for TabMove. If only zero-width columns remain on that side, the selection stays
  // where it is.
  if (direction != 0) {
    while (rawCol < ColCount() && rawCol >= db_->indicatorOffset && ColWidths(rawCol) <= 0) rawCol += direction;
    if (rawCol >= ColCount() || rawCol < db_->indicatorOffset) return;
  }
  const int oldCol = Col();
  if (rawCol == oldCol) return;
  // An OnColExit handler may itself move the column; the flag keeps that nested move from firing
  // the event again.
  if (!db_->inColExit) {
    db_->inColExit = true;
    try {
      ColExit();
    } catch (...) {
      // Left set, the flag would silence OnColExit in all later moves.
      db_->inColExit = false;
      throw;
    }
    db_->inColExit = false;
    if (Col() != oldCol) return;  // the handler moved elsewhere
  }
  // The editor belongs to the old column, so it is hidden before Col changes, unless it is to show
  // always.
  if (!(db_->options & TDBGridOption::dgAlwaysShowEditor)) HideEditor();
  SetCol(rawCol);
  ColEnter();
}

void TCustomDBGrid::ColEnter() {
  if (OnColEnter) OnColEnter(this);
}

void TCustomDBGrid::ColExit() {
  if (OnColExit) OnColExit(this);
}

void TCustomDBGrid::CellClick(TColumn* column) {
  if (OnCellClick) OnCellClick(column);
}

void TCustomDBGrid::TitleClick(TColumn* column) {
  if (OnTitleClick) OnTitleClick(column);
}

void TCustomDBGrid::EditButtonClick() {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

bool TCustomDBGrid::BeginColumnDrag(int& origin, int& destination, const TPoint& mousePt) {
  // Cleared before any refusal, so that MouseUp does not read the result of an earlier drag.
  db_->columnDragged = false;
  if (!TCustomGrid::BeginColumnDrag(origin, destination, mousePt)) return false;
  // dgColumnResize governs moving columns as well as sizing them; a grid being designed allows it
  // regardless.
  if (!(db_->options & TDBGridOption::dgColumnResize) && !IsDesigning()) return false;
  if (origin < db_->indicatorOffset) return false;
  // The pending text goes to the selected field while the columns still have their old places.
  db_->dataLink->UpdateData();
  return true;
}

bool TCustomDBGrid::CheckColumnDrag(int& origin, int& destination, const TPoint& mousePt) {
  const bool result = TCustomGrid::CheckColumnDrag(origin, destination, mousePt);
  // A column held over the indicator would land in the first data column.
  if (result && destination < db_->indicatorOffset) destination = db_->indicatorOffset;
  return result;
}

bool TCustomDBGrid::EndColumnDrag(int& origin, int& destination, const TPoint& mousePt) {
  const bool result = TCustomGrid::EndColumnDrag(origin, destination, mousePt);
  // A drag that ends where it began does not count as a move, so MouseUp still reports a title
  // click.
  db_->columnDragged = result && origin != destination;
  return result;
}

void TCustomDBGrid::CalcSizingState(int X, int Y, TGridState& state, int& index, int& sizingPos,
                                    int& sizingOfs, TGridDrawInfo& fixedInfo) {
  TCustomGrid::CalcSizingState(X, Y, state, index, sizingPos, sizingOfs, fixedInfo);
  // Rows keep the font's height, and the indicator keeps its width.
  if (state == gsRowSizing || (state == gsColSizing && index < db_->indicatorOffset)) state = gsNormal;
}

// --- Keyboard ---

bool TCustomDBGrid::DeletePrompt() const {
  if (!(db_->options & TDBGridOption::dgConfirmDelete)) return true;
  // A single marked record gets the same question as the current one; the plural needs at least
  // two bookmarks.
  const QString text = GridText(db_->bookmarks->Count() > 1 ? gtDeleteMultipleRecordsQuestion
                                                            : gtDeleteRecordQuestion);
  return MessageDlg(text, mtConfirmation, mbOKCancel) != mrCancel;
}

void TCustomDBGrid::ClearSelection() {
  if (!(db_->options & TDBGridOption::dgMultiSelect)) return;
  db_->bookmarks->Clear();
  // Ends the running Shift selection, so that the next Shift move sets a new anchor.
  db_->selecting = false;
}

// Moves by one record; with Shift and multi-select the selection grows
// from the anchor (or shrinks when moving back towards it).
void TCustomDBGrid::MoveSelecting(bool select, TShiftState shift, int direction) {
  // Tells whether the record arrived at is to be selected once the move is done.
  bool addAfter = false;
  BeginUpdate();
  try {
    if ((db_->options & TDBGridOption::dgMultiSelect) && db_->dataLink->Active()) {
      if (select && (shift & ssShift)) {
        TBookmarkList* list = db_->bookmarks.get();
        // The first Shift move makes the current record the anchor and selects it; later moves
        // measure against that anchor.
        if (!db_->selecting) {
          db_->selectionAnchor = list->CurrentRow();
          list->SetCurrentRowSelected(true);
          db_->selecting = true;
          addAfter = true;
        } else {
          const TDataSet* dataSet = db_->dataLink->DataSet();
          // Needs a comparison result of exactly -1, 0 or 1. With the anchor at record 5 and the
          // cursor on 7, moving up compares as 1, which equals -direction: 7 is deselected and
          // nothing is added. Moving down gives 1 against -1, so 8 is added. On the anchor itself
          // the result is 0, and either direction grows the selection.
          addAfter = dataSet->CompareBookmarks(list->CurrentRow(), db_->selectionAnchor) != -direction;
          if (!addAfter) list->SetCurrentRowSelected(false);
        }
      } else {
        // Reached by moves without Shift and by callers that pass select as false, such as
        // TabMove.
        ClearSelection();
      }
    }
    db_->dataLink->MoveBy(direction);
    // Must follow the move, since it marks whichever record is current by then.
    if (addAfter) db_->bookmarks->SetCurrentRowSelected(true);
  } catch (...) {
    // BeginUpdate needs its EndUpdate on the failing path too, or the grid would stay locked.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The data set does not report Eof on a record appended after the last one,
// so the place of the new record tells it.
bool TCustomDBGrid::InsertedAtEnd() const {
  const TGridDataLink* link = db_->dataLink.get();
  const TDataSet* dataSet = link->DataSet();
  // With FirstRecord 3, ActiveRecord 7 and RecordCount 10, the sum 10 reaches the count and the
  // new record is the last one.
  return link->Eof() || (dataSet->State() == dsInsert &&
                         link->FirstRecord() + link->ActiveRecord() >= dataSet->RecordCount());
}

void TCustomDBGrid::NextRow(bool select, TShiftState shift) {
  TGridDataLink* link = db_->dataLink.get();
  TDataSet* dataSet = link->DataSet();
  // A new record nobody typed into is dropped rather than followed by another.
  if (dataSet->State() == dsInsert && !dataSet->Modified() && !link->IsModified()) {
    // Pressing Down again on an empty new record at the end does nothing, so empty records do not
    // pile up.
    if (InsertedAtEnd()) return;
    // Cancelling takes the place of the move here; no MoveBy follows.
    dataSet->Cancel();
  } else {
    MoveSelecting(select, shift, 1);
  }
  // Going down past the last record appends a new one, provided both the data set and the grid
  // allow editing.
  if (link->Eof() && dataSet->CanModify() && !db_->readOnly && (db_->options & TDBGridOption::dgEditing))
    dataSet->Append();
}

void TCustomDBGrid::PriorRow(bool select, TShiftState shift) {
  TGridDataLink* link = db_->dataLink.get();
  TDataSet* dataSet = link->DataSet();
  // An untouched new record at the end is cancelled instead of moved away from; one inserted
  // elsewhere goes through the normal move.
  if (dataSet->State() == dsInsert && !dataSet->Modified() && InsertedAtEnd() && !link->IsModified())
    dataSet->Cancel();
  else
    MoveSelecting(select, shift, -1);
}

void TCustomDBGrid::TabMove(bool forward) {
  int col = Col();
  // Remembered to end the search after one full round when no other column is a tab stop.
  const int original = col;
  BeginUpdate();
  try {
    while (true) {
      // Running off an end wraps into the neighbouring record: with indicatorOffset 1 and ColCount
      // 4, Tab on column 3 reaches 4, moves to the next record and continues from column 1;
      // Shift+Tab on column 1 moves to the prior record and column 3.
      col += forward ? 1 : -1;
      if (col >= ColCount()) {
        NextRow(false, {});
        col = db_->indicatorOffset;
      } else if (col < db_->indicatorOffset) {
        PriorRow(false, {});
        col = ColCount() - 1;
      }
      // Tested after the wrap, so in a grid with a single data column Tab still changes the record
      // before the loop ends.
      if (col == original) break;
      if (TabStops(col)) {
        MoveCol(col, 0);
        break;
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomDBGrid::KeyDown(Word& key, TShiftState shift) {
  // The handler gets the key by reference and runs first, so the switches below act on whatever it
  // leaves there.
  if (OnKeyDown) OnKeyDown(this, key, shift);
  if (!db_->dataLink->Active() || !CanGridAcceptKey(key, shift)) return;
  TGridDataLink* link = db_->dataLink.get();
  TDataSet* dataSet = link->DataSet();
  const bool rowSelect = db_->options & TDBGridOption::dgRowSelect;
  if (shift & ssCtrl) {
    switch (key) {
      case VK_UP:
      case VK_PRIOR:
        ClearSelection();
        // Goes to the first buffered row: from ActiveRecord 4 it moves by -4.
        link->MoveBy(-link->ActiveRecord());
        break;
      case VK_DOWN:
      case VK_NEXT:
        ClearSelection();
        // Goes to the last buffered row: with BufferCount 10 and ActiveRecord 4 it moves by 5, to
        // row 9.
        link->MoveBy(link->BufferCount() - link->ActiveRecord() - 1);
        break;
      // The direction points inwards, so that a zero-width column at the edge is passed over.
      case VK_LEFT: MoveCol(db_->indicatorOffset, 1); break;
      case VK_RIGHT: MoveCol(ColCount() - 1, -1); break;
      case VK_HOME:
        ClearSelection();
        dataSet->First();
        break;
      case VK_END:
        ClearSelection();
        dataSet->Last();
        break;
      case VK_DELETE:
        // The question comes last in the condition, so it is asked only when a deletion is
        // possible at all.
        if (!db_->readOnly && !dataSet->IsEmpty() && dataSet->CanModify() && DeletePrompt()) {
          // Marked records are deleted together; without any, the current one goes.
          if (db_->bookmarks->Count() > 0)
            db_->bookmarks->Delete();
          else
            dataSet->Delete();
        }
        break;
      default: break;
    }
    // A key with Ctrl never reaches the plain keys below, so Ctrl+Tab, for one, does nothing here.
    return;
  }
  switch (key) {
    case VK_UP: PriorRow(true, shift); break;
    case VK_DOWN: NextRow(true, shift); break;
    case VK_LEFT:
      // With whole rows selected there is no column to move to, so Left and Right change the
      // record and drop any multi-selection.
      if (rowSelect)
        PriorRow(false, shift);
      else
        MoveCol(Col() - 1, -1);
      break;
    case VK_RIGHT:
      if (rowSelect)
        NextRow(false, shift);
      else
        MoveCol(Col() + 1, 1);
      break;
    case VK_HOME:
      // With one data column or whole-row selection, Home means the first record; otherwise it
      // means the first column. End works the same way.
      if (ColCount() == db_->indicatorOffset + 1 || rowSelect) {
        ClearSelection();
        dataSet->First();
      } else {
        MoveCol(db_->indicatorOffset, 1);
      }
      break;
    case VK_END:
      if (ColCount() == db_->indicatorOffset + 1 || rowSelect) {
        ClearSelection();
        dataSet->Last();
      } else {
        MoveCol(ColCount() - 1, -1);
      }
      break;
    case VK_NEXT:
      ClearSelection();
      link->MoveBy(VisibleRowCount());
      break;
    case VK_PRIOR:
      ClearSelection();
      link->MoveBy(-VisibleRowCount());
      break;
    case VK_INSERT:
      if (dataSet->CanModify() && !db_->readOnly && (db_->options & TDBGridOption::dgEditing)) {
        ClearSelection();
        dataSet->Insert();
      }
      break;
    case VK_TAB:
      if (!(shift & ssAlt)) TabMove(!(shift & ssShift));
      break;
    case VK_ESCAPE:
      link->Reset();
      ClearSelection();
      if (!(db_->options & TDBGridOption::dgAlwaysShowEditor)) HideEditor();
      break;
    case VK_F2: SetEditorMode(true); break;
    default: break;
  }
}

void TCustomDBGrid::KeyPress(QChar& key) {
  // Enter writes the cell before the base class sees the key; a refused value throws and the base
  // class does not get it.
  if (!(db_->options & TDBGridOption::dgAlwaysShowEditor) && key == QChar(u'\r')) db_->dataLink->UpdateData();
  TCustomGrid::KeyPress(key);
}

// --- Mouse ---

void TCustomDBGrid::MouseDown(TMouseButton button, TShiftState shift, int X, int Y) {
  if (!AcquireFocus()) return;
  // A double click ends here, without moving the data set or firing OnMouseDown.
  if (button == mbLeft && (shift & ssDouble)) {
    DblClick();
    return;
  }
  TGridDataLink* link = db_->dataLink.get();
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TGridState sizing = GridState();
  // An idle grid may still have the pointer on a column border, so the position is tested before
  // the click counts as one on a cell.
  if (sizing == gsNormal) {
    int index = 0, pos = 0, ofs = 0;
    CalcSizingState(X, Y, sizing, index, pos, ofs, info);
  }
  const TGridCoord cell = MouseCoord(X, Y);
  const bool onTitle = cell.Y >= 0 && cell.Y < db_->titleOffset;
  // Sizing, clicks outside all cells and title clicks that may start a drag belong to the base
  // class.
  if (sizing != gsNormal || (cell.X < 0 && cell.Y < 0) ||
      ((IsDesigning() || (db_->options & TDBGridOption::dgColumnResize)) && onTitle)) {
    if (sizing != gsNormal || onTitle) link->UpdateData();
    TCustomGrid::MouseDown(button, shift, X, Y);
    return;
  }
  if (link->Active()) {
    BeginUpdate();
    try {
      link->UpdateData();  // the edit is checked before the cursor moves
      HideEditor();
      // Taken before the moves: only a click on the cell that was already selected opens the
      // editor, while the first click just selects it, unless the editor always shows.
      const int oldCol = Col();
      const int oldRow = Row();
      // The move is relative to the current row: a click on row 6 with row 4 current moves by 2. A
      // click on the indicator changes the record but not the column.
      if (cell.Y >= db_->titleOffset && cell.Y != Row()) link->DataSet()->MoveBy(cell.Y - Row());
      if (cell.X >= db_->indicatorOffset) MoveCol(cell.X, 0);
      if (button == mbLeft &&
          ((cell.X == oldCol && cell.Y == oldRow) || (db_->options & TDBGridOption::dgAlwaysShowEditor)))
        ShowEditor();
      else
        InvalidateEditor();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    // Runs after the move, so the bookmarks concern the clicked record: Ctrl toggles it, a plain
    // click leaves it as the only one. Clearing selecting makes the next Shift move start from a
    // new anchor.
    if (db_->options & TDBGridOption::dgMultiSelect) {
      db_->selecting = false;
      if (shift & ssCtrl) {
        db_->bookmarks->SetCurrentRowSelected(!db_->bookmarks->CurrentRowSelected());
      } else {
        db_->bookmarks->Clear();
        db_->bookmarks->SetCurrentRowSelected(true);
      }
    }
  }
  if (OnMouseDown) OnMouseDown(this, button, shift, X, Y);
}

void TCustomDBGrid::MouseUp(TMouseButton button, TShiftState shift, int X, int Y) {
  // Read before the base class handles the release, which ends the sizing or moving.
  const TGridState state = GridState();
  TCustomGrid::MouseUp(button, shift, X, Y);
  if (state == gsRowSizing || state == gsColSizing) return;
  if (TInplaceEdit* editor = InplaceEditor(); editor && editor->Visible() && PtInRect(editor->BoundsRect(), {X, Y}))
    return;
  const TGridCoord cell = MouseCoord(X, Y);
  if (button != mbLeft || cell.X < db_->indicatorOffset || cell.Y < 0) return;
  if (cell.Y < db_->titleOffset) {
    const int index = RawToDataColumn(cell.X);
    // A title that was dragged to another place does not also count as clicked.
    const bool moved = state == gsColMoving && db_->columnDragged;
    if (!moved && index < db_->columns->Count()) TitleClick(db_->columns->Items(index));
  } else {
    // The column reported is the selected one, so when an OnColExit handler has moved elsewhere,
    // that column gets the click.
    const int index = SelectedIndex();
    if (index >= 0 && index < db_->columns->Count()) CellClick(db_->columns->Items(index));
  }
}

bool TCustomDBGrid::DoMouseWheelDown(TShiftState shift, const TPoint& mousePos) {
  if (TCustomControl::DoMouseWheelDown(shift, mousePos)) return true;
  // Each wheel step moves one record. The event counts as handled even without an active data set.
  if (db_->dataLink->Active()) db_->dataLink->MoveBy(1);
  return true;
}

bool TCustomDBGrid::DoMouseWheelUp(TShiftState shift, const TPoint& mousePos) {
  if (TCustomControl::DoMouseWheelUp(shift, mousePos)) return true;
  if (db_->dataLink->Active()) db_->dataLink->MoveBy(-1);
  return true;
}

// The bar shows the data set's position; its actions move records.
void TCustomDBGrid::WMVScroll(TMessage& message) {
  TGridDataLink* link = db_->dataLink.get();
  if (!AcquireFocus() || !link->Active()) return;
  TDataSet* dataSet = link->DataSet();
  switch (message.WParamLo()) {
    // One step beyond the buffered rows makes them scroll: from ActiveRecord 3, -4 reaches the
    // record just above the first row. With RecordCount 10, line down moves by 7, just below the
    // last.
    case SB_LINEUP: link->MoveBy(-link->ActiveRecord() - 1); break;
    case SB_LINEDOWN: link->MoveBy(link->RecordCount() - link->ActiveRecord()); break;
    case SB_PAGEUP: link->MoveBy(-VisibleRowCount()); break;
    case SB_PAGEDOWN: link->MoveBy(VisibleRowCount()); break;
    case SB_THUMBPOSITION: {
      const int pos = ScrollBarTrackPos(sbVertical);
      // In a sequenced data set the thumb position is a record number: 40 of 100 goes to record
      // 40, while the ends use First and Last.
      if (dataSet->IsSequenced()) {
        dataSet->CheckBrowseMode();
        if (pos <= 1)
          dataSet->First();
        else if (pos >= dataSet->RecordCount())
          dataSet->Last();
        else
          dataSet->SetRecNo(pos);
      } else {
        // Without record numbers the thumb has only coarse places: the ends jump to the first or
        // last record, 1 and 3 move by a page, and 2 leaves the record as it is.
        switch (pos) {
          case 0: dataSet->First(); break;
          case 1: link->MoveBy(-VisibleRowCount()); break;
          case 3: link->MoveBy(VisibleRowCount()); break;
          case 4: dataSet->Last(); break;
          default: break;
        }
      }
      break;
    }
    case SB_BOTTOM: dataSet->Last(); break;
    case SB_TOP: dataSet->First(); break;
    default: break;
  }
  // Done for every action, so that the thumb shows the position really reached.
  UpdateScrollBar();
}
