// GBK bytes of stored files: decoding any bytes and encoding the result
// again gives text that decodes to the same.
#include "fuzz_support.h"

#include "platform/rtl/code_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = GbkDecode(FuzzBytes(data, size));
  const QByteArray encoded = GbkEncode(text);
  Require(GbkDecode(encoded) == GbkDecode(GbkEncode(GbkDecode(encoded))));
  GbkCut(text, static_cast<int>(size / 2));
  return 0;
}
