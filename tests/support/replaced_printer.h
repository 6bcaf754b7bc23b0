// The program's printer replaced for one test, by default with one that
// reads the installed printers now (a private queue's among them), and the
// printer before put back when the guard goes, whatever the test's outcome:
// a test that fails midway leaves the next one the printer as it was.
#pragma once

#include "platform/ui/services/printer.h"

#include <memory>
#include <utility>

class TReplacedPrinter {
public:
  explicit TReplacedPrinter(std::unique_ptr<TPrinter> printer = std::make_unique<TPrinter>())
      : previous_(SetPrinter(std::move(printer))) {}
  ~TReplacedPrinter() { SetPrinter(std::move(previous_)); }
  TReplacedPrinter(const TReplacedPrinter&) = delete;
  TReplacedPrinter& operator=(const TReplacedPrinter&) = delete;

private:
  std::unique_ptr<TPrinter> previous_;
};
