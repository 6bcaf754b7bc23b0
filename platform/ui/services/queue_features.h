// The paper bins and duplex modes of a print queue, read from its printer
// description through CUPS, and the job options that choose them. A queue
// without a description offers neither: its jobs take the queue's own.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <vector>

// A paper bin of a queue. Code is the bin number callers know (DMBIN_UPPER
// and the others) for a bin of a known kind; the queue's other bins number
// from DMBIN_USER up, in the queue's order.
struct TPrinterBin {
  QString Name;
  int Code = 0;
  QByteArray Keyword;  // the queue's own name of the bin
};

// Duplex modes, by the numbers callers use.
constexpr int DMDUP_SIMPLEX = 1;
constexpr int DMDUP_VERTICAL = 2;    // turned over the long edge
constexpr int DMDUP_HORIZONTAL = 3;  // turned over the short edge
constexpr int DMBIN_USER = 256;

struct TQueueFeatures {
  std::vector<TPrinterBin> Bins;  // the automatic bin is not listed
  std::vector<int> DuplexModes;   // DMDUP_* numbers the queue takes
};

TQueueFeatures ReadQueueFeatures(const QString& queue);

// A job option as CUPS takes it.
struct TJobOption {
  QByteArray Name;
  QByteArray Value;
};

// The options that feed a job from the bin and print it in the duplex mode,
// where the queue has them; none for the automatic bin or a mode it lacks.
std::vector<TJobOption> FeedOptions(const TQueueFeatures& features, int bin, int duplex);
