// The editor window driven headless: OK and Cancel with the caller's
// content and page settings, the close question, a viewer for a read-only
// caller, files in RTF and text (UTF-8 or GBK), a file that cannot be
// written (no folder, a full disk, read-only), and the lock keys.
#include "controls/richedit/custom_rich_edit.h"
#include "controls/richedit/rich_edit_form.h"
#include "controls/richedit/ruler.h"

#include "controls/edit/combo_box.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "platform/rtl/code_pages.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/file_dialogs.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/save_roads.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

// Drives the editor window from a caller's rich edit and checks what comes back. Execute opens the
// window through sink_, whose handler runs the test's script on it and also fills in the file
// dialogs that the script's clicks open. Message boxes take their replies from sink_.Answers in
// order and are recorded in sink_.Calls. If a script ends without closing the window, it is closed
// for it, and modified text then raises the close question; scripts that want no question clear
// the modified flag last. ReadAll and WriteAll set up and check the files on disk.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// Opening with WriteOnly empties an existing file first. The bytes are flushed when file is
// destroyed on return, so the content is complete for the next step.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
}

// caller_ lives for the whole test, so text, margins and options left by one Execute are the
// starting point of the next.
class RichEditForm : public ::testing::Test {
protected:
  RichEditForm() { caller_.SetText(QStringLiteral("stored text")); }

  // Runs Execute; script drives the window, file dialogs choose chosenFile_.
  bool Execute(const std::function<void(TdcRichEditForm*)>& script) {
    // One handler serves both kinds of window, because a file dialog opens while the editor's
    // script is still running. The type of the form decides which branch runs.
    sink_.OnModal = [&](TCustomForm* form) {
      if (auto* window = dynamic_cast<TdcRichEditForm*>(form)) return script(window);
      if (auto* files = dynamic_cast<TFileDialogForm*>(form)) {
        // filterIndex_ counts from 1, so 1 picks the first filter (RTF) and 2 the second (text).
        files->FileDialog()->selectNameFilter(files->FileDialog()->nameFilters().at(filterIndex_ - 1));
        files->FileDialog()->selectFile(chosenFile_);
        files->Accept();
      }
    };
    return caller_.Execute();
  }
  // Replaces the whole content as an edit, which leaves the text modified, so closing afterwards
  // asks unless the flag is cleared.
  static void Type(TdcRichEditForm* window, const QString& text) {
    window->RichEdit1->SelectAll();
    window->RichEdit1->SetSelText(text);
  }

  QTemporaryDir dir_;
  TTestDialogSink sink_;
  TdcCustomRichEdit caller_{nullptr};
  // Must be set before the click that opens a file dialog, as the dialog is answered inside that
  // click.
  QString chosenFile_;
  int filterIndex_ = 1;
};

// Text typed without choosing a format comes back in the caller's size and
// face: the window draws with a derived face in pixels, the caller keeps points.
TEST_F(RichEditForm, TypedTextKeepsTheCallersFaceAndSize) {
  caller_.Document()->setDefaultFont(caller_.Font()->ToQFont());  // as its window gives it
  caller_.SetText(QString());
  EXPECT_TRUE(Execute([](TdcRichEditForm* window) {
    Type(window, QStringLiteral("typed 中文"));
    // Brings the format bar up to date with the typed text before its boxes are read.
    window->UpdateEditorState();
    EXPECT_EQ(window->FontNameCombo->Text(), QStringLiteral("宋体"));
    EXPECT_EQ(window->FontNameCombo->Font()->Color(), clWindowText);  // mapped: shown as installed
    window->SaveExit1->Click();
  }));
  const QByteArray rtf = caller_.ContentBytes();
  // RTF gives sizes in half points, so \fs18 is 9 points.
  EXPECT_TRUE(rtf.contains("\\fs18")) << rtf.constData();
  // A font sized in pixels reports -1 as its point size in Qt, which would show up as a negative
  // \fs. The second name would mean that the window's derived face had leaked into the content.
  EXPECT_FALSE(rtf.contains("\\fs-") || rtf.contains("Velmora")) << rtf.constData();
  EXPECT_EQ(caller_.GetText(), QStringLiteral("typed 中文"));
}

