/*
 * Drives the template, page, report and designer option dialogs without a user and checks what
 * they show and store. A modal dialog is worked from inside ShowModal: the sink's OnModal callback
 * fills the controls and clicks a button, and the test then reads the result. Where no modal run
 * is needed, the controls are set and the handlers called directly. Data passes on through files:
 * a saved template goes to the gallery and into a new report, and the editor fonts go through the
 * settings store.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/paint_box.h"
#include "platform/ui/graphics/picture.h"
#include "report/designer/editor_settings.h"
#include "report/designer/options_forms.h"
#include "report/designer/template_forms.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/memo_view.h"
#include "report/printing/report_printer.h"

#include "tests/report/designer_dialog_support.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// Saved through the template dialog, listed by the gallery, and used for a new report.
TEST(TemplateTest, ATemplateSavedIsListedDescribedAndStartsANewReport) {
  TTestDialogSink sink;
  QTemporaryDir dir;
  {
    QFile other(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  }
  // Together with notes.txt this checks the gallery's filter: a file with another extension and a
  // folder ending in .brt must both stay out, so the count below is 1.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.brt")));
  // The width of 32 is read back from the gallery's picture later, which shows that the image went
  // along with the template.
  QImage image(32, 24, QImage::Format_RGB32);
  image.fill(Qt::blue);
  const QString bitmap = dir.filePath(QStringLiteral("icon.bmp"));
  ASSERT_TRUE(image.save(bitmap, "BMP"));

  TbrReport source;
  source.Pages().Add();
  auto memo = std::make_unique<TbrMemoView>();
  memo->Name = QStringLiteral("Title");
  memo->Memo->SetText(QStringLiteral("入库单"));
  source.Pages().GetPage(0)->Add(std::move(memo));
  TbrTemplNewForm saveForm(nullptr);
  sink.OnModal = [&](TCustomForm*) {
    EXPECT_EQ(saveForm.Memo1->Lines()->Count(), 0);
    // The last line has no line break here, but Text() ends it with one, so the gallery check
    // expects a further \r\n after 一页.
    saveForm.Memo1->Lines()->SetText(QStringLiteral("入库单模板\r\n一页"));
    saveForm.LoadPicture(bitmap);
    SaveWindowPicture(saveForm, QStringLiteral("template_new"));
    saveForm.OkBtn->Click();
  };
  ASSERT_EQ(saveForm.ShowModal(), mrOk);
  ASSERT_TRUE(saveForm.SaveTemplate(source, dir.filePath(QStringLiteral("入库单.brt"))));
  // A folder that is not there is named, and no file is left.
  const QString unwritable = dir.filePath(QStringLiteral("missing/出库单.brt"));
  EXPECT_FALSE(saveForm.SaveTemplate(source, unwritable));
  // The two-argument arg() fills both places in one pass, so a percent sign in the temporary path
  // cannot be taken for a place marker.
  EXPECT_EQ(sink.LastText(), QStringLiteral("不能保存文件\n文件“%1”无法写入：文件夹“%2”不存在")
                                 .arg(unwritable, dir.filePath(QStringLiteral("missing"))));

  TbrReport target;
  TbrTemplForm gallery(nullptr);
  gallery.Report = &target;
  gallery.TemplateDir = dir.path();  // without a trailing separator
  sink.OnModal = [&](TCustomForm*) {
    ASSERT_EQ(gallery.LB1->Items()->Count(), 1);
    EXPECT_FALSE(gallery.OkBtn->Enabled());
    gallery.LB1->SetItemIndex(0);
    // The handler is called by hand after the index is set, so the checks do not depend on whether
    // setting an index raises a click.
    gallery.LB1Click();
    EXPECT_TRUE(gallery.OkBtn->Enabled());
    EXPECT_EQ(gallery.Memo1->Lines()->Text(), QStringLiteral("入库单模板\r\n一页\r\n"));
    EXPECT_EQ(gallery.Image1->Picture()->Width(), 32);
    EXPECT_EQ(target.Pages().Count(), 0) << "describing a template loads no pages";
    SaveWindowPicture(gallery, QStringLiteral("template_gallery"));
    gallery.OkBtn->Click();
  };
  ASSERT_EQ(gallery.ShowModal(), mrOk);
  EXPECT_EQ(gallery.TemplateFileName, dir.filePath(QStringLiteral("入库单.brt")));
  target.LoadTemplate(gallery.TemplateFileName, nullptr, nullptr, true);
  ASSERT_EQ(target.Pages().Count(), 1);
  ASSERT_NE(target.FindObject(QStringLiteral("Title")), nullptr);
  EXPECT_EQ(target.FindObject(QStringLiteral("Title"))->Memo->Text(), QStringLiteral("入库单\r\n"));
}

TEST(TemplateTest, AnEmptyFolderListsNothingAndKeepsOkDisabled) {
  TTestDialogSink sink;
  QTemporaryDir dir;
  TbrTemplForm gallery(nullptr);
  // Here the folder already ends in a separator, and Folder() must not add a second one.
  gallery.TemplateDir = dir.path() + u'/';
  gallery.FormShow(&gallery);
  EXPECT_EQ(gallery.LB1->Items()->Count(), 0);
  EXPECT_FALSE(gallery.OkBtn->Enabled());
  EXPECT_EQ(gallery.Folder(), dir.path() + u'/');
}

TEST(PageOptionsTest, CustomSizeEditsFollowThePaperAndColumnsStayAtLeastZero) {
  TTestDialogSink sink;
  TbrPgoptForm form(nullptr);
  // The combo box lists the papers in the order of this vector, so a paper's item index is its
  // distance from begin(). That is how the custom size and A4 are chosen below.
  const std::vector<int>& codes = ReportPrinter().PaperSizes();
  ASSERT_EQ(form.ComB1->Items()->Count(), static_cast<int>(codes.size()));
  const auto custom = std::find(codes.begin(), codes.end(), 256);
  const auto a4 = std::find(codes.begin(), codes.end(), 9);
  ASSERT_NE(custom, codes.end());
  ASSERT_NE(a4, codes.end());
  form.ComB1->SetItemIndex(static_cast<int>(a4 - codes.begin()));
  form.ComB1Click();
  EXPECT_FALSE(form.E1->Enabled());
  EXPECT_FALSE(form.E2->Enabled());
  form.ComB1->SetItemIndex(static_cast<int>(custom - codes.begin()));
  form.ComB1Click();
  EXPECT_TRUE(form.E1->Enabled());
  EXPECT_TRUE(form.E2->Enabled());

  // The column count stops at the lower end: 0 stepped by -1 stays 0, then two steps of +1 give 2.
  // Text that is no number raises EConvertError instead of counting as 0.
  form.Edit1->SetText(QStringLiteral("0"));
  form.StepColumns(-1);
  EXPECT_EQ(form.Edit1->Text(), QStringLiteral("0"));
  form.StepColumns(1);
  form.StepColumns(1);
  EXPECT_EQ(form.Edit1->Text(), QStringLiteral("2"));
  form.Edit1->SetText(QStringLiteral("x"));
  EXPECT_THROW(form.StepColumns(1), EConvertError);

  form.RB2->SetChecked(true);
  form.RBClick();
  EXPECT_TRUE(form.imgLandScape->Visible());
  EXPECT_FALSE(form.imgPortrait->Visible());
  SaveWindowPicture(form, QStringLiteral("page_options"));
}

TEST(ReportOptionsTest, ThePrinterListShowsTheCurrentPrinter) {
  TTestDialogSink sink;
  TbrDocOptForm form(nullptr);
  form.FormShow(&form);
  EXPECT_EQ(form.LB1->Items()->Count(), static_cast<int>(ReportPrinter().Printers().size()));
  EXPECT_EQ(form.LB1->ItemIndex(), ReportPrinter().PrinterIndex());
  SaveWindowPicture(form, QStringLiteral("report_options"));
}

TEST(DesignerOptionsTest, EditorFontsAreReadAndWrittenEvenWhileTheObjectsFontIsUsed) {
  // Declared before the first form, so that the form reads its fonts from a store of the test's
  // own and the checks below see the defaults.
  ConfigDirScope config;
  TTestDialogSink sink;
  {
    TbrDesOptionsForm form(nullptr);
    EXPECT_TRUE(form.ERB1->Checked());
    EXPECT_EQ(form.TextFontNameCB->Text(), QStringLiteral("Arial"));
    EXPECT_EQ(form.ScriptFontNameCB->Text(), QStringLiteral("Courier New"));
    EXPECT_FALSE(form.TextFontNameCB->Enabled());
    form.ERB2->SetChecked(true);
    form.ERBClick();
    EXPECT_TRUE(form.TextFontNameCB->Enabled());
    form.TextFontNameCB->SetText(QStringLiteral("Times New Roman"));
    form.TextFontSizeCB->SetText(QStringLiteral("12"));
    // Going back to the object's font disables the boxes but must keep what was typed, since the
    // 12 is still saved on OK.
    form.ERB1->SetChecked(true);
    form.ERBClick();
    EXPECT_FALSE(form.TextFontSizeCB->Enabled());
    EXPECT_EQ(form.TextFontSizeCB->Text(), QStringLiteral("12"));
    // A size that is no number must not upset the samples or the saving: after OK the script font
    // size reads as 10.
    form.ScriptFontSizeCB->SetText(QStringLiteral("x"));
    form.UpdateSamples();
    form.PageControl1->SetActivePageIndex(1);
    SaveWindowPicture(form, QStringLiteral("designer_options"));
    sink.OnModal = [&](TCustomForm*) { form.OkBtn->Click(); };
    form.ShowModal();
  }
  const TbrEditorSettings settings = TbrEditorSettings::Load();
  EXPECT_TRUE(settings.UseDefaultFont);
  EXPECT_EQ(settings.TextFontName, QStringLiteral("Times New Roman"));
  EXPECT_EQ(settings.TextFontSize, 12);
  EXPECT_EQ(settings.ScriptFontSize, 10);

  // The callback set above refers to a form that is gone by now, so OnModal is replaced before the
  // next ShowModal. Cancel must leave the stored font name as the first form wrote it.
  TbrDesOptionsForm cancelled(nullptr);
  cancelled.TextFontNameCB->SetText(QStringLiteral("Courier New"));
  sink.OnModal = [&](TCustomForm*) { cancelled.CancelBtn->Click(); };
  cancelled.ShowModal();
  EXPECT_EQ(TbrEditorSettings::Load().TextFontName, QStringLiteral("Times New Roman"));
}

}  // namespace
