// The editors the record view makes that the family has nowhere else: a
// check box that repaints its label, a label showing which editor has the
// focus, a memo and a multi-line masked edit that open the memo window on
// F2; and the choice of editor kind for a field.
#pragma once

#include "controls/edit/memo_dialog.h"
#include "controls/foundation/db_custom_edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/db_controls/db_check_box.h"
#include "platform/ui/db_controls/db_memo.h"

class TField;
class TWinControl;

// The kind of built-in editor the record view gives a field.
enum class TdcRecordViewEditorKind { DateTimePicker, RichEdit, Memo, EditMemo, Image, Edit };

// Date-time fields (with the picker wanted), fields holding rich text, memo
// fields (an edit memo when the edit frame is active), graphic fields, and a
// single-line edit for the rest.
TdcRecordViewEditorKind RecordViewEditorKind(const TField* field, bool useDateTimePicker, bool editFrameActive);

// A check box that repaints its label when the focus enters or leaves it.
class TdcDBCheckBox : public TDBCheckBox {
public:
  explicit TdcDBCheckBox(TComponent* owner);
  TControl* Label() const { return label_; }
  void SetLabel(TControl* value) { label_ = value; }

protected:
  void DoEnter() override;
  void DoExit() override;

private:
  TControl* label_ = nullptr;
};

// A label that outlines itself with a dotted grey rectangle while its focus
// control has the focus.
class TdcLabel : public TLabel {
public:
  explicit TdcLabel(TComponent* owner);

protected:
  void Paint() override;
};

// The memo window opened from an editor of the record view for the
// editor's field: view-only when the field is read-only, captioned with the
// field's display label, the caret where it was in the editor.
class TdcMemoDialogPopup : public TdcMemoDialog {
public:
  explicit TdcMemoDialogPopup(TComponent* owner);
  // Writes a modified editor's text to the field first (commit), then shows the window.
  bool ShowFor(TWinControl* editor, TField* field, int caretPosition);
};

class TdcDBMemo : public TDBMemo {
public:
  explicit TdcDBMemo(TComponent* owner);

protected:
  void KeyDown(Word& key, TShiftState shift) override;
};

class TdcDBEditMemo : public TdcDBCustomEdit {
public:
  explicit TdcDBEditMemo(TComponent* owner);

protected:
  void KeyDown(Word& key, TShiftState shift) override;
};
