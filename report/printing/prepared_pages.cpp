// Prepared pages and the ".brp" file. Reading is bounded like the template
// reader: every page's end offset must lie ahead within the file, the page
// count cannot promise more pages than the bytes can hold, and an object
// record that does not end where its page ends is an error, not garbage.
#include "report/printing/prepared_pages.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/format.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/canvas.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/utilities.h"
#include "report/objects/view.h"
#include "report/printing/page_compressor.h"
#include "report/printing/page_packer.h"
#include "report/stream/stream_primitives.h"
#include "report/stream/template_error.h"

namespace {

// Bytes of a page entry before its object stream.
constexpr int PageHeaderBytes = 4 + 2 + 4 + 4 + 1 + 4 + 1 + 16;
// Pixels added on each side of an object's box before the visibility test in Draw, so that a frame
// reaching past the bounds is not cut off at the edge of the repainted area.
constexpr int CullMargin = 10;
// Paper sides, in tenths of a millimetre, beyond any paper: a page claiming
// one is damaged (the printer compares sides by their difference).
constexpr int MaxPaperSide = 100000;

bool IsPaperSide(int side) { return side >= -MaxPaperSide && side <= MaxPaperSide; }

// Tells a version byte from the compression mark that comes first in files without one: the marks
// 0, 1 and 0xFF all lie outside 24 to 31.
bool IsVersionByte(int byte) { return byte >= 24 && byte <= 31; }

// Reads one type code, an add-in's class name and the record. PreparedPageMode must be set before
// LoadFromStream, as it selects the form of the record. If loading throws, the half-read object is
// simply destroyed.
std::unique_ptr<TbrView> ReadPreparedObject(TStream& stream, int version) {
  const int type = ReadStreamByte(stream);
  const QString className = type == 10 ? ReadVersionedString(stream, version) : QString();
  std::unique_ptr<TbrView> object = CreateObjectOfType(type, className);
  if (!object) throw EbrTemplateError(QStringLiteral("Unknown object type %1 in a prepared page").arg(type));
  object->PreparedPageMode = true;
  object->LoadFromStream(stream);
  object->PreparedPageMode = false;
  return object;
}

}  // namespace

TbrPreparedPage::TbrPreparedPage() = default;
TbrPreparedPage::~TbrPreparedPage() = default;

// The open stream wins over the packed bytes, since it holds what was written last. A page with
// neither gives an empty array, which never reaches the unpacker.
QByteArray TbrPreparedPage::ObjectBytes() const {
  if (output_) return output_->Bytes();
  return packed_.isEmpty() ? QByteArray() : TbrPagePacker::Unpack(packed_);
}

void TbrPreparedPage::SetObjectBytes(const QByteArray& bytes) {
  packed_ = bytes.isEmpty() ? QByteArray() : TbrPagePacker::Pack(bytes);
  output_.reset();  // after packing: bytes may be its contents
}

void TbrPreparedPage::Pack() {
  if (output_) SetObjectBytes(output_->Bytes());
}

// ObjectBytes still reads packed_ here, so packed_ is cleared only after the stream has been made;
// if unpacking throws, the page keeps its packed form.
void TbrPreparedPage::Unpack() {
  if (output_) return;
  output_ = std::make_unique<TBytesStream>(ObjectBytes());
  packed_.clear();
}

TbrEMFPages::TbrEMFPages() = default;
TbrEMFPages::~TbrEMFPages() = default;

// output_ points into pages_ without owning, so it is dropped before the pages it could refer to.
void TbrEMFPages::Clear() {
  output_ = nullptr;
  pages_.clear();
}

void TbrEMFPages::Delete(int index) {
  if (output_ == pages_.at(index).get()) output_ = nullptr;
  pages_.erase(pages_.begin() + index);
}

// Keeps at most one page open for writing: moving to another page packs the previous one first.
// The returned stream lasts only until another page is asked for, or this one is deleted or
// cleared.
TMemoryStream& TbrEMFPages::Output(int index) {
  TbrPreparedPage& page = Get(index);
  if (output_ != &page) {
    if (output_) output_->Pack();
    page.Unpack();
    output_ = &page;
  }
  return *page.output_;
}

