// Dialog pages and their run-time form; the form's events go to the page's
// script procedures through the report's event runner.
#include "xmlreport/objects/dialog_page.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/core/control_types.h"
#include "platform/ui/core/keys.h"
#include "xmlreport/common/member_access.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/objects/report_calc.h"

#include <cmath>

namespace {

// Publishes dialog pages to the class registry and links a page with the window that shows it.
// Setters with a counterpart on the form store the value in the page and pass it on at once,
// geometry rounded to whole numbers. PrepareDialogForm carries over the plain fields and connects
// the form's events, which then run the page's script procedures through Forward. It has to come
// before ShowDialogModal, or the form still refuses to close and no procedure is called.
int RoundDialog(double value) { return static_cast<int>(std::nearbyint(value)); }

// The constant exists only so that the lambda runs during static initialisation. The defaults
// given here repeat the initial values of the page's fields, so change both together.
const bool dialog_page_registered = [] {
  using D = TxrDialogPage;
  RegisterClassInfo<TxrDialogForm, TForm>(QStringLiteral("TxrDialogForm"));
  RegisterClassInfo<D, TxrPage>(QStringLiteral("TxrDialogPage"))
      .Property(QStringLiteral("BorderStyle"), FormBorderStyleType(), &D::BorderStyle, &D::SetBorderStyle, bsSizeable)
      .Property(QStringLiteral("Caption"), &D::Caption, &D::SetCaption)
      .Property(QStringLiteral("Color"), ColorType(), &D::Color, &D::SetColor, clBtnFace)
      .Property(QStringLiteral("OnActivate"), Get(&D::OnActivate), Set(&D::OnActivate))
      .Property(QStringLiteral("OnClick"), Get(&D::OnClick), Set(&D::OnClick))
      .Property(QStringLiteral("OnDeactivate"), Get(&D::OnDeactivate), Set(&D::OnDeactivate))
      .Property(QStringLiteral("OnHide"), Get(&D::OnHide), Set(&D::OnHide))
      .Property(QStringLiteral("OnKeyDown"), Get(&D::OnKeyDown), Set(&D::OnKeyDown))
      .Property(QStringLiteral("OnKeyPress"), Get(&D::OnKeyPress), Set(&D::OnKeyPress))
      .Property(QStringLiteral("OnKeyUp"), Get(&D::OnKeyUp), Set(&D::OnKeyUp))
      .Property(QStringLiteral("OnResize"), Get(&D::OnResize), Set(&D::OnResize))
      .Property(QStringLiteral("OnShow"), Get(&D::OnShow), Set(&D::OnShow))
      .Property(QStringLiteral("OnCloseQuery"), Get(&D::OnCloseQuery), Set(&D::OnCloseQuery))
      .Property(QStringLiteral("Position"), PositionType(), Get(&D::Position), Set(&D::Position), poScreenCenter)
      .Property(QStringLiteral("WindowState"), WindowStateType(), Get(&D::WindowState), Set(&D::WindowState), wsNormal)
      .Property(QStringLiteral("Left"), &TxrComponent::Left, &D::WriteLeft)
      .Property(QStringLiteral("Top"), &TxrComponent::Top, &D::WriteTop)
      .Property(QStringLiteral("Width"), &TxrComponent::Width, &D::WriteWidth)
      .Property(QStringLiteral("Height"), &TxrComponent::Height, &D::WriteHeight);
  return true;
}();

}  // namespace

TxrDialogForm::TxrDialogForm(TComponent* owner) : TForm(owner) {
  SetCaption(QStringLiteral(" "));
  SetClientWidth(115);
  SetClientHeight(59);
  SetColor(clBtnFace);
  Font()->SetName(QStringLiteral("Tahoma"));
  // A negative height counts the characters without their leading: 8 points at 96 pixels per inch
  // is 8 * 96 / 72 = 10.67, rounded to 11, which matches the 8-point font of the page.
  Font()->SetHeight(-11);
  SetFormStyle(fsStayOnTop);
  // The form gets keys before the focused control does, so the page's key procedures also see what
  // is typed into its controls.
  SetKeyPreview(true);
  // Outside a run the window stays; a run connects the page's own answer.
  OnCloseQuery = [](TObject*, bool& canClose) { canClose = false; };
}

void TxrDialogForm::Resize() {
  TForm::Resize();
  if (OnChange) OnChange(this);
}

// The form is made without an owner because form_ alone frees it; an owning component would free
// it a second time.
TxrDialogPage::TxrDialogPage(TComponent* owner) : TxrPage(owner), form_(std::make_unique<TxrDialogForm>(nullptr)) {
  TFont font;
  font.SetName(QStringLiteral("Tahoma"));
  font.SetSize(8);
  font.SetColor(0);
  WriteFont(&font);
}

