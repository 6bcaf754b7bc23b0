// The page record of the template stream. Writers store the marker -1 and
// every current field; older writers began with the paper size and had
// fewer fields.
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/stream/stream_primitives.h"

namespace {

constexpr std::int32_t PageRecordMarker = -1;
// Versions before 23 keep 6 bytes after the orientation that nothing reads.
constexpr int OldPageGapBytes = 6;

}  // namespace

void TbrPage::SaveToStream(TStream& stream) const {
  WriteStreamInt(stream, PageRecordMarker);
  for (int value : {PaperSize, PaperWidth, PaperHeight, MarginLeft, MarginTop, MarginRight, MarginBottom})
    WriteStreamInt(stream, value);
  WriteStreamByte(stream, Orientation);
  WriteStreamInt(stream, Bin == DefaultPageBin ? -1 : Bin);
  WriteStreamBool(stream, PrintToPrevPage);
  WriteStreamBool(stream, UseMargins);
  WriteStreamInt(stream, Columns);
  WriteStreamInt(stream, ColumnGap);
  WriteStreamByte(stream, PageType);
  WriteStreamString(stream, Name);
  WriteStreamByte(stream, BorderStyle);
  WriteStreamString(stream, Caption);
  WriteStreamInt(stream, Color);
  for (int value : {WindowLeft, WindowTop, WindowWidth, WindowHeight}) WriteStreamInt(stream, value);
  WriteStreamByte(stream, Position);
  WriteStreamLines(stream, *Script);
}

// page := (marker size | size) width height margins orientation [gap] [bin] previous-page
//         margins-used columns column-gap [type name border caption colour window position [script]]
void TbrPage::LoadFromStream(TStream& stream) {
  const int version = RunState().StreamVersion;
  Script->Clear();
  const std::int32_t first = ReadStreamInt(stream);
  const bool marked = first == PageRecordMarker;
  const int paperSize = marked ? ReadStreamInt(stream) : first;
  const int paperWidth = ReadStreamCoordinate(stream);
  const int paperHeight = ReadStreamCoordinate(stream);
  MarginLeft = ReadStreamCoordinate(stream);
  MarginTop = ReadStreamCoordinate(stream);
  MarginRight = ReadStreamCoordinate(stream);
  MarginBottom = ReadStreamCoordinate(stream);
  const int orientation = ReadStreamByte(stream);
  if (version < 23) {
    char gap[OldPageGapBytes];
    stream.ReadBuffer(gap, OldPageGapBytes);
  }
  const int bin = version >= 24 ? ReadStreamInt(stream) : -1;
  PrintToPrevPage = ReadStreamBool(stream);
  UseMargins = ReadStreamBool(stream);
  Columns = ReadStreamColumns(stream);
  ColumnGap = ReadStreamCoordinate(stream);
  if (version >= 24) {
    PageType = ReadStreamByte(stream);
    Name = ReadStreamString(stream);
    const std::uint8_t border = ReadStreamByte(stream);
    BorderStyle = border == 0 ? 3 : border == 1 ? 2 : border;
    Caption = ReadStreamString(stream);
    Color = ReadStreamInt(stream);
    WindowLeft = ReadStreamCoordinate(stream);
    WindowTop = ReadStreamCoordinate(stream);
    WindowWidth = ReadStreamCoordinate(stream);
    WindowHeight = ReadStreamCoordinate(stream);
    Position = ReadStreamByte(stream) != 0 ? 4 : 0;
    if (marked) ReadStreamLines(stream, *Script);
  } else {
    CreateUniqueName();
  }
  ChangePaper(paperSize, paperWidth, paperHeight, bin, orientation);
}
