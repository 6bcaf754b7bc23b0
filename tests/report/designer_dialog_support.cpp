/*
 * Runs a test's code inside a modal designer session and puts the earlier designer class back
 * afterwards. A second helper saves a window's picture for viewing.
 */
#include "tests/report/designer_dialog_support.h"

#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "report/engine/report.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

void WithDesigner(TbrReport& report, TTestDialogSink& sink, const std::function<void(RecordingDesigner&)>& body,
                  const std::function<void(TCustomForm*)>& driveDialog) {
  const TbrReportDesignerClass saved = DesignerClass();
  DesignerClass() = [](std::uint8_t mode) { return new RecordingDesigner(mode); };
  sink.OnModal = [&](TCustomForm* form) {
    // Dialogs opened by the body arrive at this same handler while the designer is still modal, so
    // the form's class decides who answers.
    if (auto* designer = dynamic_cast<RecordingDesigner*>(form)) {
      body(*designer);
      // Set after the body, so it replaces a modal result the body may have given the designer.
      designer->SetModalResult(mrCancel);
    } else {
      driveDialog(form);
    }
  };
  OpenDesigner(report);
  DesignerClass() = saved;
}

void SaveWindowPicture(TCustomForm& form, const QString& name) {
  form.Handle()->grab().toImage().save(QDir::temp().filePath(name + QStringLiteral(".png")));
}
