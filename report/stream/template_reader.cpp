// Reading a template stream of any stored version (21 to 24). A template
// that cannot be read raises one EbrTemplateError and leaves the report as it
// was; every read is bounded by
// the stream, every record end and page index is checked before use, and
// the reader only ever moves forward, so a hostile file cannot make it loop,
// read out of bounds or put objects on the wrong page.
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report_template.h"
#include "report/engine/strings.h"
#include "report/objects/view.h"
#include "report/stream/stream_primitives.h"
#include "report/stream/template_error.h"
#include "report/stream/template_tags.h"

namespace {

constexpr int OldestStreamVersion = 21;
// Framed memos of older templates carry 8 bytes after their record that nothing reads.
constexpr int FramedMemoTrailerBytes = 8;

QString SubstitutedClassName(const QString& stored, bool& framedMemo) {
  const QString upper = stored.toUpper();
  framedMemo = upper == u"TBRFRAMEDMEMOVIEW";
  if (upper == u"TBRBDELOOKUPCONTROL" || upper == u"TBRIBXLOOKUPCONTROL") return QStringLiteral("TbrDBLookupControl");
  return stored;
}

[[noreturn]] void Broken(const QString& detail) {
  throw EbrTemplateError(LoadLocalizedString(brstr::UnsupportedTemplate) + u'\n' + detail);
}

}  // namespace

void TbrReportTemplate::LoadFromStream(TStream& stream) {
  TbrRunState& state = RunState();
  state.PrintingMode = 0;
  state.CurrentReport = this;
  if (stream.Size() == 0) {
    Dictionary.Clear();
    return;
  }
  const std::int64_t start = stream.Position();
  int version = ReadStreamByte(stream);
  if (version < OldestStreamVersion) {
    // Streams of the first writers have no version byte.
    version = OldestStreamVersion;
    stream.SetPosition(start);
  }
  LoadSections(stream, version);
}

void TbrReportTemplate::LoadSections(TStream& stream, int version) {
  TbrRunState& state = RunState();
  state.PrintingMode = 0;
  state.CurrentReport = this;
  state.ErrorOccurred = false;
  state.ErrorMessage.clear();
  // A load that fails leaves the report as it was: stored templates are
  // written back from it, and a half-read one would not read back the same.
  TbrPages previousPages;
  previousPages.Swap(pages_);
  const TbrDictionarySection previousDictionary = Dictionary;
  const bool previousPrintToDefault = PrintToDefault, previousDoublePass = DoublePass;
  try {
    if (version > CurrentStreamVersion)
      Broken(QStringLiteral("Format version %1 is newer than this program").arg(version));
    state.StreamVersion = version;
    ReadSections(stream);
  } catch (const EClassNotFound&) {
    throw;  // every other object is loaded
  } catch (const Exception& error) {
    pages_.Swap(previousPages);
    Dictionary = previousDictionary;
    PrintToDefault = previousPrintToDefault;
    DoublePass = previousDoublePass;
    state.CurrentPage = nullptr;  // the pages read are gone
    if (dynamic_cast<const EbrTemplateError*>(&error)) throw;
    Broken(error.Message());
  }
}

// template := version? header { page | object | dictionary } [ extension ]
void TbrReportTemplate::ReadSections(TStream& stream) {
  TbrRunState& state = RunState();
  Clear();
  PrintToDefault = ReadStreamBool(stream);
  DoublePass = ReadStreamBool(stream);
  QString printer = ReadVersionedString(stream, state.StreamVersion);
  if (printer == QString(QChar(1))) printer = LoadLocalizedString(brstr::VirtualPrinter);
  if (!PrintToDefault) SelectPrinter(printer);
  QString missingClasses;
  while (stream.Position() < stream.Size()) {
    const std::uint8_t tag = ReadStreamByte(stream);
    if (tag == kPageTag) {
      TbrPage* page = pages_.GetPage(pages_.Add());
      state.CurrentPage = page;
      page->LoadFromStream(stream);
    } else if (tag == kDictionaryTag) {
      Dictionary.LoadFromStream(stream);
    } else if (tag == kExtensionTag) {
      break;  // no extension is installed: the rest belongs to it
    } else if (tag > kLastObjectTag) {
      Broken(QStringLiteral("Unknown section %1 at offset %2").arg(tag).arg(stream.Position() - 1));
    } else {
      ReadObject(stream, tag, missingClasses);
    }
  }
  if (!missingClasses.isEmpty())
    throw EClassNotFound(QStringLiteral("Report contains the following non-plugged components:\r") + missingClasses +
                         QStringLiteral("You must include these components into your project."));
  for (int p = 0; p < pages_.Count(); ++p)
    for (int i = 0; i < pages_.GetPage(p)->Count(); ++i) pages_.GetPage(p)->Object(i)->AfterLoad();
}

// object := type [ class-name ] page-index [ record-end ] record
void TbrReportTemplate::ReadObject(TStream& stream, int typeCode, QString& missingClasses) {
  TbrRunState& state = RunState();
  const int version = state.StreamVersion;
  bool framedMemo = false;
  QString className;
  if (typeCode == brtype::AddIn) {
    className = SubstitutedClassName(ReadVersionedString(stream, version), framedMemo);
    if (framedMemo) typeCode = brtype::Memo;
  }
  const int pageIndex = ReadStreamByte(stream);
  if (pageIndex >= pages_.Count())
    Broken(QStringLiteral("An object at offset %1 belongs to page %2, which the template does not hold")
               .arg(stream.Position()).arg(pageIndex));
  const std::int64_t end = version >= 24 ? ReadStreamEnd(stream) : 0;
  TbrPage* page = pages_.GetPage(pageIndex);
  state.CurrentPage = page;
  std::unique_ptr<TbrView> created;
  try {
    created = CreateObjectOfType(typeCode, className);
  } catch (const EClassNotFound&) {
    missingClasses = state.ErrorMessage;
  }
  if (!created) {
    // Without a record end (before version 24) an unknown record cannot be passed over.
    if (end == 0) Broken(QStringLiteral("Object of type %1 (%2) cannot be read").arg(typeCode).arg(className));
    stream.SetPosition(end);
    return;
  }
  TbrView* object = page->Add(std::move(created));
  object->PreparedPageMode = false;
  try {
    object->LoadFromStream(stream);
  } catch (const Exception&) {
    if (end == 0) throw;
    // The record end lets reading go on; the object keeps what it read.
  }
  object->WriteProperty(QStringLiteral("Name"), Variant(object->Name));
  if (framedMemo) {
    char trailer[FramedMemoTrailerBytes];
    stream.ReadBuffer(trailer, FramedMemoTrailerBytes);
  }
  if (end != 0) stream.SetPosition(end);
}
