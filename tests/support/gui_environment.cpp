// One QApplication for a test program whose widgets, fonts, timers and image
// plug-ins need it; made only when no fixture of the program has made one.
// Qt's own texts, dates and numbers are Chinese, as the program sets them.
#include "platform/ui/services/dialog_texts.h"

#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "velmora_tests";
      static char* argv[] = {name, nullptr};
      app_ = std::make_unique<QApplication>(argc, argv);
    }
    UseChineseForQtTexts();
  }

  // Freed here, not in static teardown, where Qt's own globals may be gone.
  void TearDown() override { app_.reset(); }

private:
  std::unique_ptr<QApplication> app_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
