// Execute: the editor window on a copy of the control's content, and the
// copy going back on OK.
#include "controls/richedit/custom_rich_edit.h"

#include "controls/richedit/rich_edit_form.h"
#include "platform/data/field.h"
#include "platform/rtl/stream.h"
#include "platform/ui/core/screen.h"

#include <QtGui/QTextDocument>

// Lets the user edit in a separate modal window and takes the result back only on OK. Execute
// loads the field, places the form, publishes it through editorForm_ and innerEditor_ while it is
// shown, and then stores a modified text in the control or its blob field. CopyRichText moves
// content between two controls as a byte stream.
TdcCustomRichEdit* TdcCustomRichEdit::NewEditor(TComponent* owner) const { return new TdcCustomRichEdit(owner); }

void TdcCustomRichEdit::CopyRichText(TdcCustomRichEdit* source, TdcCustomRichEdit* dest) {
  InternalChangeScope internal(source);
  if (source->GetField() && !source->IsFieldLoaded()) {
    // A field not yet loaded is copied straight to dest if possible; otherwise source loads it
    // first.
    if (source->CopyFieldContentTo(dest)) return;
    source->LoadFromField();
  }
  const bool sourceModified = source->Document()->isModified();
  TBytesStream stream(source->ContentBytes());
  // dest takes source's plain or rich mode just for the load, so the bytes are read in the format
  // they were written in.
  const bool destPlain = dest->PlainText();
  dest->SetPlainText(source->PlainText());
  dest->StreamIn(stream, false, 0);
  dest->SetPlainText(destPlain);
  source->Document()->setModified(sourceModified);
}

namespace {

// Centres length within the work area when the position does not give it.
int Placed(int given, int workStart, int workLength, int length) {
  // With a work area of 1920 from 0 and a width of 610, the left edge becomes 655.
  return given > 0 ? given : workStart + (workLength - length) / 2;
}

}  // namespace

bool TdcCustomRichEdit::Execute() {
  LoadFromField();
  TdcRichEditForm form(nullptr, this);
  editorForm_ = &form;
  innerEditor_ = form.RichEdit1;
  const TdcEditorPosition position = editorPosition_;
  const TRect work = Screen->WorkAreaRect();
  const int width = position.Width > 0 ? position.Width : form.Width();
  const int height = position.Height > 0 ? position.Height : form.Height();
  form.SetBounds(Placed(position.Left, work.Left, work.Right - work.Left, width),
                 Placed(position.Top, work.Top, work.Bottom - work.Top, height), width, height);
  // Called after SetBounds, so a handler can still change the placement.
  if (OnCreateDialog) OnCreateDialog(this, &form);
  bool ok = false;
  try {
    ok = form.ShowModal() == mrOk;
    if (ok && form.RichEdit1->Document()->isModified()) {
      StartEditing();
      if (!GetField()) CopyRichText(form.RichEdit1, this);
      else if (GetField()->IsBlob()) StoreInField(form.RichEdit1->ContentBytes());
      document_->setModified(true);
    }
    if (OnCloseDialog) OnCloseDialog(this, &form);
    if (ok) {
      // Page settings come back on OK even when the text is unmodified.
      printMargins_ = form.RichEdit1->PrintMargins();
      printPageSize_ = form.RichEdit1->PrintPageSize();
    }
  } catch (...) {
    // form is destroyed on leaving, so the pointers to it must not remain.
    editorForm_ = nullptr;
    innerEditor_ = nullptr;
    throw;
  }
  editorForm_ = nullptr;
  innerEditor_ = nullptr;
  return ok;
}