// Copies the template page's paper, margins and printer geometry, so later changes to the template
// leave this page alone. The index is clamped: with 3 pages, 7 appends and -1 inserts at the
// front.
void TbrEMFPages::InsertPage(int index, const TbrPage& source) {
  auto page = std::make_unique<TbrPreparedPage>();
  page->PaperSize = source.PaperSize;
  page->PaperWidth = source.PaperWidth;
  page->PaperHeight = source.PaperHeight;
  page->Orientation = source.Orientation;
  page->Bin = source.Bin == DefaultPageBin ? -1 : source.Bin;
  page->LayoutMargins = source.UseMargins;
  page->MarginLeft = source.MarginLeft;
  page->MarginTop = source.MarginTop;
  page->MarginRight = source.MarginRight;
  page->MarginBottom = source.MarginBottom;
  page->PrnInfo = source.PrnInfo;
  // A new page is not empty: it starts with the version byte that ReadObjects expects before the
  // first object.
  page->SetObjectBytes(QByteArray(1, static_cast<char>(CurrentStreamVersion)));
  index = std::clamp(index, 0, Count());
  pages_.insert(pages_.begin() + index, std::move(page));
}

void TbrEMFPages::AddPage(const TbrPage& templatePage) { InsertPage(Count(), templatePage); }

// Builds a fresh set of objects from the page's bytes without touching record.Live; the caller
// owns the result. The new page becomes the current page before any object is read, and the
// version byte goes into the run state because LoadFromStream is given no version.
std::unique_ptr<TbrPage> TbrEMFPages::ReadObjects(TbrPreparedPage& record) {
  auto page = std::make_unique<TbrPage>(record.PaperSize, record.PaperWidth, record.PaperHeight, record.Bin,
                                        record.Orientation);
  page->UseMargins = record.LayoutMargins;
  page->MarginLeft = record.MarginLeft;
  page->MarginTop = record.MarginTop;
  page->MarginRight = record.MarginRight;
  page->MarginBottom = record.MarginBottom;
  TbrRunState& state = RunState();
  state.CurrentPage = page.get();
  TBytesStream stream(record.ObjectBytes());
  if (stream.Size() > 0) {
    state.StreamVersion = ReadStreamByte(stream);
    while (stream.Position() < stream.Size()) page->Add(ReadPreparedObject(stream, state.StreamVersion));
  }
  return page;
}

// Always rereads the bytes, so changes made to the live objects and not yet stored by
// PageToObjects are lost. LivePage is the call that keeps them.
TbrPage& TbrEMFPages::ObjectsToPage(int index) {
  TbrPreparedPage& record = Get(index);
  record.Live.reset();
  record.Live = ReadObjects(record);
  return *record.Live;
}

TbrPage& TbrEMFPages::LivePage(int index) {
  TbrPreparedPage& record = Get(index);
  return record.Live ? *record.Live : ObjectsToPage(index);
}

// Stores edited live objects back into the page's bytes; without live objects the bytes stay as
// they are. The old stream is emptied first, and the run state's version is set to match the byte
// written.
void TbrEMFPages::PageToObjects(int index) {
  TbrPreparedPage& record = Get(index);
  if (!record.Live) return;
  TMemoryStream& stream = Output(index);
  stream.SetSize(0);
  RunState().StreamVersion = CurrentStreamVersion;
  WriteStreamByte(stream, CurrentStreamVersion);
  for (int i = 0; i < record.Live->Count(); ++i) {
    TbrView* object = record.Live->Object(i);
    // The Memo text is taken over as it stands, with no bracket expansion on this path.
    object->ExpandedText->Assign(object->Memo.get());
    object->WritePreparedRecord(stream);
  }
}

// Exports a separate set of objects read from the stored bytes, so live edits count only after
// PageToObjects. The current page is cleared at the end because that set is destroyed on return.
void TbrEMFPages::ExportPage(int index) {
  const std::unique_ptr<TbrPage> page = ReadObjects(Get(index));
  for (int i = 0; i < page->Count(); ++i) page->Object(i)->ExportTo();
  if (RunState().CurrentPage == page.get()) RunState().CurrentPage = nullptr;
}

