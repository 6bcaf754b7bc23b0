// The record-view dialog component and its form: Execute, the navigator and
// OK/Cancel panels, the keys, what closing does to the record, and the
// return of borrowed controls (invariants 1 to 3 of the header).
#include "controls/dialogs/record_view.h"

#include "controls/foundation/controller.h"
#include "controls/foundation/edit_frame.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/control_routines.h"
#include "controls/foundation/published_access.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/scroll_box.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/control_types.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QStringList>
#include <initializer_list>

namespace {

// The height of a dialog frame, which spaces the OK and Cancel buttons.
constexpr int kRecordViewDialogFrame = 3;
// Enters only into the height of the panel in PlaceOKCancel, which does not set it on the buttons
// themselves.
constexpr int kRecordViewButtonHeight = 25;

// Copies the listed members when source is of the same class; any other source, null included,
// goes to TPersistent::Assign. That call is qualified because a plain target.Assign would come
// straight back to the override that called this, without end. A new int member must be added to
// its class's list as well, or Assign will not copy it.
template <class T>
void CopyInts(T& target, TPersistent* source, std::initializer_list<int T::*> members) {
  const auto* from = dynamic_cast<const T*>(source);
  if (!from) return target.TPersistent::Assign(source);
  for (int T::*member : members) target.*member = from->*member;
}

// A null control counts as not wanting the key, so callers may pass ActiveControl() unchecked.
bool WantsKey(const TWinControl* control, const QString& property, bool memoDefault) {
  return control && GetBoolPropByName(control, property, memoDefault);
}

}  // namespace

void TdcMargin::Assign(TPersistent* source) {
  CopyInts(*this, source, {&TdcMargin::LeftOffset, &TdcMargin::RightOffset, &TdcMargin::TopOffset,
                           &TdcMargin::BottomOffset});
}

void TdcVertEditSpacing::Assign(TPersistent* source) {
  CopyInts(*this, source, {&TdcVertEditSpacing::BetweenLabelEdit, &TdcVertEditSpacing::BetweenRow});
}

void TdcHorzEditSpacing::Assign(TPersistent* source) {
  CopyInts(*this, source, {&TdcHorzEditSpacing::BetweenLabelEdit, &TdcHorzEditSpacing::BetweenEditsInRow,
                           &TdcHorzEditSpacing::BetweenRow, &TdcHorzEditSpacing::LabelIndent});
}

TdcEditSpacing::TdcEditSpacing()
    : vertical_(std::make_unique<TdcVertEditSpacing>()), horizontal_(std::make_unique<TdcHorzEditSpacing>()) {}

TdcEditSpacing::~TdcEditSpacing() = default;

// Copies values into this object's own two parts and never takes over the source's pointers, so
// each object keeps owning what it made in its constructor.
void TdcEditSpacing::Assign(TPersistent* source) {
  const auto* from = dynamic_cast<const TdcEditSpacing*>(source);
  if (!from) return TPersistent::Assign(source);
  vertical_->Assign(from->VerticalView());
  horizontal_->Assign(from->HorizontalView());
}

// --- TdcRecordViewForm ---

TdcRecordViewForm::TdcRecordViewForm(TComponent* owner, TdcRecordViewDialog* dialog)
    : TForm(owner), dialog_(dialog) {
  // The caption and font set here are starting values; BuildForm replaces both with those of the
  // dialog.
  SetCaption(QStringLiteral("dcRecordViewForm"));
  SetClientWidth(342);
  SetClientHeight(362);
  Font()->SetName(QStringLiteral("MS Sans Serif"));
  OnActivate = [this](TObject*) { FormActivate(); };
  OnDeactivate = [this](TObject*) { FormDeactivate(); };
}

TdcRecordViewForm::~TdcRecordViewForm() {
  // Before the scroll box frees its children: borrowed ones are not ours.
  if (dialog_) dialog_->FormGone(this);
}

// With rvoStayOnTopForm the form has the normal style while it is active and the stay-on-top style
// while it is not; FormDeactivate is the other half of this switch.
void TdcRecordViewForm::FormActivate() {
  if (dialog_->Options() & rvoStayOnTopForm) SetFormStyle(fsNormal);
}

void TdcRecordViewForm::FormDeactivate() {
  if (!(dialog_->Options() & rvoStayOnTopForm)) return;
  SetFormStyle(fsStayOnTop);
  // Repaints the focused control after the change of form style.
  if (ActiveControl()) ActiveControl()->Invalidate();
}

// Sends the key-down message straight to the active control's window procedure and looks at what
// is left of it: a WParam of 0 means the control consumed the key.
bool TdcRecordViewForm::ActiveControlTakesEscape(TShiftState shift) {
  TWinControl* active = ActiveControl();
  if (!active) return false;
  // While this is set, KeyDown returns at once. The form previews keys, so the message sent below
  // can come back to it, and without the flag Escape would be offered to the control again and
  // again. The rollback clears the flag even when the control throws.
  const QScopedValueRollback giving(givingEscape_, true);
  TMessage message{WM_KEYDOWN, VK_ESCAPE, ShiftStateToKeyData(shift), 0};
  active->WndProc(message);
  return message.WParam == 0;
}

