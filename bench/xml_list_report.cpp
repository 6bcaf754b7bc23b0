// The report bench's list as an XML report (its own file: the two engines'
// headers share names of their enumerations).
#include "xml_list_report.h"

#include "bench_support.h"
#include "platform/data/data_set.h"
#include "script/languages/pascal_script.h"
#include "xmlreport/data/db_data_set.h"
#include "xmlreport/data/report_data_sets.h"
#include "xmlreport/data/report_options.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/memo_view.h"
#include "xmlreport/objects/report_page.h"
#include "xmlreport/prepared/preview_pages.h"
#include "xmlreport/printing/printers.h"

#include <QtCore/QStringList>
#include <memory>

namespace {

// Builds a one-page list design in code, bound to the caller's query, and turns it into prepared
// pages and then a PDF file. The constructor registers the data set with the report before it
// builds the bands, whose cells refer to it by the name Goods. Prepare must come before PageCount
// and WritePdf, which both work on the prepared pages. RunXmlList drives these steps in order and
// measures the processor time of preparing and printing separately.
class XmlListReport {
public:
  explicit XmlListReport(TDataSet* query) : report_(nullptr), goods_(nullptr) {
    goods_.SetName(QStringLiteral("Goods"));
    goods_.SetDataSet(query);
    report_.EngineOptions()->SilentMode = true;
    report_.PrintOptions()->ShowDialog = false;
    report_.DataSets().Add()->SetDataSet(&goods_);
    Build();
  }

  bool Prepare() { return report_.PrepareReport(); }
  QString Errors() const { return report_.ErrorList().Text(); }
  int PageCount() const { return report_.PreparedPages().Count(); }
  // Every page into the PDF file.
  bool WritePdf(const QString& file) {
    // The printer set is shared by the whole program, so a set with a single PDF printer is
    // installed for this call and removed again after printing. The file name has to be in place
    // before Print runs.
    SetPrinters(std::make_unique<TxrPrinters>(QStringList{QStringLiteral("PDF")}, QStringLiteral("PDF")));
    GetPrinters().Printer()->FileName = file;
    const bool printed = report_.PreparedPages().Print();
    SetPrinters(nullptr);
    return printed;
  }
  void ClearPages() { report_.PreparedPages().Clear(); }

private:
  static constexpr int kCells = 6;
  static constexpr int kCellWidth = 118;

  template <class Band>
  Band* AddBand(double top) {
    auto* band = new Band(page_);
    band->MakeUniqueName();
    band->SetBounds(0, top, 740, 20);
    return band;
  }

  void AddCell(TxrComponent* band, const QString& text, int column) {
    auto* memo = new TxrMemoView(band);
    memo->MakeUniqueName();
    // Column 5 starts at 20 + 5 * 118 = 610 and ends at 728, inside the band's width of 740. A
    // seventh column would not fit.
    memo->SetBounds(20 + column * kCellWidth, 0, kCellWidth, 20);
    memo->SetText(text);
    memo->Frame()->Typ = TxrFrameTypes(ftLeft | ftTop | ftRight | ftBottom);
  }

  void Build() {
    // The page comes first because AddBand hands page_ to each band it creates.
    page_ = new TxrReportPage(&report_);
    page_->MakeUniqueName();
    // Fields and titles are matched by position, and both need kCells entries, as the loop below
    // indexes them together.
    const QStringList fields{"id", "code", "name", "unit", "qty", "price"};
    const QStringList titles{"序号", "编码", "名称", "单位", "数量", "单价"};
    AddCell(AddBand<TxrReportTitle>(0), QStringLiteral("办公用品一览表"), 0);
    auto* header = AddBand<TxrPageHeader>(30);
    auto* data = AddBand<TxrMasterData>(60);
    data->SetDataSet(&goods_);
    for (int c = 0; c < kCells; ++c) {
      AddCell(header, titles[c], c);
      // For column 0 this gives [Goods."id"], an expression that the report works out for each
      // row.
      AddCell(data, QStringLiteral("[Goods.\"%1\"]").arg(fields[c]), c);
    }
    // Column 4 puts the sum under the quantities.
    AddCell(AddBand<TxrFooter>(90), QStringLiteral("合计 [SUM(Goods.\"qty\")]"), 4);
  }

  TxrReport report_;
  TxrDBDataSet goods_;
  TxrReportPage* page_ = nullptr;
};

}  // namespace

XmlListRun RunXmlList(TDataSet* query, const QString& pdf) {
  RegisterPascalScript();  // the language of the report's script and expressions
  XmlListRun run;
  XmlListReport report(query);
  // The clock starts after the report is built, so the design work is not counted as preparing.
  double cpu = ProcessCpuMs();
  run.Prepared = report.Prepare();
  run.PrepareCpuMs = ProcessCpuMs() - cpu;
  run.Pages = report.PageCount();
  run.Errors = report.Errors();
  // With no pages there is nothing to print: Printed stays false and PdfCpuMs 0, while Errors
  // already holds the report's messages.
  if (run.Pages == 0) return run;
  cpu = ProcessCpuMs();
  run.Printed = report.WritePdf(pdf);
  run.PdfCpuMs = ProcessCpuMs() - cpu;
  return run;
}
