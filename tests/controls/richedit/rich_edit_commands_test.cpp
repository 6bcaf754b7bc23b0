// Rich edit commands: formatting, paragraphs and bullets, highlight,
// find and replace passes, the context menu's rules, detected links.
#include "controls/richedit/custom_rich_edit.h"
#include "controls/richedit/highlight.h"
#include "controls/richedit/rtf/rtf_format.h"
#include "controls/richedit/rtf/rtf_writer.h"

#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "platform/rtl/stream.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/services/find_dialogs.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>
#include <QtGui/QTextTable>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Runs the commands on a control without parent or form. sink_ is declared before edit_, so it is
// there before the control is built and is destroyed after it; it collects the messages the
// commands raise.
class RichEditCommands : public ::testing::Test {
protected:
  // Replaces the whole content, not the selection, and the zero limit reads the stream to its end.
  void Load(const QByteArray& rtf) {
    TBytesStream stream(rtf);
    edit_.StreamIn(stream, false, 0);
  }
  // The start is set before the length, since the length counts from the start.
  void Select(int start, int length) {
    edit_.SetSelStart(start);
    edit_.SetSelLength(length);
  }
  QTextCharFormat FormatAt(int position) {
    QTextCursor cursor(edit_.Document());
    // QTextCursor reports the format of the character before it, so the cursor goes one further:
    // FormatAt(1) on "red" describes the "e".
    cursor.setPosition(position + 1);
    return cursor.charFormat();
  }
  TTestDialogSink sink_;
  TdcCustomRichEdit edit_{nullptr};
};

