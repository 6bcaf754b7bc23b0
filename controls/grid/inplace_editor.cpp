// TdcInplaceEdit (see inplace_editor.h).
#include "controls/grid/inplace_editor.h"

#include "controls/foundation/db_picture.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/picture_validator.h"
#include "controls/grid/custom_db_grid.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/ui/core/beep.h"
#include "platform/ui/core/control_widget.h"

#include <QtGui/QTextDocument>
#include <QtWidgets/QPlainTextEdit>


// Edits the text of the grid's current cell and checks it against the picture mask of the cell's
// field. UpdateContents settles wrapping, then loads the text and the mask, and typing relies on
// that mask. A key first passes KeyDown, which hands some keys to the grid; KeyPress then sends
// printable ones to TypeThroughMask, which tries the resulting text before anything changes.
// Accepted text is written to both the editor and the grid, so the two stay in step.
TdcInplaceEdit::TdcInplaceEdit(TdcCustomDBGrid* grid)
    : TInplaceEdit(grid),
      dbGrid_(grid),
      picture_(std::make_unique<TdcDBPicture>(this)),
      wordWrap_(grid->Options() & dgWordWrap) {
  SetImeMode(grid->ImeMode());
  SetImeName(grid->ImeName());
}

TdcInplaceEdit::~TdcInplaceEdit() = default;

void TdcInplaceEdit::UpdateContents() {
  QString controlType, parameters;
  dbGrid_->GetControlInfo(dbGrid_->Col(), controlType, parameters);
  // Wrapping is settled before the text is loaded, because a change can make the window again.
  SetWordWrap((dbGrid_->Options() & dgWordWrap) && controlType != QStringLiteral("URL-Link"));
  TInplaceEdit::UpdateContents();
  LoadPicture();
}

void TdcInplaceEdit::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  // Without a window the new value is enough: CreateWindowHandle reads it later.
  if (HandleAllocated()) RecreateWnd();
}

QWidget* TdcInplaceEdit::CreateWindowHandle(const TCreateParams& params) {
  if (!wordWrap_) return TInplaceEdit::CreateWindowHandle(params);
  auto* widget = new TControlWidget<QPlainTextEdit>(this, params.WndParent);
  widget->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The lines fill the cell as the grid paints them.
  widget->document()->setDocumentMargin(1);
  // Tab and Enter belong to the grid.
  widget->setTabChangesFocus(false);
  return widget;
}

void TdcInplaceEdit::LoadPicture() {
  const TField* field = dbGrid_->SelectedField();
  TDataSet* dataSet = dbGrid_->DataSource() ? dbGrid_->DataSource()->DataSet() : nullptr;
  // Without a field or data set the previous mask stays in place.
  if (!field || !dataSet) return;
  QString mask;
  bool autoFill = true;
  maskInUse_ = true;
  FindPictureMask(PictureMaskSource(dbGrid_, dataSet), field->FieldName(), true, mask, autoFill, maskInUse_);
  picture_->SetPictureMask(mask);
  picture_->SetAutoFill(autoFill);
  picture_->SetAllowInvalidExit(false);
  // OnCheckValue hears whether the loaded value passes.
  dbGrid_->ValidateEditText(this, field->Text());
}

void TdcInplaceEdit::KeyDown(Word& key, TShiftState shift) {
  const bool enterToTab = key == VK_RETURN && (dbGrid_->KeyOptions() & dgEnterToTab);
  // Enter acting as Tab and Ctrl+Delete are the grid's commands. The key is zeroed afterwards so
  // that it is not handled twice.
  if (enterToTab || (key == VK_DELETE && (shift & ssCtrl))) {
    dbGrid_->SetFocus();
    dbGrid_->KeyDown(key, shift);
    key = 0;
    Invalidate();
    return;
  }
  TInplaceEdit::KeyDown(key, shift);
  // A wrapping editor breaks lines itself: Enter stays the grid's.
  if (key == VK_RETURN && wordWrap_) key = 0;
}

