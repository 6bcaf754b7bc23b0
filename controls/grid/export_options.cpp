// TdcExportOptions: the settings, Save (file or clipboard, the record
// position kept) and the walk over the records that feeds the writers.
#include "controls/grid/export_options.h"

#include "controls/grid/db_grid.h"
#include "controls/grid/export_run.h"
#include "controls/grid/grid_data_link.h"
#include "platform/data/data_set.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/code_pages.h"
#include "platform/rtl/file_save.h"
#include "platform/ui/core/application.h"
#include "platform/ui/services/clipboard.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

QString ExtensionOf(TdcGridExportType type) {
  switch (type) {
    case dcgetHTML: return QStringLiteral(".htm");
    case dcgetSYLK: return QStringLiteral(".slk");
    case dcgetXML: return QStringLiteral(".xml");
    default: return QStringLiteral(".txt");
  }
}

QByteArray Encoded(TdcGridExportType type, const QString& text) {
  return type == dcgetHTML ? text.toUtf8() : GbkEncode(text);
}

// Goes back to the record that was current and lets the data set's
// controls show again, also when the export raises.
class PositionKept {
public:
  // The bookmark is taken before the controls are disabled: if GetBookmark raises, the destructor
  // does not run, and no DisableControls is left without its partner.
  explicit PositionKept(TDataSet* dataSet) : dataSet_(dataSet), bookmark_(dataSet->GetBookmark()) {
    dataSet_->DisableControls();
  }
  ~PositionKept() {
    try {
      // The bookmarked record may have gone by the time the export ends; then the data set stays
      // where the walk stopped.
      if (!bookmark_.IsNull() && dataSet_->BookmarkValid(bookmark_)) dataSet_->GotoBookmark(bookmark_);
    } catch (...) {
      // The export's own error is the one to report.
    }
    // Stands after the try block so that it runs whether or not the jump worked, and the controls
    // come back only once the position is settled.
    dataSet_->EnableControls();
  }
  // A copy would call EnableControls a second time for one DisableControls.
  PositionKept(const PositionKept&) = delete;
  PositionKept& operator=(const PositionKept&) = delete;

private:
  TDataSet* dataSet_;
  TBookmark bookmark_;
};

// The selected records in data-set order; bookmarks no longer valid are
// left out.
std::vector<TBookmark> SortedSelection(const TdcDBGrid& grid, const TDataSet* dataSet) {
  std::vector<TBookmark> marks;
  for (const TBookmark& mark : grid.GridSelectedBookmarks())
    if (dataSet->BookmarkValid(mark)) marks.push_back(mark);
  // Only -1 counts as "before", so equal bookmarks compare false both ways, as std::sort requires.
  std::sort(marks.begin(), marks.end(),
            [dataSet](const TBookmark& a, const TBookmark& b) { return dataSet->CompareBookmarks(a, b) == -1; });
  return marks;
}

using TdcExportSink = std::function<void(const QString& piece)>;

// Header, rows and trailer in the writers' order. Other windows stay
// painted between rows; input waits, so the grid cannot be closed under the
// export.
void ExportRecords(TdcExportRun& run, TDataSet* dataSet, const TdcExportSink& write) {
  const TdcGridExportType type = run.options.ExportType();
  if (type == dcgetXML) return;
  const auto row = [&run, type]() {
    return type == dcgetHTML ? HtmlRow(run) : type == dcgetSYLK ? SylkRow(run) : TextRow(run);
  };
  // Only text can go out without its header: SylkHeader also writes the format table, the extent
  // and the column widths, and leaves out just the title lines when esoShowHeader is off.
  if (run.Has(esoShowHeader) || type != dcgetTxt)
    write(type == dcgetHTML ? HtmlHeader(run) : type == dcgetSYLK ? SylkHeader(run) : TextHeader(run));
  const auto writeRow = [&] {
    write(row());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  if (run.Has(esoSaveSelectedOnly)) {
    const std::vector<TBookmark> marks = SortedSelection(run.grid, dataSet);
    if (marks.empty() && type == dcgetHTML) write(HtmlNoRecordsRow(run));
    for (const TBookmark& mark : marks) {
      dataSet->GotoBookmark(mark);
      // Counted before the row is built, so the first record is number 1; SylkRow derives its
      // sheet row from this number.
      ++run.recordNo;
      writeRow();
    }
  } else {
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
      ++run.recordNo;
      writeRow();
    }
  }
  if (type == dcgetHTML) write(HtmlTrailer());
}