// Sees keys before the active control does, because BuildForm turns key preview on. Setting key to
// 0 marks it as handled; a key left alone goes on to the control.
void TdcRecordViewForm::KeyDown(Word& key, TShiftState shift) {
  if (givingEscape_) return;  // the active control's turn
  // The inherited handling comes first and may use the key up, which is why key is tested for 0
  // afterwards.
  TForm::KeyDown(key, shift);
  const TdcRecordViewOptions options = dialog_->Options();
  if (shift.testFlag(ssAlt) || key == 0) return;
  TWinControl* active = ActiveControl();
  // Applies to Ctrl+Enter with no other modifier. It acts as OK in a modal view without
  // rvoEnterToTab; otherwise the key is left to the control, and the return below keeps it from
  // moving the focus.
  if (key == VK_RETURN && shift == TShiftState(ssCtrl)) {
    if (IsModal() && !(options & rvoEnterToTab)) {
      dialog_->OKButtonClick();
      key = 0;
    }
    return;
  }
  if (key == VK_ESCAPE) {
    // An open drop-down closes; an editor holding a change keeps the view
    // open (the Escape character that follows drops the change).
    key = 0;
    if (ActiveControlTakesEscape(shift)) return;
    const auto* edit = dynamic_cast<const TCustomEdit*>(active);
    // A modeless view may be closed inside CancelButtonClick, and FormClose then sets dialog_ to
    // null. Nothing after this call may use dialog_, hence the immediate return.
    if (!edit || !edit->Modified()) dialog_->CancelButtonClick();
    return;
  }
  // Enter moves the focus even when no control is active, while Tab needs an active one. A control
  // whose WantReturns or WantTabs is on keeps that key for itself.
  const bool enterMoves = key == VK_RETURN && (options & rvoEnterToTab) &&
                          !WantsKey(active, QStringLiteral("WantReturns"), false);
  const bool tabMoves = key == VK_TAB && active && !WantsKey(active, QStringLiteral("WantTabs"), false);
  if (enterMoves || tabMoves) {
    // Shift reverses the direction, for Enter as well as for Tab.
    SelectNext(active, !shift.testFlag(ssShift), true);
    key = 0;
  }
}

// --- TdcRecordViewDialog ---

TdcRecordViewDialog::TdcRecordViewDialog(TComponent* owner)
    : TdcCustomDialog(owner), dataLink_(std::make_unique<TDataLink>()), font_(std::make_unique<TFont>()),
      labelFont_(std::make_unique<TFont>()), formPosition_(std::make_unique<TdcFormPosition>()),
      margin_(std::make_unique<TdcMargin>()), editSpacing_(std::make_unique<TdcEditSpacing>()),
      selected_(std::make_unique<TStringList>()), controlType_(std::make_unique<TStringList>()),
      pictureMasks_(std::make_unique<TStringList>()), editFrame_(std::make_unique<TdcEditFrame>(nullptr)),
      caption_(QStringLiteral("Record View")) {}

TdcRecordViewDialog::~TdcRecordViewDialog() {
  // Deleting the form runs its destructor, which calls FormGone; that returns the borrowed
  // controls and sets form_ to null. It has to happen here, while the members it uses are still
  // alive.
  if (form_ && !Application->Terminated()) delete form_;
  // Reached with a form only when the application has terminated and the form was not deleted
  // above. Clearing its pointer keeps the form's destructor from calling a dialog that no longer
  // exists.
  if (form_) form_->dialog_ = nullptr;
}

// The link holds the sole reference to the data source; the dialog keeps no copy of its own.
TDataSource* TdcRecordViewDialog::DataSource() const { return dataLink_->DataSource(); }

void TdcRecordViewDialog::SetDataSource(TDataSource* value) {
  // The old source must be released before the link changes, since DataSource() reads the link.
  // The notification asked for below lets Notification clear the link when the source is freed.
  if (DataSource()) DataSource()->RemoveFreeNotification(this);
  dataLink_->SetDataSource(value);
  if (value) value->FreeNotification(this);
}

TDataSet* TdcRecordViewDialog::GetPrimaryDataSet() { return DataSource() ? DataSource()->DataSet() : nullptr; }

void TdcRecordViewDialog::SetFont(TFont* value) { font_->Assign(value); }
void TdcRecordViewDialog::SetLabelFont(TFont* value) { labelFont_->Assign(value); }
TStrings* TdcRecordViewDialog::Selected() const { return selected_.get(); }
void TdcRecordViewDialog::SetSelected(TStrings* value) { selected_->Assign(value); }
TStrings* TdcRecordViewDialog::ControlType() const { return controlType_.get(); }
void TdcRecordViewDialog::SetControlType(TStrings* value) { controlType_->Assign(value); }
TStrings* TdcRecordViewDialog::PictureMasks() const { return pictureMasks_.get(); }
void TdcRecordViewDialog::SetPictureMasks(TStrings* value) { pictureMasks_->Assign(value); }

