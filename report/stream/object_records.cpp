// The records of report objects in template streams and prepared pages:
// the view record every class writes first, then each class's own fields.
// Fields exist from the format version noted beside them; the writers always
// write the current version.
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/icon.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/picture.h"
#include "report/engine/globals.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/picture_view.h"
#include "report/objects/sub_report_view.h"
#include "report/objects/view_bounds.h"
#include "report/stream/stream_primitives.h"
#include "report/stream/template_error.h"

#include <QtGui/QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The largest font size, in points, a memo can be drawn in; a record holding
// more is damaged (scaling such a size to pixels overflows).
constexpr std::int32_t MaxFontPoints = 1638;

std::int32_t ReadFontSize(TStream& stream) {
  const std::int32_t size = ReadStreamInt(stream);
  if (size < -MaxFontPoints || size > MaxFontPoints)
    throw EbrTemplateError(QStringLiteral("A memo's font size of %1 points is out of range").arg(size));
  return size;
}

int Version() { return RunState().StreamVersion; }

// Frame widths are stored as int32: whole widths up to 10 as they are, any
// other width in thousandths; a stored value up to 10 is a whole width.
// Both ways the width is kept within its bounds.
std::int32_t EncodeFrameWidth(float width) {
  width = BoundedFrameWidth(width);
  if (width == std::trunc(width) && width <= 10) return static_cast<std::int32_t>(width);
  return static_cast<std::int32_t>(Round(width * 1000.0));
}

float DecodeFrameWidth(std::int32_t stored) {
  const double thousandths = stored <= 10 ? stored * 1000.0 : stored;
  return BoundedFrameWidth(thousandths / 1000.0);
}

// Graphic kinds of picture records.
enum GraphicKind : std::uint8_t { gkNone, gkBitmap, gkMetafile, gkIcon, gkJpeg };

std::unique_ptr<TGraphic> CreateGraphic(std::uint8_t kind) {
  switch (kind) {
    case gkBitmap: return std::make_unique<TBitmap>();
    case gkMetafile: return std::make_unique<TMetafile>();
    case gkIcon: return std::make_unique<TIcon>();
    case gkJpeg: return std::make_unique<TJPEGImage>();
    default: return nullptr;
  }
}

// Kinds the format has no code for (PNG) are stored as bitmaps.
std::uint8_t KindOf(const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return gkNone;
  if (dynamic_cast<const TMetafile*>(graphic)) return gkMetafile;
  if (dynamic_cast<const TIcon*>(graphic)) return gkIcon;
  if (dynamic_cast<const TJPEGImage*>(graphic)) return gkJpeg;
  return gkBitmap;
}

}  // namespace

// --- View record ---

void TbrView::SaveToStream(TStream& stream) {
  RecordVersion = 2;
  WriteStreamString(stream, Name);
  WriteStreamByte(stream, RecordVersion);
  WriteStreamByte(stream, RecordSubVersion);
  for (int value : {Left, Top, Width, Height}) WriteStreamInt(stream, value);
  WriteStreamWord(stream, Flags);
  WriteStreamWord(stream, FrameTyp);
  WriteStreamInt(stream, EncodeFrameWidth(FrameWidth));
  WriteStreamInt(stream, FrameColor);
  WriteStreamWord(stream, FrameStyle);
  WriteStreamInt(stream, FillColor);
  if (!PreparedPageMode) {
    WriteStreamInt(stream, FormatCode);
    WriteStreamString(stream, FormatString);
  }
  WriteStreamLines(stream, PreparedPageMode ? *ExpandedText : *Memo);
  if (!PreparedPageMode) {
    WriteStreamLines(stream, *Script);
    WriteStreamBool(stream, Visible);
  }
  WriteStreamWord(stream, Restrictions);
  WriteStreamString(stream, Tag);
  WriteStreamInt(stream, GapX);
  WriteStreamInt(stream, GapY);
  WriteStreamByte(stream, BandAlign);
}

// view := [name] [version sub-version] left top width height flags frame-type frame-width
//         frame-colour frame-style fill [format-code format] memo [script visible]
//         [restrictions tag gap-x gap-y [band-align]]
void TbrView::LoadFromStream(TStream& stream) {
  const int version = Version();
  if (version > 23 || (version == 23 && !PreparedPageMode)) Name = ReadVersionedString(stream, version);
  else CreateUniqueName();
  RecordVersion = RecordSubVersion = 0;
  if (version >= 24) {
    RecordVersion = ReadStreamByte(stream);
    RecordSubVersion = ReadStreamByte(stream);
  }
  Left = ReadStreamCoordinate(stream);
  Top = ReadStreamCoordinate(stream);
  Width = ReadStreamCoordinate(stream);
  Height = ReadStreamCoordinate(stream);
  Flags = ReadStreamWord(stream);
  FrameTyp = ReadStreamWord(stream);
  FrameWidth = DecodeFrameWidth(ReadStreamInt(stream));
  FrameColor = ReadStreamInt(stream);
  FrameStyle = BoundedFrameStyle(ReadStreamWord(stream));
  FillColor = ReadStreamInt(stream);
  if (!PreparedPageMode) {
    FormatCode = ReadStreamInt(stream);
    FormatString = ReadVersionedString(stream, version);
  }
  ReadVersionedLines(stream, *Memo, version);
  if (!PreparedPageMode && version >= 23) {
    ReadVersionedLines(stream, *Script, version);
    Visible = ReadStreamBool(stream);
  }
  if (version >= 24) {
    Restrictions = ReadStreamWord(stream);
    Tag = ReadStreamString(stream);
    GapX = ReadStreamCoordinate(stream);
    GapY = ReadStreamCoordinate(stream);
    if (RecordVersion > 1) BandAlign = ReadStreamByte(stream);
  }
}

