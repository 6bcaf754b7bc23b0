// Exceptions escaping event handlers: one box through the dialog sink, EAbort
// silent, and the program going on; message boxes and the standard boxes
// answered through the sink.
#include "core_test_support.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/core/timer.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Makes handlers throw and checks what reaches the dialog sink, which records boxes and supplies
// the answers. The fixture shows a form with a probe control; clicks, a paint and a timer run
// handlers that throw, and the exception ends in OnException if that is set, otherwise in one
// recorded box. Later tests call the message, dialog and input functions directly, each with a
// sink of its own, and take answers from its queue or fall back to the default. The last test
// leaves the sink aside and follows the screen cursor through Qt's override cursor.
class ApplicationExceptions : public ::testing::Test {
protected:
  void SetUp() override {
    form = new TProbeForm(nullptr);
    probe = new TProbeControl(form, &log, QStringLiteral("probe"));
    probe->SetParent(form);
    form->Show();
  }
  // Runs before the members are destroyed, so log and sink are still there while the form goes.
  void TearDown() override { delete form; }

  // No test registers the sink by a call: boxes reach it while it is alive.
  TTestDialogSink sink;
  QStringList log;
  TProbeForm* form = nullptr;
  TProbeControl* probe = nullptr;
};

TEST_F(ApplicationExceptions, AnExceptionInOnClickShowsOneBoxAndTheProgramGoesOn) {
  int clicks = 0;
  probe->OnClick = [&clicks](TObject*) {
    // Only the first click throws. The second has to get through to the handler and add no box.
    if (++clicks == 1) throw EConvertError(QStringLiteral("'abc' is not a valid integer value"));
  };
  Click(probe->Handle(), 2, 2);
  ASSERT_EQ(sink.Calls.size(), 1u);
  // The box adds the period that the exception's own text lacks.
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("'abc' is not a valid integer value."));
  EXPECT_EQ(sink.Calls[0].Caption, Application->Title());
  EXPECT_EQ(sink.Calls[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(sink.Calls[0].Type, mtError);
  Click(probe->Handle(), 2, 2);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(sink.Calls.size(), 1u);
}

TEST_F(ApplicationExceptions, AbortIsSilentAndForeignExceptionsShowTheirText) {
  probe->OnClick = [](TObject*) { Abort(); };
  Click(probe->Handle(), 2, 2);
  EXPECT_TRUE(sink.Calls.empty());
  // '!' has code 33 and '.' has 46, so this text is left as it is, while one ending in a letter
  // gets a period.
  probe->OnClick = [](TObject*) { throw std::runtime_error("disk full!"); };
  Click(probe->Handle(), 2, 2);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("disk full!"));  // ends below '.': no period
}

