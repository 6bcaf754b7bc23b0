// New-report templates (".brt"), the designer's gallery of report starts:
//
//   template := description pages-offset has-picture [picture] sections
//
// description is a string list, pages-offset the absolute position of the
// sections (written as 0, then patched), has-picture a byte 0 or 1, picture
// a bitmap file, and sections the template stream after its version byte,
// always of the current version. Reading is bounded like the template
// reader: the offset must lie ahead within the file and the picture is read
// from exactly the bytes before it.
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "report/engine/globals.h"
#include "report/engine/report_template.h"
#include "report/engine/strings.h"
#include "report/stream/stream_primitives.h"
#include "report/stream/template_error.h"

#include <QtCore/QByteArray>

namespace {

[[noreturn]] void BrokenNewReportTemplate(const QString& detail) {
  throw EbrTemplateError(LoadLocalizedString(brstr::UnsupportedTemplate) + u'\n' + detail);
}

// The picture stored between the flag and the sections; empty when none.
void ReadTemplatePicture(TStream& stream, std::int64_t sectionsAt, TBitmap& picture) {
  picture.Assign(nullptr);
  const std::uint8_t hasPicture = ReadStreamByte(stream);
  if (hasPicture > 1) BrokenNewReportTemplate(QStringLiteral("Picture flag %1").arg(hasPicture));
  if (hasPicture == 0) return;
  QByteArray bytes(static_cast<qsizetype>(sectionsAt - stream.Position()), '\0');
  stream.ReadBuffer(bytes.data(), bytes.size());
  TBytesStream pictureBytes(bytes);
  try {
    picture.LoadFromStream(pictureBytes);
  } catch (const Exception& error) {
    BrokenNewReportTemplate(error.Message());
  }
}

}  // namespace

void TbrReportTemplate::LoadTemplate(TStream& stream, TStrings* description, TBitmap* picture, bool load) {
  RunState().StreamVersion = CurrentStreamVersion;
  TStringList scratchLines;
  TBitmap scratchPicture;
  try {
    ReadStreamLines(stream, load || !description ? scratchLines : *description);
    const std::int64_t sectionsAt = ReadStreamEnd(stream);
    ReadTemplatePicture(stream, sectionsAt, load || !picture ? scratchPicture : *picture);
    stream.SetPosition(sectionsAt);
  } catch (const EStreamError& error) {
    BrokenNewReportTemplate(error.Message());
  }
  if (load) LoadSections(stream, CurrentStreamVersion);
}

void TbrReportTemplate::LoadTemplate(const QString& fileName, TStrings* description, TBitmap* picture, bool load) {
  TFileStream stream(fileName, fmOpenRead);
  LoadTemplate(stream, description, picture, load);
}

void TbrReportTemplate::SaveTemplate(TStream& stream, const TStrings& description, TBitmap* picture) {
  RunState().StreamVersion = CurrentStreamVersion;
  WriteStreamLines(stream, description);
  TbrPatchedOffset sectionsAt(stream);
  const bool hasPicture = picture && !picture->Empty();
  WriteStreamByte(stream, hasPicture ? 1 : 0);
  if (hasPicture) picture->SaveToStream(stream);
  sectionsAt.Patch();
  SaveSections(stream);
}

void TbrReportTemplate::SaveTemplate(const QString& fileName, const TStrings& description, TBitmap* picture) {
  SaveStreamWhole(fileName, [&](TStream& stream) { SaveTemplate(stream, description, picture); });
}
