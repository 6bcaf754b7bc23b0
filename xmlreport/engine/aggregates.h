// Totals shown by footers: the aggregate calls SUM, AVG, MIN, MAX (an
// expression, optionally a data band's name and flags) and COUNT (a data
// band's name, optionally flags) found in memo texts become accumulators
// that the engine feeds record by record and that the band showing them
// resets after it was shown. Flags: 1 counts records of an invisible band,
// 2 makes a running total that is never reset once it holds values.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

class TxrBand;
class TxrComponent;
class TxrCustomMemoView;
class TxrReport;
class TxrReportPage;

enum TxrAggregateKind { akSum, akAvg, akMin, akMax, akCount };

struct TxrAggregateItem {
  TxrAggregateKind Kind = akSum;
  TxrComponent* DataBand = nullptr;
  bool CountInvisible = false;
  bool RunningTotal = false;
  QString Expression;
  bool IsPageFooter = false;
  int RecordCount = 0;
  Variant AccValue = Variant::Null();
  bool KeepOpen = false;
  QString ObjectName;
  QString CallText;
  TxrComponent* DisplayBand = nullptr;
  int KeepCount = 0;
  Variant KeepValue = Variant::Null();
  // Vertical column of the next add or read (0: none), and the values and
  // counts per vertical column once a column was added (index 0 unused).
  int VerticalColumn = 0;
  std::vector<Variant> ColumnValues;
  std::vector<int> ColumnCounts;

  void Add(TxrReport& report);
  Variant Read() const;
  void Reset(bool keepRunningTotals = true);
  void StartKeep();
  void EndKeep();
};

class TxrAggregateList {
public:
  explicit TxrAggregateList(TxrReport* report) : report_(report) {}

  int Count() const { return static_cast<int>(items_.size()); }
  const TxrAggregateItem& Items(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
  void Clear() { items_.clear(); }
  // Collects the calls of the memos of the page's footers and summary.
  void ScanPage(TxrReportPage* page);
  void AddValue(const TxrComponent* band, int verticalColumn = 0);
  // Null when no item of the display band has that call text.
  Variant GetValue(const TxrComponent* band, const QString& callText, int verticalColumn = 0) const;
  void Reset(const TxrComponent* band);
  void StartKeep();
  void EndKeep();
  // Resets every item, running totals included.
  void ClearValues();

private:
  void ScanBandList(const std::vector<TxrBand*>& bands);
  void ScanBand(TxrBand* band, TxrBand* dataBand);
  void ScanText(const QString& text, TxrCustomMemoView* memo, TxrBand* dataBand, int depth);
  void AddAggregate(const QString& callText, const QStringList& arguments, TxrCustomMemoView* memo, TxrBand* dataBand);

  TxrReport* report_;
  std::vector<std::unique_ptr<TxrAggregateItem>> items_;
};
