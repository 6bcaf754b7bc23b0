/*
 * Checks the designer's object editors: the text and script window, the picture window, the
 * restriction and highlight dialogs, the expression hook and the hooks that open editors for
 * selected objects. A TTestDialogSink stands in for the user: its OnModal runs while a form is
 * shown modally, changes controls and clicks a button, and its recorded calls give the message
 * texts. Most tests then compare the edited object after OK with the same object after Cancel.
 * Settings are kept in a configuration directory scoped to the test, and the sink must exist
 * before a form is shown.
 */
#include "platform/rtl/registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/bit_btn.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/picture.h"
#include "report/designer/editor_hooks.h"
#include "report/designer/editor_settings.h"
#include "report/designer/expression_hook.h"
#include "report/designer/object_dialogs.h"
#include "report/designer/picture_editor.h"
#include "report/designer/template_forms.h"
#include "report/designer/text_editor.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/picture_view.h"
#include "report/windows/combo_edit.h"
#include "report/windows/placement.h"

#include "tests/report/designer_dialog_support.h"
#include "tests/support/forged_pictures.h"
#include "tests/support/metafile_pictures.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QFile>
#include <QtCore/QSize>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <gtest/gtest.h>
#include <set>

namespace {

// Gives a memo with both texts set; an empty script string leaves the script without lines, which
// is the case where the editor shows its template.
std::unique_ptr<TbrMemoView> MemoWithTexts(const QString& memo, const QString& script) {
  auto view = std::make_unique<TbrMemoView>();
  view->Memo->SetText(memo);
  view->Script->SetText(script);
  return view;
}

TEST(TextEditorTest, OkStoresTheTypedTextsAndCancelChangesNothing) {
  ConfigDirScope config;
  TTestDialogSink sink;
  TbrMemoView view;
  view.Memo->SetText(QStringLiteral("旧文本"));
  TbrEditorForm form(nullptr);
  // Runs inside ShowEditor, in place of a user. The button click at the end sets the modal result
  // that ShowEditor returns; the form lives on and is shown again below.
  sink.OnModal = [&](TCustomForm*) {
    EXPECT_TRUE(form.M1->Visible());
    // The object has no script, so the pane shows the begin/end template, which Cancel must not
    // store.
    EXPECT_EQ(form.M2->Lines()->Text(), QStringLiteral("begin\r\n  \r\nend\r\n"));
    form.M1->Lines()->SetText(QStringLiteral("新文本\r\n[Total]"));
    form.M2->Lines()->SetText(QStringLiteral("begin\r\n  Visible := False\r\nend"));
    SaveWindowPicture(form, QStringLiteral("text_editor"));
    form.CancelBtn->Click();
  };
  EXPECT_EQ(form.ShowEditor(&view), mrCancel);
  EXPECT_EQ(view.Memo->Text(), QStringLiteral("旧文本\r\n"));
  EXPECT_EQ(view.Script->Count(), 0);

  // The same texts are typed again: showing the form reloads it from the object, so nothing typed
  // before Cancel can be counted on.
  sink.OnModal = [&](TCustomForm*) {
    form.M1->Lines()->SetText(QStringLiteral("新文本\r\n[Total]"));
    form.M2->Lines()->SetText(QStringLiteral("begin\r\n  Visible := False\r\nend"));
    form.OkBtn->Click();
  };
  EXPECT_EQ(form.ShowEditor(&view), mrOk);
  EXPECT_EQ(view.Memo->Text(), QStringLiteral("新文本\r\n[Total]\r\n"));
  EXPECT_EQ(view.Script->Text(), QStringLiteral("begin\r\n  Visible := False\r\nend\r\n"));
}

// The template shown for an empty script stores nothing; an edited script
// stored before is emptied by putting the template back.
TEST(TextEditorTest, AnUntouchedScriptTemplateStoresNoScript) {
  ConfigDirScope config;
  TTestDialogSink sink;
  TbrEditorForm form(nullptr);
  auto empty = MemoWithTexts(QStringLiteral("a"), QString());
  // The script pane is not touched, so it still holds the template when OK is clicked.
  sink.OnModal = [&](TCustomForm*) { form.OkBtn->Click(); };
  ASSERT_EQ(form.ShowEditor(empty.get()), mrOk);
  EXPECT_EQ(empty->Script->Count(), 0);

  auto scripted = MemoWithTexts(QStringLiteral("a"), QStringLiteral("begin\r\n  x := 1\r\nend"));
  sink.OnModal = [&](TCustomForm*) {
    // Differs from the template in case as well as in spaces. It counts as a script of its own,
    // and its three lines are stored.
    form.M2->Lines()->SetText(QStringLiteral(" BEGIN \r\n\r\n end"));
    form.OkBtn->Click();
  };
  ASSERT_EQ(form.ShowEditor(scripted.get()), mrOk);
  EXPECT_EQ(scripted->Script->Count(), 3) << "case differs from the template";
  sink.OnModal = [&](TCustomForm*) {
    // Only spaces at the line ends and in the empty middle line differ from the template now. That
    // still counts as the template, so the stored script is emptied.
    form.M2->Lines()->SetText(QStringLiteral(" begin \r\n\r\n end"));
    form.OkBtn->Click();
  };
  ASSERT_EQ(form.ShowEditor(scripted.get()), mrOk);
  EXPECT_EQ(scripted->Script->Count(), 0);
}

// The error names line 3, column 5: the caret goes after the first two
// lines and four characters of the third, and the window stays open.
TEST(TextEditorTest, AScriptErrorKeepsTheWindowOpenWithTheCaretAtTheError) {
  ConfigDirScope config;
  TTestDialogSink sink;
  TbrEditorForm form(nullptr);
  auto view = MemoWithTexts(QStringLiteral("a"), QString());
  // The third line opens a parenthesis and closes the statement without an operand, so the compile
  // fails there and not on the lines before.
  const QString script = QStringLiteral("begin\r\n  x := 1;\r\n  y := (;\r\nend");
  sink.OnModal = [&](TCustomForm*) {
    form.M2->Lines()->SetText(script);
    form.OkBtn->Click();
    // OK was refused: mrNone keeps the modal window open, and the Cancel click below is what ends
    // it.
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_TRUE(form.ErrorPanel->Visible());
    const QString error = form.ErrorLabel->Caption();
    EXPECT_TRUE(error.startsWith(QStringLiteral(" Line 3/"))) << error.toStdString();
    const int column = error.section(u'/', 1).section(u':', 0, 0).toInt();
    // A line break counts as one character in the memo, though the script was set with two.
    // "begin" and its break are 6, "  x := 1;" and its break 10, and column 1 stands before the
    // first character of the line: column 5 would give 6 + 10 + 4 = 20.
    EXPECT_EQ(form.M2->SelStart(), 5 + 1 + 9 + 1 + column - 1);
    EXPECT_EQ(form.ActiveMemo(), form.M2);
    SaveWindowPicture(form, QStringLiteral("text_editor_error"));
    form.CancelBtn->Click();
  };
  EXPECT_EQ(form.ShowEditor(view.get()), mrCancel);
  EXPECT_EQ(view->Script->Count(), 0);
}

// A script that would compile to nothing is refused with its message: a
// string or a comment left open at its quote or brace, an error at the end of
// a one-line script where the text ends.
TEST(TextEditorTest, AnOpenStringOrAnErrorAtTheEndIsRefusedWhereItStands) {
  ConfigDirScope config;
  TTestDialogSink sink;
  TbrEditorForm form(nullptr);
  struct Case {
    const char* script;
    const char* error;
    int caret;
  };
  const Case cases[] = {{"begin\r\n  x := 'abc\r\nend", " Line 2/8: Unclosed string here", 6 + 7},
                        {"if 'x then y := 1", " Line 1/4: Unclosed string here", 3},
                        {"repeat x := 1 until", " Line 1/20: Need an expression here", 19},
                        {"x := [(\"]", " Line 1/8: Unclosed string here", 7},
                        {"y := x[(]", " Line 1/8: Need \")\" here", 7},
                        {"begin\r\n  x := 1 +{y", " Line 2/11: Unclosed comment here", 6 + 10}};
  for (const Case& c : cases) {
    // The form is shared by the cases but the object is new, so the empty script checked at the
    // end belongs to this case alone.
    auto view = MemoWithTexts(QStringLiteral("a"), QString());
    sink.OnModal = [&](TCustomForm*) {
      form.M2->Lines()->SetText(QString::fromUtf8(c.script));
      form.OkBtn->Click();
      EXPECT_EQ(form.ModalResult(), mrNone) << c.script;
      EXPECT_TRUE(form.ErrorPanel->Visible()) << c.script;
      EXPECT_EQ(form.ErrorLabel->Caption(), QString::fromUtf8(c.error));
      EXPECT_EQ(form.M2->SelStart(), c.caret) << c.script;
      // The distance from the start of the table is the case's index, which keeps the pictures
      // apart.
      SaveWindowPicture(form, QStringLiteral("text_editor_refused_%1").arg(&c - cases));
      form.CancelBtn->Click();
    };
    EXPECT_EQ(form.ShowEditor(view.get()), mrCancel);
    EXPECT_EQ(view->Script->Count(), 0) << c.script;
  }
}

TEST(TextEditorTest, ABandShowsOnlyItsScriptAndTheScriptButtonStaysDown) {
  ConfigDirScope config;
  TTestDialogSink sink;
  TbrEditorForm form(nullptr);
  TbrBandView band;
  // A band has no text to edit, so only the script pane is there, and a click on its button must
  // not hide the last pane left.
  sink.OnModal = [&](TCustomForm*) {
    EXPECT_FALSE(form.M1->Visible());
    EXPECT_TRUE(form.ScriptPanel->Visible());
    EXPECT_EQ(form.ActiveMemo(), form.M2);
    form.ScriptBtn->Click();
    EXPECT_TRUE(form.ScriptBtn->Down());
    EXPECT_TRUE(form.ScriptPanel->Visible());
    form.CancelBtn->Click();
  };
  form.ShowEditor(&band);
  // A text object afterwards gets its text pane back, and hiding the script
  // pane is remembered for the next run.
  TbrMemoView memo;
  sink.OnModal = [&](TCustomForm*) {
    EXPECT_TRUE(form.M1->Visible());
    form.ScriptBtn->Click();
    EXPECT_FALSE(form.ScriptPanel->Visible());
    form.CancelBtn->Click();
  };
  form.ShowEditor(&memo);
  // The pane hidden in the showing before stays hidden when the editor opens again.
  sink.OnModal = [&](TCustomForm*) {
    EXPECT_FALSE(form.ScriptPanel->Visible());
    form.CancelBtn->Click();
  };
  form.ShowEditor(&memo);
}

TEST(TextEditorTest, FontsFollowTheSettingsOrTheObjectsFont) {
  ConfigDirScope config;
  TTestDialogSink sink;
  TbrEditorSettings settings;
  settings.TextFontName = QStringLiteral("Times New Roman");
  settings.TextFontSize = 14;
  settings.ScriptFontSize = 12;
  settings.UseDefaultFont = true;
  // The settings are saved before the form is shown, since the editor takes its fonts from the
  // stored settings and not from this object.
  settings.Save();
  TbrEditorForm form(nullptr);
  TbrMemoView memo;
  memo.Font().SetName(QStringLiteral("宋体"));
  memo.Font().SetSize(20);
  // The restriction covers the text only: M1 becomes read-only while the script in M2 can still be
  // edited.
  memo.Restrictions = rfDontEditMemo;
  sink.OnModal = [&](TCustomForm*) {
    // Only the name follows the object's font. Its size of 20 is not taken over, and neither is
    // the 14 of the settings: the text is shown at 10.
    EXPECT_EQ(form.M1->Font()->Name(), QStringLiteral("宋体"));
    EXPECT_EQ(form.M1->Font()->Size(), 10);
    EXPECT_EQ(form.M2->Font()->Size(), 12);
    EXPECT_TRUE(form.M1->ReadOnly());
    EXPECT_FALSE(form.M2->ReadOnly());
    form.CancelBtn->Click();
  };
  // The form exists already, so the new font can only show if ShowEditor reads the settings again.
  form.ShowEditor(&memo);
  settings.UseDefaultFont = false;
  settings.Save();
  TbrPictureView picture;
  sink.OnModal = [&](TCustomForm*) {
    EXPECT_EQ(form.M1->Font()->Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(form.M1->Font()->Size(), 14);
    form.CancelBtn->Click();
  };
  form.ShowEditor(&picture);
}

// The size is the picture's own; expected is where it lands in a box of 268 by 248.
struct PictureRectCase {
  int width, height;
  TRect expected;
};

// One side larger than the box is enough to stretch, and the proportions are not kept: 2000 by 100
// fills the whole box. A 50 by 50 picture is centred at (268 - 50) / 2 = 109 and (248 - 50) / 2 =
// 99. A picture of exactly the box's size gives the same rectangle either way.
TEST(PictureEditorTest, LargePicturesAreStretchedOverTheBoxAndSmallOnesCentred) {
  const PictureRectCase cases[] = {
      {2000, 100, Rect(0, 0, 268, 248)},
      {100, 2000, Rect(0, 0, 268, 248)},
      {50, 50, Rect(109, 99, 159, 149)},
      {268, 248, Rect(0, 0, 268, 248)},
  };
  for (const PictureRectCase& c : cases)
    EXPECT_EQ(TbrGEditorForm::PictureRect(268, 248, c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(PictureEditorTest, OkStoresTheLoadedPictureCancelAndUnreadableFilesKeepTheOld) {
  TTestDialogSink sink;
  QTemporaryDir dir;
  QImage image(50, 40, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString good = dir.filePath(QStringLiteral("red.bmp"));
  ASSERT_TRUE(image.save(good, "BMP"));
  const QString bad = dir.filePath(QStringLiteral("broken.jpg"));
  {
    // The inner block closes the file, so its text is on disk before the editor tries to read it.
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
  }

  TbrPictureView view;
  TbrGEditorForm form(nullptr);
  EXPECT_TRUE(TbrGEditorForm::PictureFilter().startsWith(QStringLiteral("图片文件 (*.bmp *.jpg *.ico")));
  // Metafile pictures can be chosen: placeable ones show, enhanced ones say why not.
  EXPECT_TRUE(TbrGEditorForm::PictureFilter().startsWith(QStringLiteral("图片文件 (*.bmp *.jpg *.ico *.wmf *.emf)")));
  EXPECT_TRUE(TbrGEditorForm::PictureFilter().endsWith(QStringLiteral("|所有文件|*.*")));
  sink.OnModal = [&](TCustomForm*) {
    form.LoadPicture(good);
    form.CancelBtn->Click();
  };
  EXPECT_EQ(form.ShowEditor(&view), mrCancel);
  // Width 0 means no picture: the one loaded in the window never reached the object.
  EXPECT_EQ(view.Picture().Width(), 0);

  sink.OnModal = [&](TCustomForm*) {
    form.LoadPicture(good);
    // The failed load comes after a good one, so the picture left in the form shows that the
    // failure replaced nothing, and OK then stores the 50 by 40 picture.
    form.LoadPicture(bad);
    EXPECT_EQ(sink.LastText(), QStringLiteral("文件“broken.jpg”不是本程序能读取的图片。"));
    EXPECT_EQ(form.Picture().Width(), 50);
    SaveWindowPicture(form, QStringLiteral("picture_editor"));
    form.OkBtn->Click();
  };
  EXPECT_EQ(form.ShowEditor(&view), mrOk);
  EXPECT_EQ(view.Picture().Width(), 50);
  EXPECT_EQ(view.Picture().Height(), 40);

  // Opening again shows the picture stored by the last OK; clearing it and clicking OK empties the
  // object's picture too.
  sink.OnModal = [&](TCustomForm*) {
    EXPECT_EQ(form.Picture().Width(), 50);
    form.ClearBtn->Click();
    form.OkBtn->Click();
  };
  form.ShowEditor(&view);
  EXPECT_EQ(view.Picture().Width(), 0);
}

// Every picture file the editor cannot show answers with a message naming
// the file and why, never the program's failure box; the picture stays. A
// report's LOADFROMFILE (LoadPictureFile) raises the same text.
TEST(PictureEditorTest, AFileThatCannotBeShownSaysWhyAndThePictureStays) {
  TTestDialogSink sink;
  QTemporaryDir dir;
  // Writes a file and returns its full path. The QFile is destroyed on return, which flushes and
  // closes it before the path is used.
  const auto write = [&dir](const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    return file.fileName();
  };
  const QString notReadable = QStringLiteral("文件“%1”不是本程序能读取的图片。");
  const QString enhanced = QStringLiteral("文件“%1”是增强型图元文件(EMF)，本系统不能显示这种图片。");
  // The content decides and not the extension: enhanced metafile bytes named .wmf still get the
  // enhanced message. Cutting 22 bytes takes the placeable header off a metafile that would
  // otherwise show. The JPEG only claims 65500 by 65500 in its header, so it is refused as too
  // large.
  const struct {
    QString name;
    QByteArray bytes;
    QString message;
  } cases[] = {
      {QStringLiteral("图.emf"), EnhancedMetafile(), enhanced},
      {QStringLiteral("改名.wmf"), EnhancedMetafile(), enhanced},
      {QStringLiteral("noise.wmf"), QByteArray(300, '\x5A'), notReadable},
      {QStringLiteral("plain.wmf"), PlaceableMetafile(40, 20, Qt::red).mid(22), notReadable},
      {QStringLiteral("巨.jpg"), JpegClaimingSize(65500, 65500), QStringLiteral("文件“%1”中的图片太大，图片未装入。")},
  };
  TbrGEditorForm form(nullptr);
  TbrPictureView view;
  // A good picture of 60 by 30 goes in first; the checks below look for that size to see that it
  // stayed.
  form.LoadPicture(write(QStringLiteral("blue.wmf"), PlaceableMetafile(60, 30, Qt::blue)));
  for (const auto& c : cases) {
    const QString path = write(c.name, c.bytes);
    // Emptied before each load, so that a count of one means this load gave exactly one message.
    sink.Calls.clear();
    form.LoadPicture(path);
    ASSERT_EQ(sink.Calls.size(), 1u) << c.name.toStdString();
    EXPECT_EQ(sink.LastText(), c.message.arg(c.name));
    EXPECT_EQ(QSize(form.Picture().Width(), form.Picture().Height()), QSize(60, 30)) << c.name.toStdString();

    // The object gets the good picture as well, because LoadPictureFile works on it directly and
    // must leave it alone when it raises.
    view.Picture().Assign(&form.Picture());
    try {
      LoadPictureFile(view.Picture(), path);
      ADD_FAILURE() << c.name.toStdString();
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), c.message.arg(c.name));
    }
    EXPECT_EQ(view.Picture().Width(), 60) << c.name.toStdString();
  }
  // A file gone (or not readable) since it was chosen is named as such.
  sink.Calls.clear();
  form.LoadPicture(dir.filePath(QStringLiteral("gone.jpg")));
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("文件“gone.jpg”无法打开（不存在或没有读取权限），图片未装入。"));
  EXPECT_EQ(form.Picture().Width(), 60);
  // So is a file past the size any picture file may have (sparse: no disk is used).
  const QString sparse = write(QStringLiteral("大.jpg"), QByteArray());
  // 3 << 30 is 3 GiB, 3,221,225,472 bytes, which doesn't fit in 32 bits with a sign; hence the
  // qint64.
  ASSERT_TRUE(QFile::resize(sparse, qint64{3} << 30));
  sink.Calls.clear();
  form.LoadPicture(sparse);
  ASSERT_EQ(sink.Calls.size(), 1u);
  // This message names the full path, where the messages above give only the file name.
  EXPECT_EQ(sink.LastText(), QStringLiteral("文件“%1”无法读取：文件超出了允许的大小").arg(sparse));
  EXPECT_EQ(form.Picture().Width(), 60);
  // The new template's picture takes the same road.
  TbrTemplNewForm describe(nullptr);
  sink.Calls.clear();
  describe.LoadPicture(write(QStringLiteral("noise.bmp"), QByteArray(300, '\x5A')));
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), notReadable.arg(QStringLiteral("noise.bmp")));
  // No picture had been loaded here, so a refused file leaves the image without a graphic.
  EXPECT_EQ(describe.Image1->Picture()->Graphic(), nullptr);
  // A picture too slow to draw has its own text.
  EXPECT_EQ(PictureFaultText(TPictureFault::TooSlow, QStringLiteral("慢.wmf")),
            QStringLiteral("文件“慢.wmf”绘制时间过长，图片未装入。"));
}

TEST(ObjectDialogsTest, RestrictionBitsRoundTripThroughTheSevenBoxes) {
  TTestDialogSink sink;
  TbrRestrictionsForm form(nullptr);
  // No bit, each of the seven alone, all together (0x7F) and every other one (0x55 = 1 + 4 + 16 +
  // 64), so that a box tied to a wrong bit or to two bits shows up.
  for (std::uint16_t bits : {0, 1, 2, 4, 8, 16, 32, 64, 0x7F, 0x55}) {
    form.SetRestrictions(bits);
    EXPECT_EQ(form.Restrictions(), bits);
  }
  form.SetRestrictions(rfDontMove | rfDontDelete);
  // Setting and reading back would also agree if two boxes were swapped both ways; these checks
  // tie the move and delete bits to the last two boxes.
  EXPECT_TRUE(form.CB[5]->Checked());
  EXPECT_TRUE(form.CB[6]->Checked());
  EXPECT_EQ(form.CB[0]->Caption(), QStringLiteral("不能编辑 &memo"));
  SaveWindowPicture(form, QStringLiteral("restrictions"));
}

TEST(ObjectDialogsTest, TransparentBackgroundWinsOverAColourChosenBefore) {
  TTestDialogSink sink;
  TbrHilightForm form(nullptr);
  // The colour is set before FormShow, which picks the radio button from it. The handler is called
  // directly, without a modal run.
  form.HighlightBackColor = 0x00FF00;
  form.FormShow(&form);
  EXPECT_TRUE(form.RB2->Checked());
  EXPECT_TRUE(form.BackColorBtn->Enabled());
  // Checking the button from code is followed by its click handler by hand; that handler replaces
  // the green with the transparent value and disables the colour button.
  form.RB1->SetChecked(true);
  form.RBClick();
  EXPECT_EQ(form.HighlightBackColor, HighlightTransparent);
  EXPECT_FALSE(form.BackColorBtn->Enabled());
  form.HighlightBackColor = HighlightTransparent;
  // The other direction: a stored transparent value brings up RB1 when the form is shown.
  form.FormShow(&form);
  EXPECT_TRUE(form.RB1->Checked());
  SaveWindowPicture(form, QStringLiteral("highlight"));
}

TEST(ExpressionHookTest, TheBuilderWhenSetElseAPlainEditAndCancelKeepsTheText) {
  TTestDialogSink sink;
  // The hook is shared by the whole program, so it is emptied first to reach the plain edit and
  // again at the end, so that no later test calls the lambda.
  ExpressionBuilderHook() = nullptr;
  // Answers for two input boxes in order: a typed text, then nullopt, which stands for Cancel.
  sink.Inputs = {QStringLiteral("[Total] * 2"), std::nullopt};
  QString expression = QStringLiteral("[Total]");
  EXPECT_TRUE(EditExpression(expression));
  EXPECT_EQ(expression, QStringLiteral("[Total] * 2"));
  EXPECT_FALSE(EditExpression(expression));
  EXPECT_EQ(expression, QStringLiteral("[Total] * 2"));

  // The builder changes the text in place through the reference, and its return value tells
  // whether the edit was accepted.
  ExpressionBuilderHook() = [](QString& text) {
    text = u'(' + text + u')';
    return true;
  };
  EXPECT_TRUE(EditExpression(expression));
  EXPECT_EQ(expression, QStringLiteral("([Total] * 2)"));
  ExpressionBuilderHook() = nullptr;
}

// The hooks act on the top selected object of the designer's page, announce
// the change once, and leave objects alone on Cancel.
TEST(EditorHooksTest, HooksEditTheTopSelectedObjectsOnlyOnOk) {
  ConfigDirScope config;
  TTestDialogSink sink;
  InstallEditorHooks();
  TbrReport report;
  report.Pages().Add();
  TbrPage* page = report.Pages().GetPage(0);
  // The page owns the objects; the plain pointers stay valid as long as the report does.
  auto* first = static_cast<TbrMemoView*>(page->Add(std::make_unique<TbrMemoView>()));
  auto* second = static_cast<TbrMemoView*>(page->Add(std::make_unique<TbrMemoView>()));
  auto* unselected = static_cast<TbrMemoView*>(page->Add(std::make_unique<TbrMemoView>()));
  first->Selected = second->Selected = true;
  first->Tag = QStringLiteral("old");
  // Of the two selected objects the one added later is on top; the third lies above both but isn't
  // selected.
  EXPECT_EQ(TopSelectedObject(page), second);

  TModalResult answer = mrCancel;
  // Collects the addresses of the text editors shown; one entry after several showings means that
  // the same form was used again.
  std::set<TbrEditorForm*> editors;
  QString typed = QStringLiteral("合计");
  // Called for each dialog a hook opens. The cast tells which one it is, the matching control is
  // filled in, and answer ends it, so the same typing runs under Cancel first and under OK later.
  auto drive = [&](TCustomForm* form) {
    if (auto* tag = dynamic_cast<TbrAttrEditorForm*>(form)) tag->Edit1->SetText(QStringLiteral("new"));
    if (auto* restrictions = dynamic_cast<TbrRestrictionsForm*>(form)) restrictions->SetRestrictions(rfDontDelete);
    if (auto* editor = dynamic_cast<TbrEditorForm*>(form)) {
      editors.insert(editor);
      editor->M1->Lines()->SetText(typed);
    }
    form->SetModalResult(answer);
  };
  WithDesigner(
      report, sink,
      [&](RecordingDesigner& designer) {
        // The hooks find the objects to edit through the current page, so it has to be set before
        // the first hook is called.
        RunState().CurrentPage = page;
        DesignerEditorHooks()[ehTag]();
        DesignerEditorHooks()[ehRestrictions]();
        // Both dialogs were filled in and cancelled, so no change may be announced.
        EXPECT_EQ(designer.Changes, 0);
        answer = mrOk;
        DesignerEditorHooks()[ehTag]();
        DesignerEditorHooks()[ehRestrictions]();
        EXPECT_EQ(designer.Changes, 2);
        // Three runs of the text editor: the first two store different texts and bring the changes
        // from 2 to 4, the third confirms the text already there and adds none.
        DesignerEditorHooks()[ehMemoEditor]();
        typed = QStringLiteral("总计");
        DesignerEditorHooks()[ehMemoEditor]();
        EXPECT_EQ(designer.Changes, 4);
        DesignerEditorHooks()[ehMemoEditor]();
        EXPECT_EQ(designer.Changes, 4) << "OK on the text as it was is no change";
        EXPECT_EQ(editors.size(), 1u) << "one text editor while the designer is open";
      },
      drive);
  // The tag goes to the top object only, while the restrictions go to both selected objects; the
  // unselected one keeps 0.
  EXPECT_EQ(first->Tag, QStringLiteral("old"));
  EXPECT_EQ(second->Tag, QStringLiteral("new"));
  EXPECT_EQ(first->Restrictions, rfDontDelete);
  EXPECT_EQ(second->Restrictions, rfDontDelete);
  EXPECT_EQ(unselected->Restrictions, 0);
  EXPECT_EQ(second->Memo->Text(), QStringLiteral("总计\r\n"));
  // The text editor, like the tag dialog, worked on the top object alone.
  EXPECT_EQ(first->Memo->Count(), 0);
}

}  // namespace
