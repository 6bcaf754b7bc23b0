// What the engine knows of its visual designer: an abstract designer window,
// an abstract object-editor window, the class reference the designer fills
// when its module starts, and the editor hooks it lends to report objects.
// The engine never depends on the designer itself: without one registered,
// the design calls do nothing and answer mrCancel.
#pragma once

#include "platform/ui/core/form.h"
#include "platform/ui/core/modal_result.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <functional>

class TbrReport;
class TbrView;

class TbrReportDesigner : public TForm {
public:
  // templateMode: 1 designing a template, 0 editing one prepared page. It is
  // stored before the window is built, so creation handlers already see it.
  explicit TbrReportDesigner(std::uint8_t templateMode);

  std::uint8_t TemplateMode() const { return templateMode_; }

  virtual bool GetModified() = 0;
  virtual void SetModified(bool value) = 0;
  // Around a change an object makes to itself (undo entry, then redraw).
  virtual void BeforeChange() = 0;
  virtual void AfterChange() = 0;
  virtual void RedrawPage() = 0;
  // An object of the shown page by name; "Page" + N switches to page N.
  virtual void SelectObject(const QString& name) = 0;
  // The field chooser's "[field]", or empty when nothing was chosen.
  virtual QString InsertDBField() = 0;
  // The expression builder's text.
  virtual QString InsertExpression() = 0;

private:
  std::uint8_t templateMode_;
};

// The designer's object editors derive from this; mrOk means the object changed.
class TbrObjEditorForm : public TForm {
public:
  explicit TbrObjEditorForm(TComponent* owner);
  virtual TModalResult ShowEditor(TbrView* object);
};

// The designer window class: makes a window in the given template mode. Empty
// until the designer's module stores it.
using TbrReportDesignerClass = std::function<TbrReportDesigner*(std::uint8_t templateMode)>;
TbrReportDesignerClass& DesignerClass();

// The designer window while the design calls below show it; null otherwise.
TbrReportDesigner* CurrentDesigner();

// The editors a designer lends to report objects, stored when its window is
// created and never cleared by the engine.
enum TbrEditorHook {
  ehMemoEditor,       // objects' memo, the memo editor, a page's script
  ehTag,
  ehRestrictions,
  ehHighlight,
  ehDataField,        // picture and barcode objects
  ehDataSource,       // master, detail and subdetail data bands
  ehCrossDataSource,  // the cross data band
  ehUnused,
  ehPicture,
  ehFont,
  EditorHookCount
};
using TbrEditorHookMethod = std::function<void()>;
std::array<TbrEditorHookMethod, EditorHookCount>& DesignerEditorHooks();
// The object the hooks act on in place of the designer's selection while the
// engine hands them one of its own (a page's script goes to the text editor
// on a carrier object); null otherwise.
TbrView*& EditorHookObject();

// Shows the designer on the report's template (adding an empty page to a
// report without pages); mrCancel without a designer.
TModalResult OpenDesigner(TbrReport& report);
// Shows the designer on one prepared page; when the user keeps the changes
// the page is written back. The template and any open designer are restored
// whatever happens. Nothing without a designer.
void EditPreparedPage(TbrReport& report, int pageIndex);
