/*
 * Drives the property editors the way an object inspector would, as text through GetValue and
 * SetValue and as an action through Edit, which steps to the next value or opens a dialog. Edited
 * attaches one editor to the same property of two objects, so a test can write through the editor
 * and look at either object. That needs the class and its properties registered beforehand, which
 * a static initialiser does. The last test works on the shared design registries and empties them
 * before and after.
 */
#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "platform/ui/controls/shortcut.h"
#include "platform/ui/core/control_types.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/color_dialog.h"
#include "platform/ui/services/common_dialog.h"
#include "xmlreport/design/property_editors.h"
#include "xmlreport/design/registries.h"

#include <QtWidgets/QColorDialog>
#include <gtest/gtest.h>

namespace {

// An object with one property of each kind the built-in editors serve.
class TEditedObject : public TComponent {
public:
  using TComponent::TComponent;
  int Color = clRed;
  int ModalResult = 0;
  int ShortCut = 0;
  int Cursor = 0;
  TFont Font;
  // Assigns into the object's own font, so the pointer passed in is not kept.
  void SetFont(TFont* value) { Font.Assign(value); }
};

// The variable exists for its initialiser, which registers the class before the tests look up
// properties by name. Four of the properties are plain ints, told apart by the type information
// given with them.
const bool edited_object_registered = [] {
  using O = TEditedObject;
  RegisterClassInfo<O, TComponent>("TEditedObject")
      .Property("Color", TColorTypeInfo(), [](O* o) { return o->Color; }, [](O* o, int v) { o->Color = v; })
      .Property("ModalResult", ModalResultType(), [](O* o) { return o->ModalResult; },
                [](O* o, int v) { o->ModalResult = v; })
      .Property("ShortCut", TypeInfoByName("Integer"), [](O* o) { return o->ShortCut; },
                [](O* o, int v) { o->ShortCut = v; })
      .Property("Cursor", CursorType(), [](O* o) { return o->Cursor; }, [](O* o, int v) { o->Cursor = v; })
      .Property("Font", [](O* o) { return &o->Font; }, &O::SetFont);
  return true;
}();

template <class Editor>
struct Edited {
  // The objects are declared before the editor, so they are still alive when the editor is
  // destroyed.
  TEditedObject first{nullptr}, second{nullptr};
  Editor editor{nullptr};
  explicit Edited(const char* property) {
    editor.AddObject(&first, GetPropInfo(&first, property));
    editor.AddObject(&second, GetPropInfo(&second, property));
  }
};

TEST(XmlReportPropertyEditorTest, ModalResultsCycleThroughTheirNames) {
  Edited<TxrModalResultProperty> edited("ModalResult");
  EXPECT_EQ(edited.editor.GetName(), "ModalResult");
  // Names are matched without regard to case and shown in their usual spelling.
  edited.editor.SetValue("mryestoall");
  EXPECT_EQ(edited.second.ModalResult, 10);
  EXPECT_EQ(edited.editor.GetValue(), "mrYesToAll");
  // mrYesToAll is the last name, so the next step wraps round to mrNone, which is 0.
  EXPECT_TRUE(edited.editor.Edit());
  EXPECT_EQ(edited.first.ModalResult, 0);
  // A number without a name is accepted and shown as it is; stepping on from it starts again at
  // mrNone.
  edited.editor.SetValue("12");
  EXPECT_EQ(edited.editor.GetValue(), "12");
  EXPECT_TRUE(edited.editor.Edit());
  EXPECT_EQ(edited.editor.GetValue(), "mrNone");
  edited.editor.SetValue("mrOk");
  edited.editor.SetValue("");
  EXPECT_EQ(edited.first.ModalResult, 0);
}

TEST(XmlReportPropertyEditorTest, ShortCutsShowNoneForAnEmptyLowWord) {
  Edited<TxrShortCutProperty> edited("ShortCut");
  EXPECT_EQ(edited.editor.GetValue(), "(None)");
  // The low 16 bits of 0x10000 are zero, so there is no key and the editor shows "(None)" although
  // the value itself is not 0.
  edited.first.ShortCut = 0x10000;
  EXPECT_EQ(edited.editor.GetValue(), "(None)");
  edited.editor.SetValue("Ctrl+S");
  EXPECT_EQ(edited.second.ShortCut, scCtrl | 'S');
  edited.editor.SetValue("(NONE)");
  EXPECT_EQ(edited.first.ShortCut, 0);
  // Values is filled by this call, so it has to come first.
  edited.editor.GetValues();
  ASSERT_EQ(edited.editor.Values().Count(), 109);
  EXPECT_EQ(edited.editor.Values().Get(1), "Ctrl+A");
  EXPECT_EQ(edited.editor.Values().Get(108), "Shift+Alt+BkSp");
  // This list lacks the extra first entry of Values, so Ctrl+A to Ctrl+Z take 0 to 25 and
  // Ctrl+Alt+A is at 26.
  EXPECT_EQ(ShortCutChoices()[26], scCtrl | scAlt | 'A');
}

TEST(XmlReportPropertyEditorTest, ColoursAndCursorsUseThePlatformIdentifiers) {
  Edited<TxrColorProperty> colour("Color");
  EXPECT_EQ(colour.editor.GetValue(), "clRed");
  colour.editor.SetValue("clBtnFace");
  EXPECT_EQ(colour.second.Color, clBtnFace);
  // A colour without an identifier is shown as eight hex digits after a dollar sign.
  colour.editor.SetValue("$00123456");
  EXPECT_EQ(colour.editor.GetValue(), "$00123456");
  EXPECT_EQ(colour.editor.GetAttributes(), 73u);

  Edited<TxrCursorProperty> cursor("Cursor");
  cursor.editor.SetValue("crHandPoint");
  EXPECT_EQ(cursor.first.Cursor, -21);
  cursor.editor.SetValue("51");
  EXPECT_EQ(cursor.editor.GetValue(), "51");
}

TEST(XmlReportPropertyEditorTest, DialogEditorsSetWhatTheDialogConfirms) {
  TTestDialogSink sink;
  // Stands for the user in both dialogs. The colour dialog gets blue before it is accepted, while
  // the font dialog is accepted as it opened.
  sink.OnModal = [](TCustomForm* form) {
    if (auto* colours = dynamic_cast<TColorDialogForm*>(form)) colours->ColorWidget()->setCurrentColor(QColor(0, 0, 255));
    static_cast<TCommonDialogForm*>(form)->Accept();
  };
  Edited<TxrColorProperty> colour("Color");
  EXPECT_TRUE(colour.editor.Edit());
  EXPECT_EQ(colour.second.Color, 0xFF0000);  // blue as 00BBGGRR

  Edited<TxrFontProperty> font("Font");
  // Just the first object gets Arial. The dialog opens with that font, and accepting it unchanged
  // writes it to the second object too.
  font.first.Font.SetName("Arial");
  EXPECT_TRUE(font.editor.Edit());
  EXPECT_EQ(font.second.Font.Name(), "Arial");

  // After a cancel, Edit returns false and the objects keep their values.
  sink.OnModal = [](TCustomForm* form) { static_cast<TCommonDialogForm*>(form)->Cancel(); };
  colour.first.Color = clRed;
  EXPECT_FALSE(colour.editor.Edit());
  EXPECT_EQ(colour.first.Color, clRed);
}

TEST(XmlReportRegistriesTest, ObjectsRegisterOncePerFlagsAndTheEightEditorsAreThere) {
  // The registries are shared by the whole process, so what other tests registered is dropped
  // first. The built-in editors are there again afterwards.
  FreeDesignRegistries();
  EXPECT_EQ(xrPropertyEditors().size(), 8u);
  EXPECT_EQ(xrPropertyEditors()[3].PropertyName, "Name");
  const TClassInfo* cls = ClassInfoOf<TEditedObject>();
  RegisterObject(cls, QImage(), "Edited", "", 0, 2);
  RegisterObject(cls, QImage(), "Edited", "", 0, 2);
  // The second call repeated the first and added nothing. This one differs in one number, 1
  // instead of 0, and counts as another entry, which makes two.
  RegisterObject(cls, QImage(), "Edited", "", 1, 2);
  EXPECT_EQ(xrObjects().size(), 2u);
  EXPECT_TRUE(xrWizards().empty());
  FreeDesignRegistries();
  EXPECT_TRUE(xrObjects().empty());
}

}  // namespace