TEST_F(RichEditCommands, SelectionFontAndEffects) {
  edit_.SetText(QStringLiteral("red blue"));
  Select(0, 3);
  // Colours hold red in the low byte, so 0x0000FF is the QColor (255, 0, 0) expected below.
  edit_.SetSelectionFont(QStringLiteral("Arial"), 14, 0x0000FF, fsBold | fsUnderline);
  Select(4, 4);
  edit_.SetSelectionFont(QStringLiteral("Arial"), 10, clNone, 0);
  const QTextCharFormat red = FormatAt(1);
  EXPECT_EQ(red.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
  EXPECT_EQ(red.fontPointSize(), 14.0);
  EXPECT_TRUE(red.font().bold() && red.fontUnderline() && !red.fontItalic());
  EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(FormatAt(5).foreground().style(), Qt::NoBrush);  // clNone keeps the colour
  Select(0, 8);
  // The selection spans two runs with different fonts. The effect has to merge into each, as
  // setting one format for all would flatten size, colour and bold.
  edit_.SetSelectionEffect(feItalic, true);
  EXPECT_TRUE(FormatAt(1).fontItalic() && FormatAt(5).fontItalic());
  EXPECT_TRUE(FormatAt(1).font().bold());  // one effect changes, the others stay
}

TEST_F(RichEditCommands, ParagraphFormatByMaskAndRules) {
  Load("{\\rtf1\\pard\\li100\\ri50 one\\par two\\par three}");
  // The text is "one", "two", "three" at 0, 4 and 8. The selection ends at 5, inside "two", and a
  // partly selected paragraph is formatted as a whole.
  Select(0, 5);  // the first two paragraphs
  const TdcRichEditParagraphDlg* texts = GlobalIntl()->RichEdit()->ParagraphDialog();
  // Only values named in the mask are applied, so 999 has no effect. The count after the tab list
  // limits it: with 1, only 720 of the two stops is taken.
  edit_.SetParagraphFormat(paAlignment | paStartIndent | paLineSpacing | paTabs, texts->AlignJustify,
                           lsOneAndHalf, 0, 0, 0, {720, 1440}, 1, 360, 999, 0, false);
  TdcParagraphFormat two = edit_.GetParagraphFormat();
  EXPECT_EQ(two.alignment, Qt::AlignJustify);
  EXPECT_EQ(two.startIndent, 360);
  EXPECT_EQ(two.rightIndent, 50);  // not in the mask
  EXPECT_EQ(two.lineSpacingRule, lsMultiple);
  // One and a half lines read back as a multiple in twentieths of a line: 30 / 20 = 1.5.
  EXPECT_EQ(two.lineSpacing, 30);
  EXPECT_EQ(two.tabs, QList<int>{720});
  edit_.SetSelStart(9);
  EXPECT_EQ(edit_.GetParagraphFormat().startIndent, 100);  // the third paragraph is not selected
  struct Case {
    QString text;
    Qt::Alignment alignment;
  };
  // The alignment arrives as a text and is compared with the dialog's translated captions. A text
  // that matches none of left, right or justify ends up centred, as the last two cases show.
  const Case alignments[] = {{texts->AlignLeft, Qt::AlignLeft}, {texts->AlignRight, Qt::AlignRight},
                             {texts->AlignJustify, Qt::AlignJustify}, {QStringLiteral("justify"), Qt::AlignHCenter},
                             {QString(), Qt::AlignHCenter}};
  for (const Case& c : alignments) {
    edit_.SetParagraphFormat(paAlignment, c.text, 0, 0, 0, 0, {}, 0, 0, 0, 0, false);
    EXPECT_EQ(edit_.GetParagraphFormat().alignment, c.alignment) << c.text.toStdString();
  }
}

TEST_F(RichEditCommands, BulletsTakeHalfAnInchAndWriteBack) {
  edit_.SetText(QStringLiteral("a\nb\nc"));
  // Covers "a", the line end and "b", so "c" must stay without a bullet.
  Select(0, 3);
  edit_.ToggleBullets(true);
  const QTextBlock first = edit_.Document()->firstBlock();
  ASSERT_NE(first.textList(), nullptr);
  // Both paragraphs belong to one list object, not to a list each.
  EXPECT_EQ(first.next().textList(), first.textList());
  EXPECT_EQ(first.next().next().textList(), nullptr);
  // Offsets are in twips, 1440 to the inch, so 720 is the half inch.
  EXPECT_EQ(edit_.GetParagraphFormat().offset, 720);
  EXPECT_TRUE(edit_.ContentBytes().contains("\\pnlvlblt")) << edit_.ContentBytes().constData();
  edit_.ToggleBullets(false);
  EXPECT_EQ(edit_.Document()->firstBlock().textList(), nullptr);
}

TEST_F(RichEditCommands, HighlightSetAndRemoved) {
  // A code goes together with its number and the one space that ends it, so "a" and "b" join. \cf1
  // directly behind a code stays. The doubled backslash is an escaped character, so the highlight3
  // after it is plain text and is kept. A code at the very end without a number goes too.
  EXPECT_EQ(StripHighlightCodes("a\\highlight2 b\\highlight0\\cf1 c\\\\highlight3 d\\highlight"),
            QByteArray("ab\\cf1 c\\\\highlight3 d"));
  edit_.SetText(QStringLiteral("mark me"));
  Select(0, 4);
  // 65535 is 0x00FFFF, full red and green, hence yellow. Setting the colour also drops the
  // selection, so the text must be selected again before the next command.
  edit_.SetSelectionBackColor(65535);
  EXPECT_EQ(edit_.SelLength(), 0);
  EXPECT_EQ(FormatAt(1).background().color(), QColor(255, 255, 0));
  EXPECT_TRUE(edit_.ContentBytes().contains("\\highlight1"));
  Select(0, 7);
  // -1 takes the highlight away, and the selection may reach beyond the marked words.
  edit_.SetSelectionBackColor(-1);
  EXPECT_EQ(edit_.GetText(), QStringLiteral("mark me"));
  EXPECT_EQ(FormatAt(1).background().style(), Qt::NoBrush);
  EXPECT_FALSE(edit_.ContentBytes().contains("\\highlight1"));

  TdcCustomRichEdit old(nullptr);
  old.ReadFormData({std::nullopt, std::nullopt, QStringLiteral("x")});
  old.SelectAll();
  old.SetSelectionBackColor(65535);  // version 1 shows no highlight
  EXPECT_FALSE(old.ContentBytes().contains("\\highlight"));
}

// Counts the frame itself if it is a table, then everything nested in it. From the root frame, a
// table split in two or one placed inside another both give 2.
int TablesIn(const QTextFrame* frame) {
  int tables = qobject_cast<const QTextTable*>(frame) ? 1 : 0;
  for (const QTextFrame* child : frame->childFrames()) tables += TablesIn(child);
  return tables;
}

// A command on a selection in a table formats characters and paragraphs
// only: the table keeps its one row, its cells and their words.
TEST_F(RichEditCommands, SelectionCommandsInATableKeepItsCells) {
  const QByteArray rtf =
      "{\\rtf1{\\colortbl ;\\red255\\green255\\blue0;}before\\par\\trowd\\cellx1000\\cellx2000\\cellx3000"
      "\\intbl\\highlight1 Alpha\\cell Beta\\cell Gamma\\cell\\row\\pard\\highlight0 after}";
  const QString text = QStringLiteral("before\nAlpha\nBeta\nGamma\nafter");
  // Each paragraph or cell end is one character in the plain text, so these offsets serve as
  // document positions: 7, 13, 18 and 24.
  const int alpha = text.indexOf(u"Alpha"), beta = text.indexOf(u"Beta"), gamma = text.indexOf(u"Gamma"),
            after = text.indexOf(u"after");
  const TdcRichEditParagraphDlg* texts = GlobalIntl()->RichEdit()->ParagraphDialog();
  // Each command acts on whatever is selected at the time, so one list serves every selection.
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"font", [&] { edit_.SetSelectionFont(QStringLiteral("Arial"), 14, 0x0000FF, fsBold); }},
      {"effect", [&] { edit_.SetSelectionEffect(feItalic, true); }},
      {"highlight", [&] { edit_.SetSelectionBackColor(0x00FF00); }},
      {"no highlight", [&] { edit_.SetSelectionBackColor(-1); }},
      {"paragraph", [&] {
         edit_.SetParagraphFormat(paAlignment | paStartIndent, texts->AlignRight, 0, 0, 0, 0, {}, 0, 360, 0, 0, false);
       }},
      {"bullets on", [&] { edit_.ToggleBullets(true); }},
      {"bullets off", [&] {
         // The loaded text has no bullets, so they are put on first to give the second call
         // something to remove.
         edit_.ToggleBullets(true);
         edit_.ToggleBullets(false);
       }},
  };
  struct Selection {
    const char* name;
    int start, end;
  };
  // In positions these are 8 to 10, 9 to 15 and 3 to 26. The first two stop short of "Gamma" at
  // 18, and the last begins and ends outside the table.
  const Selection selections[] = {{"inside a cell", alpha + 1, alpha + 3},
                                  {"across cells", alpha + 2, beta + 2},
                                  {"over the table", 3, after + 2}};
  for (const Selection& selection : selections) {
    for (const auto& [name, command] : commands) {
      SCOPED_TRACE(std::string(selection.name) + ", " + name);
      // Loading afresh for each of the 21 pairs keeps one command's result out of the next.
      Load(rtf);
      Select(selection.start, selection.end - selection.start);
      command();
      const QTextDocument* document = edit_.Document();
      EXPECT_EQ(document->toPlainText(), text);
      EXPECT_EQ(TablesIn(document->rootFrame()), 1);
      // A cursor needs a non-const document; here it is only used to read the table around
      // "Gamma".
      QTextCursor cell(const_cast<QTextDocument*>(document));
      cell.setPosition(gamma);
      ASSERT_NE(cell.currentTable(), nullptr);
      EXPECT_EQ(cell.currentTable()->rows(), 1);
      EXPECT_EQ(cell.currentTable()->columns(), 3);
      // Writes the result out and reads it into a fresh control, so a table that looks right but
      // is saved with broken cells fails as well.
      TdcCustomRichEdit copy(nullptr);
      TBytesStream stream(edit_.ContentBytes());
      copy.StreamIn(stream, false, 0);
      EXPECT_EQ(copy.Document()->toPlainText(), text);
      if (std::string_view(name) == "no highlight") {
        EXPECT_EQ(FormatAt(selection.start).background().style(), Qt::NoBrush);
        // "Gamma" was loaded highlighted. It may lose that only if the selection reaches past 18,
        // so of the three selections only the one over the table clears it.
        EXPECT_EQ(FormatAt(gamma + 1).background().style() == Qt::NoBrush, selection.end > gamma);
      }
    }
  }
}

