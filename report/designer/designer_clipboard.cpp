/*
 * Keeps copied objects as byte records in memory, each holding a type code, an add-in class name
 * and the object's own stream data. Copying replaces all records; pasting builds new objects from
 * them, drops those the page can't take, shifts the rest as a group and hands them to the page.
 * The records survive a paste, so the same objects can be pasted repeatedly.
 */
#include "report/designer/designer_clipboard.h"

#include "platform/rtl/stream.h"
#include "platform/rtl/variant.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report_template.h"
#include "report/objects/band_view.h"
#include "report/objects/view.h"
#include "report/stream/stream_primitives.h"

#include <QtCore/QString>
#include <algorithm>
#include <climits>
#include <memory>

namespace {

std::vector<QByteArray>& ClipRecords() {
  static std::vector<QByteArray> records;
  return records;
}

// The object a record holds, read at the current stream version.
std::unique_ptr<TbrView> ObjectOfRecord(const QByteArray& record) {
  TBytesStream stream(record);
  // The order of these reads must match the writes in CopyObjectsToClip, since the records carry
  // no field names.
  const std::uint8_t typeCode = ReadStreamByte(stream);
  const QString className = ReadStreamString(stream);
  std::unique_ptr<TbrView> object = CreateObjectOfType(typeCode, className);
  // The stream version is global state that loading an object depends on, so it is set for this
  // one read and then put back.
  const int savedVersion = RunState().StreamVersion;
  RunState().StreamVersion = CurrentStreamVersion;
  object->LoadFromStream(stream);
  RunState().StreamVersion = savedVersion;
  return object;
}

// Both parts count: objects with equal type codes but different add-in classes are different
// kinds.
bool SameKind(const TbrView& a, const TbrView& b) { return a.TypeCode == b.TypeCode && a.AddInClass == b.AddInClass; }

bool OnePerPageTaken(const TbrPage& page, const TbrView& object) {
  for (int i = 0; i < page.Count(); ++i)
    if (SameKind(*page.Object(i), object) && (page.Object(i)->Flags & OnePerPageFlag)) return true;
  return false;
}

// Master, detail, sub-detail and group bands may repeat on a page; the others may not.
bool BandMayRepeat(int bandType) { return (bandType >= 4 && bandType <= 12) || bandType == 16 || bandType == 17; }

bool BandTypeTaken(const TbrPage& page, int bandType) {
  for (int i = 0; i < page.Count(); ++i) {
    const auto* band = dynamic_cast<const TbrBandView*>(page.Object(i));
    if (band && band->GetBandType() == bandType) return true;
  }
  return false;
}

// The shift of one axis: onto the visible corner, on the grid, when scrolled.
int PasteShift(int workspaceEdge, int gridSize, int minimum) {
  if (workspaceEdge >= 0) return -minimum;
  // The division drops the remainder: scrolled by 105 with a grid of 10, the group starts at 100.
  // Unscrolled, it starts at 0. The grid size must not be 0 here.
  return gridSize * (-workspaceEdge / gridSize) - minimum;
}

}  // namespace

void CopyObjectsToClip(const std::vector<TbrView*>& objects) {
  // Cleared first, so copying an empty selection leaves the clipboard empty.
  ClearDesignerClipboard();
  const int savedVersion = RunState().StreamVersion;
  RunState().StreamVersion = CurrentStreamVersion;
  for (TbrView* object : objects) {
    TMemoryStream stream;
    WriteStreamByte(stream, object->TypeCode);
    WriteStreamString(stream, object->AddInClass);
    object->SaveToStream(stream);
    ClipRecords().push_back(stream.Bytes());
  }
  RunState().StreamVersion = savedVersion;
}

bool ClipboardEmpty() { return ClipRecords().empty(); }

void ClearDesignerClipboard() { ClipRecords().clear(); }

std::vector<TbrView*> PasteObjects(TbrPage& page, const TbrPasteOrigin& origin) {
  std::vector<std::unique_ptr<TbrView>> objects;
  for (const QByteArray& record : ClipRecords()) {
    std::unique_ptr<TbrView> object = ObjectOfRecord(record);
    // Refused objects go before the minimum is taken, so they do not affect the shift of the
    // others.
    if (!OnePerPageTaken(page, *object)) objects.push_back(std::move(object));
  }
  int minLeft = INT_MAX, minTop = INT_MAX;
  for (const auto& object : objects) {
    minLeft = std::min(minLeft, object->Left);
    minTop = std::min(minTop, object->Top);
  }
  // One shift for the whole group keeps the distances between the objects.
  const int dx = PasteShift(origin.workspaceLeft, origin.gridSize, minLeft);
  const int dy = PasteShift(origin.workspaceTop, origin.gridSize, minTop);

  std::vector<TbrView*> pasted;
  TbrReportTemplate* report = RunState().CurrentReport;
  for (auto& object : objects) {
    if (report && report->FindObject(object->Name)) object->CreateUniqueName();
    object->WriteProperty(QStringLiteral("Name"), Variant(object->Name));
    const auto* band = dynamic_cast<const TbrBandView*>(object.get());
    // Looks at the page as it is now, including bands added by earlier rounds, so of two copied
    // bands of such a type only the first is pasted.
    if (band && !BandMayRepeat(band->GetBandType()) && BandTypeTaken(page, band->GetBandType())) continue;
    // With a target band every object starts at the top of that band, whatever its height in the
    // group was.
    const int top = origin.targetBand ? origin.targetBand->Top : object->Top + dy;
    object->SetBounds(object->Left + dx, top, object->Width, object->Height);
    object->Selected = true;
    // The page takes ownership; the returned pointers only refer to its objects.
    pasted.push_back(page.Add(std::move(object)));
  }
  return pasted;
}
