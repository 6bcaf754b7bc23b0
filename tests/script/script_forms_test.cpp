/*
 * Tests scripts that build forms, handle events, open dialogs and draw. An event assigned by a
 * script goes through an adapter kept in the global event list; it calls the script procedure and
 * copies changed parameters back to the host. Controls may belong to the test, which offers them
 * under a name in the host scope, or be made by the script itself. Modal forms and dialogs go to a
 * test sink that answers in the user's place, so no test waits for input.
 */
#include "script/libraries/event_adapters.h"
#include "script/scope.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "tests/script/script_libraries_fixture.h"
#include "tests/support/picture_output.h"
#include "tests/support/qstring_printer.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Adds a host scope between the script and the global scope, so a test can offer its own forms and
// controls without touching the shared libraries.
class ScriptForms : public ScriptLibrariesTest {
protected:
  void SetUp() override {
    // The base fixture's set-up runs first; only then is the global scope taken as the parent.
    ScriptLibrariesTest::SetUp();
    host.ParentScope = GlobalScript();
    script.ParentScope = &host;
  }

  void Compile(const QString& language, const QString& source) {
    // Reports the script's message and position when compiling fails. Tests call this repeatedly
    // with different languages on the same script.
    ASSERT_TRUE(Compiled(script, language, source))
        << script.ErrorText().toStdString() << " at " << script.ErrorPosition().toStdString();
  }

  // The script must declare the name, since the result of the lookup is used unchecked.
  Variant Value(const char* name) { return script.FindLocal(QString::fromLatin1(name))->Value; }

  TscScript host;  // the objects a host gives its scripts
  TscScript script;
};

// Types one character into the control's window.
void TypeCharacter(QWidget* widget, QChar ch) {
  // The key code is 0 and only the text is set, so the control receives the character itself.
  // sendEvent returns after delivery, so the caller can check the result at once and the event may
  // live on the stack.
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
  QApplication::sendEvent(widget, &press);
}

}  // namespace

TEST_F(ScriptForms, AFormBuiltByAScriptIsShownModallyAndItsButtonHandlerCloses) {
  TTestDialogSink sink;
  // Runs while the script is inside ShowModal, and plays the user by clicking the button.
  sink.OnModal = [&](TCustomForm* form) {
    // Lets pending events such as layout and painting happen before the picture is taken.
    QApplication::processEvents();
    SavePictureToLookAt(form->Handle()->grab().toImage(), QStringLiteral("script_form.png"));
    auto* ok = dynamic_cast<TButton*>(form->FindComponent(QStringLiteral("OkButton")));
    // A failed ASSERT leaves only this lambda, not the test around it.
    ASSERT_NE(ok, nullptr);
    ok->Click();
  };
  // F is a variable of the program, not of the procedure, so the click handler can set its
  // ModalResult, which ends ShowModal and becomes r. The button is given a name so that the sink
  // can find it among the form's components.
  Compile(QStringLiteral("PascalScript"),
          QStringLiteral("var F: TForm; E: TEdit; B: TButton; L: TLabel; r: Integer; clicked: string;\n"
                         "procedure OkClick(Sender: TObject);\n"
                         "begin clicked := B.Caption + Sender.ClassName; F.ModalResult := mrOk end;\n"
                         "begin\n"
                         "  F := TForm.Create(nil); F.Caption := '入库登记'; F.ClientWidth := 320; F.ClientHeight := 130;\n"
                         "  L := TLabel.Create(F); L.Parent := F; L.Caption := '物品名称'; L.SetBounds(16, 20, 80, 20);\n"
                         "  E := TEdit.Create(F); E.Parent := F; E.SetBounds(100, 16, 200, 24); E.Text := '复印纸';\n"
                         "  B := TButton.Create(F); B.Name := 'OkButton'; B.Parent := F; B.Caption := '确定';\n"
                         "  B.SetBounds(220, 80, 80, 28); B.OnClick := @OkClick;\n"
                         "  r := F.ShowModal;\n"
                         "  F.Free\n"
                         "end."));
  // Counted before the script runs: assigning OnClick adds an adapter, and F.Free has to bring the
  // number back to this.
  const int adapters = GlobalEventList().Count();
  script.Execute();
  EXPECT_EQ(GlobalEventList().Count(), adapters) << "freeing the form freed its button and the button's adapter";
  EXPECT_EQ(sink.ModalCount, 1);
  EXPECT_EQ(Value("r").AsInteger(), 1);  // mrOk
  // The caption was read inside the handler, and Sender's class shows that the button itself was
  // passed.
  EXPECT_EQ(VarToStr(Value("clicked")), QStringLiteral("确定TButton"));
}

