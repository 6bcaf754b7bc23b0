/*
 * Checks a report's dialog page together with the form it drives. Properties set on the page must
 * reach the form, the form's close query is answered through the report event hook during a run,
 * and the style changes while the form is shown modally. The last test sends a page through a
 * stream into a second page and reads it back from there and from that page's form.
 */
#include "platform/rtl/stream.h"
#include "platform/ui/core/dialog_sink.h"
#include "tests/support/qstring_printer.h"
#include "xmlreport/objects/dialog_page.h"
#include "xmlreport/objects/report_calc.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(XmlReportDialogPage, TheFormFollowsThePageAndRefusesToCloseOutsideARun) {
  TxrDialogPage page(nullptr);
  page.SetCaption("Parameters");
  page.SetBorderStyle(bsDialog);
  page.WriteWidth(300.4);
  TxrDialogForm* form = page.Form();
  EXPECT_EQ("Parameters", form->Caption());
  EXPECT_EQ(300, form->Width());
  EXPECT_EQ(fsStayOnTop, form->FormStyle());
  EXPECT_EQ("Tahoma", page.Font()->Name());
  EXPECT_FALSE(form->CloseQuery());
}

TEST(XmlReportDialogPage, DuringARunTheCloseQueryIsTheProceduresAnswer) {
  bool answer = false;
  QString called;
  // Stands in for the script: it notes which procedure was asked for and writes the answer into
  // params[1]. It captures answer by reference, so changing the local variable changes the next
  // reply.
  const TxrEventHook previous = SetReportEvents([&](TxrComponent*, const QString& procedure, std::vector<Variant>& params) {
    called = procedure;
    params[1] = Variant(answer);
  });
  TxrDialogPage page(nullptr);
  page.OnCloseQuery = "DialogCloseQuery";
  page.PrepareDialogForm();
  EXPECT_FALSE(page.Form()->CloseQuery());
  EXPECT_EQ("DialogCloseQuery", called);
  answer = true;
  EXPECT_TRUE(page.Form()->CloseQuery());
  // The hook refers to local variables of this test and must be replaced before they go out of
  // scope.
  SetReportEvents(previous);
}

TEST(XmlReportDialogPage, ShownModallyItIsNotOnTopAndComesBackOnTop) {
  TTestDialogSink sink;
  TxrDialogPage page(nullptr);
  page.PrepareDialogForm();
  // Starts with the value that must not be seen, so the check below also fails if OnModal is never
  // called.
  TFormStyle styleWhileShown = fsStayOnTop;
  sink.OnModal = [&](TCustomForm* form) {
    styleWhileShown = static_cast<TForm*>(form)->FormStyle();
    form->SetModalResult(mrOk);
  };
  EXPECT_EQ(mrOk, page.ShowDialogModal());
  EXPECT_EQ(fsNormal, styleWhileShown);
  EXPECT_EQ(fsStayOnTop, page.Form()->FormStyle());
}

TEST(XmlReportDialogPage, ItsPropertiesReadBackWhatTheyWrote) {
  TxrDialogPage page(nullptr);
  page.SetCaption("Choose");
  page.SetBorderStyle(bsToolWindow);
  page.Position = poDesigned;
  page.OnShow = "DialogShow";
  page.SetBounds(10, 20, 300, 200);
  TMemoryStream stream;
  page.SaveToStream(stream);
  TxrDialogPage copy(nullptr);
  // Saving leaves the position at the end of the stream, so it goes back to the start before
  // loading.
  stream.SetPosition(0);
  EXPECT_TRUE(copy.LoadFromStream(stream).isEmpty());
  EXPECT_EQ("Choose", copy.Caption());
  EXPECT_EQ(bsToolWindow, copy.BorderStyle());
  EXPECT_EQ(poDesigned, copy.Position);
  EXPECT_EQ("DialogShow", copy.OnShow);
  EXPECT_EQ(200, copy.Form()->Height());
}

}  // namespace