void PutOnClipboard(TdcGridExportType type, const QString& text) {
  TClipboard* clipboard = Clipboard();
  // Open is paired with one Close on either path: the handler closes before it rethrows, and the
  // normal path closes at the end.
  clipboard->Open();
  try {
    clipboard->Clear();
    if (type == dcgetSYLK) {
      clipboard->SetData(CF_TEXT, GbkEncode(text));
      clipboard->SetData(RegisterClipboardFormat(QStringLiteral("SYLK")), GbkEncode(text));
    } else if (type == dcgetHTML) {
      // Text and text/html get the document; the offsets form keeps the
      // fragment markers for programs that read that form.
      clipboard->SetAsText(text);
      clipboard->SetData(RegisterClipboardFormat(QStringLiteral("HTML Format")), text.toUtf8());
      clipboard->SetData(RegisterClipboardFormat(QStringLiteral("HTML Fragment")), HtmlClipboardData(text.toUtf8()));
    } else if (type == dcgetTxt) {
      clipboard->SetAsText(text);
    }
  } catch (...) {
    clipboard->Close();
    throw;
  }
  clipboard->Close();
}

}  // namespace

TdcExportOptions::TdcExportOptions(TdcDBGrid* grid) : grid_(grid) {}

TPersistent* TdcExportOptions::GetOwner() const { return grid_; }

void TdcExportOptions::Assign(TPersistent* source) {
  const auto* other = dynamic_cast<const TdcExportOptions*>(source);
  if (!other) return TPersistent::Assign(source);
  // grid_ is not copied, so the object stays with its own grid. A new setting has to be added to
  // this list, or Assign will drop it.
  exportType_ = other->exportType_;
  options_ = other->options_;
  delimiter_ = other->delimiter_;
  fileName_ = other->fileName_;
  titleName_ = other->titleName_;
  htmlBorderWidth_ = other->htmlBorderWidth_;
  outputWidthInTwips_ = other->outputWidthInTwips_;
}

QString TdcExportOptions::EffectiveFileName() const {
  if (!fileName_.isEmpty()) return fileName_;
  const QString program = QFileInfo(Application->ExeName()).fileName();
  // Cuts at the first dot and adds no directory: Report.v2.exe with dcgetSYLK gives Report.slk.
  return program.section(u'.', 0, 0) + ExtensionOf(exportType_);
}

QString TdcExportOptions::QuoteValue(const QString& value) const {
  if (!Has(esoDblQuoteFields)) return value;
  const bool fixedWidth = delimiter_.isEmpty() && exportType_ == dcgetTxt;
  // Fixed-width text quotes an empty value too, giving two quote characters. In the general case
  // 5" pipe becomes "5"" pipe".
  if (value.isEmpty() && !fixedWidth) return value;
  QString inner = value;
  return u'"' + inner.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void TdcExportOptions::Save() {
  std::optional<TFileReplacement> file;
  // Stays empty for a clipboard export, so nothing may touch file before the return below. If
  // anything raises on the file path, Commit is not reached.
  if (!Has(esoClipboard)) file.emplace(EffectiveFileName());
  // SYLK cannot be streamed, because SylkFinish inserts the fonts and the row count near the
  // start; the clipboard needs the whole text in one go. Text and HTML files are written row by
  // row.
  const bool buffered = Has(esoClipboard) || exportType_ == dcgetSYLK;
  QString buffer;
  const auto writeOut = [this, &file](const QString& text) { file->Write(Encoded(exportType_, text)); };
  TDataSet* dataSet = grid_->DataLink()->DataSet();
  if (dataSet && grid_->DataLink()->Active()) {
    TdcExportRun run(*this, *grid_);
    {
      PositionKept kept(dataSet);
      ExportRecords(run, dataSet, [&](const QString& piece) { buffered ? void(buffer += piece) : writeOut(piece); });
    }
    // Must follow the walk: recordNo and the font table are final only after the last row.
    if (exportType_ == dcgetSYLK) buffer = SylkFinish(run, buffer);
  }
  if (Has(esoClipboard)) {
    PutOnClipboard(exportType_, buffer);
    return;
  }
  if (buffered) writeOut(buffer);
  file->Commit();
}

namespace {

// Runs during static initialisation; the constant exists only to trigger the registration. The
// trailing 1 and 0 match the member initialisers of htmlBorderWidth_ and outputWidthInTwips_ in
// the header.
const bool export_options_registered = [] {
  RegisterClassInfo<TdcExportOptions, TPersistent>(QStringLiteral("TdcExportOptions"))
      .Property(QStringLiteral("Delimiter"), &TdcExportOptions::Delimiter, &TdcExportOptions::SetDelimiter)
      .Property(QStringLiteral("FileName"), &TdcExportOptions::FileName, &TdcExportOptions::SetFileName)
      .Property(QStringLiteral("TitleName"), &TdcExportOptions::TitleName, &TdcExportOptions::SetTitleName)
      .Property(QStringLiteral("HTMLBorderWidth"), &TdcExportOptions::HTMLBorderWidth,
                &TdcExportOptions::SetHTMLBorderWidth, 1)
      .Property(QStringLiteral("OutputWidthinTwips"), &TdcExportOptions::OutputWidthinTwips,
                &TdcExportOptions::SetOutputWidthinTwips, 0);
  return true;
}();

}  // namespace
