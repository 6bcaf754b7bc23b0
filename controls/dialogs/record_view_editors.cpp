// The record view's own editors and the choice of editor kind by field.
#include "controls/dialogs/record_view_editors.h"

#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/rich_text.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <functional>

// Picks an editor kind from a field's type, supplies the small controls that the choice leads to,
// and registers them by class name when the program starts. The tests run in order and the first
// match wins, so a memo field holding rich text gets a rich edit and not a memo. The check box and
// its label share focus drawing: the box invalidates the label on entry and exit, and the label
// looks at its focus control when it paints. Both memo editors send F2 through one helper, which
// commits changed text to the field before the memo window opens on that field.
TdcRecordViewEditorKind RecordViewEditorKind(const TField* field, bool useDateTimePicker, bool editFrameActive) {
  const TFieldType type = field->DataType();
  if (useDateTimePicker && (type == ftDate || type == ftTime || type == ftDateTime))
    return TdcRecordViewEditorKind::DateTimePicker;
  if (IsRichTextField(field, true)) return TdcRecordViewEditorKind::RichEdit;
  if (type == ftMemo || type == ftFmtMemo)
    return editFrameActive ? TdcRecordViewEditorKind::EditMemo : TdcRecordViewEditorKind::Memo;
  if (type == ftGraphic) return TdcRecordViewEditorKind::Image;
  return TdcRecordViewEditorKind::Edit;
}

// --- TdcDBCheckBox ---

TdcDBCheckBox::TdcDBCheckBox(TComponent* owner) : TDBCheckBox(owner) {}

void TdcDBCheckBox::DoEnter() {
  TDBCheckBox::DoEnter();
  if (label_) label_->Invalidate();
}

void TdcDBCheckBox::DoExit() {
  TDBCheckBox::DoExit();
  if (label_) label_->Invalidate();
}

// --- TdcLabel ---

TdcLabel::TdcLabel(TComponent* owner) : TLabel(owner) {}

void TdcLabel::Paint() {
  TLabel::Paint();
  // The focus state is read at each paint and not stored, so the outline appears or goes only when
  // something invalidates the label.
  if (!FocusControl() || !FocusControl()->Focused()) return;
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(RGB(128, 128, 128));
  canvas->Pen()->SetStyle(psDot);
  // A clear brush keeps the rectangle from filling over the text just painted.
  canvas->Brush()->SetStyle(bsClear);
  const TRect r = ClientRect();
  canvas->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

// --- The memo window ---

TdcMemoDialogPopup::TdcMemoDialogPopup(TComponent* owner) : TdcMemoDialog(owner) {}

bool TdcMemoDialogPopup::ShowFor(TWinControl* editor, TField* field, int caretPosition) {
  SetDataSource(GetComponentDataSource(editor));
  SetDataField(field->FieldName());
  SetCaption(field->FieldName());
  const bool viewOnly = field->ReadOnly() || !field->DataSet()->CanModify();
  // Only the view-only bit changes; the other memo attributes keep their values.
  SetMemoAttributes(viewOnly ? MemoAttributes() | mViewOnly : MemoAttributes() & ~TdcMemoAttributes(mViewOnly));
  Font()->Assign(editor->Font());
  const QString label = field->DisplayLabel();
  // The handler captures the label and caret by value, so it does not depend on this call's
  // locals.
  OnInitDialog = [caretPosition, label](TdcMemoDlg* window) {
    window->SetCaption(label);
    window->Memo->SetSelStart(caretPosition);
  };
  return ShowMemoDialog(GetParentForm(editor), this, !viewOnly);
}

namespace {

// F2 in a record-view memo: write a change, then open the memo window.
template <class Editor>
bool OpenMemoWindowOnF2(Editor* editor, Word& key, TShiftState shift, TField* field, bool modified,
                        const std::function<void()>& commit) {
  // Shift, Ctrl or Alt with F2 fails the test, and the key then goes on to the inherited handler.
  if (key != VK_F2 || shift != TShiftState() || !field) return false;
  if (modified) commit();
  TdcMemoDialogPopup popup(nullptr);
  popup.ShowFor(editor, field, editor->SelStart());
  // A zeroed key counts as handled, whatever the window returned.
  key = 0;
  return true;
}

}  // namespace

// --- TdcDBMemo ---

TdcDBMemo::TdcDBMemo(TComponent* owner) : TDBMemo(owner) {}

void TdcDBMemo::KeyDown(Word& key, TShiftState shift) {
  const auto commit = [this] {
    // The data set has to be in an edit state before the field's value can be assigned.
    DataLink()->Edit();
    Field()->SetAsString(Lines()->Text());
  };
  if (OpenMemoWindowOnF2(this, key, shift, Field(), Modified(), commit)) return;
  TDBMemo::KeyDown(key, shift);
}

// --- TdcDBEditMemo ---

TdcDBEditMemo::TdcDBEditMemo(TComponent* owner) : TdcDBCustomEdit(owner) {
  SetAutoSize(false);
  SetWantReturns(true);
  SetWordWrap(true);
  SetAutoSelect(false);
}

void TdcDBEditMemo::KeyDown(Word& key, TShiftState shift) {
  if (OpenMemoWindowOnF2(this, key, shift, Field(), Modified(), [this] { CommitEdit(); })) return;
  TdcDBCustomEdit::KeyDown(key, shift);
}

namespace {

const bool record_view_editors_registered = [] {
  RegisterClassInfo<TdcDBCheckBox, TDBCheckBox>(QStringLiteral("TdcDBCheckBox"));
  RegisterClassInfo<TdcLabel, TLabel>(QStringLiteral("TdcLabel"));
  RegisterClassInfo<TdcDBMemo, TDBMemo>(QStringLiteral("TdcDBMemo"));
  // The two redefaults match the false values set in the constructor.
  RegisterClassInfo<TdcDBEditMemo, TdcDBCustomEdit>(QStringLiteral("TdcDBEditMemo"))
      .Redefault(QStringLiteral("AutoSelect"), false)
      .Redefault(QStringLiteral("AutoSize"), false);
  return true;
}();

}  // namespace
