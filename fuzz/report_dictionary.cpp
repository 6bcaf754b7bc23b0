// Dictionary sections (of templates and .brd files, in the current and the
// older layouts): any bytes load or raise the read error, and a section that
// loaded saves bytes that load and save to the same bytes.
#include "fuzz_support.h"

#include "platform/rtl/stream.h"
#include "report/stream/dictionary_section.h"

namespace {

QByteArray Saved(const TbrDictionarySection& section) {
  TMemoryStream stream;
  section.SaveToStream(stream);
  return stream.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TbrDictionarySection section;
  TBytesStream input(FuzzBytes(data, size));
  try {
    section.LoadFromStream(input);
  } catch (const Exception&) {
    return 0;
  }
  const QByteArray first = Saved(section);
  TbrDictionarySection again;
  TBytesStream saved(first);
  again.LoadFromStream(saved);
  Require(Saved(again) == first);
  return 0;
}
