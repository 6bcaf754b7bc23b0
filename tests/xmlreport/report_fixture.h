// Reports built in code for the engine's tests: a report with one A4 page,
// data sets over rows held by the test, bands and memos placed by numbers,
// and the prepared pages flattened to lines that a test compares.
#pragma once

#include "platform/rtl/variant.h"
#include "script/languages/pascal_script.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/data/report_data_sets.h"
#include "xmlreport/data/report_options.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/memo_view.h"
#include "xmlreport/objects/report_page.h"
#include "xmlreport/prepared/preview_pages.h"

#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// Rows of named columns served record by record.
struct ReportRows {
  QStringList Columns;
  std::vector<std::vector<Variant>> Values;
};

class ReportFixture {
public:
  ReportFixture() : report(nullptr) {
    RegisterPascalScript();
    report.EngineOptions()->SilentMode = true;
    page = new TxrReportPage(&report);
    page->MakeUniqueName();
  }

  // A data set of that user name outside the report (it survives the
  // report's reload after a run), listed in the report's data sets.
  TxrUserDataSet* AddData(const QString& name, const ReportRows& rows,
                          std::function<bool(int recNo)> eof = nullptr) {
    auto data = std::make_unique<TxrUserDataSet>(nullptr);
    TxrUserDataSet* set = data.get();
    set->SetName(name);
    set->Fields()->SetText(rows.Columns.join(QStringLiteral("\r\n")));
    set->SetRangeEnd(reCount);
    set->SetRangeEndCount(static_cast<int>(rows.Values.size()));
    rowsHeld.push_back(std::make_unique<ReportRows>(rows));
    ReportRows* stored = rowsHeld.back().get();
    set->OnGetValue = [set, stored](const QString& field, Variant& value) {
      const int column = static_cast<int>(stored->Columns.indexOf(field));
      const auto row = static_cast<std::size_t>(set->RecNo());
      if (column >= 0 && row < stored->Values.size()) value = stored->Values[row][static_cast<std::size_t>(column)];
    };
    if (eof) set->OnCheckEOF = [set, eof](TObject*, bool& end) { end = end || eof(set->RecNo()); };
    report.DataSets().Add()->SetDataSet(set);
    dataSets.push_back(std::move(data));
    return set;
  }

  template <class Band>
  Band* AddBand(double top, double height, TxrDataSet* data = nullptr) {
    auto* band = new Band(page);
    band->MakeUniqueName();
    band->SetBounds(0, top, 700, height);
    if constexpr (std::is_base_of_v<TxrDataBand, Band>) {
      if (data) band->SetDataSet(data);
    }
    return band;
  }

  TxrMemoView* AddMemo(TxrComponent* band, const QString& text, double left = 0, double width = 300, double height = 18) {
    auto* memo = new TxrMemoView(band);
    memo->MakeUniqueName();
    memo->SetBounds(left, 0, width, height);
    memo->SetText(text);
    return memo;
  }

  // Runs the report. The run reads the report back afterwards, which makes
  // its objects anew: the page is looked up again, and a test finds other
  // objects again by name.
  bool Prepare() {
    const bool ok = report.PrepareReport();
    page = static_cast<TxrReportPage*>(report.PageAt(0));
    return ok;
  }

  // One line per band of each prepared page: "page:Class@top text|text".
  QStringList Prepared() { return Flatten(report.PreparedPages()); }

  static QStringList Flatten(TxrPreviewPages& pages) {
    QStringList lines;
    for (int i = 0; i < pages.Count(); ++i) {
      TxrReportPage* built = pages.GetPage(i);
      for (TxrComponent* band : built->Objects()) {
        QStringList texts;
        for (TxrComponent* object : band->Objects())
          if (auto* memo = dynamic_cast<TxrCustomMemoView*>(object)) texts << memo->GetText();
        lines << QStringLiteral("%1:%2@%3 %4").arg(i + 1).arg(band->ClassName().mid(3)).arg(band->Top()).arg(texts.join(u'|'));
      }
    }
    return lines;
  }

  TxrReport report;
  TxrReportPage* page;
  std::vector<std::unique_ptr<TxrUserDataSet>> dataSets;
  std::vector<std::unique_ptr<ReportRows>> rowsHeld;
};

// Rows "Item 1".."Item n" with amounts 1..n.
inline ReportRows NumberedRows(int count) {
  ReportRows rows{{QStringLiteral("Name"), QStringLiteral("Amount")}, {}};
  for (int i = 1; i <= count; ++i) rows.Values.push_back({Variant(QStringLiteral("Item %1").arg(i)), Variant(i)});
  return rows;
}
