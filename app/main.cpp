// Program entry: the splash, the data module, the main window (whose
// creation opens the database and logs the user in), then the event loop
// until the main window closes.
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/login/current_session.h"
#include "app/main_window/main_window.h"
#include "app/main_window/splash_form.h"
#include "platform/ui/core/application.h"
#include "report/designer/designer_form.h"

int main(int argc, char** argv) {
  StartDatabaseCheck();
  Application->Initialize(argc, argv);
  Application->OnException = ReportUnhandledException;
  RegisterDesignerForm();
  ShowSplash();
  dm = new Tdm(Application);
  Application->CreateForm(frm_main);
  // A start-up without database or login ends here, the main window unseen.
  if (!Application->Terminated()) Application->Run();
  CurrentSession = Tyhxx();
  return 0;
}
