// TdcCustomDBGrid keys and mouse: moving between cells and records (with an
// append at the end), Tab walking across records, Insert, Ctrl+Delete with
// its confirmation, Escape, clicks that move the data set, title buttons and
// URL links.
#include "controls/grid/custom_db_grid.h"

#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "controls/grid/custom_db_grid_private.h"
#include "controls/grid/inplace_editor.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/ui/core/message_dialogs.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <algorithm>
#include <cstdlib>

namespace {

// Only web and mail addresses are handed to the desktop: a cell's text must
// not start local files or programs.
bool IsOpenableAddress(const QUrl& url) {
  static const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                       QStringLiteral("mailto")};
  return url.isValid() && kSchemes.contains(url.scheme().toLower());
}

}  // namespace

// --- Keys ---

void TdcCustomDBGrid::KeyDown(Word& key, TShiftState shift) {
  // The handler goes first and can swallow the key by setting it to 0.
  if (OnKeyDown) OnKeyDown(this, key, shift);
  Private& d = *dc_;
  TdcGridDataLink* link = d.dataLink.get();
  if (key == 0 || !link->Active() || !CanGridAcceptKey(key, shift)) return;
  TDataSet* dataSet = link->DataSet();
  if (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) {
    // Applies to the Ctrl forms of these keys too: the cell control is put away and the focus
    // taken before the record can change. If the grid cannot get the focus, nothing moves.
    HideCellControl();
    if (!AcquireFocus()) return;
  }
  const int current = Col() - d.indicatorOffset;
  const int last = FieldCount() - 1;
  if (shift & ssCtrl) {
    switch (key) {
      case VK_PRIOR:
      // Stays within the link's buffer: with 10 records in it and the active one at 3, Up moves by
      // -3 and Down by 10 - 3 - 1 = 6, to the last of them.
      case VK_UP: dataSet->MoveBy(-link->ActiveRecord()); break;
      case VK_NEXT:
      case VK_DOWN: dataSet->MoveBy(link->BufferCount() - link->ActiveRecord() - 1); break;
      case VK_HOME: dataSet->First(); break;
      case VK_END: dataSet->Last(); break;
      case VK_LEFT: SetSelectedIndex(0); break;
      case VK_RIGHT: SetSelectedIndex(last); break;
      case VK_DELETE:
        DeleteWithConfirmation();
        key = 0;
        break;
      default: break;
    }
    return;
  }
  // With one field or whole-row selection, Home and End go to the first and last record instead of
  // the first and last column.
  const bool rowMode = dataSet->Fields()->Count() == 1 || (d.options & dgRowSelect);
  switch (key) {
    case VK_TAB:
      if (!(shift & ssAlt)) MoveByTab(!(shift & ssShift));
      break;
    case VK_RETURN:
      if (d.keyOptions & dgEnterToTab) MoveByTab(!(shift & ssShift));
      break;
    case VK_ESCAPE:
      link->Reset();
      if (!(d.options & dgAlwaysShowEditor)) {
        HideEditor();
      } else if (OnCheckValue) {
        // The editor is not hidden with this option, so the text it holds after the reset is
        // checked again.
        if (auto* editor = dynamic_cast<TdcInplaceEdit*>(InplaceEditor())) ValidateEditText(editor, editor->Text());
      }
      break;
    case VK_PRIOR: dataSet->MoveBy(-VisibleRowCount()); break;
    case VK_NEXT: dataSet->MoveBy(VisibleRowCount()); break;
    case VK_END:
      if (rowMode)
        dataSet->Last();
      else
        SetSelectedIndex(last);
      break;
    case VK_HOME:
      if (rowMode)
        dataSet->First();
      else
        SetSelectedIndex(0);
      break;
    case VK_LEFT:
      if (d.options & dgRowSelect)
        StepRecord(false, true);
      else
        SetSelectedIndex(current - 1);
      break;
    case VK_RIGHT:
      if (d.options & dgRowSelect)
        StepRecord(true, true);
      else if ((d.options & dgFixedEditable) && Col() == FixedCols() - 1)
        SetSelectedIndex(LeftCol() - d.indicatorOffset);  // out of the fixed area, into what is shown
      else
        SetSelectedIndex(current + 1);
      break;
    case VK_UP: StepRecord(false, true); break;
    case VK_DOWN: StepRecord(true, true); break;
    case VK_INSERT:
      if (!d.readOnly && (d.options & dgEditing) && (d.keyOptions & dgAllowInsert)) dataSet->Insert();
      break;
    case VK_F2:
      if (const TField* field = SelectedField(); field && !field->IsBlob() && !CellHasCustomControl(Col(), Row()))
        SetEditorMode(true);
      break;
    default: break;
  }
}

