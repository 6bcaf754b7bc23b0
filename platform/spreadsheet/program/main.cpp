// velmora-xls-reader: reads one .xls workbook through freexl, in a process of
// its own, so that a damaged or hostile workbook cannot harm the program
// that imports it.
//
//   velmora-xls-reader names <path>
//   velmora-xls-reader sheet <path> <sheet name>
//
// Writes one answer (xls_transfer.h) to standard output and exits 0; any
// other exit, or a signal, means the workbook could not be read.
#include "platform/spreadsheet/xls_transfer.h"
#include "platform/spreadsheet/program/xls_workbook.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstdio>

namespace {

QByteArray Answer(int argc, char** argv) {
  const QString request = QString::fromUtf8(argv[1]);
  const QString path = QString::fromUtf8(argv[2]);
  try {
    if (request == QStringLiteral("names") && argc == 3) return EncodeSheetNamesAnswer(FreexlSheetNames(path));
    if (request == QStringLiteral("sheet") && argc == 4)
      return EncodeSheetAnswer(FreexlReadSheet(path, QString::fromUtf8(argv[3])));
  } catch (const ESpreadsheetError& error) {
    return EncodeErrorAnswer(error.Message());
  }
  return {};
}

}  // namespace

// freexl keeps no frame pointers, so the leak checker's quick walk of a
// stack stops in it; the full walk reaches the call of ours a suppression
// names (xls_workbook.cpp). The program makes few allocations. (GCC names
// the address sanitizer by a macro, clang by a feature.)
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VELMORA_ADDRESS_SANITIZER)
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const QByteArray answer = Answer(argc, argv);
  if (answer.isEmpty()) return 2;
  return std::fwrite(answer.constData(), 1, answer.size(), stdout) == static_cast<size_t>(answer.size()) &&
                 std::fflush(stdout) == 0
             ? 0
             : 1;
}
