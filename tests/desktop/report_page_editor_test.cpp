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
#include "report/designer/designer_page.h"
#include "report/designer/designer_windows.h"
#include "report/designer/inspector.h"
#include "report/windows/preview_form.h"
#include "report/windows/preview_page_box.h"
#include "report/windows/progress_form.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QHash>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>
#include <functional>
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

  // Opens 入库报表, prints the document list from 打印 and runs the steps in
  // its preview once it is the active window; a designer it opens goes to
  // inDesigner and closes without saving.
  void InPreviewOfTheDocumentList(const std::function<void(TbrPreviewForm&)>& inPreview,
                                  const std::function<void(TbrDesignerForm&)>& inDesigner) {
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
      if (auto* designer = dynamic_cast<TbrDesignerForm*>(shown)) {
        inDesigner(*designer);
        return;  // closes without saving
      }
      auto* preview = dynamic_cast<TbrPreviewForm*>(shown);
      ASSERT_NE(preview, nullptr) << "an unexpected window";
      previewed = true;
      ASSERT_TRUE(WaitFor([&] { return preview->Handle()->isActiveWindow(); }));
      inPreview(*preview);
      preview->Close();
    };
    window.ShowModal();
    sink.OnModal = nullptr;
  }

  // What the preview's page menu offers after a right click on the page,
  // and whether Ctrl+E then opened the designer.
  struct TPageMenu {
    bool editOffered = false;
    bool designerOpened = false;
  };

  TPageMenu PageMenuOfTheDocumentList() {
    TPageMenu seen;
    InPreviewOfTheDocumentList(
        [&](TbrPreviewForm& preview) {
          PointerRightClick(CentreOf(preview.PBox));
          QMenu* menu = nullptr;
          ASSERT_TRUE(WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
              << "the page has no menu";
          SaveScreen(QStringLiteral("preview-page-menu"));
          for (QAction* item : menu->actions())
            if (item->isVisible() && item->text().startsWith(QStringLiteral("编辑页"))) seen.editOffered = true;
          menu->close();
          KeyboardKeys({QStringLiteral("ctrl+e")});
          if (seen.editOffered) WaitFor([&] { return seen.designerOpened; });
        },
        [&](TbrDesignerForm&) { seen.designerOpened = true; });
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

// The inspector's page rows as they show, by name.
QHash<QString, QString> InspectorRows(const TbrDesignerForm& designer) {
  QHash<QString, QString> rows;
  if (const TbrInspForm* inspector = designer.Inspector())
    for (int i = 0; i < inspector->RowCount(); ++i) rows.insert(inspector->RowName(i), inspector->RowText(i));
  return rows;
}

// Before any menu was opened, Ctrl+E and a double-click on the page open the
// page editor, whose inspector shows the page's own margins from its first
// frame: the rows a refresh shows, not the page less the printer's offsets.
TEST_F(ReportPageEditor, CtrlEAndADoubleClickOpenThePageEditorWithThePagesMarginsFromTheFirstFrame) {
  LogIn(QStringLiteral("admin"));
  const struct {
    const char* road;
    std::function<void(TbrPreviewForm&)> open;
  } roads[] = {
      {"Ctrl+E", [](TbrPreviewForm&) { KeyboardKeys({QStringLiteral("ctrl+e")}); }},
      {"double-click", [](TbrPreviewForm& preview) { PointerDoubleClick(CentreOf(preview.PBox)); }},
  };
  for (const auto& road : roads) {
    bool opened = false;
    InPreviewOfTheDocumentList(
        [&](TbrPreviewForm& preview) {
          road.open(preview);
          EXPECT_TRUE(WaitFor([&] { return opened; })) << road.road << " opened no page editor";
        },
        [&](TbrDesignerForm& designer) {
          opened = true;
          const QHash<QString, QString> first = InspectorRows(designer);
          ASSERT_TRUE(first.contains(QStringLiteral("RightMargin"))) << "the inspector shows no page";
          SaveScreen(QStringLiteral("page-editor-first-frame"));
          designer.PageView()->Handle()->grab();  // the page drawn, as any later refresh finds it
          designer.RefreshInspector();
          const QHash<QString, QString> refreshed = InspectorRows(designer);
          for (const char* row : {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"}) {
            const QString name = QString::fromLatin1(row);
            EXPECT_EQ(first.value(name), refreshed.value(name)) << road.road << ": " << row;
          }
        });
  }
}

}  // namespace
