// The start-up's quick check runs while the login window shows, on an X
// server with a window manager: a damaged file's verdict, taken when a click
// submits the login, shows the message and then the data-source dialog, and
// the file is closed before any window shows its data.
#include "app_fixture.h"
#include "pointer.h"

#include "app/connection/data_source_dialog.h"
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/login/login_dialog.h"
#include "platform/data/ado_connection.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/form.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QWidget>

namespace {

class StartUpCheck : public AppFixture {};

TEST_F(StartUpCheck, ADamagedFileFoundAtTheLoginTakesTheDataSourceRoad) {
  data->gdzccon->Execute(QStringLiteral("drop table hpcrkdj_tmp"));
  StartDatabaseCheck();
  ASSERT_TRUE(ConnectDatabase([] {}));
  EXPECT_TRUE(sink.Calls.empty());

  std::size_t messagesBeforeDialog = 0;
  bool dialogShown = false;
  sink.OnModal = [&](TCustomForm* form) {
    if (auto* sources = dynamic_cast<Tfrm_ljsz*>(form)) {
      dialogShown = true;
      messagesBeforeDialog = sink.Calls.size();
      EXPECT_FALSE(data->gdzccon->Connected());
      sources->btncancel->Click();
      return;
    }
    auto* login = dynamic_cast<Tfrm_login*>(form);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(WaitFor([login] { return login->Handle()->isActiveWindow(); }));
    login->edit1->SetText(QStringLiteral("admin"));
    login->Edit2->SetText(QString());
    PointerClick(CentreOf(login->btnok));
    EXPECT_TRUE(WaitFor([login] { return login->ModalResult() != mrNone; }));
  };
  EXPECT_FALSE(ShowLoginDialog({}));
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(messagesBeforeDialog, 1u);
  ASSERT_FALSE(sink.Calls.empty());
  EXPECT_EQ(sink.Calls.front().Text, QStringLiteral("系统有误或数据库连接失败！"));
  EXPECT_FALSE(data->gdzccon->Connected());
}

}  // namespace