TbrView* TbrEMFPages::HitTest(int index, const TPoint& point) {
  TbrPreparedPage& record = Get(index);
  TbrPage& page = LivePage(index);
  double sx = 1, sy = 1, ox = 0, oy = 0;
  // Without layout margins, object positions are scaled from the whole sheet into the printable
  // area less the margins. With PhysWidth 1000, PrintWidth 960, side margins of 30 and OffsetX 20,
  // sx is 0.9 and ox is 50, so an object at 100 with width 200 spans 140 to 320. The size check
  // also keeps the divisions from having a zero divisor.
  if (!record.LayoutMargins) {
    const TbrPrnInfo& info = record.PrnInfo;
    if (info.PhysWidth <= 0 || info.PhysHeight <= 0) return nullptr;
    sx = double(info.PrintWidth - record.MarginLeft - record.MarginRight) / info.PhysWidth;
    sy = double(info.PrintHeight - record.MarginTop - record.MarginBottom) / info.PhysHeight;
    ox = record.MarginLeft + info.OffsetX;
    oy = record.MarginTop + info.OffsetY;
  }
  // Runs backwards because later objects are drawn over earlier ones, so the topmost one under the
  // point is found.
  for (int i = page.Count(); i-- > 0;) {
    TbrView* object = page.Object(i);
    const TRect box = Rect(RoundInt(object->Left * sx + ox), RoundInt(object->Top * sy + oy),
                           RoundInt((object->Left + object->Width) * sx + ox),
                           RoundInt((object->Top + object->Height) * sy + oy));
    if (PtInRect(box, point)) return object;
  }
  return nullptr;
}

void TbrEMFPages::ReleasePage(int index) { Get(index).Live.reset(); }

void TbrEMFPages::Draw(int index, TCanvas* canvas, const TRect& rect, bool printing) {
  TbrPreparedPage& record = Get(index);
  TbrRunState& state = RunState();
  state.PrintingMode = 1;
  TbrPage& page = LivePage(index);
  state.CurrentPage = &page;
  // Scale from the page's full size to the target: a 500 pixel wide rect for a PhysWidth of 1000
  // gives 0.5. An object at 200 with width 100 and rect.Left 40 is then tested as 130 to 200,
  // margin included.
  const double kx = double(rect.Width()) / record.PrnInfo.PhysWidth;
  const double ky = double(rect.Height()) / record.PrnInfo.PhysHeight;
  const TRect visible = printing ? TRect() : canvas->ClipRect();
  for (int i = 0; i < page.Count(); ++i) {
    TbrView* object = page.Object(i);
    if (!printing) {
      const TRect box = Rect(RoundInt(object->Left * kx) + rect.Left - CullMargin,
                             RoundInt(object->Top * ky) + rect.Top - CullMargin,
                             RoundInt((object->Left + object->Width) * kx) + rect.Left + CullMargin,
                             RoundInt((object->Top + object->Height) * ky) + rect.Top + CullMargin);
      TRect common;
      // An empty clip rectangle is taken as no limit, so everything is drawn.
      if (!IsRectEmpty(visible) && !IntersectRect(common, box, visible)) continue;
    }
    // Scale, offset and target are kept in each object, so they are set anew before every Draw;
    // the live objects may last have been drawn at another size.
    object->HScale = kx;
    object->VScale = ky;
    object->HOffset = rect.Left;
    object->VOffset = rect.Top;
    object->DrawingForPrinter = printing;
    object->Draw(canvas);
  }
}

// --- The ".brp" file ---

void TbrEMFPages::SaveToStream(TStream& stream) const {
  // Writes the fields in the order LoadFromStream and ReadPage read them, so a change here needs
  // the same change there. Only stored bytes are saved: live edits must go through PageToObjects
  // first.
  TbrCompressor& compressor = PageCompressor();
  WriteStreamByte(stream, CurrentStreamVersion);
  WriteStreamByte(stream, compressor.Enabled ? 1 : 0);
  WriteStreamString(stream, ReportPrinter().PrinterName());
  WriteStreamInt(stream, Count());
  for (const auto& page : pages_) {
    // Marks the place of the page's end offset, which is known only once the objects are written;
    // Patch then fills it in.
    TbrPatchedOffset end(stream);
    WriteStreamWord(stream, static_cast<std::uint16_t>(page->PaperSize));
    WriteStreamInt(stream, page->PaperWidth);
    WriteStreamInt(stream, page->PaperHeight);
    WriteStreamByte(stream, page->Orientation);
    WriteStreamInt(stream, page->Bin);
    WriteStreamByte(stream, page->LayoutMargins ? 1 : 0);
    for (int margin : {page->MarginLeft, page->MarginTop, page->MarginRight, page->MarginBottom})
      WriteStreamInt(stream, margin);
    TBytesStream objects(page->ObjectBytes());
    if (compressor.Enabled) {
      compressor.Compress(objects, stream);
    } else {
      stream.WriteBuffer(objects.Memory(), objects.Size());
    }
    end.Patch();
  }
}

