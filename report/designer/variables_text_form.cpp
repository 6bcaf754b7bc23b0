/*
 * Lets the user edit a list of named values as text, one name per line. Showing the form fills the
 * memo from the caller's list, and closing it with OK turns the lines back into a list that
 * replaces the old one. The caller's list must stay alive until the form has closed.
 */
#include "report/designer/variables_text_form.h"

#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/memo.h"
#include "report/designer/dialog_layout.h"
#include "report/engine/control_helpers.h"
#include "report/engine/strings.h"

namespace {

// The leading blank is part of the name, so a category and a variable with the same word are
// different entries.
int IndexOfVariable(const TbrNamedValues& list, const QString& name) {
  for (int i = 0; i < list.size(); ++i)
    if (list[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

TbrNamedValues VariablesFromLines(const QStringList& lines, const TbrNamedValues& old) {
  TbrNamedValues result;
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    // " Total" is stored as "Total" and "Sales" as " Sales"; FormShow does the reverse.
    const QString name = line.startsWith(u' ') ? line.mid(1) : u' ' + line;
    if (IndexOfVariable(result, name) >= 0) continue;
    // The new spelling is kept with the old value: "total" takes over what "Total" held.
    const int known = IndexOfVariable(old, name);
    result.append({name, known >= 0 ? old[known].second : QString()});
  }
  return result;
}

TbrVaredForm::TbrVaredForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brVaredForm", 53360, 300, 320);
  Label1 = PlaceCaptioned<TLabel>(this, this, "Label1", 53361, 8, 8, 200, 14);
  M1 = PlaceControl<TMemo>(this, this, "M1", 8, 24, 284, 254);
  M1->SetScrollBars(ssVertical);
  Label1->SetFocusControl(M1);
  OkBtn = PlaceCaptioned<TButton>(this, this, "OkBtn", brstr::Ok, 136, 288, 75, 25);
  OkBtn->SetModalResult(mrOk);
  CancelBtn = PlaceCaptioned<TButton>(this, this, "CancelBtn", brstr::Cancel, 217, 288, 75, 25);
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);
  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnClose = [this](TObject*, TCloseAction&) {
    if (ModalResult() == mrOk) ApplyLines();
  };
  DoCreate();
}

void TbrVaredForm::FormShow(TObject*) {
  // Cleared first, so showing the form again does not append to the earlier lines.
  M1->Lines()->Clear();
  if (!Variables) return;
  for (const auto& entry : *Variables)
    M1->Lines()->Add(entry.first.startsWith(u' ') ? entry.first.mid(1) : u' ' + entry.first);
}

void TbrVaredForm::ApplyLines() {
  if (!Variables) return;
  // The old list is still read for its values while the new one is built, so it is replaced as a
  // whole at the end.
  QStringList lines;
  for (int i = 0; i < M1->Lines()->Count(); ++i) lines << M1->Lines()->Get(i);
  *Variables = VariablesFromLines(lines, *Variables);
}
