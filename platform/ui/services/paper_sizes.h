// Paper numbers (DMPAPER_*) with their standard sizes, and
// their mapping onto Qt's page sizes, so that code written for the numbered
// papers can drive Qt's printers.
#pragma once

#include <optional>
#include <span>

class QPageSize;

constexpr int DMPAPER_LETTER = 1;
constexpr int DMPAPER_LETTERSMALL = 2;
constexpr int DMPAPER_TABLOID = 3;
constexpr int DMPAPER_LEDGER = 4;
constexpr int DMPAPER_LEGAL = 5;
constexpr int DMPAPER_STATEMENT = 6;
constexpr int DMPAPER_EXECUTIVE = 7;
constexpr int DMPAPER_A3 = 8;
constexpr int DMPAPER_A4 = 9;
constexpr int DMPAPER_A4SMALL = 10;
constexpr int DMPAPER_A5 = 11;
constexpr int DMPAPER_B4 = 12;  // 250 x 354 mm
constexpr int DMPAPER_B5 = 13;  // JIS B5, 182 x 257 mm
constexpr int DMPAPER_FOLIO = 14;
constexpr int DMPAPER_QUARTO = 15;
constexpr int DMPAPER_10X14 = 16;
constexpr int DMPAPER_11X17 = 17;
constexpr int DMPAPER_NOTE = 18;
constexpr int DMPAPER_ENV_10 = 20;
constexpr int DMPAPER_ENV_DL = 27;
constexpr int DMPAPER_ENV_C5 = 28;
constexpr int DMPAPER_ENV_B5 = 34;
constexpr int DMPAPER_FANFOLD_US = 39;
constexpr int DMPAPER_ISO_B4 = 42;
constexpr int DMPAPER_A4_TRANSVERSE = 55;
constexpr int DMPAPER_A2 = 66;
constexpr int DMPAPER_USER = 256;  // custom size

// A standard paper: portrait width and height in tenths of a millimetre.
struct TPaperSize {
  int Code;
  int Width;
  int Height;
};

// Every numbered paper, codes 1-47 and 50-68 in ascending order.
std::span<const TPaperSize> StandardPaperSizes();
// The paper of a code, or nothing for DMPAPER_USER and unknown codes.
std::optional<TPaperSize> FindPaperSize(int code);
// The lowest code whose size matches width x height (tenths of a millimetre,
// portrait or landscape) within 1 mm; DMPAPER_USER when none does.
int PaperSizeCode(int width, int height);

// Qt's page size for a code; a custom code or an unknown one takes
// customWidth x customHeight (tenths of a millimetre, at least 1 each).
QPageSize PaperSizeToPageSize(int code, int customWidth = 0, int customHeight = 0);
// The code of a Qt page size (DMPAPER_USER when it is no numbered paper).
int PageSizeToPaperSize(const QPageSize& pageSize);
