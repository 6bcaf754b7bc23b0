/*
 * Connects the designer's editor slots to the dialogs that edit a report object.
 * InstallEditorHooks fills the table; when a hook runs it first settles which object is meant, an
 * object handed over by the caller coming before the selection on the current page, then shows a
 * form and redraws the page if something was accepted. Hooks that write to objects themselves call
 * BeforeChange ahead of the first write, while the others leave the writing to the form they show.
 * Without a designer no object is found, so each hook ends before it touches one.
 */
#include "report/designer/editor_hooks.h"

#include "platform/ui/controls/check_box.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/designer/band_forms.h"
#include "report/designer/band_source_forms.h"
#include "report/designer/designer_contract.h"
#include "report/designer/object_dialogs.h"
#include "report/designer/picture_editor.h"
#include "report/designer/text_editor.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/stream/stream_primitives.h"
#include "report/windows/combo_edit.h"

#include <memory>
#include <vector>

namespace {

TbrView* EditedObject() {
  if (!CurrentDesigner()) return nullptr;
  if (TbrView* handed = EditorHookObject()) return handed;
  return TopSelectedObject(RunState().CurrentPage);
}

// The editors that change an object's content stay closed for an object
// whose contents may not be edited.
TbrView* EditableObject() {
  // Null means either no object or a locked one; callers treat both as nothing to do.
  TbrView* object = EditedObject();
  return object && !(object->Restrictions & rfDontEditContents) ? object : nullptr;
}

// The form lives for one call and is freed on every path. CurrentDesigner() can be used unchecked
// here because a non-null object was found only while a designer existed.
template <class Form, class Run>
void RunEditor(TbrView* object, Run run) {
  if (!object) return;
  std::unique_ptr<Form> form(new Form(nullptr));
  if (run(*form, object) == mrOk) CurrentDesigner()->RedrawPage();
}

template <class Form>
TbrEditorHookMethod ObjectEditorHook() {
  return [] { RunEditor<Form>(EditableObject(), [](Form& form, TbrView* object) { return form.ShowEditor(object); }); };
}

std::vector<TbrView*> SelectedObjects() {
  std::vector<TbrView*> selected;
  if (const TbrPage* page = RunState().CurrentPage)
    for (int i = 0; i < page->Count(); ++i)
      if (page->Object(i)->Selected) selected.push_back(page->Object(i));
  return selected;
}

// Takes EditedObject, not EditableObject: otherwise an object with rfDontEditContents set could
// never have that flag cleared here.
void EditRestrictions() {
  TbrView* top = EditedObject();
  if (!top) return;
  TbrRestrictionsForm form(nullptr);
  form.SetRestrictions(top->Restrictions);
  // An untouched OK leaves the other selected objects as they were too.
  if (form.ShowModal() != mrOk || form.Restrictions() == top->Restrictions) return;
  CurrentDesigner()->BeforeChange();
  // The whole set is overwritten, so selected objects that differed before end up with equal
  // restrictions.
  for (TbrView* object : SelectedObjects()) object->Restrictions = form.Restrictions();
  CurrentDesigner()->RedrawPage();
}

void EditHighlight() {
  // The cast also yields null for a null object, so one test covers both no object and an object
  // that is no memo.
  auto* top = dynamic_cast<TbrMemoView*>(EditedObject());
  if (!top) return;
  TbrHilightForm form(nullptr);
  form.HighlightFontColor = top->HighlightColor;
  form.HighlightBackColor = top->HighlightFill;
  const TFontStyles style = FontStyleFromInt(top->HighlightStyle);
  form.CB1->SetChecked(style.testFlag(fsBold));
  form.CB2->SetChecked(style.testFlag(fsItalic));
  form.CB3->SetChecked(style.testFlag(fsUnderline));
  form.Edit1->SetText(top->HighlightCondition);
  if (form.ShowModal() != mrOk) return;
  // Styles the form has no box for stay as they were.
  TFontStyles chosen = style & ~TFontStyles(fsBold | fsItalic | fsUnderline);
  if (form.CB1->Checked()) chosen |= fsBold;
  if (form.CB2->Checked()) chosen |= fsItalic;
  if (form.CB3->Checked()) chosen |= fsUnderline;
  // Compared with the top memo only: an unchanged OK does not spread its highlight to the other
  // selected memos.
  if (form.HighlightFontColor == top->HighlightColor && form.HighlightBackColor == top->HighlightFill &&
      FontStyleToInt(chosen) == top->HighlightStyle && form.Edit1->Text() == top->HighlightCondition)
    return;
  CurrentDesigner()->BeforeChange();
  // Selected objects of other kinds are passed over, so a mixed selection is allowed.
  for (TbrView* object : SelectedObjects())
    if (auto* memo = dynamic_cast<TbrMemoView*>(object)) {
      memo->HighlightColor = form.HighlightFontColor;
      memo->HighlightFill = form.HighlightBackColor;
      memo->HighlightStyle = FontStyleToInt(chosen);
      memo->HighlightCondition = form.Edit1->Text();
    }
  CurrentDesigner()->RedrawPage();
}

void EditDataField() {
  TbrView* object = EditableObject();
  if (!object) return;
  const QString field = CurrentDesigner()->InsertDBField();
  // An empty name ends the hook before BeforeChange, leaving the object as it was.
  if (field.isEmpty()) return;
  CurrentDesigner()->BeforeChange();
  object->WriteProperty(QStringLiteral("DATAFIELD"), Variant(field));
  CurrentDesigner()->RedrawPage();
}

// The designer keeps one text editor while it is open, so that the editor
// remembers its panes from one object to the next.
void EditText() {
  TbrView* object = EditedObject();
  if (!object) return;
  TbrReportDesigner* designer = CurrentDesigner();
  auto* editor = dynamic_cast<TbrEditorForm*>(designer->FindComponent(QStringLiteral("brEditorForm")));
  // Owned by the designer, unlike the forms of RunEditor, so it outlives this call and must not be
  // deleted here.
  if (!editor) editor = new TbrEditorForm(designer);
  if (editor->ShowEditor(object) == mrOk) designer->RedrawPage();
}

}  // namespace