void TdcRecordViewDialog::SetController(TdcController* value) {
  if (controller_) controller_->RemoveFreeNotification(this);
  controller_ = value;
  if (!value) return;
  value->FreeNotification(this);
  // The controller's frame settings are assigned at this moment. Setting the controller to null
  // later leaves editFrame_ as it is.
  editFrame_->Assign(value->Frame());
}

void TdcRecordViewDialog::SetMenu(TMainMenu* value) {
  if (menu_) menu_->RemoveFreeNotification(this);
  menu_ = value;
  if (value) value->FreeNotification(this);
}

void TdcRecordViewDialog::SetNavigator(TdcDBNavigator* value) {
  if (navigator_) navigator_->RemoveFreeNotification(this);
  navigator_ = value;
  if (!value) return;
  value->FreeNotification(this);
  // The navigator stays hidden outside a view: PlaceNavigator shows it and ReturnBorrowed hides it
  // again.
  value->SetVisible(false);
}

// Checks the data set, brings an already open view forward, or builds a new one. BuildForm sets
// form_, so a second call during a modeless view ends in the branch that shows the existing form
// and returns false.
bool TdcRecordViewDialog::Execute() {
  TDataSet* dataSet = GetPrimaryDataSet();
  if (!dataSet) {
    MessageDlg(QStringLiteral("DataSource or DataSource.DataSet not defined."), mtWarning, mbOK);
    return false;
  }
  if (!dataSet->Active()) {
    MessageDlg(QStringLiteral("DataSet must be active."), mtWarning, mbOK);
    return false;
  }
  if (form_) {
    form_->Show();
    form_->BringToFront();
    return false;
  }
  // Whatever leaves Execute early frees the form, which returns what it borrowed.
  std::unique_ptr<TdcRecordViewForm> form(BuildForm());
  // ShowModal returns after closing has been settled by FormCloseQuery and FormClose. The
  // unique_ptr then frees the form, and its destructor resets form_ through FormGone.
  if (options_ & rvoModalForm) return form->ShowModal() == mrOk;
  form->Show();
  // From here the modeless form has no owner in this function: FormClose has it freed, or the
  // dialog's destructor deletes it.
  form.release();
  return true;
}

// Builds the form from the outside in: panels first, then the scroll box, then the editors through
// Layout, and the position last, when the size is known. The unique_ptr covers an exception on the
// way.
TdcRecordViewForm* TdcRecordViewDialog::BuildForm() {
  auto form = std::make_unique<TdcRecordViewForm>(Application, this);
  // Set before anything else is built, because the event handlers below use form_ and FormGone
  // ignores a form that is not form_. If a later step throws, the destructor can then still return
  // controls already borrowed.
  form_ = form.get();
  closeBy_ = TdcRecordViewCloseBy::Window;
  form->SetBorderStyle(borderStyle_);
  form->SetCaption(caption_);
  form->SetFont(font_.get());
  form->SetKeyPreview(true);
  if (menu_ && menu_->Items()->Count() > 0) SetFormMainMenu(form.get(), menu_);
  form->OnShow = [this](TObject*) {
    // Puts each label under its editor, using the editor's position and height at the time of
    // showing. An editor at top 30 with height 21 and a spacing of 1 gets its label at 30 + 21 + 1
    // - 1 = 51, directly below. Freed editors and labels are null and are passed over.
    if (style_ == rvsHorizontal && (options_ & rvoLabelsBeneathControl))
      for (const ShownField& shown : shown_)
        if (shown.editor && shown.label)
          shown.label->SetTop(shown.editor->Top() + shown.editor->Height() +
                              editSpacing_->HorizontalView()->BetweenLabelEdit - 1);
    DoInitDialog(form_);
    Screen->SetCursor(crDefault);
  };
  form->OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
  form->OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  form->OnResize = [this](TObject*) { FormResize(); };
  if (!(options_ & rvoHideNavigator)) PlaceNavigator(form.get());
  // The form is the owner of the panels and the scroll box, so it frees them; the dialog keeps no
  // pointers to them outside the form.
  form->RecordPanel = new TPanel(form.get());
  form->RecordPanel->SetName(QStringLiteral("RecordPanel"));
  form->RecordPanel->SetCaption(QString());
  form->RecordPanel->SetParent(form.get());
  form->RecordPanel->SetTop(41);
  form->RecordPanel->SetAlign(alClient);
  form->RecordPanel->SetBevelInner(bvLowered);
  form->RecordPanel->SetBorderWidth(4);
  form->RecordPanel->SetTabOrder(1);
  if (okCancelOptions_ & rvokShowOKCancel) PlaceOKCancel(form.get());
  form->ScrollBox = new TScrollBox(form.get());
  form->ScrollBox->SetParent(form->RecordPanel);
  form->ScrollBox->SetBounds(6, 6, form->RecordPanel->ClientWidth() - 12, form->RecordPanel->ClientHeight() - 12);
  form->ScrollBox->SetAlign(alClient);
  form->ScrollBox->SetBorderStyle(bsNone);
  form->ScrollBox->SetAutoScroll(false);
  form->DoCreate();
  Layout(form.get());
  // Filling the editors must not count as a change by the user. AnyEditorModified and the Escape
  // handling both rely on Modified starting out false.
  for (const ShownField& shown : shown_)
    if (auto* edit = dynamic_cast<TCustomEdit*>(shown.editor)) edit->SetModified(false);
  const TRect work = Screen->WorkAreaRect();
  // A stored position is used when both coordinates are at least 1; otherwise the form is centred
  // in the work area. With a work area of 1920 by 1040 at 0, 0 and a form of 342 by 400, it goes
  // to 789, 320.
  if (formPosition_->Left >= 1 && formPosition_->Top >= 1)
    form->SetBounds(formPosition_->Left, formPosition_->Top, form->Width(), form->Height());
  else
    form->SetBounds(work.Left + (work.Width() - form->Width()) / 2, work.Top + (work.Height() - form->Height()) / 2,
                    form->Width(), form->Height());
  // Repeats the rule of FormResize, now that the form has its final width.
  if (form->Navigator && form->NavigatorPanel)
    form->Navigator->SetWidth(form->NavigatorPanel->Width() - 10);
  return form.release();
}

