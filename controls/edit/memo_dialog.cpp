// The memo pop-up component and its window: filling the window from the
// component, its layout, keys and the changes warning, and writing back.
#include "controls/edit/memo_dialog.h"

#include "controls/foundation/dialog_base.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <algorithm>

// --- TdcMemoDialog ---

TdcMemoDialog::TdcMemoDialog(TComponent* owner)
    : TComponent(owner),
      dataLink_(std::make_unique<TFieldDataLink>()),
      font_(std::make_unique<TFont>()),
      lines_(std::make_unique<TStringList>()) {}

// Detaches the link from its source while the other members still exist.
TdcMemoDialog::~TdcMemoDialog() { dataLink_->SetDataSource(nullptr); }

TDataSource* TdcMemoDialog::DataSource() const { return dataLink_->DataSource(); }

void TdcMemoDialog::SetDataSource(TDataSource* value) {
  if (value == DataSource()) return;
  // Must precede the switch: DataSource() reads the link, so afterwards it would return the new
  // source.
  if (DataSource()) DataSource()->RemoveFreeNotification(this);
  dataLink_->SetDataSource(value);
  if (value) value->FreeNotification(this);
}

QString TdcMemoDialog::DataField() const { return dataLink_->FieldName(); }
void TdcMemoDialog::SetDataField(const QString& value) { dataLink_->SetFieldName(value); }
void TdcMemoDialog::SetFont(TFont* value) { font_->Assign(value); }
TStrings* TdcMemoDialog::Lines() const { return lines_.get(); }
void TdcMemoDialog::SetLines(TStrings* value) { lines_->Assign(value); }

void TdcMemoDialog::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Clears the link when its source is being destroyed, so no dangling pointer stays behind. The
  // link is tested first because DataSource() dereferences it.
  if (operation == opRemove && dataLink_ && component == DataSource()) SetDataSource(nullptr);
}

void TdcMemoDialog::DoInitDialog() {
  if (OnInitDialog) OnInitDialog(window_);
}

void TdcMemoDialog::DoCloseDialog() {
  if (OnCloseDialog) OnCloseDialog(window_);
}

bool TdcMemoDialog::Execute() {
  // The result is true whenever the window closes with OK, also in view-only mode, where nothing
  // is written back.
  return ShowMemoDialog(Screen->ActiveForm(), this, !(memoAttributes_ & mViewOnly));
}

// --- TdcMemoDlg ---

TdcMemoDlg::TdcMemoDlg(TComponent* owner) : TForm(owner) {
  SetBounds(0, 0, 561, 395);
  SetCaption(QStringLiteral("Dialog"));
  SetColor(clBtnFace);
  SetPosition(poScreenCenter);
  // Provisional, like the caption and the memo text: FormShow and ShowMemoDialog replace them
  // before the user sees the window.
  Font()->SetStyle(fsBold);
  OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
  OnResize = [this](TObject*) { ResizeControls(); };
  OnShow = [this](TObject*) { FormShow(); };

  Memo = new TMemo(this);
  Memo->SetParent(this);
  Memo->SetBounds(0, 0, 545, 321);
  Memo->SetScrollBars(ssVertical);
  Memo->SetWantTabs(true);
  Memo->SetText(QStringLiteral("Memo"));
  Memo->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { MemoKeyDown(key, shift); };

  UserButtonPanel = new TPanel(this);
  UserButtonPanel->SetParent(this);
  UserButtonPanel->SetBounds(0, 322, 237, 41);
  UserButtonPanel->SetBevelInner(bvRaised);
  UserButtonPanel->SetBevelOuter(bvLowered);
  UserButtonPanel->SetVisible(false);
  const auto userButton = [this](int left, const QString& caption, void (TdcMemoDlg::*click)()) {
    auto* button = new TButton(this);
    button->SetParent(UserButtonPanel);
    button->SetBounds(left, 8, 89, 26);
    button->SetCaption(caption);
    // Stays hidden until FormShow finds a caption for it.
    button->SetVisible(false);
    button->OnClick = [this, click](TObject*) { (this->*click)(); };
    return button;
  };
  UserButton1 = userButton(16, QStringLiteral("UserButton1"), &TdcMemoDlg::UserButton1Click);
  UserButton2 = userButton(128, QStringLiteral("UserButton2"), &TdcMemoDlg::UserButton2Click);

  OKBtn = CreateDialogButton(this, bkOK);
  OKBtn->SetTabOrder(1);
  OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
  CancelBtn = CreateDialogButton(this, bkCancel);
  CancelBtn->SetTabOrder(2);
  DoCreate();
}

