// What the tests of the designer's dialogs share: a settings store of their
// own, a designer that counts the changes announced to it, and a way to run
// code while that designer is the engine's current one.
#pragma once

#include "report/designer/designer_contract.h"
#include "tests/support/scoped_process_state.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <functional>

class TCustomForm;
class TTestDialogSink;
class TbrReport;

class ConfigDirScope {
public:
  QString Path() const { return dir_.path(); }

private:
  QTemporaryDir dir_;
  const TScopedEnvironmentVariable variable_{"VELMORA_CONFIG_DIR", QFile::encodeName(dir_.path())};
};

class RecordingDesigner : public TbrReportDesigner {
public:
  using TbrReportDesigner::TbrReportDesigner;
  int Changes = 0;
  int Redraws = 0;
  QString Expression = QStringLiteral("[Total]");
  QString Field = QStringLiteral("[Goods.\"code\"]");
  bool GetModified() override { return Changes > 0; }
  void SetModified(bool) override {}
  void BeforeChange() override { ++Changes; }
  void AfterChange() override {}
  void RedrawPage() override { ++Redraws; }
  void SelectObject(const QString&) override {}
  QString InsertDBField() override { return Field; }
  QString InsertExpression() override { return Expression; }
};

// Opens the recording designer on the report and runs body while it is
// current; every other modal form the body shows goes to driveDialog.
void WithDesigner(TbrReport& report, TTestDialogSink& sink, const std::function<void(RecordingDesigner&)>& body,
                  const std::function<void(TCustomForm*)>& driveDialog);

// The window's picture in the temporary folder, for a look.
void SaveWindowPicture(TCustomForm& form, const QString& name);
