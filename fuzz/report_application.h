// Report objects measure their text and load their pictures while they are
// read, so the report targets start a GUI application on the offscreen
// platform before the first input.
#pragma once

#include <QtCore/QtGlobal>
#include <QtWidgets/QApplication>

// The font library keeps what it loads for a font name in caches of its own
// that are never freed: not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(*argc, *argv);
  return 0;
}
