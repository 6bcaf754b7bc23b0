// TMemo: Lines kept in step with the widget, both ways, with the memo's line rules.
#include "controls_fixture.h"
#include "controls_test_support.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/memo.h"

#include <QtWidgets/QPlainTextEdit>

namespace {

class StdCtrlMemo : public ControlsFixture {
protected:
  TMemo* memo = Make<TMemo>();
  QPlainTextEdit* Widget() { return static_cast<QPlainTextEdit*>(WidgetOf(memo)); }
};

TEST_F(StdCtrlMemo, LinesWrittenByCodeShowInTheWidget) {
  memo->Lines()->Add(QStringLiteral("一"));
  memo->Lines()->Add(QStringLiteral("two"));
  EXPECT_EQ(Widget()->toPlainText(), QStringLiteral("一\ntwo\n"));
  EXPECT_EQ(memo->Text(), QStringLiteral("一\r\ntwo\r\n"));
  EXPECT_EQ(memo->Lines()->Count(), 2);
  memo->Lines()->Insert(1, QStringLiteral("mid"));
  memo->Lines()->Put(0, QStringLiteral("first"));
  memo->Lines()->Delete(2);
  EXPECT_EQ(memo->Text(), QStringLiteral("first\r\nmid\r\n"));
}

TEST_F(StdCtrlMemo, TypedLinesShowInLines) {
  TypeText(Widget(), QStringLiteral("ab"));
  PressKey(Widget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  TypeText(Widget(), QStringLiteral("cd"));
  ASSERT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Get(0), QStringLiteral("ab"));
  EXPECT_EQ(memo->Lines()->Get(1), QStringLiteral("cd"));
  EXPECT_TRUE(memo->Modified());
}

TEST_F(StdCtrlMemo, LineRulesMatchWithAndWithoutAWidget) {
  // The same edits on a memo that has no widget yet and on one that has.
  auto* bare = new TMemo(Form());
  for (TMemo* m : {bare, memo}) {
    SCOPED_TRACE(m == bare ? "without widget" : "with widget");
    if (m == memo) WidgetOf(memo);
    m->SetText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(m->Lines()->Count(), 2);
    m->Lines()->Add(QStringLiteral("c"));  // after a last line without a line end
    EXPECT_EQ(m->Text(), QStringLiteral("a\r\nb\r\nc"));
    m->Lines()->Delete(2);  // the last line loses its text, the line end stays
    EXPECT_EQ(m->Text(), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(m->Lines()->Count(), 2);
    m->Lines()->Clear();
    EXPECT_EQ(m->Lines()->Count(), 0);
    EXPECT_THROW(m->Lines()->Get(0), EStringListError);
  }
}

TEST_F(StdCtrlMemo, LinesAssignReplacesTheText) {
  TStringList source;
  source.Add(QStringLiteral("x"));
  source.Add(QStringLiteral("y"));
  memo->SetLines(&source);
  EXPECT_EQ(Widget()->toPlainText(), QStringLiteral("x\ny\n"));
  EXPECT_TRUE(memo->Lines()->Equals(source));
}

TEST_F(StdCtrlMemo, WantReturnsDecidesWhetherEnterBreaksTheLine) {
  memo->SetWantReturns(false);
  TypeText(Widget(), QStringLiteral("a"));
  PressKey(Widget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(memo->Lines()->Count(), 1);
}

}  // namespace
