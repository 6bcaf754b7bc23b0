// What an export of prepared pages talks to: a filter that may ask its own
// questions first, then receives the pages object by object. The report
// engine brings no filter of its own; a host registers one.
#pragma once

#include <QtCore/QString>

class TxrComponent;
class TxrReport;
class TxrReportPage;

class TxrExportFilter {
public:
  virtual ~TxrExportFilter() = default;

  TxrReport* Report = nullptr;
  bool ShowDialog = false;
  bool CurrentPage = false;  // only the page a preview shows ("1" without one)
  QString PageNumbers;

  // 1 goes on.
  virtual int ShowModal() { return 1; }
  // False exports nothing.
  virtual bool Start() { return true; }
  virtual void ExportObject(TxrComponent* object) = 0;
  virtual void Finish() {}
  virtual void FinishPage(TxrReportPage* /*page*/, int /*index*/) {}
  virtual void StartPage(TxrReportPage* /*page*/, int /*index*/) {}
};
