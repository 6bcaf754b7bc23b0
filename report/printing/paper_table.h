// The engine's paper table: the numbered papers 1-47 and 50-68 with their
// standard sizes, then the custom size 256, each named from the string table.
#pragma once

#include <QtCore/QString>
#include <vector>

struct TPaperInfo {
  int Code;
  QString Name;
  int Width;   // tenths of a millimetre
  int Height;
};

constexpr int CustomPaperSize = 256;

const std::vector<TPaperInfo>& PaperTable();
// The table entry of a code, or null.
const TPaperInfo* FindPaperInfo(int code);