void TdcCustomDBGrid::KeyPress(QChar& key) {
  // Remembered first because key may turn into a tab on the next line, and the tests below still
  // have to know that Enter was typed.
  const bool typedEnter = key == QChar(u'\r');
  if (typedEnter && (dc_->keyOptions & dgEnterToTab)) key = QChar(u'\t');
  if (typedEnter && !(dc_->options & dgAlwaysShowEditor)) dc_->dataLink->UpdateRecord();
  TCustomGrid::KeyPress(key);
  if (!typedEnter || (dc_->options & dgAlwaysShowEditor)) return;
  if (!CanEditShow() && EditorMode()) HideEditor();
}

// One record down or up. An untouched insert is dropped by the move; with
// mayAppend a step past the last record appends one where the grid may.
void TdcCustomDBGrid::StepRecord(bool down, bool mayAppend) {
  Private& d = *dc_;
  TdcGridDataLink* link = d.dataLink.get();
  TDataSet* dataSet = link->DataSet();
  const bool untouchedInsert = dataSet->State() == dsInsert && !dataSet->Modified() && !link->Modified();
  if (!down) {
    // An untouched insert at the end is only cancelled. A Prior after that would go one record too
    // far.
    if (untouchedInsert && dataSet->Eof())
      dataSet->Cancel();
    else if (dataSet->Bof() && link->ActiveRecord() > 0)
      link->MoveBy(-1);
    else
      dataSet->Prior();
    return;
  }
  // The cancel is the whole step: returning here keeps Down on an untouched new record from
  // appending another.
  if (untouchedInsert) {
    dataSet->Cancel();
    return;
  }
  if (dataSet->Eof() && link->ActiveRecord() >= 0 && link->ActiveRecord() < link->RecordCount() - 1 &&
      dataSet->State() != dsInsert)
    link->MoveBy(1);
  else
    dataSet->Next();
  if (mayAppend && dataSet->Eof() && dataSet->CanModify() && !d.readOnly && (d.options & dgEditing) &&
      (d.keyOptions & dgAllowInsert)) {
    HideCellControl();
    dataSet->Append();
  }
}

// Tab walk from the current column: past the last column to the first of
// the next record (or out of the grid with dgTabExitsOnLastCol), before the
// first to the last of the prior record.
void TdcCustomDBGrid::MoveByTab(bool forward) {
  Private& d = *dc_;
  // Data columns count from 0 without the indicator. With an indicatorOffset of 1 and FixedCols()
  // 2 the walk starts at 1, or at 0 when fixed columns are editable.
  const int first = (d.options & dgFixedEditable) ? 0 : FixedCols() - d.indicatorOffset;
  const int last = FieldCount() - 1;
  const int start = Col() - d.indicatorOffset;
  int col = start;
  for (;;) {
    col += forward ? 1 : -1;
    if (col > last) {
      HideCellControl();
      if (d.options & dgTabExitsOnLastCol) {
        if (TWinControl* form = GetParentForm(this)) form->SelectNext(this, true, true);
        return;
      }
      StepRecord(true, true);
      col = first;
    } else if (col < first) {
      HideCellControl();
      if (d.options & dgTabExitsOnLastCol) {
        if (TWinControl* form = GetParentForm(this)) form->SelectNext(this, false, true);
        return;
      }
      StepRecord(false, true);
      col = last;
    }
    // Ends the walk after a full round in which no other column took the tab. The record step, if
    // one was made, stands.
    if (col == start) return;
    if (TabStops(col + d.indicatorOffset)) {
      SetSelectedIndex(col);
      return;
    }
  }
}