TEST_F(RichEditForm, OKTakesTheEditsAndPageSettingsBackAndCancelNothing) {
  caller_.PrintMargins().Left = 1.0;
  EXPECT_FALSE(Execute([](TdcRichEditForm* window) {
    EXPECT_EQ(window->RichEdit1->GetText(), QStringLiteral("stored text"));
    Type(window, QStringLiteral("discarded"));
    // Changes the window's own margins. The caller must still have 1.0 after the Cancel.
    window->RichEdit1->PrintMargins().Left = 2.0;
    window->RichEdit1->Document()->setModified(false);  // no question: closes with Cancel
  }));
  EXPECT_EQ(caller_.GetText(), QStringLiteral("stored text"));
  EXPECT_EQ(caller_.PrintMargins().Left, 1.0);

  // OK brings the margins back even without a change of the text.
  EXPECT_TRUE(Execute([](TdcRichEditForm* window) {
    window->RichEdit1->PrintMargins().Left = 2.0;
    window->SaveExit1->Click();
  }));
  EXPECT_EQ(caller_.PrintMargins().Left, 2.0);
  EXPECT_EQ(caller_.GetText(), QStringLiteral("stored text"));

  EXPECT_TRUE(Execute([](TdcRichEditForm* window) {
    Type(window, QStringLiteral("edited"));
    window->BoldButtonClick();
    window->SaveExit1->Click();
  }));
  EXPECT_EQ(caller_.GetText(), QStringLiteral("edited"));
  // The caller's document must count as changed too, so that whoever owns it can tell there is
  // something to store.
  EXPECT_TRUE(caller_.Document()->isModified());
}

TEST_F(RichEditForm, ClosingAModifiedTextAsks) {
  // Taken from the message table and not written out, so the check holds in whatever language is
  // set.
  const QString question = GlobalIntl()->UserMessages()->RichEditExitWarning;
  const struct {
    TModalResult answer;
    bool ok;
    const char* text;
  } cases[] = {{mrYes, true, "changed"}, {mrNo, false, "stored text"}};
  for (const auto& c : cases) {
    // Needed in each round, since the Yes answer leaves "changed" in the caller.
    caller_.SetText(QStringLiteral("stored text"));
    sink_.Calls.clear();
    sink_.Answers = {c.answer};
    // The script only types. The question comes from the close that follows it: Yes keeps the
    // edits and returns true, No drops them and returns false.
    EXPECT_EQ(Execute([](TdcRichEditForm* window) { Type(window, QStringLiteral("changed")); }), c.ok);
    EXPECT_EQ(caller_.GetText(), QString::fromLatin1(c.text));
    ASSERT_EQ(sink_.Calls.size(), 1u);
    EXPECT_EQ(sink_.LastText(), question);
  }
  // Cancel keeps the window open; the next round closes it.
  sink_.Answers = {mrCancel, mrNo};
  int rounds = 0;
  EXPECT_FALSE(Execute([&](TdcRichEditForm* window) {
    if (++rounds == 1) Type(window, QStringLiteral("changed"));
  }));
  EXPECT_EQ(rounds, 2);

  // Without confirmation every close keeps the edits.
  sink_.Calls.clear();
  caller_.SetEditorOptions(caller_.EditorOptions() | (1u << reoNoConfirmation));
  EXPECT_TRUE(Execute([](TdcRichEditForm* window) {
    Type(window, QStringLiteral("kept"));
    // A plain exit, not the save entry, and still the result is true and no box is shown.
    window->Exit1->Click();
  }));
  EXPECT_EQ(caller_.GetText(), QStringLiteral("kept"));
  EXPECT_TRUE(sink_.Calls.empty());
}

