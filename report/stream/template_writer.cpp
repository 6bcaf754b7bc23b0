// Writing a template stream, always in the current format version: the
// header, every page record, the objects page by page, then the dictionary.
#include "platform/rtl/stream.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report_template.h"
#include "report/engine/strings.h"
#include "report/objects/view.h"
#include "report/printing/report_printer.h"
#include "report/stream/stream_primitives.h"
#include "report/stream/template_error.h"
#include "report/stream/template_tags.h"

namespace {

// The stored name of the virtual printer, whatever its display name.
const QString VirtualPrinterMark = QString(QChar(1));
// The object framing keeps a page index of one byte.
constexpr int MaxObjectPages = 256;

}  // namespace

void TbrReportTemplate::SaveToStream(TStream& stream) {
  WriteStreamByte(stream, CurrentStreamVersion);
  SaveSections(stream);
}

void TbrReportTemplate::SaveSections(TStream& stream) {
  TbrRunState& state = RunState();
  state.CurrentReport = this;
  state.StreamVersion = CurrentStreamVersion;
  for (int p = MaxObjectPages; p < pages_.Count(); ++p)
    if (pages_.GetPage(p)->Count() > 0)
      throw EbrTemplateError(QStringLiteral("A report template keeps objects on its first %1 pages only").arg(MaxObjectPages));
  WriteStreamBool(stream, PrintToDefault);
  WriteStreamBool(stream, DoublePass);
  const QString printer = ReportPrinter().PrinterName();
  WriteStreamString(stream, printer == LoadLocalizedString(brstr::VirtualPrinter) ? VirtualPrinterMark : printer);
  for (int p = 0; p < pages_.Count(); ++p) {
    WriteStreamByte(stream, kPageTag);
    pages_.GetPage(p)->SaveToStream(stream);
  }
  for (int p = 0; p < pages_.Count(); ++p) {
    const TbrPage* page = pages_.GetPage(p);
    for (int i = 0; i < page->Count(); ++i) {
      TbrView* object = page->Object(i);
      WriteStreamByte(stream, object->TypeCode);
      if (object->TypeCode == brtype::AddIn) WriteStreamString(stream, object->AddInClass);
      WriteStreamByte(stream, static_cast<std::uint8_t>(p));
      TbrPatchedOffset end(stream);
      object->PreparedPageMode = false;
      object->SaveToStream(stream);
      end.Patch();
    }
  }
  WriteStreamByte(stream, kDictionaryTag);
  Dictionary.SaveToStream(stream);
}