TEST_F(ScriptForms, HandlersChangeTheKeyAndRefuseTheClose) {
  // Declared in the test and owned by no one; the edit belongs to the form and goes with it.
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  host.AddObject(QStringLiteral("Host"), &form);
  host.AddObject(QStringLiteral("Input"), edit);
  // ByRef lets the handler's change travel back to the host: an 'a' typed becomes 'b', and a
  // CanClose set to False makes CloseQuery refuse.
  Compile(QStringLiteral("BasicScript"),
          QStringLiteral("Sub InputKeyPress(Sender, ByRef Key)\n"
                         "  If Key = \"a\" Then Key = \"b\"\n"
                         "End Sub\n"
                         "Sub HostCloseQuery(Sender, ByRef CanClose)\n"
                         "  CanClose = False\n"
                         "End Sub\n"
                         "Input.OnKeyPress = \"InputKeyPress\"\n"
                         "Host.OnCloseQuery = \"HostCloseQuery\""));
  script.Execute();
  TypeCharacter(edit->Handle(), u'a');
  // 'c' does not match the handler's condition and must arrive unchanged, hence "bc".
  TypeCharacter(edit->Handle(), u'c');
  EXPECT_EQ(edit->Text(), QStringLiteral("bc"));
  EXPECT_FALSE(form.CloseQuery());

  Compile(QStringLiteral("PascalScript"),
          QStringLiteral("procedure InputKeyDown(Sender: TObject; var Key: Word; Shift: TShiftState);\n"
                         "begin if (Key = VK_RETURN) and (Shift = ssCtrl) then Key := VK_TAB end;\n"
                         "begin Input.OnKeyDown := @InputKeyDown end."));
  script.Execute();
  Word key = VK_RETURN;
  // Calls the event directly with a variable of the test, so the value copied back by the adapter
  // can be seen in key.
  edit->OnKeyDown(edit, key, TShiftState(ssCtrl));
  EXPECT_EQ(key, VK_TAB);
}

TEST_F(ScriptForms, NestedFiringsWrongParametersAndClearedScopes) {
  TForm form(nullptr);
  // The form has to be visible first, or the later check that Close hid it would prove nothing.
  form.Show();
  host.AddObject(QStringLiteral("Host"), &form);
  // Close inside the handler fires the same event again: that firing is
  // skipped and the host keeps its own answer, so the form does close.
  Compile(QStringLiteral("JScript"),
          QStringLiteral("var depth = 0;\n"
                         "function HostCloseQuery(Sender, &CanClose) { depth += 1; CanClose = false; Host.Close(); }\n"
                         "Host.OnCloseQuery = \"HostCloseQuery\";"));
  script.Execute();
  // The outer firing still answers with the handler's false, although the nested Close has already
  // hidden the form.
  EXPECT_FALSE(form.CloseQuery());
  // One run of the handler: the nested firing never entered it.
  EXPECT_EQ(Value("depth").AsInteger(), 1);
  EXPECT_FALSE(form.Visible());
  Compile(QStringLiteral("PascalScript"), QStringLiteral("begin Host.OnCloseQuery := nil end."));
  script.Execute();
  EXPECT_FALSE(form.OnCloseQuery) << "nil removes the handler";

  // A handler without the parameter that is copied back leaves the host's value.
  Compile(QStringLiteral("JScript"), QStringLiteral("var depth = 0; function Bare() { depth += 10; }\n"
                                                    "Host.OnCloseQuery = \"Bare\";"));
  script.Execute();
  EXPECT_TRUE(form.CloseQuery());
  // 10 shows that the handler did run, so the true answer above is not that of an event without a
  // handler.
  EXPECT_EQ(Value("depth").AsInteger(), 10);

  // Clearing the scope frees the adapters of its procedures: the event does nothing.
  const int adapters = GlobalEventList().Count();
  script.Clear();
  // Less than, not an exact number: the test does not depend on how many adapters the scope held.
  EXPECT_LT(GlobalEventList().Count(), adapters);
  EXPECT_TRUE(form.CloseQuery());

  Compile(QStringLiteral("PascalScript"), QStringLiteral("var v: Integer; begin Host.OnClose := 'v' end."));
  try {
    script.Execute();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Event handler must be a procedure"));
  }
}

TEST_F(ScriptForms, DialogsAnswerThroughTheSink) {
  TTestDialogSink sink;
  // Cancels any dialog that is shown as a modal form, here the open dialog.
  sink.OnModal = [](TCustomForm* form) { form->SetModalResult(mrCancel); };
  sink.Answers = {mrNo};
  // One entry for each prompt, in order: InputBox gets the name, and the empty entry makes
  // InputQuery act as cancelled.
  sink.Inputs = {QStringLiteral("张三"), std::nullopt};
  Compile(QStringLiteral("PascalScript"),
          QStringLiteral("var answer: Integer; name, kept: string; ok, chosen: Boolean; d: TOpenDialog;\n"
                         "begin\n"
                         "  answer := MessageDlg('删除这条记录?', mtConfirmation, mbYes + mbNo, 0);\n"
                         "  name := InputBox('登记', '姓名', '无');\n"
                         "  kept := '原值'; ok := InputQuery('登记', '姓名', kept);\n"
                         "  d := TOpenDialog.Create(nil); chosen := d.Execute; d.Free\n"
                         "end."));
  script.Execute();
  EXPECT_EQ(Value("answer").AsInteger(), 7);  // mrNo
  EXPECT_EQ(VarToStr(Value("name")), QStringLiteral("张三"));
  EXPECT_FALSE(Value("ok").AsBoolean());
  // A cancelled InputQuery must leave its variable alone, not clear it.
  EXPECT_EQ(VarToStr(Value("kept")), QStringLiteral("原值"));
  EXPECT_FALSE(Value("chosen").AsBoolean());
  // Only the open dialog ran as a modal form. The message box was answered from Answers and is the
  // single entry in Calls.
  EXPECT_EQ(sink.ModalCount, 1);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Type, mtConfirmation);
}