// Changes the column for the arrow keys, Tab and clicks alike. dataCol may be out of range: it is
// clamped, so callers can pass current - 1 or current + 1 unchecked.
void TdcCustomDBGrid::SetSelectedIndex(int dataCol) {
  Private& d = *dc_;
  // Comes before the column changes, so an exception from the write leaves the selection where it
  // is.
  d.dataLink->UpdateRecord();
  const int first = (d.options & dgFixedEditable) ? 0 : FixedCols() - d.indicatorOffset;
  // With 5 fields and an indicatorOffset of 1, Right on the last column passes 5, which is clamped
  // to 4 and gives grid column 5. That is the current one, so the next line returns without
  // ColExit or ColEnter.
  const int target = std::clamp(dataCol, std::max(first, 0), std::max(FieldCount() - 1, 0)) + d.indicatorOffset;
  if (target == Col() || target >= ColCount()) return;
  const int before = Col();
  ColExit();
  // If ColExit itself moved the selection, that choice stands.
  if (Col() != before) return;
  HideEditor();
  const int oldLeft = LeftCol();
  SetCol(target);
  MakeColumnVisible(target);
  if ((d.options & dgAlwaysShowEditor) && !CellHasCustomControl(target, Row()) && !IsMemoCell(target, Row()))
    TryShowEditor();
  ColEnter();
  if (LeftCol() != oldLeft) Invalidate();
}

void TdcCustomDBGrid::MakeColumnVisible(int ACol) {
  if (!HandleAllocated() || ACol < FixedCols() || ACol >= ColCount()) return;
  if (ACol < LeftCol()) {
    SetLeftCol(ACol);
    return;
  }
  const int room = ClientWidth();
  const TRect cell = CellRect(ACol, Row());
  // An empty rectangle counts as not visible, and so does a cell cut off at the right edge.
  if (cell.Right > cell.Left && cell.Right <= room) return;
  // Looks for the leftmost first column that still shows ACol in full. With 500 of room, 50 fixed,
  // columns 100 wide and lines of 1, column 7 needs 151, then 252, 353 and 454 with columns 6, 5
  // and 4; column 3 would make 555, so left ends at 4.
  int left = ACol;
  TGridDrawInfo info;
  CalcDrawInfo(info);
  int width = info.Horz.FixedBoundary + ColWidths(ACol) + GridLineWidth();
  while (left - 1 >= FixedCols() && width + ColWidths(left - 1) + GridLineWidth() <= room) {
    --left;
    width += ColWidths(left) + GridLineWidth();
  }
  if (left > LeftCol()) SetLeftCol(left);
}

void TdcCustomDBGrid::DeleteWithConfirmation() {
  Private& d = *dc_;
  TDataSet* dataSet = d.dataLink->DataSet();
  if (!(d.keyOptions & dgAllowDelete) || d.readOnly || !dataSet->CanModify() || !(d.options & dgEditing)) return;
  if ((d.options & dgConfirmDelete) &&
      MessageDlg(GlobalIntl()->Navigator()->ConfirmDeleteMessage, mtConfirmation,
                 TMsgDlgButtons(mbOK | mbCancel)) == mrCancel)
    return;
  dataSet->Delete();
  // Follows the delete, so the editor is left as it was when the delete raises.
  HideEditor();
}

// --- Mouse ---

void TdcCustomDBGrid::MouseDown(TMouseButton button, TShiftState shift, int X, int Y) {
  Private& d = *dc_;
  HideCellHint();
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TGridState sizing = gsNormal;
  int index = 0, pos = 0, ofs = 0;
  CalcSizingState(X, Y, sizing, index, pos, ofs, info);
  // Tested before the sizing state, since a double click on a title border fits the column and
  // must not start a resize.
  if (button == mbLeft && (shift & ssDouble)) {
    // Five pixels to the left, so a click just past a border still finds the column before it:
    // with the border at 200, a click at 203 probes 198 and lies 3 from the edge, within the 8
    // allowed.
    const TGridCoord probe = MouseCoord(X - 5, Y);
    if ((d.options & dgDblClickColSizing) && probe.Y >= 0 && probe.Y < d.titleRows && probe.X >= d.indicatorOffset &&
        std::abs(GetCellRect(probe.X, probe.Y).Right - X) <= 8)
      FitColumnToContents(probe.X);
    else if (AcquireFocus())
      DblClick();
    return;
  }
  if (sizing != gsNormal) {
    d.dataLink->UpdateRecord();
    TCustomGrid::MouseDown(button, shift, X, Y);
    return;
  }
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < 0 || cell.Y < 0) {
    if (AcquireFocus() && OnMouseDown) OnMouseDown(this, button, shift, X, Y);
    return;
  }
  if (cell.Y < d.titleRows) {
    if (!AcquireFocus()) return;
    PressTitleButton(X, Y);
    if (cell.X >= FixedCols() && button == mbLeft && (d.options & dgColumnResize)) PressColumnTitle(X, Y);
    if (OnMouseDown) OnMouseDown(this, button, shift, X, Y);
    return;
  }
  TdcGridDataLink* link = d.dataLink.get();
  if (link->Active() && cell.X >= d.indicatorOffset) {
    // Read before anything below moves the selection. The editor is opened here only for a click
    // on the cell that was already current.
    const bool sameCell = cell.X == Col() && cell.Y == Row();
    if (sameCell && button != mbRight && (d.options & dgEditing) && !CellHasCustomControl(cell.X, cell.Y) &&
        !IsMemoCell(cell.X, cell.Y))
      TryShowEditor();
    if (!AcquireFocus()) return;
    const int oldRow = Row();
    // Column and record change in two steps; the flag is up for both, and CellChanged() is called
    // once after them.
    d.suppressCellChanged = true;
    if (!(d.options & dgRowSelect) && (cell.X >= FixedCols() || (d.options & dgFixedEditable)))
      SetSelectedIndex(cell.X - d.indicatorOffset);
    if (cell.Y != oldRow) link->DataSet()->MoveBy(cell.Y - oldRow);
    d.suppressCellChanged = false;
    if (!sameCell) CellChanged();
    if (button == mbLeft) {
      QString type, parameters;
      GetControlInfo(cell.X, type, parameters);
      if (type.compare(QStringLiteral("URL-Link"), Qt::CaseInsensitive) == 0) OpenURLCell(SelectedField());
    }
  } else if (!AcquireFocus()) {
    return;
  }
  if (OnMouseDown) OnMouseDown(this, button, shift, X, Y);
}

