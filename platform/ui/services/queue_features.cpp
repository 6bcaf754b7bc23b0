// Bins and duplex modes come from the queue's printer description (its input
// slots and duplex choices), which CUPS hands out as a temporary file.
#include "platform/ui/services/queue_features.h"

#include "platform/ui/services/printer.h"

#include <QtCore/QFile>

#include <cups/cups.h>
#include <cups/ppd.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Ties a slot keyword of the description to the bin number callers use. BinsOf compares the
// keyword exactly, case included, so a slot spelled otherwise counts as one of the queue's own
// bins.
struct TKnownBin {
  const char* keyword;
  int code;
};

// The description's standard input slot names.
constexpr std::array<TKnownBin, 13> kKnownBins{{
    {"Upper", DMBIN_UPPER},
    {"Lower", DMBIN_LOWER},
    {"Middle", DMBIN_MIDDLE},
    {"Manual", DMBIN_MANUAL},
    {"Envelope", DMBIN_ENVELOPE},
    {"EnvManual", DMBIN_ENVMANUAL},
    {"Auto", DMBIN_AUTO},
    {"Tractor", DMBIN_TRACTOR},
    {"SmallFormat", DMBIN_SMALLFMT},
    {"LargeFormat", DMBIN_LARGEFMT},
    {"LargeCapacity", DMBIN_LARGECAPACITY},
    {"Cassette", DMBIN_CASSETTE},
    {"FormSource", DMBIN_FORMSOURCE},
}};

// Serves both directions: DuplexModesOf matches keyword to learn what the queue offers, and
// FeedOptions finds the same row by mode to send sides. A bin needs no such pair, as it is asked
// for by the keyword it was read with.
struct TDuplexChoice {
  const char* keyword;
  int mode;
  const char* sides;  // what a job asks for
};

constexpr std::array<TDuplexChoice, 3> kDuplexChoices{{
    {"None", DMDUP_SIMPLEX, "one-sided"},
    {"DuplexNoTumble", DMDUP_VERTICAL, "two-sided-long-edge"},
    {"DuplexTumble", DMDUP_HORIZONTAL, "two-sided-short-edge"},
}};

// The printer description API is marked deprecated in CUPS, yet it is the
// one road to a queue's input slot names and texts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

struct TDescriptionCloser {
  // A unique_ptr skips its deleter when null, so a description that failed to open is not closed.
  void operator()(ppd_file_t* file) const { ppdClose(file); }
};

std::vector<TPrinterBin> BinsOf(ppd_file_t* description) {
  std::vector<TPrinterBin> bins;
  const ppd_option_t* inputSlots = ppdFindOption(description, "InputSlot");
  // Advances only for unknown slots: Auto, Tray1, Upper, Tray2 give Tray1 256, Upper 1 and Tray2
  // 257. Such a number therefore has meaning only for the queue it was read from.
  int userCode = DMBIN_USER;
  for (int i = 0; inputSlots && i < inputSlots->num_choices; ++i) {
    const ppd_choice_t& choice = inputSlots->choices[i];
    const auto known = std::find_if(kKnownBins.begin(), kKnownBins.end(),
                                    [&](const TKnownBin& bin) { return qstrcmp(bin.keyword, choice.choice) == 0; });
    const int code = known != kKnownBins.end() ? known->code : userCode++;
    if (code == DMBIN_AUTO) continue;
    // The strings are copied, since the description is closed before the bins are used. A slot
    // without a text shows its keyword.
    bins.push_back({QString::fromUtf8(choice.text[0] ? choice.text : choice.choice), code, QByteArray(choice.choice)});
  }
  return bins;
}

std::vector<int> DuplexModesOf(ppd_file_t* description) {
  std::vector<int> modes;
  const ppd_option_t* duplex = ppdFindOption(description, "Duplex");
  for (int i = 0; duplex && i < duplex->num_choices; ++i)
    for (const TDuplexChoice& known : kDuplexChoices)
      if (qstrcmp(known.keyword, duplex->choices[i].choice) == 0) modes.push_back(known.mode);
  return modes;
}

}  // namespace

TQueueFeatures ReadQueueFeatures(const QString& queue) {
  if (queue.isEmpty()) return {};
  const char* fetched = cupsGetPPD(queue.toUtf8().constData());
  if (!fetched) return {};
  // CUPS owns the returned name and reuses its buffer, so it is copied for the removal below.
  const QString file = QFile::decodeName(fetched);
  TQueueFeatures features;
  if (const std::unique_ptr<ppd_file_t, TDescriptionCloser> description{ppdOpenFile(fetched)}) {
    // Puts translated texts into the description in place, so it must run before BinsOf reads
    // them; the keywords stay as they are.
    ppdLocalize(description.get());
    features.Bins = BinsOf(description.get());
    features.DuplexModes = DuplexModesOf(description.get());
  }
  // The temporary file is the caller's to delete. The description is closed by now, and a file
  // that could not be parsed is removed too.
  QFile::remove(file);
  return features;
}

#pragma GCC diagnostic pop

std::vector<TJobOption> FeedOptions(const TQueueFeatures& features, int bin, int duplex) {
  std::vector<TJobOption> options;
  const auto slot = std::find_if(features.Bins.begin(), features.Bins.end(),
                                 [bin](const TPrinterBin& known) { return known.Code == bin; });
  // An unlisted bin, the automatic one included, adds no option, leaving the choice to the queue.
  if (slot != features.Bins.end()) options.push_back({"InputSlot", slot->Keyword});
  const bool offered = std::find(features.DuplexModes.begin(), features.DuplexModes.end(), duplex) !=
                       features.DuplexModes.end();
  // Mode 0 is in no queue's list and adds nothing. With Tray1 as 256 and mode 2 offered, bin 256
  // and duplex 2 give InputSlot=Tray1 and sides=two-sided-long-edge.
  for (const TDuplexChoice& known : kDuplexChoices)
    if (offered && known.mode == duplex) options.push_back({"sides", known.sides});
  return options;
}
