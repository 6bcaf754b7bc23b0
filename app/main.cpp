// Program entry: the application object first (Qt makes the thread that
// first uses it its main thread, so nothing runs on another thread before),
// then the database's quick check on a worker, Qt's own texts and dates in
// Chinese, the splash, the data module, the script engine, the main window
// (whose creation takes the check's verdict, opens the database and logs the
// user in), then the event loop until the main window closes; then the
// script engine, and last the windows and the toolkit, all before main
// returns.
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/login/current_session.h"
#include "app/main_window/main_window.h"
#include "app/main_window/splash_form.h"
#include "platform/ui/core/application.h"
#include "platform/ui/services/dialog_texts.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_windows.h"
#include "report/designer/editor_hooks.h"
#include "script/libraries/script_startup.h"

int main(int argc, char** argv) {
  Application->Initialize(argc, argv);
  StartDatabaseCheck();
  UseChineseForQtTexts();
  Application->OnException = ReportUnhandledException;
  RegisterDesignerForm();
  InstallEditorHooks();
  InstallDesignerWindows();
  ScriptEngineInit();
  ShowSplash();
  dm = new Tdm(Application);
  // A failure escaping the start-up is reported as any other and ends the
  // program: never an abort.
  try {
    Application->CreateForm(frm_main);
  } catch (...) {
    Application->HandleException(nullptr);
    Application->Terminate();
  }
  // A start-up without database or login ends here, the main window unseen.
  if (!Application->Terminated()) Application->Run();
  CurrentSession = Tyhxx();
  ScriptEngineShutdown();
  Application->Finalize();
  return 0;
}