TEST_F(RichEditCommands, FindPassWrapsOnceAndEndsWithOneMessage) {
  // The matches lie at 0, 6 and 12. The pass starts from the caret at 4, so it visits 6, 12 and
  // then 0.
  edit_.SetText(QStringLiteral("ab xx ab xx ab"));
  edit_.SetSelStart(4);
  edit_.ExecuteFindDialog();
  // The window is opened and closed again at once. The test then sets its text and options and
  // calls OnFind itself, in place of the button.
  edit_.FindDialog()->CloseDialog();
  edit_.FindDialog()->SetFindText(QStringLiteral("ab"));
  edit_.FindDialog()->SetOptions(frFindNext);
  edit_.FindDialog()->OnFind(nullptr);
  EXPECT_EQ(edit_.SelStart(), 6);
  edit_.FindNext();
  EXPECT_EQ(edit_.SelStart(), 12);
  edit_.FindNext();  // wraps to the start: 0 lies before the pass start
  EXPECT_EQ(edit_.SelStart(), 0);
  EXPECT_TRUE(sink_.Calls.empty());
  edit_.FindNext();  // 6 lies beyond the pass start: the pass ends
  ASSERT_EQ(sink_.Calls.size(), 1u);
  EXPECT_EQ(sink_.Calls[0].Text, GlobalIntl()->UserMessages()->LocateNoMoreMatches);
  // The end of the pass leaves the selection on the last match found.
  EXPECT_EQ(edit_.SelStart(), 0);
  // A selection over a line end searches the last find text instead.
  edit_.SetText(QStringLiteral("one\ntwo"));
  edit_.SelectAll();
  edit_.ExecuteFindDialog();
  EXPECT_EQ(edit_.FindDialog()->FindText(), QStringLiteral("ab"));
  edit_.FindDialog()->CloseDialog();
}