// Searches from the end, as the last object counts as topmost. With three objects, 0 and 1
// selected, it returns 1; with none selected it falls back to 2. Null comes back only for a
// missing or empty page.
TbrView* TopSelectedObject(const TbrPage* page) {
  if (!page || page->Count() == 0) return nullptr;
  for (int i = page->Count() - 1; i >= 0; --i)
    if (page->Object(i)->Selected) return page->Object(i);
  return page->Object(page->Count() - 1);
}

void InstallEditorHooks() {
  auto& hooks = DesignerEditorHooks();
  hooks[ehMemoEditor] = EditText;
  hooks[ehTag] = [] {
    RunEditor<TbrAttrEditorForm>(EditableObject(),
                                 [](TbrAttrEditorForm& form, TbrView* object) { return form.EditObjectTag(object); });
  };
  hooks[ehRestrictions] = EditRestrictions;
  hooks[ehHighlight] = EditHighlight;
  hooks[ehDataField] = EditDataField;
  hooks[ehDataSource] = ObjectEditorHook<TbrBandEditorForm>();
  hooks[ehCrossDataSource] = ObjectEditorHook<TbrVBandEditorForm>();
  // An object that is no band becomes null and RunEditor opens nothing; that check is what makes
  // the static_cast back to TbrBandView valid.
  hooks[ehUnused] = [] {
    RunEditor<TbrGroupEditorForm>(dynamic_cast<TbrBandView*>(EditableObject()), [](TbrGroupEditorForm& form, TbrView* object) {
      return form.EditGroupCondition(static_cast<TbrBandView*>(object));
    });
  };
  hooks[ehPicture] = ObjectEditorHook<TbrGEditorForm>();
}
