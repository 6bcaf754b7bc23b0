/*
 * Runs the designer window modally over a report and holds the shared slots through which engine
 * and designer meet: window class, current window, editor hooks and the object they act on. Both
 * design calls set the current report before RunDesigner makes the window, because the window may
 * read it while it is built. Without a stored window class no window opens.
 */
#include "report/designer/designer_contract.h"

#include "platform/rtl/stream.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/message_dialogs.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"
#include "report/printing/prepared_pages.h"

#include <functional>
#include <memory>

namespace {

TbrReportDesigner*& CurrentDesignerSlot() {
  static TbrReportDesigner* designer = nullptr;
  return designer;
}

// Shows a new designer window of the mode as the current one, then runs
// afterwards with it; the window set aside before is current again
// afterwards, whatever happens.
TModalResult RunDesigner(std::uint8_t templateMode,
                         const std::function<void(TbrReportDesigner&)>& afterwards = {}) {
  TbrReportDesigner* setAside = CurrentDesignerSlot();
  std::unique_ptr<TbrReportDesigner> designer(DesignerClass()(templateMode));
  CurrentDesignerSlot() = designer.get();
  // Declared after the unique_ptr and so destroyed before it: the earlier window is current again
  // by the time the new one is deleted, also when ShowModal or afterwards throws.
  struct Restore {
    TbrReportDesigner* previous;
    ~Restore() { CurrentDesignerSlot() = previous; }
  } restore{setAside};
  const TModalResult result = designer->ShowModal();
  if (afterwards) afterwards(*designer);
  return result;
}

}  // namespace

TbrReportDesigner::TbrReportDesigner(std::uint8_t templateMode) : TForm(nullptr), templateMode_(templateMode) {}

TbrObjEditorForm::TbrObjEditorForm(TComponent* owner) : TForm(owner) {}

TModalResult TbrObjEditorForm::ShowEditor(TbrView*) { return mrOk; }

TbrReportDesignerClass& DesignerClass() {
  static TbrReportDesignerClass designerClass;
  return designerClass;
}

TbrReportDesigner* CurrentDesigner() { return CurrentDesignerSlot(); }

std::array<TbrEditorHookMethod, EditorHookCount>& DesignerEditorHooks() {
  static std::array<TbrEditorHookMethod, EditorHookCount> hooks;
  return hooks;
}

TbrView*& EditorHookObject() {
  static TbrView* object = nullptr;
  return object;
}

TModalResult OpenDesigner(TbrReport& report) {
  if (report.Pages().Count() == 0) report.Pages().Add();
  RunState().CurrentReport = &report;
  if (!DesignerClass()) return mrCancel;
  return RunDesigner(1);
}

// The prepared page's live page becomes the template's only page while the
// designer shows it; afterwards it goes back to the prepared page and the
// template is reloaded from its copy, whatever happened in between.
void EditPreparedPage(TbrReport& report, int pageIndex) {
  if (!DesignerClass()) return;
  TMemoryStream savedTemplate;
  report.SaveToStream(savedTemplate);
  TbrPreparedPage& prepared = report.EMFPages.Get(pageIndex);
  struct TemplateBack {
    TbrReport& report;
    TbrPreparedPage& prepared;
    TMemoryStream& savedTemplate;
    bool lent = false;
    // The lent flag guards Release: until Adopt has run, a page at index 0 would be one of the
    // template's own and must not end up in the prepared page.
    ~TemplateBack() {
      if (lent && report.Pages().Count() > 0) prepared.Live = report.Pages().Release(0);
      savedTemplate.SetPosition(0);
      report.LoadFromStream(savedTemplate);
    }
  } templateBack{report, prepared, savedTemplate};
  report.Pages().Clear();
  report.EMFPages.ObjectsToPage(pageIndex);
  report.Pages().Adopt(std::move(prepared.Live));
  templateBack.lent = true;
  RunState().CurrentReport = &report;
  RunDesigner(0, [&](TbrReportDesigner& designer) {
    if (!designer.GetModified()) return;
    const int answer = Application->MessageBox(LoadLocalizedString(brstr::SaveChanges) + u'?',
                                               LoadLocalizedString(brstr::Confirm), MB_ICONQUESTION | MB_YESNO);
    if (answer != IDYES) return;
    // PageToObjects needs the page back in its prepared page. It is adopted again afterwards, so
    // that TemplateBack finds it at index 0 just as when the user answers no.
    prepared.Live = report.Pages().Release(0);
    report.EMFPages.PageToObjects(pageIndex);
    report.Pages().Adopt(std::move(prepared.Live));
  });
}
