// Prepared pages out: drawn on a canvas, printed under the report's print
// options, or handed to an export filter.
#include "xmlreport/prepared/preview_pages.h"

#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/services/shell.h"
#include "platform/ui/services/printer_canvas.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/common/utilities.h"
#include "xmlreport/data/report_options.h"
#include "xmlreport/engine/engine.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/objects/memo_view.h"
#include "xmlreport/objects/picture_view.h"
#include "xmlreport/objects/report_page.h"
#include "xmlreport/prepared/export_filter.h"
#include "xmlreport/printing/print_dialog.h"
#include "xmlreport/printing/printers.h"
#include "xmlreport/xml/xml_document.h"

#include <memory>
#include <utility>

namespace {

// The page's margins as drawn: a mirrored page of even number swaps them.
std::pair<double, double> DrawnMargins(const TxrReportPage* page, int index) {
  // index counts from 0, so index 1 is page number 2, an even page. With margins 20 and 10 and
  // mirroring on, that page is drawn with 10 at the left and 20 at the right.
  const bool swapped = page->MirrorMargins && index % 2 == 1;
  return swapped ? std::pair{page->RightMargin, page->LeftMargin} : std::pair{page->LeftMargin, page->RightMargin};
}

// A failure shown to the user, or kept in the report's errors in a silent run.
void Tell(TxrReport& report, const QString& message) {
  if (report.EngineOptions()->SilentMode)
    report.ErrorList().Add(message);
  else
    ErrorMessage(message);
}

// An empty list admits every page number, and the parity test then applies on top of the list.
// Index 2 is number 3: it passes a list holding 3 with ppOdd and fails it with ppEven.
bool Selected(const TStringList& pages, int index, TxrPrintPages parity) {
  const int number = index + 1;
  if (pages.Count() > 0 && pages.IndexOf(QString::number(number)) < 0) return false;
  if (parity == ppOdd && number % 2 == 0) return false;
  return !(parity == ppEven && number % 2 == 1);
}

}  // namespace

// The background is painted from the page's own margin fields, so the drawn margins are put there
// for the length of the call. The page object stays in the cache afterwards, so the kept values go
// back at the end; otherwise an even mirrored page would swap again on the next drawing.
void TxrPreviewPages::DrawPage(int index, TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  TxrReportPage* page = GetPage(index);
  if (!page) return;
  const auto [left, right] = DrawnMargins(page, index);
  const double keptLeft = page->LeftMargin, keptRight = page->RightMargin;
  page->LeftMargin = left;
  page->RightMargin = right;
  page->DrawPageBackground(canvas, scaleX, scaleY, offsetX, offsetY);
  // Objects are placed relative to the inner corner of the margins, so the offset moves there once
  // the background, which starts from the page's corner, is painted.
  offsetX += left * xrPixelsPerMillimetre * scaleX;
  offsetY += page->TopMargin * xrPixelsPerMillimetre * scaleY;
  const bool printer = dynamic_cast<TPrinterCanvas*>(canvas) != nullptr;
  for (TxrComponent* object : page->GetAllObjects()) {
    auto* view = dynamic_cast<TxrView*>(object);
    if (!view || !view->Visible() || (printer && !view->Printable)) continue;
    // The flag holds for this one Draw only, because the same cached page may next be drawn on a
    // screen canvas.
    view->SetPrinterOutput(printer);
    if (auto* memo = dynamic_cast<TxrCustomMemoView*>(view)) memo->TotalPages = Count();
    view->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
    view->SetPrinterOutput(false);
  }
  page->LeftMargin = keptLeft;
  page->RightMargin = keptRight;
}

void TxrPreviewPages::SetHint(const QString& value) {
  hint_ = value;
  if (HintHook) HintHook(this);
}