TEST_F(ApplicationExceptions, OnExceptionReplacesTheBox) {
  QString seen;
  Application->OnException = [&seen](TObject*, const Exception& e) { seen = e.Message(); };
  probe->OnClick = [](TObject*) { throw Exception(QStringLiteral("库存不足")); };
  Click(probe->Handle(), 2, 2);
  // Application outlives this test and the handler refers to the local string, so it has to be
  // cleared before the string goes.
  Application->OnException = nullptr;
  EXPECT_EQ(seen, QStringLiteral("库存不足"));
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(ApplicationExceptions, PaintingAndTimersAreGuardedToo) {
  int paints = 0;
  class TFailingPaint : public TProbeControl {
  public:
    TFailingPaint(TComponent* owner, QStringList* log, int* paints)
        : TProbeControl(owner, log, QStringLiteral("failing")), paints_(paints) {}

  protected:
    void Paint() override {
      // Throwing once only keeps later repaints from adding boxes, which the count at the end
      // depends on.
      if (++*paints_ == 1) throw Exception(QStringLiteral("Canvas does not allow drawing"));
    }

  private:
    int* paints_;
  };
  auto* failing = new TFailingPaint(form, &log, &paints);
  failing->SetParent(form);
  // grab() renders the widget at once, so the exception is raised inside this call.
  failing->Handle()->grab();
  EXPECT_TRUE(sink.Calls.empty());  // shown after the paint, not inside it
  // The box comes only once events are processed, hence the wait. The assertion stops the test
  // here if there is no call whose text could be read.
  ASSERT_TRUE(WaitFor([this] { return !sink.Calls.empty(); }));
  EXPECT_EQ(sink.LastText(), QStringLiteral("Canvas does not allow drawing."));

  TTimer timer(nullptr);
  timer.SetInterval(1);
  int ticks = 0;
  timer.OnTimer = [&ticks](TObject*) {
    if (++ticks == 1) throw Exception(QStringLiteral("tick"));
  };
  // Reaching three ticks shows that the exception in the first did not stop the timer.
  ASSERT_TRUE(WaitFor([&ticks] { return ticks >= 3; }));
  // One box from the paint and one from the first tick.
  EXPECT_EQ(sink.Calls.size(), 2u);
}

TEST(MessageBoxSink, AnswersFromTheQueueElseTheDefaultButton) {
  TTestDialogSink sink;
  // One answer for two calls: the first takes IDYES, the second finds the queue empty and gets the
  // default. MB_DEFBUTTON2 makes that the second button of Yes and No, so IDNO.
  sink.Answers = {IDYES};
  EXPECT_EQ(Application->MessageBox(QStringLiteral("删除这条记录?"), QStringLiteral("确认"),
                                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
            IDYES);
  EXPECT_EQ(Application->MessageBox(QStringLiteral("删除这条记录?"), QStringLiteral("确认"),
                                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
            IDNO);
  ASSERT_EQ(sink.Calls.size(), 2u);
  const TMessageBoxCall& call = sink.Calls[1];
  EXPECT_EQ(call.Caption, QStringLiteral("确认"));
  // Type and buttons are derived from the flags: the question icon gives mtConfirmation, MB_YESNO
  // the two buttons.
  EXPECT_EQ(call.Type, mtConfirmation);
  EXPECT_EQ(call.Buttons, mbYes | mbNo);
  EXPECT_EQ(call.Flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  // Without a caption or flags the box has the application's title and answers OK.
  EXPECT_EQ(Application->MessageBox(QStringLiteral("x")), IDOK);
  EXPECT_EQ(sink.Calls.back().Caption, Application->Title());
}

// One row of the dialog table: the type and buttons passed in, then the caption, the answer with
// nothing queued, and the cancel answer the sink has to record.
struct DlgCase {
  TMsgDlgType type;
  TMsgDlgButtons buttons;
  const char16_t* caption;
  TModalResult defaultAnswer;
  TModalResult cancelAnswer;
};

class MessageDlgSink : public ::testing::TestWithParam<DlgCase> {};

TEST_P(MessageDlgSink, CaptionDefaultAndCancelFollowTheButtons) {
  TTestDialogSink sink;
  const DlgCase& c = GetParam();
  EXPECT_EQ(MessageDlg(QStringLiteral("保存修改?"), c.type, c.buttons, 0), c.defaultAnswer);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Caption, QString::fromUtf16(c.caption));
  EXPECT_EQ(sink.Calls[0].CancelAnswer, c.cancelAnswer);
  EXPECT_EQ(sink.Calls[0].Buttons, c.buttons);
}

// The default answer is the first button of each set. The cancel answer is Cancel where there is
// one, No for a Yes and No pair, and mrOk for Abort, Retry and Ignore, which has neither.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageDlgSink,
    ::testing::Values(DlgCase{mtConfirmation, mbYesNoCancel, u"确认", mrYes, mrCancel},
                      DlgCase{mtWarning, mbOKCancel, u"警告", mrOk, mrCancel},
                      DlgCase{mtError, TMsgDlgButtons(mbYes | mbNo), u"错误", mrYes, mrNo},
                      DlgCase{mtInformation, mbAbortRetryIgnore, u"信息", mrAbort, mrOk}));

TEST(MessageInput, InputBoxTakesTheQueuedTextOrKeepsTheDefault) {
  TTestDialogSink sink;
  // nullopt stands for a cancelled prompt, so the second InputBox returns its default. The
  // InputQuery below finds the queue empty, which counts as cancelled too: it returns false and
  // leaves the variable alone.
  sink.Inputs = {QStringLiteral("A4 纸"), std::nullopt};
  EXPECT_EQ(InputBox(QStringLiteral("查找"), QStringLiteral("名称"), QStringLiteral("笔")),
            QStringLiteral("A4 纸"));
  EXPECT_EQ(InputBox(QStringLiteral("查找"), QStringLiteral("名称"), QStringLiteral("笔")),
            QStringLiteral("笔"));
  QString value = QStringLiteral("keep");
  EXPECT_FALSE(InputQuery(QStringLiteral("查找"), QStringLiteral("名称"), value));
  EXPECT_EQ(value, QStringLiteral("keep"));
}

TEST(MessageShow, ShowMessageUsesTheTitleAndOneButton) {
  TTestDialogSink sink;
  ShowMessage(QStringLiteral("已保存"));
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Caption, Application->Title());
  EXPECT_EQ(sink.Calls[0].Buttons, TMsgDlgButtons(mbOK));
}

}  // namespace

namespace {

TEST(ApplicationScreen, TheScreenCursorOverridesEveryWindowUntilDefault) {
  // An override cursor left by earlier code would make the checks below meaningless, so the test
  // stops here if there is one.
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  Screen->SetCursor(crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Qt stacks override cursors. The second one has to replace the first, or the single crDefault
  // below would uncover the hourglass instead of leaving none.
  Screen->SetCursor(crHandPoint);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  Screen->SetCursors(1, QCursor(Qt::CrossCursor));  // a library's own cursor
  EXPECT_EQ(Screen->Cursors(1).shape(), Qt::CrossCursor);
  EXPECT_EQ(Screen->Cursors(crIBeam).shape(), Qt::IBeamCursor);
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  EXPECT_GT(Screen->Fonts()->Count(), 0);
}

}  // namespace