void TbrEMFPages::ReadPage(TStream& stream, int version, bool compressed) {
  // The end is a position in the stream, not a length. Versions up to 23 carry neither bin nor
  // margins, and those fields then keep their defaults.
  const std::int64_t end = ReadStreamEnd(stream);
  auto page = std::make_unique<TbrPreparedPage>();
  page->PaperSize = static_cast<std::int16_t>(ReadStreamWord(stream));
  page->PaperWidth = ReadStreamInt(stream);
  page->PaperHeight = ReadStreamInt(stream);
  page->Orientation = ReadStreamByte(stream);
  if (version > 23) page->Bin = ReadStreamInt(stream);
  page->LayoutMargins = ReadStreamByte(stream) != 0;
  if (version > 23) {
    page->MarginLeft = ReadStreamCoordinate(stream);
    page->MarginTop = ReadStreamCoordinate(stream);
    page->MarginRight = ReadStreamCoordinate(stream);
    page->MarginBottom = ReadStreamCoordinate(stream);
  }
  if (!IsPaperSide(page->PaperWidth) || !IsPaperSide(page->PaperHeight))
    throw EbrTemplateError(QStringLiteral("A prepared page's paper of %1 x %2 is out of range")
                               .arg(page->PaperWidth)
                               .arg(page->PaperHeight));
  // What lies between the header and the page's end is the object stream: an end of 500 with the
  // header finished at 460 leaves 40 bytes.
  const std::int64_t length = end - stream.Position();
  if (length < 0) throw EbrTemplateError(QStringLiteral("A prepared page ends before its header"));
  TMemoryStream objects;
  if (compressed) {
    TMemoryStream packed;
    if (length > 0) packed.CopyFrom(stream, length);  // 0 would copy the whole file
    packed.SetPosition(0);
    PageCompressor().Decompress(packed, objects);
  } else if (length > 0) {
    objects.CopyFrom(stream, length);
  }
  page->SetObjectBytes(objects.Bytes());
  TbrPrinter& printer = ReportPrinter();
  // PrnInfo is not in the file, so it is worked out from the report printer, which must be given
  // this page's paper before its geometry is read.
  printer.ApplyPaper(page->PaperSize, page->PaperWidth, page->PaperHeight, page->Bin, page->Orientation, false);
  printer.FillGeometry(page->PrnInfo);
  pages_.push_back(std::move(page));
  // Each page must read back whole: a damaged object stream fails here, not when drawn.
  const int index = Count() - 1;
  ObjectsToPage(index);
  ReleasePage(index);
}

void TbrEMFPages::LoadFromStream(TStream& stream) {
  Clear();
  loadedPrinter_.clear();
  try {
    int version = ReadStreamByte(stream);
    // Without a version byte, the byte just read was already the compression mark, so the stream
    // goes back to the start to read it again as such.
    if (!IsVersionByte(version)) {
      version = 0;
      stream.SetPosition(0);
    }
    const int compressed = ReadStreamByte(stream);
    // Without a compressor that can undo it, a compressed page would load blank.
    if ((compressed == 1 || compressed == 0xFF) && !PageCompressor().Enabled)
      throw EbrTemplateError(QStringLiteral("The prepared report's pages are compressed"));
    if (compressed != 0 && compressed != 1 && compressed != 0xFF)
      throw EbrTemplateError(QStringLiteral("Prepared reports of the picture form cannot be read"));
    loadedPrinter_ = ReadStreamString(stream);
    const std::int32_t count = ReadStreamInt(stream);
    // The smallest page entry is 16 bytes, the 36 byte header less the bin (4) and margins (16)
    // older versions lack. With 160 bytes left, a count above 10 is refused before any page is
    // read.
    if (count < 0 || count > (stream.Size() - stream.Position()) / (PageHeaderBytes - 20))
      throw EbrTemplateError(QStringLiteral("The prepared report's page count %1 is wrong").arg(count));
    for (int i = 0; i < count; ++i) ReadPage(stream, version, compressed != 0);
  } catch (const EbrTemplateError&) {
    // A failed load leaves no pages at all rather than the ones read so far. Template errors pass
    // on unchanged, while other library exceptions are wrapped so that callers meet one type.
    Clear();
    throw;
  } catch (const Exception& e) {
    Clear();
    throw EbrTemplateError(QStringLiteral("The prepared report cannot be read: ") + e.Message());
  }
}

void TbrEMFPages::SaveToFile(const QString& fileName) const {
  SaveStreamWhole(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TbrEMFPages::LoadFromFile(const QString& fileName) {
  // Opened before LoadFromStream clears anything, so a file that cannot be opened leaves the
  // present pages in place.
  TFileStream stream(fileName, fmOpenRead);
  LoadFromStream(stream);
}
