// The page editor of a report window's preview, on an X server with a window
// manager: its designer saves over the delivered templates, so the page's
// right-button menu offers 编辑页... (and Ctrl+E opens it) only to a user
// whose group has 报表设置. Each user logs in through the login dialog,
// opens 入库报表 modally and prints the document list from 打印.
#include "app_fixture.h"
#include "pointer.h"

#include "app/data_module/data_module.h"
#include "app/login/login_dialog.h"
#include "app/reports/report_printing.h"
#include "app/reports/stock_report_form.h"
#include "platform/data/ado_connection.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/form.h"
#include "report/designer/designer_contract.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_windows.h"
#include "report/windows/preview_form.h"
#include "report/windows/preview_page_box.h"
#include "report/windows/progress_form.h"
#include "tests/support/qstring_printer.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <gtest/gtest.h>

namespace {

class ReportPageEditor : public AppFixture {
protected:
  ReportPageEditor() {
    RegisterDesignerForm();
    InstallDesignerWindows();
    SetReportViewer({});  // the program's own preview window
    QString rights(24, u'0');
    rights[9] = u'1';   // 入库报表
    rights[20] = u'1';  // 重新登录
    Exec(QStringLiteral("insert into qx_zhms(zh,mc,gn) values('002','报表查看','%1')").arg(rights));
    Exec(QStringLiteral("insert into qx_yh(yhname,pwd,zh,mmsave) values('clerk','','002',0)"));
    const QString today = QString::number(EncodeDate(2026, 12, 12));
    Exec(QStringLiteral("insert into ywdj (djbh,djlx,ywrq,zdry,gycs,yfzk,sfzk,sfjz) values "
                        "('RK20261212001','i',%1,'管理员','华北文具',12,12,true)").arg(today));
    Exec(QStringLiteral("insert into hpcrkdj (djbh,djlx,hpid,hplbmc,hpgg,jldw,sl,dj,je,ywrq) values "
                        "('RK20261212001','i',1,'文具','签字笔','支',3,4,12,%1)").arg(today));
  }
  ~ReportPageEditor() override { DesignerClass() = {}; }

  void Exec(const QString& sql) { data->gdzccon->Execute(sql); }

  void LogIn(const QString& user) {
    sink.OnModal = [user](TCustomForm* shown) {
      auto* login = dynamic_cast<Tfrm_login*>(shown);
      ASSERT_NE(login, nullptr);
      login->edit1->SetText(user);
      login->Edit2->SetText(QString());
      login->btnok->Click();
    };
    ASSERT_TRUE(ShowLoginDialog({}));
  }

  // What the preview's page menu offers after a right click on the page,
  // and whether Ctrl+E then opened the designer.
  struct TPageMenu {
    bool editOffered = false;
    bool designerOpened = false;
  };

  TPageMenu PageMenuOfTheDocumentList() {
    TPageMenu seen;
    bool previewed = false;
    Tfrm_hprkrep window(nullptr);
    sink.OnModal = [&](TCustomForm* shown) {
      if (shown == &window) {
        ASSERT_TRUE(WaitFor([&] { return window.Handle()->isActiveWindow(); }));
        PointerClick(CentreOf(window.btnprint));  // 打印: the list or the current document
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; })) << "打印 showed no menu";
        KeyboardKeys({QStringLiteral("Down"), QStringLiteral("Return")});  // 入库单据一览
        EXPECT_TRUE(WaitFor([&] { return previewed; })) << "no preview opened";
        return;
      }
      if (auto* progress = dynamic_cast<TbrProgressForm*>(shown)) {  // the build runs in it
        WaitFor([progress] { return progress->ModalResult() != mrNone; });
        return;
      }
      if (dynamic_cast<TbrDesignerForm*>(shown)) {
        seen.designerOpened = true;
        return;  // closes without saving
      }
      auto* preview = dynamic_cast<TbrPreviewForm*>(shown);
      ASSERT_NE(preview, nullptr) << "an unexpected window";
      previewed = true;
      ASSERT_TRUE(WaitFor([&] { return preview->Handle()->isActiveWindow(); }));
      PointerRightClick(CentreOf(preview->PBox));
      QMenu* menu = nullptr;
      ASSERT_TRUE(WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
          << "the page has no menu";
      SaveScreen(QStringLiteral("preview-page-menu"));
      for (QAction* item : menu->actions())
        if (item->isVisible() && item->text().startsWith(QStringLiteral("编辑页"))) seen.editOffered = true;
      menu->close();
      KeyboardKeys({QStringLiteral("ctrl+e")});
      PumpFor(300);
      preview->Close();
    };
    window.ShowModal();
    sink.OnModal = nullptr;
    return seen;
  }

  ScopedClock clock{EncodeDate(2026, 12, 12) + EncodeTime(9, 0, 0, 0)};
};

TEST_F(ReportPageEditor, OnlyAGroupWithReportSettingsGetsThePreviewsPageEditor) {
  const struct {
    const char* user;
    bool editor;
  } cases[] = {{"admin", true}, {"clerk", false}};
  for (const auto& c : cases) {
    LogIn(QString::fromLatin1(c.user));
    const TPageMenu seen = PageMenuOfTheDocumentList();
    EXPECT_EQ(seen.editOffered, c.editor) << c.user;
    EXPECT_EQ(seen.designerOpened, c.editor) << c.user << ": Ctrl+E";
  }
}

}  // namespace
