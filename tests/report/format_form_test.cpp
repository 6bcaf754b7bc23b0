/*
 * Drives the display-format window without running it modally. The tests set FormatCode, call
 * FormActivate to fill the lists and edits, change controls, click a button and call
 * FormDeactivate, and only then read FormatCode and FormatString back. That order matters: the
 * controls are filled from the code on activation, and the result is looked at once the window has
 * been left. One test runs a table of codes through OK; the other follows a custom pattern through
 * Cancel, OK and a change of kind on a single form.
 */
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/core/dialog_sink.h"
#include "report/engine/display_format.h"
#include "report/windows/format_form.h"

#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

// In the typed fields null and an empty string mean different things: null leaves the edit alone,
// while u"" clears it. The second row clears the separator "." and types 3 decimals, and the code
// comes back with 3 and ",".
struct FormatEditCase {
  std::int32_t code;
  const char16_t* category;  // shown
  const char16_t* kind;
  const char16_t* decimals;
  const char16_t* separator;
  const char16_t* typedDecimals;  // then typed (null: left as shown)
  const char16_t* typedSeparator;
  std::int32_t result;  // the code after OK
};

// What the window shows for a code, and the code it gives back after OK.
TEST(FormatEditorTest, ShowsTheCodeAndPacksTheChoiceBack) {
  TTestDialogSink sink;
  const FormatEditCase cases[] = {
      {MakeFormatWord(1, 1, 2, ','), u"数字", u"1234,50", u"2", u",", nullptr, nullptr, MakeFormatWord(1, 1, 2, ',')},
      {MakeFormatWord(1, 3, 2, '.'), u"数字", u"1 234,50", u"2", u".", u"3", u"", MakeFormatWord(1, 3, 3, ',')},
      // decimals stay within their 8 bits; a separator beyond 8 bits becomes ","
      {MakeFormatWord(1, 0, 1, ','), u"数字", u"1234,5", u"1", u",", u"999", u"，", MakeFormatWord(1, 0, 255, ',')},
      {MakeFormatWord(1, 0, 1, ','), u"数字", u"1234,5", u"1", u",", u"-1", u";", MakeFormatWord(1, 0, 0, ';')},
      {MakeFormatWord(1, 0, 1, ','), u"数字", u"1234,5", u"1", u",", u"x", nullptr, MakeFormatWord(1, 0, 0, ',')},
      // a choice left as shown gives the code back as it was
      {MakeFormatWord(2, 2, 0, 0), u"日期", u"1998年11月15日", u"", u"", nullptr, nullptr, MakeFormatWord(2, 2, 0, 0)},
      {MakeFormatWord(4, 1, 0, 0), u"布尔", u"否;是", u"", u"", nullptr, nullptr, MakeFormatWord(4, 1, 0, 0)},
      {0, u"文本", u"[无]", u"", u"", nullptr, nullptr, 0},
      // only bits 24-27 name the category
      {static_cast<std::int32_t>(0x73000000u | MakeFormatWord(3, 0, 0, 0)), u"时间", u"02:43:35", u"", u"", nullptr,
       nullptr, static_cast<std::int32_t>(0x73000000u)},
  };
  for (const FormatEditCase& c : cases) {
    // A new form for each row, so that no text or modal result of the row before can reach this
    // one.
    TbrFmtForm form(nullptr);
    form.FormatCode = c.code;
    form.FormActivate(&form);
    // Hexadecimal keeps the packed fields readable in a failure message: 0x73000000 shows its
    // category, 3, as the low digit of the top byte.
    SCOPED_TRACE(QString::number(c.code, 16).toStdString());
    EXPECT_EQ(form.CatLB->Items()->Get(form.CatLB->ItemIndex()), QString::fromUtf16(c.category));
    EXPECT_EQ(form.TypeLB->Items()->Get(form.TypeLB->ItemIndex()), QString::fromUtf16(c.kind));
    EXPECT_EQ(form.DecEdit->Text(), QString::fromUtf16(c.decimals));
    EXPECT_EQ(form.SplEdit->Text(), QString::fromUtf16(c.separator));
    if (c.typedDecimals) form.DecEdit->SetText(QString::fromUtf16(c.typedDecimals));
    if (c.typedSeparator) form.SplEdit->SetText(QString::fromUtf16(c.typedSeparator));
    form.Button1->Click();
    form.FormDeactivate(&form);
    EXPECT_EQ(form.FormatCode, c.result);
  }
}

TEST(FormatEditorTest, CustomKindEditsThePatternAndCancelChangesNothing) {
  TTestDialogSink sink;
  TbrFmtForm form(nullptr);
  form.FormatCode = MakeFormatWord(2, 4, 0, 0);
  form.FormatString = QStringLiteral("yyyy-mm-dd");
  form.FormActivate(&form);
  EXPECT_EQ(form.TypeLB->Items()->Get(form.TypeLB->ItemIndex()), QStringLiteral("自定义"));
  EXPECT_TRUE(form.FormatEdit->Enabled());
  EXPECT_FALSE(form.DecEdit->Enabled());
  EXPECT_EQ(form.FormatEdit->Text(), QStringLiteral("yyyy-mm-dd"));
  form.Handle()->grab().toImage().save(QDir::temp().filePath(QStringLiteral("format_editor.png")));

  // The typed pattern is in the edit when the window is cancelled, so both the code and the string
  // must come back as they were set above.
  form.FormatEdit->SetText(QStringLiteral("yyyy年m月"));
  form.Button2->Click();
  form.FormDeactivate(&form);
  EXPECT_EQ(form.FormatCode, MakeFormatWord(2, 4, 0, 0));
  EXPECT_EQ(form.FormatString, QStringLiteral("yyyy-mm-dd"));

  // Clears the result left by the Cancel click, so that the coming OK is what counts. The form is
  // not activated again: the edit still holds the pattern typed before, and that is what OK
  // stores.
  form.SetModalResult(mrNone);
  form.Button1->Click();
  form.FormDeactivate(&form);
  EXPECT_EQ(form.FormatString, QStringLiteral("yyyy年m月"));

  // Another kind leaves the pattern as it was.
  form.SetModalResult(mrNone);
  // The click handler is called by hand after the index is set, so the test doesn't depend on
  // SetItemIndex raising a click.
  form.TypeLB->SetItemIndex(0);
  form.TypeLBClick(form.TypeLB);
  EXPECT_FALSE(form.FormatEdit->Enabled());
  form.Button1->Click();
  form.FormDeactivate(&form);
  // With another kind chosen the code is packed anew, and the separator comes out as "," although
  // the starting code had 0 there. A choice left as shown would have given the old word back.
  EXPECT_EQ(form.FormatCode, MakeFormatWord(2, 0, 0, ','));
  EXPECT_EQ(form.FormatString, QStringLiteral("yyyy年m月"));
}

}  // namespace