TdcMemoDlg::~TdcMemoDlg() = default;

// The memo fills the window above the buttons (the sizes keep the window's
// frame of 3 pixels a side and its caption out).
void TdcMemoDlg::ResizeControls() {
  // The constructor wires OnResize before it creates the memo, so a resize can come too early.
  if (!Memo) return;
  // A client area of 545 x 357 gives a memo of 531 x 304 at (6, 6), which ends at 310; the buttons
  // then sit at 321 and a visible user panel at 312.
  const int memoWidth = ClientWidth() - 14;
  const int memoHeight = ClientHeight() - 53;
  Memo->SetBounds(6, 6, memoWidth, memoHeight);
  const int buttonTop = memoHeight + 17;
  OKBtn->SetTop(buttonTop);
  CancelBtn->SetTop(buttonTop);
  if (UserButtonPanel->Visible()) UserButtonPanel->SetTop(Memo->Top() + memoHeight + 2);
  if (!Memo->ReadOnly()) {
    // For a memo width of 531 and buttons 89 wide, OK goes to 313 and Cancel to 422, leaving 20
    // pixels between them.
    OKBtn->SetLeft(memoWidth - 2 * OKBtn->Width() - 40);
    CancelBtn->SetLeft(memoWidth - OKBtn->Width() - 20);
    CancelBtn->SetVisible(true);
  } else if (UserButtonPanel->Visible()) {
    // The user buttons take the left side, so the single OK button moves to the right; without
    // them it is centred under the memo.
    OKBtn->SetLeft(Memo->Left() + memoWidth - OKBtn->Width() - 25);
  } else {
    OKBtn->SetLeft(memoWidth / 2 + Memo->Left() - CancelBtn->Width() / 2);
  }
  OKBtn->SetVisible(true);
}

void TdcMemoDlg::OKBtnClick() {
  // Set before the modal result, so that FormCloseQuery lets the close pass without a warning.
  okPressed_ = true;
  SetModalResult(mrOk);
}

void TdcMemoDlg::FormCloseQuery(bool& canClose) {
  if (Memo->Modified() && !okPressed_) {
    const QString warning = GlobalIntl()->UserMessages()->MemoChangesWarning;
    canClose = MessageDlg(warning, mtConfirmation, TMsgDlgButtons(mbYes) | mbNo) == mrYes;
    // Yes abandons the changes: a result of mrCancel keeps ShowMemoDialog from writing them back.
    if (canClose) SetModalResult(mrCancel);
  }
  // The flag covers one close attempt; if the window stays open, the next one asks again.
  okPressed_ = false;
}

void TdcMemoDlg::FormShow() {
  // The setup runs once, even if the window is shown again.
  if (initialised_) return;
  initialised_ = true;
  SetKeyPreview(true);
  Memo->SetFont(dialog_->Font());
  SetCaption(dialog_->Caption());
  // One positive coordinate is enough to use the requested position, so left 0 with top 40 is
  // honoured. Otherwise only the size is applied and the window stays where it is.
  if (requested_.Left > 0 || requested_.Top > 0)
    SetBounds(requested_.Left, requested_.Top, requested_.Width(), requested_.Height());
  else
    SetBounds(Left(), Top(), requested_.Width(), requested_.Height());
  if (!UserButton1->Caption().isEmpty() || !UserButton2->Caption().isEmpty()) {
    // Next free left edge in the panel. With both captions and widths of 89, the buttons go to 10
    // and 114, right ends at 218 and the panel becomes 213 wide. A second button alone starts at
    // 15.
    int right = 15;
    for (TButton* button : {UserButton1, UserButton2}) {
      if (button->Caption().isEmpty()) continue;
      button->SetLeft(button == UserButton1 ? 10 : right);
      button->SetVisible(true);
      right = button->Left() + button->Width() + 15;
    }
    UserButtonPanel->SetBounds(Memo->Left() - 1, Memo->Top() + Memo->Height() + 2, right - 15 + 10,
                               UserButtonPanel->Height());
    UserButtonPanel->SetVisible(true);
  }
  Font()->SetStyle(GlobalIntl()->DialogFontStyle());
  // Runs after the panel is made visible, because the layout depends on that.
  ResizeControls();
  dialog_->SetDialogWindow(this);
  dialog_->DoInitDialog();
  // Comes after the init handler, so text it puts in does not count as a user's change. OnChange
  // is attached last for the same reason: earlier changes must not enable OK.
  Memo->SetModified(false);
  Memo->OnChange = [this](TObject*) { MemoChange(); };
}

