// The report centre: its list of delivered templates, each opened in the
// registered designer; a missing file said once, no designer opened.
#include "app_fixture.h"
#include "report_pages.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/reports/report_centre_form.h"
#include "controls/grid/db_grid.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/ui/controls/button.h"
#include "report/designer/designer_contract.h"
#include "report/engine/globals.h"
#include "report/engine/report_template.h"
#include "report/engine/strings.h"
#include "report/printing/report_printer.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>

namespace {

// The smallest designer that can be created: each override does nothing or answers false or an
// empty string. The tests need it as a type that dynamic_cast can tell apart from other windows.
class ShownDesigner : public TbrReportDesigner {
public:
  using TbrReportDesigner::TbrReportDesigner;
  bool GetModified() override { return false; }
  void SetModified(bool) override {}
  void BeforeChange() override {}
  void AfterChange() override {}
  void RedrawPage() override {}
  void SelectObject(const QString&) override {}
  QString InsertDBField() override { return QString(); }
  QString InsertExpression() override { return QString(); }
};

class ReportCentre : public AppFixture {
protected:
  ReportCentre() {
    ReportPrinter().SetPrinterIndex(ReportPrinter().VirtualPrinterIndex());
    form.Show();
    QApplication::processEvents();
  }
  // The designer factory is global, so it is emptied here. The first test expects to start without
  // one, and a factory left behind by another test would open a window there.
  ~ReportCentre() override { DesignerClass() = {}; }

  Tfrm_repcenter form{nullptr};
};

TEST_F(ReportCentre, ListsTheTemplatesAndOpensTheChosenOneInTheDesigner) {
  EXPECT_EQ(form.Caption(), QStringLiteral("报表中心"));
  EXPECT_EQ(data->repcent->RecordCount(), 11);
  SaveWindowPicture(&form, QStringLiteral("report-centre"));

  // Forgets whatever was recorded while the window opened, so that the empty list below speaks for
  // the click alone.
  sink.Calls.clear();
  ClickControl(form.fsedit);
  EXPECT_TRUE(sink.Calls.empty()) << "without a designer the design call does nothing";
  EXPECT_EQ(sink.ModalCount, 0);

  DesignerClass() = [](std::uint8_t mode) { return new ShownDesigner(mode); };
  int templatePages = 0;
  // Runs while the designer is modal, the moment at which the chosen template is the current
  // report. An ASSERT that fails here leaves only the lambda, so templatePages stays 0 and the
  // last expectation fails as well. Setting the modal result ends the designer, so the click can
  // return.
  sink.OnModal = [&templatePages](TCustomForm* window) {
    ASSERT_NE(dynamic_cast<ShownDesigner*>(window), nullptr);
    ASSERT_NE(RunState().CurrentReport, nullptr);
    templatePages = RunState().CurrentReport->Pages().Count();
    window->SetModalResult(mrCancel);
  };
  ClickControl(form.fsedit);
  EXPECT_EQ(sink.ModalCount, 1);
  EXPECT_EQ(templatePages, 1) << "the stock-in slip's one page";
}

// A file the designer cannot be opened on is said once, and no designer opens.
TEST_F(ReportCentre, AMissingOrDamagedTemplateFileIsSaidOnceAndOpensNothing) {
  const QString damagedName = QStringLiteral("测试用截断报表.brf");
  const ScopedReportFile damaged(damagedName, CutShortTemplate(QStringLiteral("入库单据明细表.brf")));
  // A designer is registered although none may open: without it the click would do nothing, and a
  // ModalCount of 0 would prove nothing about the file.
  DesignerClass() = [](std::uint8_t mode) { return new ShownDesigner(mode); };
  const struct {
    QString file;
    QString said;
  } cases[] = {
      {QStringLiteral("无此报表.brf"), QStringLiteral("请检查该系统报表文件是否存在")},
      {damagedName, LoadLocalizedString(brstr::UnsupportedTemplate)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    // With no where clause every row gets this path, so it does not matter which template is
    // current in the list. Requery then brings the new path into the open dataset before the
    // click.
    data->gdzccon->Execute(QStringLiteral("update repcent set reppath='rep\\%1'").arg(c.file));
    data->repcent->Requery();
    sink.Calls.clear();
    ClickControl(form.fsedit);
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.LastText(), c.said);
    EXPECT_EQ(sink.ModalCount, 0);
  }
}

}  // namespace
