// Dictionary sections (of templates and .brd files, in the current and the
// older layouts): any bytes load or raise the read error, and a section that
// loaded saves bytes that load and save to the same bytes.
#include "fuzz_support.h"

#include "report/stream/dictionary_section.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RequireStableSave<TbrDictionarySection>(data, size);
  return 0;
}