void TdcInplaceEdit::KeyUp(Word& key, TShiftState shift) {
  TInplaceEdit::KeyUp(key, shift);
  // Delete is not checked in KeyPress, so the text is validated here, once the character is gone.
  if (key == VK_DELETE && dbGrid_->OnCheckValue) dbGrid_->ValidateEditText(this, Text());
}

void TdcInplaceEdit::KeyPress(QChar& key) {
  if (key == QChar(u'\r') && (dbGrid_->KeyOptions() & dgEnterToTab)) key = QChar(u'\t');
  TInplaceEdit::KeyPress(key);
  // A line feed (Ctrl+Enter) is no part of a number.
  if (key == QChar(u'\n') && dynamic_cast<const TFloatField*>(dbGrid_->SelectedField())) key = QChar();
  if (key.isNull() || !dbGrid_->IsPictureMaskActive(this)) return;
  if (key == QChar(u'\b')) {
    // The edit has not removed anything yet, so the text it will have is built here: Backspace in
    // "abcd" with the caret at 2 validates "acd".
    if (dbGrid_->OnCheckValue) {
      QString after = Text();
      const int start = SelStart();
      if (SelLength() > 0)
        after.remove(start, SelLength());
      else if (start > 0)
        after.remove(start - 1, 1);
      dbGrid_->ValidateEditText(this, after);
    }
    return;
  }
  if (key.unicode() > 31 && TypeThroughMask(key)) key = QChar();
}

bool TdcInplaceEdit::TypeThroughMask(QChar key) {
  const QString text = Text();
  const int start = SelStart();
  const int length = SelLength();
  const bool wholeSelected = length > 0 && length == text.size();
  // The key replaces the selection: "1234" with two characters selected from 1 and the key 9 gives
  // "194".
  QString candidate = text.left(start) + key + text.mid(start + length);
  // Text that would outgrow the limit is left to the edit; a replacement that does not lengthen
  // the text still goes through the mask.
  if (MaxLength() > 0 && candidate.size() > MaxLength() && text.size() < candidate.size()) return false;
  const bool autoFill = picture_->AutoFill();
  TdcPictureValidator validator(picture_->PictureMask(), autoFill);
  // The validator works on a copy because filling in literals changes the text.
  QString checked = candidate;
  TdcPictureResult result = validator.Picture(checked, autoFill);
  if (autoFill && result == picError) {
    // A character wrong at the caret may be right after a blank.
    QString blanked = text.left(start) + QChar(u' ') + text.mid(start + length);
    // The blank must be acceptable by itself before the key is tried behind it: "ab" and the key c
    // test "ab " and then "ab c".
    if (validator.Picture(blanked, autoFill) != picError) {
      QString retried = text.left(start) + QChar(u' ') + key + text.mid(start + length);
      const TdcPictureResult second = validator.Picture(retried, autoFill);
      if (second != picError) {
        result = second;
        checked = retried;
      }
    }
  }
  bool passes = false;
  switch (result) {
    case picComplete:
    case picIncomplete: {
      const int growth = static_cast<int>(checked.size() - text.size());
      // True without a change swallows the key when the record cannot be edited.
      if (!dbGrid_->CanEditModify()) return true;
      SetText(checked);
      dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), checked);
      // The caret moves past filled-in literals too: "12" becoming "123-" grows by 2, so the caret
      // goes from 2 to 4.
      int caret = start + growth;
      // Replacing the whole text can shrink it, which would put the sum before the start, so the
      // caret goes to the end.
      if (wholeSelected)
        caret = static_cast<int>(checked.size());
      else if (result == picComplete && growth <= 0)
        caret = start + 1;
      SetSelStart(caret);
      SetSelLength(0);
      passes = result == picComplete;
      break;
    }
    case picError:
      // With text after the caret the key is let through, since later typing may still make the
      // text right; OnCheckValue hears that it fails for now. At the end of the text the key is
      // dropped.
      if (start + length < text.size()) {
        if (dbGrid_->OnCheckValue) dbGrid_->OnCheckValue(this, false);
        return false;
      }
      MessageBeep();
      return true;
    default:
      return false;
  }
  // Incomplete text is accepted into the cell but reported as not passing.
  if (dbGrid_->OnCheckValue) dbGrid_->OnCheckValue(this, passes);
  return true;
}