void TdcCustomDBGrid::MouseUp(TMouseButton button, TShiftState shift, int X, int Y) {
  // Taken before the base class handles the release, which ends the sizing state.
  const TGridState state = GridState();
  TCustomGrid::MouseUp(button, shift, X, Y);
  if (state == gsColSizing && OnColWidthChanged) OnColWidthChanged(this, SizingIndex());
  if (state == gsRowSizing && (dc_->options & dgRowResize)) ApplyRowSizing(SizingIndex());
  // A release that drops a dragged column must not count as a click on its title as well.
  const bool dragged = button == mbLeft && DropColumnDrag(X);
  if (dc_->pressedCol >= 0 && !dragged) ReleaseTitleButton(X, Y);
}

bool TdcCustomDBGrid::PressTitleButton(int X, int Y) {
  Private& d = *dc_;
  if (!d.titleButtons || IsDesigning()) return false;
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < d.indicatorOffset || cell.Y < 0 || cell.Y >= d.titleRows) return false;
  d.pressedCol = cell.X;
  d.pressedGroup = false;
  TdcColumn* column = ColumnByIndex(cell.X - d.indicatorOffset);
  if (column && !column->GetGroupName().isEmpty()) {
    int firstCol = 0, lastCol = 0;
    const TRect group = GetGroupHeaderRect(cell.X, true, firstCol, lastCol);
    // True when the press landed in the band of the group header and not on the column's own
    // title. ReleaseTitleButton then reports the group name instead of the field name.
    d.pressedGroup = Y >= group.Top && Y < group.Bottom;
  }
  InvalidateTitles();
  return true;
}

void TdcCustomDBGrid::ReleaseTitleButton(int X, int Y) {
  Private& d = *dc_;
  const int pressed = d.pressedCol;
  const bool group = d.pressedGroup;
  // Cleared before the click is reported, so the title is no longer pressed while the handler
  // runs, and also when the release misses and nothing is reported.
  d.pressedCol = -1;
  d.pressedGroup = false;
  InvalidateTitles();
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X != pressed || Y < 0 || cell.Y < 0 || cell.Y >= d.titleRows) return;
  const QString fieldName = FieldNameOfColumn(pressed);
  if (fieldName.isEmpty()) return;
  TdcColumn* column = ColumnByIndex(pressed - d.indicatorOffset);
  DoTitleButtonClick(group && column ? column->GetGroupName() : fieldName);
}

void TdcCustomDBGrid::OpenURLCell(TField* field) {
  if (!field) return;
  QString caption, address;
  SplitURLLink(field->Text(), caption, address);
  bool useDefault = true;
  // The handler can open the address itself and clear useDefault. The scheme check below applies
  // to the default route only.
  DoURLOpen(address, field, useDefault);
  if (!useDefault) return;
  // fromUserInput completes what was typed: a bare host name gets the http scheme and passes,
  // while a full local path becomes a file URL and is not opened.
  const QUrl url = QUrl::fromUserInput(MailToAddress(address));
  if (IsOpenableAddress(url)) QDesktopServices::openUrl(url);
}
