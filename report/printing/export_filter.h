// TbrExportFilter: what a filter offers to export prepared pages into a file.
// The report replays every prepared page's objects into it; no filter is part
// of the system, so this is the contract a filter meets.
#pragma once

#include "platform/ui/core/modal_result.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QString>
#include <cstdint>
#include <functional>

class TStream;
class TbrView;

class TbrExportFilter {
public:
  TbrExportFilter() = default;
  virtual ~TbrExportFilter() = default;
  TbrExportFilter(const TbrExportFilter&) = delete;
  TbrExportFilter& operator=(const TbrExportFilter&) = delete;

  QString FileName;
  TStream* Stream = nullptr;  // the output file while an export runs
  // May change the file name, or clear proceed to export nothing.
  std::function<void(QString& fileName, bool& proceed)> OnBeforeExport;
  std::function<void(const QString& fileName)> OnAfterExport;

  // The filter's options; anything but mrOk exports nothing.
  virtual TModalResult ShowModal() { return mrOk; }
  virtual void OnBeginDoc() {}
  virtual void OnEndDoc() {}
  virtual void OnBeginPage() {}
  virtual void OnEndPage() {}
  // One report object of the page, at its place in report pixels.
  virtual void OnData(int x, int y, TbrView& view) = 0;
  // One output line of a memo: its drawing rectangle, where the line starts,
  // the text and the frame sides the line shows (the memo's own for a single
  // line; the first line has no bottom, the last no top, those between neither).
  virtual void OnText(const TRect& /*rect*/, int /*x*/, int /*y*/, const QString& /*text*/, std::uint16_t /*frame*/,
                      TbrView& /*view*/) {}
};