void TdcRecordViewDialog::PlaceNavigator(TdcRecordViewForm* form) {
  form->NavigatorPanel = new TPanel(form);
  form->NavigatorPanel->SetCaption(QString());
  form->NavigatorPanel->SetParent(form);
  form->NavigatorPanel->SetAlign(alTop);
  form->NavigatorPanel->SetTabOrder(0);
  TdcDBNavigator* navigator = navigator_;
  if (navigator) {
    // The old parent is noted before SetParent replaces it; ReturnBorrowed needs it to put the
    // navigator back. A borrowed navigator keeps its own buttons, style and data source.
    navigatorParent_ = navigator->Parent();
    navigator->SetParent(form->NavigatorPanel);
    navigator->SetVisible(true);
  } else {
    // Owned by the new form and freed with it, so navigatorParent_ stays null and ReturnBorrowed
    // has nothing to move.
    navigator = new TdcDBNavigator(form);
    navigator->SetParent(form->NavigatorPanel);
    navigator->SetAutosizeStyle(asNone);
    navigator->SetShowHint(true);
    navigator->SetFlat(navigatorFlat_);
    navigator->SetVisibleButtons(navigatorButtons_);
    navigator->SetDataSource(DataSource());
    navigator->SetWidth(navigator->ButtonsWidth());
  }
  navigator->SetBounds(8, 8, navigator->Width(), 25);
  form->Navigator = navigator;
  // Leaves 8 pixels above and below the navigator: 8 + 25 + 8 = 41.
  form->NavigatorPanel->SetHeight(41);
  // Asks the navigator itself, so a borrowed one follows its own setting and not navigatorFlat_. A
  // flat one sits 1 pixel from the top in a panel of 25 + 2 = 27 pixels.
  if (navigator->Flat()) {
    navigator->SetTop(1);
    form->NavigatorPanel->SetHeight(navigator->Height() + 2);
  }
  navigator->Buttons()->Relayout();
}

void TdcRecordViewDialog::PlaceOKCancel(TdcRecordViewForm* form) {
  form->UserPanel = new TPanel(form);
  form->UserPanel->SetName(QStringLiteral("UserPanel"));
  form->UserPanel->SetCaption(QString());
  form->UserPanel->SetParent(form);
  form->UserPanel->SetAlign(alBottom);
  // Gives 2 * 3 + 25 + 10 = 41. With the buttons at top 3 + 5 = 8, a button 25 high has 8 pixels
  // above and below it.
  form->UserPanel->SetHeight(2 * kRecordViewDialogFrame + kRecordViewButtonHeight + 10);
  form->OKButton = CreateDialogButton(form, bkOK);
  form->CancelButton = CreateDialogButton(form, bkCancel);
  for (TButton* button : {form->OKButton, form->CancelButton}) {
    button->SetParent(form->UserPanel);
    // With no modal result of its own a button does not close the form. Closing goes through
    // OnClick, which records in closeBy_ which button it was.
    button->SetModalResult(mrNone);
    button->SetTabStop(false);
    button->SetTop(kRecordViewDialogFrame + 5);
    button->SetVisible(true);
  }
  // Enter must not press OK when it is meant to move between editors. Escape is likewise kept off
  // the Cancel button below, because KeyDown offers it to the active control first.
  form->OKButton->SetDefault(!(options_ & rvoEnterToTab));
  form->CancelButton->SetCancel(false);
  form->OKButton->OnClick = [this](TObject*) { OKButtonClick(); };
  form->CancelButton->OnClick = [this](TObject*) { CancelButtonClick(); };
  PlaceOKCancelButtons(form);
}

