// Start-up on a damaged database, on an X server with a window manager: the
// quick check begun at the program's start gives its verdict before the
// login window could list the users, the message names the damaged file, and
// the data-source dialog shows as a window of its own; nothing is written.
#include "app_fixture.h"
#include "pointer.h"

#include "app/connection/data_source_dialog.h"
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "platform/data/ado_connection.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/core/form.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QWidget>

namespace {

class StartUpCheck : public AppFixture {};

TEST_F(StartUpCheck, ADamagedUsersPageIsNamedAndTheDataSourceDialogFollows) {
  data->gdzccon->Close();
  DamageTablePage(DatabasePath(), QStringLiteral("qx_yh"));
  const QByteArray bytes = FileBytes(DatabasePath());
  StartDatabaseCheck();

  std::size_t messagesBeforeDialog = 0;
  bool dialogShown = false;
  sink.OnModal = [&](TCustomForm* form) {
    auto* sources = dynamic_cast<Tfrm_ljsz*>(form);
    ASSERT_NE(sources, nullptr) << "no window but the data-source dialog";
    dialogShown = true;
    messagesBeforeDialog = sink.Calls.size();
    EXPECT_FALSE(data->gdzccon->Connected());
    ASSERT_TRUE(WaitFor([sources] { return sources->Handle()->isActiveWindow(); }));
    PointerClick(CentreOf(sources->btncancel));
    EXPECT_TRUE(WaitFor([sources] { return sources->ModalResult() != mrNone; }));
  };
  int connected = 0;
  EXPECT_FALSE(ConnectDatabase([&] { ++connected; }));
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(messagesBeforeDialog, 1u);
  ASSERT_FALSE(sink.Calls.empty());
  EXPECT_EQ(sink.Calls.front().Text, QStringLiteral("系统有误或数据库连接失败！\r数据库文件已损坏：") + DatabasePath());
  EXPECT_EQ(connected, 0) << "nothing written before the verdict";
  EXPECT_FALSE(data->gdzccon->Connected());
  EXPECT_EQ(FileBytes(DatabasePath()), bytes);
}

}  // namespace
