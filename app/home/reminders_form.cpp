// The reminders dialog over the data module's reminder query.
#include "app/home/reminders_form.h"

#include "app/data_module/data_module.h"
#include "app/home/home_page.h"
#include "app/images/app_images.h"
#include "app/login/current_session.h"
#include "app/forms/form_building.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/picture.h"

namespace {

// The organisation name one character per line, written top to bottom.
QString Vertical(const QString& text) {
  // The break stands only between characters: "ABC" gives three lines with none after the last,
  // and an empty name gives an empty string.
  QStringList characters;
  for (const QChar c : text) characters << QString(c);
  return characters.join(u'\n');
}

}  // namespace

Tfrm_daytips::Tfrm_daytips(TComponent* owner) : TG_form(owner) {
  SetCaption(QStringLiteral("提醒事项"));
  SetBorderStyle(bsDialog);
  SetClientWidth(410);
  SetClientHeight(250);

  // Placed first, so that the controls created after it lie over the picture.
  Image1 = PlaceControl<TImage>(this, this, "Image1", 0, 0, 410, 250);
  TBitmap picture;
  picture.SetImage(ReminderBackground());
  Image1->Picture()->Assign(&picture);

  Label2 = PlaceControl<TLabel>(this, this, "Label2", 14, 12, 16, 226);
  // Switched off before the height is set again, or the label would go on fitting itself to its
  // caption.
  Label2->SetAutoSize(false);
  Label2->SetHeight(226);  // sizing itself had made it one line high
  Label2->SetWordWrap(true);
  Label2->SetTransparent(true);
  Label2->Font()->SetColor(clWhite);
  Label2->Font()->SetStyle(fsBold);
  xh = PlaceControl<TLabel>(this, this, "xh", 350, 12, 50, 14);
  xh->SetTransparent(true);

  Memo1 = PlaceControl<TMemo>(this, this, "Memo1", 56, 32, 342, 150);
  Memo1->Font()->SetColor(clPurple);
  Memo1->SetScrollBars(ssVertical);

  CheckBox1 = PlaceControl<TCheckBox>(this, this, "CheckBox1", 56, 190, 160, 18,
                                      QStringLiteral("显示提醒在主界面"));
  CheckBox1->SetHint(QStringLiteral("下次启动时不再显示。"));
  CheckBox1->OnClick = [this](TObject*) { CheckBox1Click(); };

  // The field is the address of the form's own pointer, which lets one loop create the buttons and
  // still fill each named member.
  struct TButtonPlan {
    TSpeedButton** field;
    const char* name;
    const char* hint;
    std::function<void()> click;
  };
  const TButtonPlan buttons[] = {
      {&SpeedButton1, "SpeedButton1", "上一条", [this] { SpeedButton1Click(); }},
      {&SpeedButton2, "SpeedButton2", "下一条", [this] { SpeedButton2Click(); }},
      {&SpeedButton5, "SpeedButton5", "新建提醒", [this] { SpeedButton5Click(); }},
      {&SpeedButton6, "SpeedButton6", "保存提醒", [this] { SpeedButton6Click(); }},
      {&SpeedButton3, "SpeedButton3", "删除提醒", [this] { SpeedButton3Click(); }},
      {&SpeedButton4, "SpeedButton4", "退出", [this] { SpeedButton4Click(); }},
  };
  // The table's order is the order from left to right. Steps of 58 leave 2 pixels between buttons
  // 56 wide, so the six start at 52, 110, 168, 226, 284 and 342, and the last ends at 398, level
  // with the memo's right edge.
  int left = 52;
  for (const TButtonPlan& plan : buttons) {
    const QString hint = QString::fromUtf8(plan.hint);
    auto* button = PlaceControl<TSpeedButton>(this, this, plan.name, left, 216, 56, 24, hint);
    button->SetFlat(true);
    button->SetHint(hint);
    // The callback is copied into the handler, because the table is gone when the constructor
    // returns.
    button->OnClick = [click = plan.click](TObject*) { click(); };
    *plan.field = button;
    left += 58;
  }

  OnCreate = [this](TObject*) { FormCreate(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  DoCreate();
}

void Tfrm_daytips::FormCreate() {
  Label2->SetCaption(Vertical(CurrentSession.host));
  // Read afresh: rows added by an earlier opening sit where they were
  // appended, not in the query's newest-first order.
  dm->reminder->Close();
  dm->reminder->Open();
  ShowCurrentReminder();
  UpdatePosition();
  // The table may be closed here, since CheckBox1Click closes it after each change.
  if (!dm->sysinfo->Active()) dm->sysinfo->Open();
  CheckBox1->SetChecked(dm->sysinfo->FieldByName(QStringLiteral("disptips"))->AsBoolean());
}

void Tfrm_daytips::FormClose(TCloseAction&) {
  // A reminder begun but not saved is dropped, so that no later move in the
  // shared query posts it empty.
  if (dm->reminder->State() == dsInsert || dm->reminder->State() == dsEdit) dm->reminder->Cancel();
  // The check box does not refresh the home page itself, so a change of it shows there only from
  // this call.
  ShowLatestReminder();
}

// Memo1 holds a plain copy of the text, not a bound field. Stepping to another row therefore
// replaces whatever was typed and not saved; SpeedButton2Click does the same.
void Tfrm_daytips::SpeedButton1Click() {
  dm->reminder->Prior();
  ShowCurrentReminder();
  UpdatePosition();
}

void Tfrm_daytips::SpeedButton2Click() {
  dm->reminder->Next();
  ShowCurrentReminder();
  UpdatePosition();
}

void Tfrm_daytips::SpeedButton5Click() {
  Memo1->Clear();
  // Nothing is stored yet: the new row stays in the insert state until SpeedButton6Click posts it
  // or FormClose cancels it.
  dm->reminder->Append();
  UpdatePosition();
}

void Tfrm_daytips::SpeedButton6Click() {
  // A row begun by SpeedButton5Click is filled as it is; otherwise the current reminder is opened
  // for editing and overwritten.
  if (dm->reminder->State() != dsInsert) dm->reminder->Edit();
  dm->reminder->FieldByName(QStringLiteral("remind"))->SetAsString(Memo1->Text());
  // Has to come before ShowLatestReminder, which reads the table through a query of its own and
  // would miss a row not yet posted.
  dm->reminder->Post();
  UpdatePosition();
  ShowLatestReminder();
}

void Tfrm_daytips::SpeedButton3Click() {
  // Any answer other than 1 leaves the reminder in place.
  if (dm->ShowMessageText(mkConfirm, QStringLiteral("是否删除此提醒事项?")) != 1) return;
  dm->reminder->Delete();
  UpdatePosition();
  ShowLatestReminder();
}

void Tfrm_daytips::SpeedButton4Click() { Close(); }

// Each click is saved at once, without a save button. Closing the table afterwards is allowed for
// by FormCreate and LatestReminderLine, which both test Active and reopen it.
void Tfrm_daytips::CheckBox1Click() {
  if (!dm->sysinfo->Active()) dm->sysinfo->Open();
  dm->sysinfo->Edit();
  dm->sysinfo->FieldByName(QStringLiteral("disptips"))->SetAsBoolean(CheckBox1->Checked());
  dm->sysinfo->Post();
  dm->sysinfo->Close();
}

void Tfrm_daytips::ShowCurrentReminder() {
  // An empty query has no current row to read, so it shows as an empty memo.
  Memo1->SetText(dm->reminder->IsEmpty() ? QString()
                                         : dm->reminder->FieldByName(QStringLiteral("remind"))->AsString());
}

void Tfrm_daytips::UpdatePosition() {
  // The second of five rows shows as 2/5, a row being added to those five as 6/6, and an empty
  // table as 0/0, where the lower bound keeps a negative record number out of the label.
  const int count = dm->reminder->RecordCount();
  // A reminder being added counts as the last row.
  const int row = dm->reminder->State() == dsInsert ? count + 1 : std::max(dm->reminder->RecNo(), 0);
  const int total = dm->reminder->State() == dsInsert ? count + 1 : count;
  xh->SetCaption(QString::number(row) + u'/' + QString::number(total));
}
