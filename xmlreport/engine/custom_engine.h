// TxrCustomEngine: what scripts and the report see of a report's engine: its
// published state (position, columns, passes, page count, start of the run)
// and the operations scripts call. TxrEngine supplies the page building.
#pragma once

#include "platform/rtl/date_time.h"
#include "platform/rtl/persistent.h"

#include <QtCore/QString>
#include <vector>

class TxrBand;
class TxrPreviewPages;
class TxrReport;

class TxrCustomEngine : public TPersistent {
public:
  TxrCustomEngine(TxrReport* report, TxrPreviewPages* pages);
  ~TxrCustomEngine() override;

  // Published.
  int CurColumn = 1;
  int CurVColumn = 0;
  double CurX = 0, CurY = 0;
  bool FinalPass = true;
  double PageHeight = 0, PageWidth = 0;
  TDateTime StartDate = 0, StartTime = 0;
  int TotalPages = 0;
  bool DoublePass() const;  // the report's engine option

  int GroupLine = 0, RunningLine = 0;
  double FooterReserve = 0;
  bool Running = false;
  std::vector<TObject*> NotifyList;

  // Ends the engine's loops at their next test.
  void StopReport();
  double FreeSpace() const { return PageHeight - FooterReserve - CurY; }
  void AddAnchor(const QString& text);
  int GetAnchorPage(const QString& text) const;
  virtual void NewPage() = 0;
  virtual void NewColumn() = 0;
  virtual void ShowBand(TxrBand* band) = 0;

protected:
  TxrReport* report_;
  TxrPreviewPages* pages_;
};