// --- Memo record ---

void TbrMemoView::SaveToStream(TStream& stream) {
  TbrView::SaveToStream(stream);
  WriteStreamString(stream, font_->Name());
  WriteStreamInt(stream, font_->Size());
  WriteStreamWord(stream, FontStyleToInt(font_->Style()));
  WriteStreamInt(stream, font_->Color());
  WriteStreamInt(stream, Alignment);
  WriteStreamWord(stream, font_->Charset());
  if (!PreparedPageMode) {
    WriteStreamWord(stream, HighlightStyle);
    WriteStreamInt(stream, HighlightColor);
    WriteStreamInt(stream, HighlightFill);
    WriteStreamString(stream, HighlightCondition);
  }
  WriteStreamInt(stream, LineSpacing);
  WriteStreamInt(stream, CharSpacing);
}

// memo := view font-name size style colour alignment charset
//         [highlight-style highlight-colour highlight-fill condition] [line-spacing char-spacing]
void TbrMemoView::LoadFromStream(TStream& stream) {
  TbrView::LoadFromStream(stream);
  const int version = Version();
  font_->SetName(ReadVersionedString(stream, version));
  font_->SetSize(ReadFontSize(stream));
  font_->SetStyle(FontStyleFromInt(ReadStreamWord(stream)));
  font_->SetColor(ReadStreamInt(stream));
  Alignment = ReadStreamInt(stream);
  const std::uint16_t charset = ReadStreamWord(stream);
  font_->SetCharset(version < 23 ? DefaultCharset() : static_cast<TFontCharset>(charset & 0xFF));
  if (!PreparedPageMode) {
    HighlightStyle = ReadStreamWord(stream);
    HighlightColor = ReadStreamInt(stream);
    HighlightFill = ReadStreamInt(stream);
    HighlightCondition = ReadVersionedString(stream, version);
  }
  if (version >= 24) {
    LineSpacing = ReadStreamCoordinate(stream);
    CharSpacing = ReadStreamCoordinate(stream);
  }
  if (version == 21) Flags |= mfWordWrap;
}

// --- Band record ---

void TbrBandView::SaveToStream(TStream& stream) {
  RecordSubVersion = 1;
  TbrView::SaveToStream(stream);
  WriteStreamString(stream, ChildBand);
  for (int value : {Columns, ColumnWidth, ColumnGap, NewColumnAfter}) WriteStreamInt(stream, value);
  WriteStreamString(stream, Master);
}

// band := view [child columns column-width column-gap new-column-after [master]]
void TbrBandView::LoadFromStream(TStream& stream) {
  TbrView::LoadFromStream(stream);
  if (Version() < 24) return;
  ChildBand = ReadStreamString(stream);
  Columns = ReadStreamColumns(stream);
  ColumnWidth = ReadStreamCoordinate(stream);
  ColumnGap = ReadStreamCoordinate(stream);
  NewColumnAfter = ReadStreamInt(stream);
  if (RecordVersion * 10 + RecordSubVersion > 20) Master = ReadStreamString(stream);
}

// --- Picture record ---

void TbrPictureView::SaveToStream(TStream& stream) {
  TbrView::SaveToStream(stream);
  TGraphic* graphic = picture_->Graphic();
  const std::uint8_t kind = KindOf(graphic);
  WriteStreamByte(stream, kind);
  WriteStreamByte(stream, BlobType);
  TbrPatchedOffset end(stream);
  if (kind == gkBitmap && !dynamic_cast<TBitmap*>(graphic)) {
    TBitmap bitmap;
    bitmap.SetImage(graphic->ToImage());
    bitmap.SaveToStream(stream);
  } else if (kind != gkNone) {
    graphic->SaveToStream(stream);
  }
  end.Patch();
}

// picture := view kind [blob-type] data-end graphic-bytes
void TbrPictureView::LoadFromStream(TStream& stream) {
  TbrView::LoadFromStream(stream);
  const std::uint8_t kind = ReadStreamByte(stream);
  if (RecordVersion * 10 + RecordSubVersion > 10) BlobType = ReadStreamByte(stream);
  const std::int64_t end = ReadStreamEnd(stream);
  picture_->SetGraphic(nullptr);
  if (std::unique_ptr<TGraphic> graphic = CreateGraphic(kind)) {
    TMemoryStream data;
    if (end > stream.Position()) data.CopyFrom(stream, end - stream.Position());
    data.SetPosition(0);
    graphic->LoadFromStream(data);
    picture_->SetGraphic(graphic.get());
  }
  stream.SetPosition(end);
}

// --- Sub-report record ---

void TbrSubReportView::SaveToStream(TStream& stream) {
  TbrView::SaveToStream(stream);
  WriteStreamInt(stream, SubPage);
}

// sub-report := view page-index
void TbrSubReportView::LoadFromStream(TStream& stream) {
  TbrView::LoadFromStream(stream);
  SubPage = ReadStreamInt(stream);
}
