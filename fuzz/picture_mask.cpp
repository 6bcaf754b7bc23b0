// Picture masks of the data-aware controls: the first line is the mask,
// the rest the text typed against it, checked with and without auto-fill.
#include "fuzz_support.h"

#include "controls/foundation/picture_validator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString input = FuzzText(data, size);
  const qsizetype newline = input.indexOf(u'\n');
  const QString mask = newline < 0 ? input : input.left(newline);
  const QString typed = newline < 0 ? QString() : input.mid(newline + 1);
  for (const bool autoFill : {false, true}) {
    TdcPictureValidator validator(mask, autoFill);
    QString text = typed;
    validator.Picture(text, autoFill);
    validator.IsValid(typed);
  }
  return 0;
}