void TdcRecordViewDialog::PlaceOKCancelButtons(TdcRecordViewForm* form) {
  if (!form->UserPanel) return;
  const int width = form->OKButton->Width();
  // The gap between the buttons is 13 pixels in both layouts. With buttons 75 wide the limit is
  // 191: a narrower form puts them at 5 and 93 from the left. In a panel 342 wide they go to 156
  // and 244, which leaves 23 pixels on the right.
  if (form->ClientWidth() < 2 * width + 41) {
    form->OKButton->SetLeft(5);
    form->CancelButton->SetLeft(width + 18);
    return;
  }
  form->OKButton->SetLeft(form->UserPanel->Width() - 2 * width - 36);
  form->CancelButton->SetLeft(form->UserPanel->Width() - width - 23);
}

void TdcRecordViewDialog::FormResize() {
  TdcRecordViewForm* form = form_;
  // OnResize is attached before the scroll box exists, so a resize during BuildForm must end here.
  if (!form || !form->ScrollBox) return;
  // Editors follow the width of the form. With a form 400 wide, editorsLeft_ 90, a right margin of
  // 5 and no scroll bar, each becomes 400 - 90 - 5 - 20 = 285 wide.
  if (style_ == rvsVertical && (options_ & rvoConsistentEditWidth)) {
    // A form lower than its contents shows the vertical bar beside them.
    const int bar = form->Height() < fullHeight_ ? ScrollBarThumb() : 0;
    for (const ShownField& shown : shown_)
      if (shown.editor) shown.editor->SetWidth(form->Width() - editorsLeft_ - margin_->RightOffset - 20 - bar);
  }
  PlaceOKCancelButtons(form);
  if (form->Navigator && form->NavigatorPanel) form->Navigator->SetWidth(form->NavigatorPanel->Width() - 10);
  if (OnResizeDialog) OnResizeDialog(form);
}

// --- Closing ---

void TdcRecordViewDialog::OKButtonClick() {
  if (!form_) return;
  // Must be set before the close starts, because FormCloseQuery reads it to tell OK from Cancel
  // and from the window's own close. A modal form ends through its modal result, a modeless one
  // through Close.
  closeBy_ = TdcRecordViewCloseBy::OKButton;
  form_->IsModal() ? form_->SetModalResult(mrOk) : form_->Close();
}

void TdcRecordViewDialog::CancelButtonClick() {
  if (!form_) return;
  closeBy_ = TdcRecordViewCloseBy::CancelButton;
  form_->IsModal() ? form_->SetModalResult(mrCancel) : form_->Close();
}

// Looks at TCustomEdit descendants alone. A change made in another kind of editor shows up in
// FormCloseQuery through the state of the data set, and there only with rvokAutoCancelRec.
bool TdcRecordViewDialog::AnyEditorModified() const {
  for (const ShownField& shown : shown_)
    if (const auto* edit = dynamic_cast<const TCustomEdit*>(shown.editor); edit && edit->Modified()) return true;
  return false;
}

void TdcRecordViewDialog::FormCloseQuery(bool& canClose) {
  // Taken and reset at once, so that a refused close leaves nothing behind: the next attempt from
  // the window frame counts as Window again.
  const TdcRecordViewCloseBy by = closeBy_;
  closeBy_ = TdcRecordViewCloseBy::Window;
  canClose = true;
  // Closing by the window frame counts as OK unless rvoCloseIsCancel is set, which it is by
  // default.
  bool ok = by == TdcRecordViewCloseBy::OKButton ||
            (by == TdcRecordViewCloseBy::Window && !(options_ & rvoCloseIsCancel));
  if (!ok) {
    TDataSet* dataSet = GetPrimaryDataSet();
    // Cancelling loses something if an editor was modified, or if the data set is not in browse
    // state and rvokAutoCancelRec would cancel the record.
    const bool unchanged = !AnyEditorModified() && (!(okCancelOptions_ & rvokAutoCancelRec) ||
                                                    !dataSet || dataSet->State() == dsBrowse);
    if (!unchanged && (options_ & rvoConfirmCancel)) {
      if (OnCancelWarning) {
        // The handler decides whether the form may close, not how: ok stays false, so an allowed
        // close is still a cancel.
        DoCancelWarning(form_, canClose);
      } else {
        switch (MessageDlg(GlobalIntl()->UserMessages()->RecordViewExitWarning, mtConfirmation, mbYesNoCancel)) {
          // Yes turns the cancel into an OK, so FormClose may post the record. No goes on
          // cancelling, and any other answer keeps the form open.
          case mrYes: ok = true; break;
          case mrNo: break;
          default: canClose = false;
        }
      }
    }
  }
  // Set for modeless forms as well, since FormClose reads the modal result to learn how the view
  // was closed.
  if (canClose) form_->SetModalResult(ok ? mrOk : mrCancel);
}

