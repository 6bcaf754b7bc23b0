// The watch that stops a build which no longer moves through its data, before
// it takes the machine's memory. Progress is judged by two rules:
//  - a data band's walk moves forward: the record it goes on to after printing
//    one lies after that record, unless the data ended;
//  - at most MaxPagesWithoutRecord output pages in a row are added while no
//    walk moves to another record.
// A breach raises EbrBuildStalled, which ends the build with its message.
#pragma once

#include "platform/rtl/exceptions.h"

#include <QtCore/QString>

class EbrBuildStalled : public Exception {
public:
  using Exception::Exception;
};

class TbrBuildProgress {
public:
  static constexpr int MaxPagesWithoutRecord = 500;

  // A pass of the build begins.
  void Restart() { pagesWithoutRecord_ = 0; }
  // The walk of the named data band went from the record at position `from`
  // to the one at `to` (positions of TbrDataset); raises when it did not move on.
  void WalkMoved(const QString& band, int from, int to);
  // A walk reached another record.
  void RecordReached() { pagesWithoutRecord_ = 0; }
  // Raises when too many pages came in a row without a record.
  void PageAdded();

private:
  int pagesWithoutRecord_ = 0;
};