// Left to the base class, clearing would come too late: form_ is destroyed right after this body,
// before the base destructor runs.
TxrDialogPage::~TxrDialogPage() {
  // The controls leave the form before it goes.
  Clear();
}

QString TxrDialogPage::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obDlgPage")); }

TWinControl* TxrDialogPage::ControlContainer() const { return form_.get(); }

void TxrDialogPage::SetBorderStyle(TFormBorderStyle value) {
  borderStyle_ = value;
  form_->SetBorderStyle(value);
}

void TxrDialogPage::SetCaption(const QString& value) {
  caption_ = value;
  form_->SetCaption(value);
}

void TxrDialogPage::SetColor(TColor value) {
  color_ = value;
  form_->SetColor(value);
}

// The page keeps no copy of the result. Setting one other than mrNone while the form is shown
// modally also ends that showing.
TModalResult TxrDialogPage::ModalResult() const { return form_->ModalResult(); }
void TxrDialogPage::SetModalResult(TModalResult value) { form_->SetModalResult(value); }

// The page keeps the exact value and only the form gets the rounded one. Halves go to the even
// number in the default rounding mode: 250.5 gives 250, 251.5 gives 252.
void TxrDialogPage::WriteLeft(double value) {
  TxrPage::WriteLeft(value);
  form_->SetLeft(RoundDialog(value));
}

void TxrDialogPage::WriteTop(double value) {
  TxrPage::WriteTop(value);
  form_->SetTop(RoundDialog(value));
}

void TxrDialogPage::WriteWidth(double value) {
  TxrPage::WriteWidth(value);
  form_->SetWidth(RoundDialog(value));
}

void TxrDialogPage::WriteHeight(double value) {
  TxrPage::WriteHeight(value);
  form_->SetHeight(RoundDialog(value));
}

void TxrDialogPage::FontChanged() {
  TxrPage::FontChanged();
  if (form_) form_->Font()->Assign(Font());
}

// The parameters go by reference, so values changed by the script come back to the event handler
// that built the list.
void TxrDialogPage::Forward(const QString& procedure, std::vector<Variant>& params) {
  ReportEvent(this, procedure, params);
}

void TxrDialogPage::PrepareDialogForm() {
  TxrDialogForm* form = form_.get();
  // A visible form cannot be shown modally; ShowModal raises an exception for it.
  if (form->Visible()) form->Hide();
  // Position and WindowState have no setters, so a change to them reaches the form only here.
  form->SetPosition(Position);
  form->SetWindowState(WindowState);
  // The handler keeps a pointer to the page's field, not a copy of the text, so a procedure name
  // assigned later still takes effect.
  const auto notify = [this](const QString* procedure) {
    return [this, procedure](TObject* sender) {
      std::vector<Variant> params{Variant(sender)};
      Forward(*procedure, params);
    };
  };
  form->OnActivate = notify(&OnActivate);
  form->OnClick = notify(&OnClick);
  form->OnDeactivate = notify(&OnDeactivate);
  form->OnHide = notify(&OnHide);
  form->OnShow = notify(&OnShow);
  form->OnResize = notify(&OnResize);
  form->OnCloseQuery = [this](TObject* sender, bool& canClose) {
    std::vector<Variant> params{Variant(sender), Variant(canClose)};
    Forward(OnCloseQuery, params);
    // The parameter started as the form's own answer, so a script that leaves it alone does not
    // change it.
    canClose = params[1].AsBoolean();
  };
  const auto keyEvent = [this](const QString* procedure) {
    return [this, procedure](TObject* sender, Word& key, TShiftState shift) {
      if (!OwningReport()) return;
      std::vector<Variant> params{Variant(sender), Variant(int(key)), Variant(int(shift.toInt()))};
      Forward(*procedure, params);
      // Only the key is read back; changes to the shift state are dropped. A script that sets the
      // key to 0 swallows it.
      key = static_cast<Word>(params[1].AsInteger());
    };
  };
  form->OnKeyDown = keyEvent(&OnKeyDown);
  form->OnKeyUp = keyEvent(&OnKeyUp);
  form->OnKeyPress = [this](TObject* sender, QChar& key) {
    if (!OwningReport()) return;
    std::vector<Variant> params{Variant(sender), Variant(QString(key))};
    Forward(OnKeyPress, params);
    const QString text = params[1].AsString();
    // The character travels as a string and only its first character counts: "AB" gives "A", while
    // an empty string leaves the key as it was.
    if (!text.isEmpty()) key = text[0];
  };
}

TModalResult TxrDialogPage::ShowDialogModal() {
  form_->SetFormStyle(fsNormal);
  TModalResult result = mrNone;
  // The stay-on-top style must return on both ways out, so an exception is caught just to restore
  // it and then goes on to the caller.
  try {
    result = form_->ShowModal();
  } catch (...) {
    form_->SetFormStyle(fsStayOnTop);
    throw;
  }
  form_->SetFormStyle(fsStayOnTop);
  return result;
}
