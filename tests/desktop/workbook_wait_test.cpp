// A workbook whose reading stalls (after its first bytes, or before any),
// chosen in the goods import wizard on an X server with a window manager: the
// wizard is modal, and the waiting window belongs to it, so the manager keeps
// it above the wizard; a click on its 取消 through the X server gives the
// reading up without a word, and the wizard takes the next file.
#include "app_fixture.h"
#include "pointer.h"
#include "waiting_window.h"

#include "app/import/import_wizard_form.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/core/form.h"
#include "tests/support/stalled_workbook.h"
#include "tests/support/xls_builder.h"

#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

class WorkbookWait : public AppFixture {};

TEST_F(WorkbookWait, TheWaitingWindowBelongsToTheWizardAndItsCancelGivesTheReadingUp) {
  for (const auto stall : {TStalledWorkbook::AfterTheSignature, TStalledWorkbook::BeforeAnyByte}) {
    SCOPED_TRACE(stall == TStalledWorkbook::BeforeAnyByte ? "no first bytes" : "stalled after the signature");
    const QString path = TempPath(QStringLiteral("共享.xls"));
    bool waitingShown = false;
    QWindow* waitingOwner = nullptr;
    QWindow* wizardWindow = nullptr;
    int sheetsOfTheNextFile = 0;
    sink.OnModal = [&](TCustomForm* shown) {
      auto* wizard = dynamic_cast<Tfrm_hpzlimport*>(shown);
      ASSERT_NE(wizard, nullptr);
      ASSERT_TRUE(WaitFor([wizard] { return wizard->Handle()->isActiveWindow(); }));
      wizardWindow = wizard->Handle()->windowHandle();
      ASSERT_TRUE(WriteXlsFile(path, {{QStringLiteral("货品资料"), {}}}));
      {
        const TWaitingWindowCancel waiting(QStringLiteral("workbook-wait"));
        {
          const TStalledWorkbook stalled(stall);
          wizard->xlsfile->SetText(path);
        }
        waitingShown = waiting.Shown();
        waitingOwner = waiting.Owner();
      }
      wizard->xlsfile->SetText(path);
      sheetsOfTheNextFile = wizard->sheetlist->Items()->Count();
      wizard->SetModalResult(mrCancel);
    };
    Tfrm_hpzlimport wizard(nullptr);
    wizard.ShowModal();
    ASSERT_TRUE(waitingShown) << "no waiting window showed";
    EXPECT_EQ(waitingOwner, wizardWindow) << "the waiting window belongs to no window";
    EXPECT_TRUE(sink.Calls.empty()) << "giving up says nothing: " << sink.LastText().toStdString();
    EXPECT_EQ(sheetsOfTheNextFile, 1) << "the file chosen after the given-up one is not read";
  }
}

}  // namespace
