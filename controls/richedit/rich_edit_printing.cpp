// Printing a rich edit on the program's printer: the body's rectangle from
// the margins, the document laid out again at the printer's resolution in
// pages of the body's size, and the header and footer texts on every
// page. Distances move between twips and printer pixels with integer
// division, per axis with that axis's resolution.
#include "controls/richedit/custom_rich_edit.h"

#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "controls/richedit/header_footer.h"
#include "platform/rtl/format.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/services/device_caps.h"
#include "platform/ui/services/printer.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtPrintSupport/QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

int TwipsToDevice(int twips, int resolution) { return twips * resolution / 1440; }
int DeviceToTwips(int units, int resolution) { return units * 1440 / resolution; }

// The printer's page geometry in device pixels.
struct PrinterPage {
  int resX, resY;        // pixels per inch
  int width, height;     // the physical page
  int offsetX, offsetY;  // the unprintable margin at the left and top
};

PrinterPage ReadPrinterPage(const TPrinter* printer) {
  return {GetDeviceCaps(printer, LOGPIXELSX),     GetDeviceCaps(printer, LOGPIXELSY),
          GetDeviceCaps(printer, PHYSICALWIDTH),  GetDeviceCaps(printer, PHYSICALHEIGHT),
          GetDeviceCaps(printer, PHYSICALOFFSETX), GetDeviceCaps(printer, PHYSICALOFFSETY)};
}

struct HeaderFooterTexts {
  QString left, center, right;
};

}  // namespace

TRect TdcCustomRichEdit::ComputePageRect() const {
  const PrinterPage page = ReadPrinterPage(Printer());
  const auto margin = [this](double value) { return MeasureToTwips(FloatToStr(value), measurementUnits_); };
  const int offX = DeviceToTwips(page.offsetX, page.resX);
  const int offY = DeviceToTwips(page.offsetY, page.resY);
  const int printableWidth = DeviceToTwips(page.width - 2 * page.offsetX, page.resX);
  const int printableHeight = DeviceToTwips(page.height - 2 * page.offsetY, page.resY);
  TRect rect;
  rect.Left = std::clamp(margin(printMargins_.Left) - offX, 0, printableWidth);
  rect.Right = std::clamp(DeviceToTwips(page.width, page.resX) - margin(printMargins_.Right) - offX, rect.Left,
                          std::max(rect.Left, printableWidth));
  rect.Top = std::clamp(margin(printMargins_.Top) - offY, 0, printableHeight);
  rect.Bottom = std::clamp(DeviceToTwips(page.height, page.resY) - margin(printMargins_.Bottom) - offY, rect.Top,
                           std::max(rect.Top, printableHeight));
  return rect;
}

void TdcCustomRichEdit::ApplyPaperSize() {
  TPrinter* printer = Printer();
  if (printer->PrinterIndex() < 0 && printer->FileName().isEmpty()) return;
  printer->SetPaperSize(printPageSize_);
}

void TdcCustomRichEdit::DoPrintHeader(const TRect& rect, int pageNumber, QString& leftText, QString& centerText,
                                      QString& rightText, bool& doDefault) {
  if (OnPrintHeader) OnPrintHeader(this, rect, pageNumber, leftText, centerText, rightText, doDefault);
}

void TdcCustomRichEdit::DoPrintFooter(const TRect& rect, int pageNumber, QString& leftText, QString& centerText,
                                      QString& rightText, bool& doDefault) {
  if (OnPrintFooter) OnPrintFooter(this, rect, pageNumber, leftText, centerText, rightText, doDefault);
}

namespace {

// The three texts on one line at y: left, right-aligned, centred.
void DrawThreeTexts(TCanvas* canvas, const TRect& rect, int y, const HeaderFooterTexts& texts) {
  if (!texts.left.isEmpty()) canvas->TextOut(rect.Left, y, texts.left);
  if (!texts.right.isEmpty()) canvas->TextOut(rect.Right - canvas->TextWidth(texts.right), y, texts.right);
  if (!texts.center.isEmpty())
    canvas->TextOut(rect.Left + (rect.Right - rect.Left - canvas->TextWidth(texts.center)) / 2, y, texts.center);
}

void DrawSeparator(TCanvas* canvas, const TRect& rect, int y, int resY) {
  canvas->Pen()->SetWidth(TwipsToDevice(6, resY));
  canvas->MoveTo(rect.Left, y);
  canvas->LineTo(rect.Right, y);
}

}  // namespace