void TdcRecordViewDialog::FormClose(TCloseAction& action) {
  DoCloseDialog(form_);  // an exception keeps the form open
  TDataSet* dataSet = GetPrimaryDataSet();
  const bool ok = form_->ModalResult() == mrOk;
  // A cancel without rvokAutoCancelRec takes the other branch: the active editor is told to exit,
  // but the record is neither cancelled nor posted here.
  if ((okCancelOptions_ & rvokAutoCancelRec) && !ok) {
    if (dataSet) dataSet->Cancel();
  } else {
    // Comes before CheckBrowseMode, so that an editor which writes its text to the field on
    // leaving does so before the record is posted.
    if (TWinControl* active = form_->ActiveControl()) active->Perform(CM_EXIT);
    if ((okCancelOptions_ & rvokAutoPostRec) && ok && dataSet) dataSet->CheckBrowseMode();
  }
  // Done while the form and its panels still exist, so that borrowed controls are out of it before
  // it frees its children.
  ReturnBorrowed();
  // A modal form is freed by Execute, and FormGone then clears form_ and shown_.
  if (form_->IsModal()) return;
  // A closed view frees itself later; a new Execute makes a new one.
  action = caFree;
  // Cuts the link in both directions. The form's destructor runs later and must not call FormGone,
  // as the dialog may have opened another view by then or be gone itself.
  form_->dialog_ = nullptr;
  form_ = nullptr;
  shown_.clear();
}

// --- Borrowed controls ---

void TdcRecordViewDialog::ReturnBorrowed() {
  // The list is emptied first, so a second call returns nothing twice. A modal view makes that
  // second call: FormClose comes here, and later the form's destructor does through FormGone.
  const std::vector<BorrowedControl> borrowed = std::move(borrowed_);
  borrowed_.clear();
  for (const BorrowedControl& item : borrowed) {
    TWinControl* control = item.control;
    control->RemoveFreeNotification(this);
    // Hidden while it changes parent and bounds, then given back the visibility it had before.
    control->SetVisible(false);
    control->SetParent(item.parent);
    control->SetBoundsRect(item.bounds);
    control->SetVisible(item.visible);
    // Controls that came from a grid also get back their flat look, without 3D edges or border,
    // along with their saved button effects.
    if (item.parent && InheritsFromName(item.parent, QStringLiteral("TdcDBGrid")) && !IsDesigning()) {
      control->SetCtl3D(false);
      SetBorderStyleByName(control, false);
      if (item.effects) {
        item.effects->SetFlat(item.flat);
        item.effects->SetTransparent(item.transparent);
      }
    }
  }
  // navigatorParent_ is set only by PlaceNavigator for a borrowed navigator, so it also tells
  // whether there is one to return.
  if (navigator_ && navigatorParent_) {
    navigator_->SetVisible(false);
    navigator_->SetParent(navigatorParent_);
  }
  navigatorParent_ = nullptr;
  if (form_ && form_->Menu()) SetFormMainMenu(form_, nullptr);
}

void TdcRecordViewDialog::FormGone(TdcRecordViewForm* form) {
  // Ignores a form that is not the current view, whose controls must stay where they are.
  if (form != form_) return;
  ReturnBorrowed();
  shown_.clear();
  form_ = nullptr;
}

void TdcRecordViewDialog::Notification(TComponent* component, TOperation operation) {
  TdcCustomDialog::Notification(component, operation);
  if (operation != opRemove) return;
  // Each pointer to the freed component is dropped here, since any of them may be used later by an
  // open view or by the next Execute.
  if (component == DataSource()) dataLink_->SetDataSource(nullptr);
  if (component == navigator_) navigator_ = nullptr;
  if (component == menu_) {
    menu_ = nullptr;
    if (form_) SetFormMainMenu(form_, nullptr);
  }
  if (component == controller_) controller_ = nullptr;
  if (component == navigatorParent_) navigatorParent_ = nullptr;
  // A freed control must leave the list, or ReturnBorrowed would work on a dangling pointer.
  std::erase_if(borrowed_, [component](const BorrowedControl& item) { return item.control == component; });
  // The control itself is still alive and needs somewhere to go. If the dialog's owner is not a
  // windowed control, the parent becomes null.
  for (BorrowedControl& item : borrowed_)
    if (item.parent == component) item.parent = dynamic_cast<TWinControl*>(Owner());
  // The entries stay and only the pointers become null, so code that walks shown_ must test editor
  // and label before using them.
  for (ShownField& shown : shown_) {
    if (shown.editor == component) shown.editor = nullptr;
    if (shown.label == component) shown.label = nullptr;
  }
}

