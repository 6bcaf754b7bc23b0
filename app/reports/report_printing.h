// How the application's windows print: a delivered template from the report
// folder, the organisation's name as the report variable "dwmc", the
// window's own band bindings, then the preview.
#pragma once

#include <QtCore/QString>

class TbrReport;

// The template's path in the report folder beside the program.
QString ReportTemplatePath(const QString& fileName);

// Loads the template into report and sets "dwmc"; shows one message and
// answers false when the file is missing or cannot be read, leaving nothing
// half loaded to print.
bool LoadReportTemplate(TbrReport& report, const QString& fileName);

// Builds the loaded report and shows it for printing.
void PreviewReport(TbrReport& report);