void TdcCustomRichEdit::Print(const QString& caption) {
  if (editWidth_ == rewPrinterSize) ApplyPaperSize();
  TPrinter* printer = Printer();
  printer->SetTitle(caption);
  printer->BeginDoc();
  try {
    TCanvas* canvas = printer->Canvas();
    const PrinterPage first = ReadPrinterPage(printer);
    TRect twips = ComputePageRect();
    if (!IsRectEmpty(pageRect_)) {
      twips = TRect{DeviceToTwips(pageRect_.Left, first.resX), DeviceToTwips(pageRect_.Top, first.resY),
                    DeviceToTwips(pageRect_.Right, first.resX), DeviceToTwips(pageRect_.Bottom, first.resY)};
    }
    const TRect body{TwipsToDevice(twips.Left, first.resX), TwipsToDevice(twips.Top, first.resY),
                     TwipsToDevice(twips.Right, first.resX), TwipsToDevice(twips.Bottom, first.resY)};

    // The content laid out again at the printer's resolution.
    std::unique_ptr<QTextDocument> copy(document_->clone());
    copy->documentLayout()->setPaintDevice(printer->QtPrinter());
    copy->setDocumentMargin(0);
    // The layout moves a line that would cross a page's end onto the next page.
    const QSizeF pageSize(std::max(1, body.Width()), std::max(1, body.Height()));
    copy->setPageSize(pageSize);
    const int pageCount = copy->pageCount();

    for (int index = 0; index < pageCount; ++index) {
      if (index > 0) printer->NewPage();
      const PrinterPage page = ReadPrinterPage(printer);
      const TRect header{body.Left, static_cast<int>(std::trunc(page.resY * printHeader_->VertMargin())) - page.offsetY,
                         body.Right, body.Top};
      canvas->Font()->Assign(printHeader_->Font());
      bool doDefault = true;
      HeaderFooterTexts texts{printHeader_->LeftText(), printHeader_->CenterText(), printHeader_->RightText()};
      DoPrintHeader(header, printer->PageNumber(), texts.left, texts.center, texts.right, doDefault);
      if (doDefault) {
        DrawThreeTexts(canvas, header, header.Top, texts);
        if (printHeader_->LineSeparator())
          DrawSeparator(canvas, header, header.Top + canvas->TextHeight(QStringLiteral("H")) + TwipsToDevice(28, page.resY),
                        page.resY);
      }

      const double footerEdge = page.height - page.resY * printFooter_->VertMargin() - page.offsetY;
      const TRect footer{body.Left, static_cast<int>(std::trunc(footerEdge - TwipsToDevice(720, page.resY))),
                         body.Right, static_cast<int>(std::trunc(footerEdge))};
      canvas->Font()->Assign(printFooter_->Font());
      doDefault = true;
      texts = {printFooter_->LeftText(), printFooter_->CenterText(), printFooter_->RightText()};
      DoPrintFooter(footer, printer->PageNumber(), texts.left, texts.center, texts.right, doDefault);
      if (doDefault) {
        const int h = canvas->TextHeight(QStringLiteral("H"));
        DrawThreeTexts(canvas, footer, footer.Bottom - h, texts);
        if (printFooter_->LineSeparator())
          DrawSeparator(canvas, footer, footer.Bottom - h - TwipsToDevice(28, page.resY), page.resY);
      }

      // The body: the lines from this page's start to the next page's.
      const double top = index * pageSize.height();
      QPainter* painter = canvas->Handle();
      painter->save();
      painter->translate(body.Left, body.Top - top);
      QAbstractTextDocumentLayout::PaintContext context;
      // A line that starts right at the next page's top touches this
      // page's clip; one pixel less keeps it off this page.
      context.clip = QRectF(0, top, pageSize.width(), pageSize.height() - 1);
      painter->setClipRect(context.clip);
      copy->documentLayout()->draw(painter, context);
      painter->restore();
    }
  } catch (...) {
    printer->Abort();
    throw;
  }
  printer->EndDoc();
}

bool TdcCustomRichEdit::PrintThroughWordProcessor(const QString&) {
  MessageDlg(GlobalIntl()->UserMessages()->RichEditMSWordNotFound, mtInformation, mbOK);
  return false;
}
