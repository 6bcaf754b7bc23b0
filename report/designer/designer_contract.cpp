#include "report/designer/designer_contract.h"

#include "report/engine/globals.h"
#include "report/engine/report.h"

#include <memory>

namespace {

TbrReportDesigner*& CurrentDesignerSlot() {
  static TbrReportDesigner* designer = nullptr;
  return designer;
}

// Shows a new designer window of the mode as the current one; the window set
// aside before is current again afterwards, whatever happens.
TModalResult RunDesigner(std::uint8_t templateMode) {
  TbrReportDesigner* setAside = CurrentDesignerSlot();
  std::unique_ptr<TbrReportDesigner> designer(DesignerClass()(templateMode));
  CurrentDesignerSlot() = designer.get();
  struct Restore {
    TbrReportDesigner* previous;
    ~Restore() { CurrentDesignerSlot() = previous; }
  } restore{setAside};
  return designer->ShowModal();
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

TModalResult OpenDesigner(TbrReport& report) {
  if (report.Pages().Count() == 0) report.Pages().Add();
  RunState().CurrentReport = &report;
  if (!DesignerClass()) return mrCancel;
  return RunDesigner(1);
}