TEST_F(RichEditCommands, ReplaceAllRunsThePassAndReplaceOnceOneMatch) {
  edit_.SetText(QStringLiteral("cat cat Cat"));
  edit_.ExecuteReplaceDialog();
  edit_.ReplaceDialog()->CloseDialog();
  TReplaceDialog* dialog = edit_.ReplaceDialog();
  dialog->SetFindText(QStringLiteral("cat"));
  dialog->SetReplaceText(QStringLiteral("dog"));
  // Matching case leaves "Cat" alone, and the whole pass ends with one message, not one for each
  // replacement.
  dialog->SetOptions(frReplaceAll | frMatchCase);
  dialog->OnReplace(nullptr);
  EXPECT_EQ(edit_.GetText(), QStringLiteral("dog dog Cat"));
  EXPECT_EQ(sink_.Calls.size(), 1u);
  // Find Next of the replace window finds one match: it reports no Replace All.
  edit_.SetSelStart(0);
  dialog->SetOptions(frFindNext);
  dialog->OnFind(nullptr);
  EXPECT_EQ(edit_.SelStart(), 8);  // "Cat": this window's options leave out match case
  EXPECT_EQ(sink_.Calls.size(), 1u);
  // The search before this left the selection at 8, so the caret goes back to the start.
  edit_.SetSelStart(0);
  // Options of 0 ignore case, so "cat" finds "Cat". The second call finds nothing left to replace
  // and returns false.
  EXPECT_TRUE(edit_.ReplaceOnce(QStringLiteral("cat"), QStringLiteral("cow"), 0));
  EXPECT_EQ(edit_.GetText(), QStringLiteral("dog dog cow"));
  EXPECT_FALSE(edit_.ReplaceOnce(QStringLiteral("cat"), QStringLiteral("cow"), 0));
}

