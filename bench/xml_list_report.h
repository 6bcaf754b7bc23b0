// The report bench's list built a second time as an XML report: the same
// title, column header, six framed cells per row over the same query and the
// footer with a sum; prepared, then every page written into a PDF file
// through the XML engine's printer.
#pragma once

#include <QtCore/QString>

class TDataSet;

struct XmlListRun {
  bool Prepared = false, Printed = false;
  int Pages = 0;
  double PrepareCpuMs = 0, PdfCpuMs = 0;
  QString Errors;
};

XmlListRun RunXmlList(TDataSet* query, const QString& pdf);
