// TbrDesigner: the component through which a host application configures
// the report designer: whether closing asks to save, whether barred buttons
// hide, the folders of the file dialogs, and events that replace the open
// and save dialogs. At most one exists at a time; the designer window reads
// it at every use and behaves as with the defaults without it.
#pragma once

#include "platform/rtl/component.h"
#include "platform/rtl/events.h"

#include <QtCore/QString>
#include <functional>

class TbrReport;

// Loads the report itself; Opened false keeps the designer's report as it was.
using TLoadReportEvent = std::function<void(TbrReport& report, QString& reportName, bool& opened)>;
// Saves the report itself; Saved false leaves it unsaved.
using TSaveReportEvent = std::function<void(TbrReport& report, QString& reportName, bool saveAs, bool& saved)>;

class TbrDesigner : public TComponent {
public:
  // Raises EComponentError "You already have one TbrDesigner component" when one exists.
  explicit TbrDesigner(TComponent* owner = nullptr);
  ~TbrDesigner() override;

  bool CloseQuery = true;
  bool HideDisabledButtons = true;
  QString OpenDir;
  QString SaveDir;
  QString TemplateDir;
  TLoadReportEvent OnLoadReport;
  TSaveReportEvent OnSaveReport;
  TNotifyEvent OnShow;
};

// The one TbrDesigner, or null.
TbrDesigner* TheDesignerComponent();