void TdcMemoDlg::MemoChange() { OKBtn->SetEnabled(true); }

// Ctrl+Enter and F2 close with OK (even while OK is disabled), Escape cancels.
void TdcMemoDlg::MemoKeyDown(Word& key, TShiftState shift) {
  if ((key == VK_RETURN && (shift & ssCtrl)) || key == VK_F2) {
    key = 0;
    OKBtnClick();
  } else if (key == VK_ESCAPE) {
    key = 0;
    // okPressed_ stays false, so FormCloseQuery treats edited text as unsaved.
    SetModalResult(mrCancel);
  }
}

void TdcMemoDlg::UserButton1Click() {
  if (dialog_->OnUserButton1Click) dialog_->OnUserButton1Click(this, Memo);
}

void TdcMemoDlg::UserButton2Click() {
  if (dialog_->OnUserButton2Click) dialog_->OnUserButton2Click(this, Memo);
}

// --- ShowMemoDialog ---

bool ShowMemoDialog(TCustomForm* ownerForm, TdcMemoDialog* dialog, bool editable) {
  auto window = std::make_unique<TdcMemoDlg>(nullptr);
  // A normal window could open behind a stay-on-top owner.
  if (ownerForm && ownerForm->FormStyle() == fsStayOnTop) window->SetFormStyle(fsStayOnTop);
  window->dialog_ = dialog;
  const TDataSource* source = dialog->DataSource();
  const bool bound = source && source->DataSet() && !dialog->DataField().isEmpty();
  // Found by name on each use: the window's handlers may close and open the
  // data set again (a re-query), which makes its fields anew.
  const auto boundField = [source, dialog] { return source->DataSet()->FieldByName(dialog->DataField()); };
  if (bound) {
    TField* field = boundField();
    // A field that cannot be written opens read-only, so nothing typed is lost on OK.
    if (field->ReadOnly()) editable = false;
    window->Memo->SetText(field->AsString());
  } else {
    window->Memo->Lines()->Assign(dialog->Lines());
  }
  const TdcMemoAttributes attributes = dialog->MemoAttributes();
  window->Memo->SetWordWrap(attributes & mWordWrap);
  window->SetBorderStyle(attributes & mSizeable ? bsSizeable : bsDialog);
  if (!editable) {
    window->CancelBtn->SetVisible(false);
    // ResizeControls also reads this flag to choose between the one-button and two-button layouts.
    window->Memo->SetReadOnly(true);
  }
  window->requested_ = TRect{dialog->DlgLeft, dialog->DlgTop, dialog->DlgLeft + dialog->DlgWidth,
                             dialog->DlgTop + dialog->DlgHeight};
  // Centring would override the requested position that FormShow applies.
  if (dialog->DlgLeft > 0 || dialog->DlgTop > 0) window->SetPosition(poDefault);
  window->UserButton1->SetCaption(dialog->UserButton1Caption);
  window->UserButton2->SetCaption(dialog->UserButton2Caption);
  // MemoChange enables OK at the first edit; a read-only window keeps it enabled throughout.
  if (editable) window->OKBtn->SetEnabled(false);

  const bool ok = window->ShowModal() == mrOk;
  // The close handler runs while the window still exists and before the write-back, so a change it
  // makes to the memo is still stored.
  dialog->DoCloseDialog();
  dialog->SetDialogWindow(nullptr);
  if (editable && ok) {
    if (bound) {
      TField* field = boundField();
      // The data set must be in edit state before the field is assigned. The record is not posted
      // here; that is left to the caller.
      field->DataSet()->Edit();
      field->SetAsString(window->Memo->Text());
    } else {
      dialog->Lines()->Assign(window->Memo->Lines());
    }
  }
  return ok;
}