TEST_F(RichEditCommands, ContextMenuFollowsOptionsAndState) {
  TMenuItem* items = edit_.RichEditPopupMenu()->Items();
  ASSERT_EQ(items->Count(), 20);
  EXPECT_EQ(edit_.PopupMenu(), edit_.RichEditPopupMenu());
  // Draws the menu as one character per item in menu order, x for visible, so a single comparison
  // covers all 20 items.
  const auto visible = [items] {
    QString shown;
    for (int i = 0; i < items->Count(); ++i) shown += items->Items(i)->Visible() ? u'x' : u'.';
    return shown;
  };
  edit_.UpdatePopupMenu();
  // Default options: no Bold, Italic, Underline, no object and no spell check.
  EXPECT_EQ(visible(), QStringLiteral("xxxxxx....xxxxxxx..."));
  // The options are a bit set indexed by the rpo constants. Adding Bold shows item 6 and also item
  // 9, which was hidden while none of the three format items was shown.
  edit_.SetPopupOptions(edit_.PopupOptions() | (1u << rpoPopupBold));
  edit_.UpdatePopupMenu();
  EXPECT_EQ(visible(), QStringLiteral("xxxxxxx..xxxxxxxx..."));
  edit_.SetReadOnly(true);
  edit_.UpdatePopupMenu();
  // Read-only leaves items 0 to 5 and 15. Cut and Paste stay in view but are disabled, and the
  // first item changes to its view caption.
  EXPECT_EQ(visible(), QStringLiteral("xxxxxx.........x...."));
  EXPECT_EQ(items->Items(0)->Caption(), GlobalIntl()->RichEdit()->PopupMenuLabels()->ViewCaption);
  EXPECT_FALSE(items->Items(2)->Enabled());  // Cut
  EXPECT_FALSE(items->Items(4)->Enabled());  // Paste

  edit_.SetReadOnly(false);
  QImage picture(4, 4, QImage::Format_RGB32);
  auto* onlyPicture = new QMimeData;
  onlyPicture->setImageData(picture);
  // The clipboard takes ownership of the data, so it is not deleted here. It holds a picture and
  // no text, which Paste does not accept with these options.
  QGuiApplication::clipboard()->setMimeData(onlyPicture);
  edit_.UpdatePopupMenu();
  EXPECT_FALSE(items->Items(4)->Enabled());
  QGuiApplication::clipboard()->setText(QStringLiteral("text"));
  // Item states are worked out only when the menu is updated, so each change of clipboard or
  // option needs another call.
  edit_.UpdatePopupMenu();
  EXPECT_TRUE(items->Items(4)->Enabled());
}

TEST_F(RichEditCommands, DetectedLinksOpenThroughTheEventAndAreNotStored) {
  edit_.SetAutoURLDetect(true);
  edit_.SetText(QStringLiteral("see http://example.com/x, or not"));
  // Position 6 is inside the address and 1 is in "see". The comma behind the address is not taken
  // into the link.
  EXPECT_EQ(edit_.LinkAt(6), QStringLiteral("http://example.com/x"));
  EXPECT_TRUE(edit_.LinkAt(1).isEmpty());
  // Detection only marks the text on display; the saved RTF gets no link field from it.
  EXPECT_FALSE(edit_.ContentBytes().contains("HYPERLINK"));
  QString opened;
  edit_.OnURLOpen = [&opened](TObject*, const QString& url, bool& useDefault) {
    opened = url;
    // Clearing the flag tells the control that the handler has dealt with the link, so the default
    // opening is left out.
    useDefault = false;
  };
  edit_.OpenLink(edit_.LinkAt(6));
  EXPECT_EQ(opened, QStringLiteral("http://example.com/x"));
  edit_.SetAutoURLDetect(false);
  // Switching detection off takes the marks from text that is already there, without setting it
  // again.
  EXPECT_TRUE(edit_.LinkAt(6).isEmpty());
}

}  // namespace