// --- Events ---

void TdcRecordViewDialog::DoBeforeCreateControl(TdcRecordViewForm* form, TField* field, bool& accept) {
  // Without a handler, accept keeps the value the caller gave it.
  if (OnBeforeCreateControl) OnBeforeCreateControl(form, field, accept);
}

void TdcRecordViewDialog::DoSetControlEffects(TdcRecordViewForm* form, TField* field, TControl* control,
                                              TdcEditFrame* frame, TdcButtonEffects* effects) {
  if (OnSetControlEffects) OnSetControlEffects(form, field, control, frame, effects);
}

void TdcRecordViewDialog::DoInitDialog(TdcRecordViewForm* form) {
  if (OnInitDialog) OnInitDialog(form);
}

void TdcRecordViewDialog::DoCloseDialog(TdcRecordViewForm* form) {
  if (OnCloseDialog) OnCloseDialog(form);
}

void TdcRecordViewDialog::DoCancelWarning(TForm* form, bool& canClose) {
  // FormCloseQuery calls this only when OnCancelWarning is set, so an override in a derived class
  // is not reached without a handler.
  if (OnCancelWarning) OnCancelWarning(form, canClose);
}

namespace {

// Registers the names in the order given, so the lists below must keep the order of the
// enumerations in the header. For example, rvoModalForm is the sixth option name and has the bit
// 1u << 5.
const TTypeInfo* RecordViewEnum(const char* name, std::initializer_list<const char*> values) {
  QStringList names;
  for (const char* value : values) names << QString::fromLatin1(value);
  return RegisterEnumType(QString::fromLatin1(name), names);
}

// A set of an enumeration registered with it.
const TTypeInfo* RecordViewSet(const char* name, const char* element, std::initializer_list<const char*> values) {
  return RegisterSetType(QString::fromLatin1(name), RecordViewEnum(element, values));
}

// The lambda runs once during static initialisation; the constant exists to make that happen.
const bool record_view_registered = [] {
  using M = TdcMargin;
  // The last argument of each property repeats the member's initial value from the header. The two
  // must be changed together.
  RegisterClassInfo<M, TPersistent>(QStringLiteral("TdcMargin"))
      .Property(QStringLiteral("LeftOffset"), [](M* m) { return m->LeftOffset; }, [](M* m, int v) { m->LeftOffset = v; }, 5)
      .Property(QStringLiteral("RightOffset"), [](M* m) { return m->RightOffset; }, [](M* m, int v) { m->RightOffset = v; }, 5)
      .Property(QStringLiteral("TopOffset"), [](M* m) { return m->TopOffset; }, [](M* m, int v) { m->TopOffset = v; }, 5)
      .Property(QStringLiteral("BottomOffset"), [](M* m) { return m->BottomOffset; },
                [](M* m, int v) { m->BottomOffset = v; }, 5);
  using V = TdcVertEditSpacing;
  RegisterClassInfo<V, TPersistent>(QStringLiteral("TdcVertEditSpacing"))
      .Property(QStringLiteral("BetweenLabelEdit"), [](V* s) { return s->BetweenLabelEdit; },
                [](V* s, int v) { s->BetweenLabelEdit = v; }, 5)
      .Property(QStringLiteral("BetweenRow"), [](V* s) { return s->BetweenRow; }, [](V* s, int v) { s->BetweenRow = v; }, 2);
  using H = TdcHorzEditSpacing;
  RegisterClassInfo<H, TPersistent>(QStringLiteral("TdcHorzEditSpacing"))
      .Property(QStringLiteral("BetweenLabelEdit"), [](H* s) { return s->BetweenLabelEdit; },
                [](H* s, int v) { s->BetweenLabelEdit = v; }, 1)
      .Property(QStringLiteral("BetweenEditsInRow"), [](H* s) { return s->BetweenEditsInRow; },
                [](H* s, int v) { s->BetweenEditsInRow = v; }, 5)
      .Property(QStringLiteral("BetweenRow"), [](H* s) { return s->BetweenRow; }, [](H* s, int v) { s->BetweenRow = v; }, 2)
      .Property(QStringLiteral("LabelIndent"), [](H* s) { return s->LabelIndent; },
                [](H* s, int v) { s->LabelIndent = v; }, 1);
  // Without setters the two parts cannot be replaced, only changed through their own properties.
  // FormPosition, Margin, EditSpacing and EditFrame of the dialog are registered the same way.
  RegisterClassInfo<TdcEditSpacing, TPersistent>(QStringLiteral("TdcEditSpacing"))
      .Property(QStringLiteral("VerticalView"), &TdcEditSpacing::VerticalView, nullptr)
      .Property(QStringLiteral("HorizontalView"), &TdcEditSpacing::HorizontalView, nullptr);

  const TTypeInfo* style = RecordViewEnum("TdcRecordViewStyle", {"rvsVertical", "rvsHorizontal"});
  const TTypeInfo* options = RecordViewSet(
      "TdcRecordViewOptions", "TdcRecordViewOption",
      {"rvoHideReadOnly", "rvoHideCalculated", "rvoHideNavigator", "rvoUseCustomControls", "rvoShortenEditBox",
       "rvoModalForm", "rvoStayOnTopForm", "rvoConsistentEditWidth", "rvoEnterToTab", "rvoConfirmCancel",
       "rvoCloseIsCancel", "rvoMaximizeMemoWidth", "rvoSetControlMinWidth", "rvoUseDateTimePicker",
       "rvoLabelsBeneathControl"});
  const TTypeInfo* controlOptions =
      RecordViewSet("TdcRecordViewControlOptions", "TdcRecordViewControlOption",
                    {"rvcTransparentLabels", "rvcTransparentButtons", "rvcFlatButtons"});
  const TTypeInfo* okCancelOptions = RecordViewSet("TdcOKCancelOptions", "TdcOKCancelOption",
                                                   {"rvokShowOKCancel", "rvokAutoPostRec", "rvokAutoCancelRec"});
  using D = TdcRecordViewDialog;
  // Options, OK/Cancel options and navigator buttons share their default constants with the
  // members in the header, while literal defaults such as the 2 of LinesPerMemoControl have to be
  // kept equal by hand.
  RegisterClassInfo<D, TdcCustomDialog>(QStringLiteral("TdcRecordViewDialog"))
      .Property(QStringLiteral("DataSource"), &D::DataSource, &D::SetDataSource)
      .Property(QStringLiteral("Style"), style, &D::Style, &D::SetStyle, rvsVertical)
      .Property(QStringLiteral("Options"), options, &D::Options, &D::SetOptions, kDefaultRecordViewOptions)
      .Property(QStringLiteral("ControlOptions"), controlOptions, &D::ControlOptions, &D::SetControlOptions,
                TdcRecordViewControlOptions())
      .Property(QStringLiteral("OKCancelOptions"), okCancelOptions, &D::OKCancelOptions, &D::SetOKCancelOptions,
                kDefaultOKCancelOptions)
      .Property(QStringLiteral("Caption"), &D::Caption, &D::SetCaption)
      .Property(QStringLiteral("Font"), &D::Font, &D::SetFont)
      .Property(QStringLiteral("LabelFont"), &D::LabelFont, &D::SetLabelFont)
      .Property(QStringLiteral("ReadOnlyColor"), ColorType(), &D::ReadOnlyColor, &D::SetReadOnlyColor,
                clInactiveCaptionText)
      .Property(QStringLiteral("BorderStyle"), FormBorderStyleType(), &D::BorderStyle, &D::SetBorderStyle, bsSizeable)
      .Property(QStringLiteral("FormPosition"), &D::FormPosition, nullptr)
      .Property(QStringLiteral("Margin"), &D::Margin, nullptr)
      .Property(QStringLiteral("EditSpacing"), &D::EditSpacing, nullptr)
      .Property(QStringLiteral("Selected"), &D::Selected, &D::SetSelected)
      .Property(QStringLiteral("ControlType"), &D::ControlType, &D::SetControlType)
      .Property(QStringLiteral("ControlInfoInDataSet"), &D::ControlInfoInDataset, &D::SetControlInfoInDataset, true)
      .Property(QStringLiteral("PictureMasks"), &D::PictureMasks, &D::SetPictureMasks)
      .Property(QStringLiteral("PictureMaskFromDataSet"), &D::PictureMaskFromDataSet,
                &D::SetPictureMaskFromDataSet, true)
      .Property(QStringLiteral("EditFrame"), &D::EditFrame, nullptr)
      .Property(QStringLiteral("Controller"), &D::Controller, &D::SetController)
      .Property(QStringLiteral("LinesPerMemoControl"), &D::LinesPerMemoControl, &D::SetLinesPerMemoControl, 2)
      .Property(QStringLiteral("Menu"), &D::Menu, &D::SetMenu)
      .Property(QStringLiteral("Navigator"), &D::Navigator, &D::SetNavigator)
      .Property(QStringLiteral("NavigatorFlat"), &D::NavigatorFlat, &D::SetNavigatorFlat, true)
      .Property(QStringLiteral("NavigatorButtons"), NavButtonSetType(), &D::NavigatorButtons, &D::SetNavigatorButtons,
                kDefaultNavButtons)
      // Read from stored forms and ignored; never written.
      .Property(QStringLiteral("NavigatorVisibleButtons"), NavButtonSetType(), [](D*) { return TdcNavButtonSet(0); },
                &D::SetNavigatorVisibleButtons, TdcNavButtonSet(0));
  return true;
}();

}  // namespace