TEST_F(ScriptForms, ConstantsKeepThePlatformValues) {
  // Reads the constants through script variables, so what is checked is the values the libraries
  // register. Scripts may store or compare them as numbers, so they must not change.
  Compile(QStringLiteral("PascalScript"),
          QStringLiteral("var red, bold, italic, dash, f1, cancel, hand: Integer;\n"
                         "begin red := clRed + 0; bold := fsBold; italic := fsItalic; dash := psDash;\n"
                         "  f1 := VK_F1; cancel := mrCancel; hand := crHandPoint end."));
  script.Execute();
  EXPECT_EQ(Value("red").AsInteger(), 0x0000FF);
  EXPECT_EQ(Value("bold").AsInteger(), 1);
  EXPECT_EQ(Value("italic").AsInteger(), 2);
  EXPECT_EQ(Value("dash").AsInteger(), 1);
  EXPECT_EQ(Value("f1").AsInteger(), 112);
  EXPECT_EQ(Value("cancel").AsInteger(), 2);
  EXPECT_EQ(Value("hand").AsInteger(), -21);
}

TEST_F(ScriptForms, ScriptsMakeGraphicsObjectsAndDrawOnACanvas) {
  TBitmap picture;
  picture.SetWidth(20);
  picture.SetHeight(20);
  host.AddObject(QStringLiteral("Picture"), &picture);
  // The clear pen leaves only the red fill, which ends before 11: the pixel at 5, 5 is red and the
  // one at 15, 15 is not. The bitmap made by the script starts with width 0 and takes the width
  // assigned to it.
  Compile(QStringLiteral("PascalScript"),
          QStringLiteral("var f: TFont; b: TBitmap; size, width, grown, textWidth, pixel: Integer; kind: string;\n"
                         "begin\n"
                         "  f := TFont.Create; f.Size := 14; size := f.Size; f.Free;\n"
                         "  b := TBitmap.Create; kind := b.ClassName; width := b.Width; b.Width := 8; grown := b.Width;\n"
                         "  b.Free;\n"
                         "  Picture.Canvas.Brush.Color := clRed; Picture.Canvas.Pen.Style := psClear;\n"
                         "  Picture.Canvas.Rectangle(0, 0, 11, 11); textWidth := Picture.Canvas.TextWidth('库存');\n"
                         "  Picture.Canvas.Pixels[15, 1] := clBlue; pixel := Picture.Canvas.Pixels[5, 5]\n"
                         "end."));
  script.Execute();
  EXPECT_EQ(Value("size").AsInteger(), 14);
  EXPECT_EQ(VarToStr(Value("kind")), QStringLiteral("TBitmap"));
  EXPECT_EQ(Value("width").AsInteger(), 0);
  EXPECT_EQ(Value("grown").AsInteger(), 8);
  // The exact width depends on the fonts installed, so only a positive one is required.
  EXPECT_GT(Value("textWidth").AsInteger(), 0);
  EXPECT_EQ(picture.Canvas()->Pixels(5, 5), clRed);
  EXPECT_NE(picture.Canvas()->Pixels(15, 15), clRed);
  EXPECT_EQ(Value("pixel").AsInteger(), static_cast<int>(clRed));
  EXPECT_EQ(picture.Canvas()->Pixels(15, 1), clBlue);
}

TEST_F(ScriptForms, AListBoxSelectionIsReadAndWrittenByIndex) {
  Compile(QStringLiteral("JScript"),
          QStringLiteral("var f = new TForm(nil); var l = new TListBox(f); l.Parent = f; l.MultiSelect = true;\n"
                         "l.Items.Add(\"纸\"); l.Items.Add(\"笔\"); l.Items.Add(\"墨\");\n"
                         "l.Selected[0] = true; l.Selected[2] = true; l.Selected[0] = false;\n"
                         "var count = l.SelCount; var last = l.Selected[2]; var first = l.Selected[0]; f.Free();"));
  script.Execute();
  EXPECT_EQ(Value("count").AsInteger(), 1);
  EXPECT_TRUE(Value("last").AsBoolean());
  EXPECT_FALSE(Value("first").AsBoolean());
}

TEST_F(ScriptForms, ScriptsKnowTheDataModuleAndTheScrollBarClasses) {
  Compile(QStringLiteral("PascalScript"),
          QStringLiteral("var m: TDataModule; bar: TControlScrollBar; kind: string;\n"
                         "begin\n"
                         "  m := TDataModule.Create(nil); kind := m.ClassName; m.Free; bar := nil\n"
                         "end."));
  script.Execute();
  EXPECT_EQ(VarToStr(Value("kind")), QStringLiteral("TDataModule"));
}