TEST_F(RichEditForm, KeysFormatUndoAndClose) {
  // Ctrl+B formats; Escape undoes unless reoCloseOnEscape (set by default).
  caller_.SetEditorOptions(caller_.EditorOptions() & ~(1u << reoCloseOnEscape));
  EXPECT_FALSE(Execute([](TdcRichEditForm* window) {
    // Keys go to the editor's own widget, where a user's typing would arrive.
    QWidget* editor = window->RichEdit1->Handle();
    window->RichEdit1->SelectAll();
    PressKey(editor, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(window->BoldButton->Down());
    window->RichEdit1->SetSelStart(0);
    PressKey(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_TRUE(window->RichEdit1->GetText().startsWith(u'x'));
    PressKey(editor, Qt::Key_Escape);
    // One Escape takes back the typed x, and the window must stay open, which mrNone shows.
    EXPECT_FALSE(window->RichEdit1->GetText().startsWith(u'x'));
    EXPECT_EQ(window->ModalResult(), mrNone);
    // The bold format still counts as a change, so without this the close would ask.
    window->RichEdit1->Document()->setModified(false);
  }));
  caller_.SetEditorOptions(caller_.EditorOptions() | (1u << reoCloseOnEscape));
  EXPECT_FALSE(Execute([](TdcRichEditForm* window) {
    // Nothing was edited, so Escape can close at once and the result is set before PressKey
    // returns.
    PressKey(window->RichEdit1->Handle(), Qt::Key_Escape);
    EXPECT_EQ(window->ModalResult(), mrCancel);
  }));
}

TEST_F(RichEditForm, AReadOnlyCallerGetsAViewer) {
  caller_.SetReadOnly(true);
  Execute([](TdcRichEditForm* window) {
    // The bars have different classes. The casts give the list one element type, without which the
    // loop would not compile.
    for (TControl* bar : {static_cast<TControl*>(window->Toolbar), static_cast<TControl*>(window->FormatBar),
                          static_cast<TControl*>(window->StatusBar), static_cast<TControl*>(window->Ruler)})
      EXPECT_FALSE(bar->Visible());
    for (TMenuItem* entry : {window->Format1, window->View1, window->Load1, window->SaveAs1, window->SaveExit1})
      EXPECT_FALSE(entry->Visible());
    EXPECT_TRUE(window->RichEdit1->ReadOnly());
  });
}

TEST_F(RichEditForm, FilesInRtfAndText) {
  const QString rtf = dir_.filePath(QStringLiteral("note.rtf"));
  const QString text = dir_.filePath(QStringLiteral("note.txt"));
  caller_.SetText(QStringLiteral("办公用品"));
  // Turns on the Save As and Load entries that the scripts below click.
  caller_.SetEditorOptions(caller_.EditorOptions() | (1u << reoShowSaveAs) | (1u << reoShowLoad));
  // Save As in both formats; an existing file asks first.
  WriteAll(text, "old");
  // One answer is enough: the RTF file does not exist yet, so only the text file raises the
  // question.
  sink_.Answers = {mrYes};
  Execute([&](TdcRichEditForm* window) {
    chosenFile_ = rtf;
    filterIndex_ = 1;
    window->SaveAs1->Click();
    chosenFile_ = text;
    filterIndex_ = 2;
    window->SaveAs1->Click();
  });
  EXPECT_TRUE(ReadAll(rtf).startsWith("{\\rtf1"));
  // An exact match, so the old bytes are gone and no byte order mark stands in front.
  EXPECT_EQ(ReadAll(text), QStringLiteral("办公用品").toUtf8());
  ASSERT_EQ(sink_.Calls.size(), 1u);
  EXPECT_EQ(sink_.LastText(), QStringLiteral("OK to overwrite %1").arg(text));

  // Loading: RTF, UTF-8 text, and GBK text that is not UTF-8.
  const QString gbk = dir_.filePath(QStringLiteral("gbk.txt"));
  WriteAll(gbk, GbkEncode(QStringLiteral("文具")));
  const struct {
    QString file;
    QString shown;
  } loads[] = {{rtf, QStringLiteral("办公用品")}, {text, QStringLiteral("办公用品")}, {gbk, QStringLiteral("文具")}};
  for (const auto& load : loads) {
    QString shown;
    Execute([&](TdcRichEditForm* window) {
      // Emptied first, so the text read below can come only from the loaded file.
      window->RichEdit1->Clear();
      chosenFile_ = load.file;
      window->Load1->Click();
      // Trimmed so that a line end after the last paragraph does not matter.
      shown = window->RichEdit1->GetText().trimmed();
      // Clearing and loading must not lead to a close question here, as no answer is left for one.
      window->RichEdit1->Document()->setModified(false);
    });
    EXPECT_EQ(shown, load.shown);
  }
}

// The window's box names the file and the cause; the old file stays and the
// text stays modified. A read-only file is refused without asking first.
TEST_F(RichEditForm, AFileThatCannotBeWrittenIsReportedAndTheTextStaysModified) {
  const QString missing = dir_.filePath(QStringLiteral("missing/folder/x.rtf"));
  const QString old = dir_.filePath(QStringLiteral("old.rtf"));
  WriteAll(old, "old text");
  caller_.SetEditorOptions(caller_.EditorOptions() | (1u << reoShowSaveAs));
  Execute([&](TdcRichEditForm* window) {
    // 200 times 8 gives 1600 characters, far more than the 64 bytes allowed below, so that save
    // has to fail.
    Type(window, QStringLiteral("unsaved ").repeated(200));
    EXPECT_FALSE(window->SaveFile(missing, false));
    EXPECT_EQ(sink_.LastText(), QStringLiteral("文件“%1”无法写入：文件夹“%2”不存在")
                                    .arg(missing, dir_.filePath(QStringLiteral("missing/folder"))));
    {
      // Lives only in this block, so the limit is gone before the checks and saves that follow.
      const TScopedFileSizeLimit full(64);
      ASSERT_TRUE(full.Limited());
      EXPECT_FALSE(window->SaveFile(old, false));
    }
    EXPECT_EQ(sink_.LastText(), QStringLiteral("文件“%1”无法写入：文件超出了允许的大小").arg(old));
    // The failed save must leave the former content whole, not cut short or emptied.
    EXPECT_EQ(ReadAll(old), "old text");

    ASSERT_TRUE(ChangeMode(old, 0444));
    // Emptied so that the count below covers this click alone. An overwrite question before the
    // refusal would make it two.
    sink_.Calls.clear();
    chosenFile_ = old;
    window->SaveAs1->Click();
    ASSERT_EQ(sink_.Calls.size(), 1u) << "no question before the refusal";
    EXPECT_EQ(sink_.LastText(), QStringLiteral("文件“%1”无法写入：文件为只读").arg(old));
    EXPECT_EQ(ReadAll(old), "old text");
    // Also shows that the failed saves left no partial file behind and did not create the missing
    // folder.
    EXPECT_EQ(EntriesOf(dir_.path()), QStringList({QStringLiteral("old.rtf")}));
    // A failed save must not clear the flag, or the window could close without asking and lose the
    // text.
    EXPECT_TRUE(window->RichEdit1->Document()->isModified());
    window->RichEdit1->Document()->setModified(false);
  });
}

TEST_F(RichEditForm, LockKeysShowInTheStatusBarAndTheWindowRenders) {
  Execute([](TdcRichEditForm* window) {
    QWidget* editor = window->RichEdit1->Handle();
    PressKey(editor, Qt::Key_CapsLock);
    EXPECT_TRUE(window->CapsLockOn());
    EXPECT_EQ(window->StatusBar->Panels()->Items(1)->Text(), GlobalIntl()->RichEdit()->CAPLockCaption);
    // The key toggles, so the second press turns the state off and empties the panel.
    PressKey(editor, Qt::Key_CapsLock);
    EXPECT_EQ(window->StatusBar->Panels()->Items(1)->Text(), QString());
    window->RichEdit1->SetText(QStringLiteral("Velmora 办公用品\nsecond paragraph"));
    window->RichEdit1->SelectAll();
    window->BoldButtonClick();
    EXPECT_TRUE(window->BoldButton->Down());
    window->PopupMenu1->Items()->Find(QStringLiteral("Red"))->Click();
    // Opening the Edit menu refreshes its entries.
    window->Copy1->SetEnabled(false);
    // Sends the menu's signal directly, which runs the refresh without opening a popup. Copy1 was
    // disabled by hand and text is selected, so finding it enabled shows that the refresh ran.
    emit window->Edit1->QtMenu()->aboutToShow();
    EXPECT_TRUE(window->Copy1->Enabled());
    EXPECT_EQ(window->RichEdit1->SelectionFormat().foreground().color(), QColor(Qt::red));
    // Lets pending layout and paint events run before the window is captured.
    QApplication::processEvents();
    window->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("velmora-rich-editor.png")));
    window->RichEdit1->Document()->setModified(false);
  });
}

}  // namespace
