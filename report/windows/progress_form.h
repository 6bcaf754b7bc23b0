// TbrProgressForm: the one modal window inside which long report runs
// (build, print, export) execute. Shown modally, it starts the work from its
// own modal loop; the work updates its line and ends it by setting the
// modal result. Cancel sets the report's Terminated, which the run tests
// after each page or record.
//
// A failing run never leaves the window open: the exception closes it and
// is raised again to the caller of Show once the window is gone, so the user
// sees it as one message from the caller's handler.
#pragma once

#include "platform/ui/core/form.h"

#include <QtCore/QString>
#include <exception>
#include <functional>

class TButton;
class TLabel;
class TbrReport;

class TbrProgressForm : public TForm {
public:
  explicit TbrProgressForm(TComponent* owner);

  TLabel* Label1;
  TLabel* Label2;
  TButton* Button1;

  // The report of the running job; its Terminated is the stop request.
  TbrReport* Report = nullptr;
  // The work, called once after the window is shown.
  std::function<void(TbrProgressForm* form)> OnStart;
  // The fixed first part of the progress line.
  QString Prefix;

  // Runs OnStart inside the modal window; returns the modal result.
  TModalResult Show(TbrReport* report);
  // True while a run of report executes inside the window.
  bool Runs(const TbrReport* report) const;

protected:
  void Dispatch(TMessage& message) override;

private:
  void Start();
  void CancelClick();

  std::exception_ptr failure_;
  bool startPending_ = false;  // the work of the current show has not started yet
};

// The engine's progress window, made on first use and reused by every run.
TbrProgressForm& ProgressForm();

// Runs work for report inside the progress window, caption string 55203
// (followed by " - " and the report's Title when it has one) and the line
// prefix + "  1". True when the work ran to its end; false when the
// window's Cancel stopped it.
bool RunWithProgress(TbrReport& report, const QString& prefix, const std::function<void()>& work);

// Starts the progress line of a pass of report's run (the prefix, then
// "  1"); nothing when the window runs no work of report.
void StartProgressLine(const TbrReport& report, const QString& prefix);

// The progress line of step n: the prefix, n and, when total is positive,
// "从" and the total; pending events are then handled, so Cancel acts.
void ShowProgressLine(int n, int total);