// Finds the topmost view under the point, sets hint and cursor from it and, on a click, follows
// its link and fires the report's click event. It stays idle while the engine runs, when pages are
// still being written.
void TxrPreviewPages::ObjectOver(int index, double x, double y, int button, int shift, double scale, double offsetX,
                                 double offsetY, bool click, int& cursor) {
  if (index < 0 || index >= Count() || (engine_ && engine_->Running)) return;
  TxrReportPage* page = GetPage(index);
  if (!page) return;
  offsetX += DrawnMargins(page, index).first * xrPixelsPerMillimetre * scale;
  offsetY += page->TopMargin * xrPixelsPerMillimetre * scale;
  SetHint(QString());
  const std::vector<TxrComponent*> objects = page->GetAllObjects();
  // DrawPage paints from first to last, so the walk goes backwards to meet the view on top first.
  // The first hit ends the search, and views beneath it get neither hint nor click.
  for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
    auto* view = dynamic_cast<TxrView*>(*object);
    if (!view) continue;
    const double left = view->GetAbsLeft() * scale + offsetX, top = view->GetAbsTop() * scale + offsetY;
    if (x < left || y < top || x > left + view->Width() * scale || y > top + view->Height() * scale) continue;
    if (view->Cursor != 0) cursor = view->Cursor;
    if (!view->URL.isEmpty()) {
      SetHint(view->URL);
      if (view->Cursor == 0) cursor = crHandPoint;
    }
    if (!click) {
      if (report_->OnMouseOverObject) report_->OnMouseOverObject(view);
      return;
    }
    if (view->URL.startsWith(u'@')) {
      if (Preview) Preview->SetPageNo(view->URL.mid(1).toInt());
    } else if (view->URL.startsWith(u'#')) {
      // Anchors store a page index from 0 and the preview counts from 1: an anchor with page="4"
      // shows page 5.
      const TxrXMLItem* anchor = FindAnchor(view->URL.mid(1));
      if (anchor && Preview)
        Preview->ShowPageAt(anchor->Prop(QStringLiteral("page")).toInt() + 1, anchor->Prop(QStringLiteral("top")).toInt());
    } else if (!view->URL.isEmpty()) {
      ShellOpen(view->URL);
    }
    bool modified = false;
    report_->FirePreviewClick(view, button, shift, modified);
    if (modified) {
      // Rewriting the page clears the cache, which owns both page and view. Neither pointer may be
      // used after this call.
      ModifyPage(index, page);
      if (Preview) Preview->Redraw();
    }
    return;
  }
}

// Returns true only when a job was begun and not aborted. A cancelled dialog, a selection without
// pages, a missing printer, a refused job and a file that cannot be written all give false.
bool TxrPreviewPages::Print() {
  const TxrPrintOptions* options = report_->PrintOptions();
  int copies = options->Copies;
  bool collate = options->Collate;
  QString pageNumbers = options->PageNumbers;
  TxrPrintPages parity = options->PrintPages;
  bool reverse = false;
  report_->ChooseReportPrinter();
  if (options->ShowDialog) {
    TxrPrintDialog dialog(nullptr);
    dialog.CopiesE->SetText(QString::number(copies));
    dialog.CollateCB->SetChecked(collate);
    dialog.PageNumbersE->SetText(pageNumbers);
    dialog.PrintPagesCB->SetItemIndex(parity);
    if (dialog.ShowModal() != mrOk) return false;
    // The dialog's answers go into local variables, so the report's stored print options stay as
    // they were for the next run.
    copies = StrToInt(dialog.CopiesE->GetText());
    collate = dialog.CollateCB->Checked();
    pageNumbers = dialog.AllRB->Checked()       ? QString()
                  : dialog.CurPageRB->Checked() ? QString::number(CurPreviewPage)
                                                : dialog.PageNumbersE->GetText();
    parity = static_cast<TxrPrintPages>(dialog.PrintPagesCB->ItemIndex());
    reverse = dialog.ReverseCB->Checked();
  }
  TStringList selected;
  ParsePageNumbers(pageNumbers, selected, Count());
  bool any = false;
  // Looking for a printable page first means that a selection such as page 2 with ppOdd never
  // opens a print job.
  for (int i = 0; i < Count() && !any; ++i) any = Selected(selected, i, parity);
  if (!any) {
    // A page list that names no page prints nothing, and the user learns why.
    ErrorMessage(GetReportResources().Get(QStringLiteral("clNoPages")));
    return false;
  }
  TxrCustomPrinter* printer = GetPrinters().Printer();
  if (!printer) return false;
  try {
    // With no printer installed a file name still gets its PDF, through a printer of that file.
    std::unique_ptr<TxrPrinter> filePrinter;
    if (dynamic_cast<TxrVirtualPrinter*>(printer) && !printer->FileName.isEmpty()) {
      filePrinter = std::make_unique<TxrPrinter>(printer->Name, printer->Port);
      filePrinter->FileName = printer->FileName;
      printer = filePrinter.get();
    }
    Terminated = false;
    // The title is set after the possible change to the file printer, so that it reaches the
    // printer that does the job.
    printer->Title =
        !report_->ReportOptions()->Name.isEmpty() ? report_->ReportOptions()->Name : report_->LastFileName();
    copies = std::max(copies, 1);
    // Uncollated copies are drawn page by page here: a file output (PDF) has
    // no copy count of its own, and a printer then gets the same pages.
    const int copiesPerPage = collate ? 1 : copies;
    bool started = false;
    // Three copies of pages 1 and 2 come out as 1 2 1 2 1 2 when collated, through this loop, and
    // as 1 1 1 2 2 2 when not, through the repeat loop further in.
    for (int copy = 0; copy < (collate ? copies : 1) && !Terminated; ++copy) {
      for (int step = 0; step < Count(); ++step) {
        const int i = reverse ? Count() - 1 - step : step;
        if (!Selected(selected, i, parity)) continue;
        if (Terminated) {
          printer->Abort();
          return false;
        }
        if (PrintPageHook) PrintPageHook(i + 1);
        TxrReportPage* page = GetPage(i);
        const bool landscape = page->Orientation() == poLandscape;
        // The first page is the report's first, not the first one printed: in a reversed job it
        // comes last and still takes Bin.
        const int bin = i == 0 ? page->Bin : page->BinOtherPages;
        // The first page's settings go before the job starts, each later page's between pages.
        printer->SetPrintSettings(page->PaperSize(), page->PaperWidth(), page->PaperHeight(), landscape, bin, 1,
                                  page->Duplex + 1);
        if (!started && !printer->BeginDoc()) return false;
        started = true;
        // Views are measured at 96 units to the inch, so a 600 DPI printer gets scale 6.25. The
        // printer's own margins are in millimetres and are taken off the offset: 5 mm at 600 DPI
        // moves the page by about -118 device pixels.
        const double scaleX = printer->DPI.X / 96.0, scaleY = printer->DPI.Y / 96.0;
        for (int repeat = 0; repeat < copiesPerPage; ++repeat) {
          printer->BeginPage();
          DrawPage(i, printer->Canvas(), scaleX, scaleY, -printer->LeftMargin * printer->DPI.X / 25.4,
                   -printer->TopMargin * printer->DPI.Y / 25.4);
          printer->EndPage();
        }
        // Handling messages here lets a handler set Terminated between pages. Clearing the cache
        // then frees the page just printed, so page must not be used beyond this point.
        Application->ProcessMessages();
        ClearPageCache();
      }
    }
    if (started) printer->EndDoc();
    return started;
  } catch (const EFileWriteError& e) {
    // A file printed into that cannot be written: the old one stays.
    Tell(*report_, FileWriteFailureText(e.Path(), e.ErrorNumber()));
    return false;
  }
}

