// The progress window: its controls, the posted start of the work and the
// way a run ends (finished, cancelled or failed).
#include "report/windows/progress_form.h"

#include "platform/ui/controls/button.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/control.h"
#include "platform/ui/core/messages.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"

#include <utility>

namespace {

// Posted to the window itself: start the work inside the modal loop.
constexpr unsigned WM_PROGRESS_START = WM_USER + 1;

TLabel* MakeCentredLabel(TbrProgressForm* form, int top) {
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetAutoSize(false);
  label->SetAlignment(taCenter);
  label->SetBounds(16, top, 237, 16);
  return label;
}

void StartLine(TbrProgressForm& form, const QString& prefix) {
  form.Prefix = prefix;
  form.Label1->SetCaption(prefix + QStringLiteral("  1"));
}

}  // namespace

TbrProgressForm::TbrProgressForm(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons());
  SetPosition(poScreenCenter);
  SetClientWidth(270);
  SetClientHeight(80);
  Label1 = MakeCentredLabel(this, 10);
  Label2 = MakeCentredLabel(this, 28);
  Button1 = new TButton(this);
  Button1->SetParent(this);
  Button1->SetBounds(97, 50, 75, 23);
  Button1->SetCancel(true);
  Button1->OnClick = [this](TObject*) { CancelClick(); };
  DoCreate();
}

TModalResult TbrProgressForm::Show(TbrReport* report) {
  Button1->SetCaption(LoadLocalizedString(brstr::Cancel));
  Report = report;
  Label2->SetCaption(QString());
  failure_ = nullptr;
  startPending_ = true;
  PostMessage(this, WM_PROGRESS_START);
  const TModalResult result = ShowModal();
  startPending_ = false;
  Report = nullptr;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return result;
}

bool TbrProgressForm::Runs(const TbrReport* report) const { return report && Report == report && IsModal(); }

void TbrProgressForm::Dispatch(TMessage& message) {
  if (message.Msg == WM_PROGRESS_START) Start();
  else TForm::Dispatch(message);
}

// A show that ended before its start message came leaves that message
// queued: the work runs once per show, whichever message comes first.
void TbrProgressForm::Start() {
  if (!IsModal() || !OnStart || !startPending_) return;
  startPending_ = false;
  try {
    OnStart(this);
  } catch (...) {
    failure_ = std::current_exception();
    SetModalResult(mrAbort);
  }
}

void TbrProgressForm::CancelClick() {
  if (Report) Report->Terminated = true;
  SetModalResult(mrCancel);
}

TbrProgressForm& ProgressForm() {
  static TbrProgressForm* form = new TbrProgressForm(Application);
  return *form;
}

bool RunWithProgress(TbrReport& report, const QString& prefix, const std::function<void()>& work) {
  TbrProgressForm& form = ProgressForm();
  QString caption = LoadLocalizedString(brstr::ProgressCaption);
  if (!report.Title.isEmpty()) caption += QStringLiteral(" - ") + report.Title;
  form.SetCaption(caption);
  StartLine(form, prefix);
  // Only Cancel counts as cancelling: a script's STOPREPORT ends a build
  // that is then done.
  form.OnStart = [&work](TbrProgressForm* running) {
    work();
    if (running->ModalResult() == mrNone) running->SetModalResult(mrOk);
  };
  const TModalResult result = form.Show(&report);
  form.OnStart = nullptr;
  return result == mrOk;
}

void StartProgressLine(const TbrReport& report, const QString& prefix) {
  if (ProgressForm().Runs(&report)) StartLine(ProgressForm(), prefix);
}

void ShowProgressLine(int n, int total) {
  TbrProgressForm& form = ProgressForm();
  QString line = form.Prefix + QStringLiteral("  ") + QString::number(n);
  if (total > 0) line += QLatin1Char(' ') + LoadLocalizedString(brstr::PageOf) + QLatin1Char(' ') + QString::number(total);
  form.Label1->SetCaption(line);
  Application->ProcessMessages();
}
