// The report templates the application delivers in its report folder "rep".
// Each is built through the report engine's object API and written in the
// template format, so that the delivered files always read back as the
// engine writes them. The windows load them by file name and rebind the
// named bands to their own data-set adapters.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class TbrReport;

// The folder beside the program that holds the templates.
inline constexpr char16_t kReportFolder[] = u"rep";

// File names of the delivered templates, "入库单据明细表.brf" and the rest.
QStringList DeliveredTemplateNames();

// Clears the report and builds the template of that file name into it;
// raises Exception for a name that is not delivered.
void BuildDeliveredTemplate(const QString& fileName, TbrReport& report);

// Writes every delivered template into folder (created when missing).
void WriteDeliveredTemplates(const QString& folder);

// The code-list editor's own template for the list of that tag (0 units,
// 1 goods categories, 3 staff positions, 4 suppliers): the title variable
// "jczlm", the name column, and the category's or supplier's extra columns.
void BuildCodeListTemplate(TbrReport& report, int tag);