bool TxrPreviewPages::Export(TxrExportFilter* filter) {
  if (!filter) {
    Tell(*report_, GetReportResources().Get(QStringLiteral("clNoExportFilter")));
    return false;
  }
  // Finish is owed only once Start has returned true; a cancelled dialog or a refusing Start
  // leaves without it.
  filter->Report = report_;
  if (filter->ShowDialog && filter->ShowModal() != 1) return false;
  if (filter->CurrentPage) filter->PageNumbers = QStringLiteral("1");
  Terminated = false;
  TStringList selected;
  ParsePageNumbers(filter->PageNumbers, selected, Count());
  if (!filter->Start()) return false;
  try {
    for (int i = 0; i < Count() && !Terminated; ++i) {
      if (!Selected(selected, i, ppAll)) continue;
      TxrReportPage* page = GetPage(i);
      if (PrintPageHook) PrintPageHook(i + 1);
      filter->StartPage(page, i);
      const auto [left, right] = DrawnMargins(page, i);
      // The page's background goes first, as a picture over the printable area.
      TxrPictureView background(nullptr);
      background.Color = page->Color();
      background.SetFrame(page->Frame());
      background.SetPicture(page->BackPicture());
      background.KeepAspectRatio = false;
      background.SetBounds(left * xrPixelsPerMillimetre, page->TopMargin * xrPixelsPerMillimetre,
                           page->Width() - (left + right) * xrPixelsPerMillimetre,
                           page->Height() - (page->TopMargin + page->BottomMargin) * xrPixelsPerMillimetre);
      // The background lives on the stack for this page only, so a filter must take what it needs
      // from it during the call.
      filter->ExportObject(&background);
      for (TxrComponent* object : page->GetAllObjects()) {
        if (auto* memo = dynamic_cast<TxrCustomMemoView*>(object)) {
          // The filter receives plain objects, so an active highlight is written into the memo as
          // its ordinary font, and the page total is put into the text in the same way.
          if (memo->Highlight()->Active) memo->WriteFont(memo->Highlight()->Font());
          memo->SetText(memo->GetText().replace(QStringLiteral("[TOTALPAGES#]"), QString::number(Count()), Qt::CaseInsensitive));
        }
        filter->ExportObject(object);
      }
      filter->FinishPage(page, i);
      // The memos of this page were changed for the export. Dropping the cache makes a later
      // GetPage build the page anew from the store, without those changes.
      ClearPageCache();
      Application->ProcessMessages();
    }
  } catch (...) {
    // A failure on the way still gives the filter its Finish before the exception goes on to the
    // caller.
    filter->Finish();
    throw;
  }
  filter->Finish();
  return true;
}
