// The settings store's text files (registry keys and INI files): whatever a
// file holds, what is read writes back to text that reads the same.
#include "fuzz_support.h"

#include "platform/rtl/settings_store.h"

namespace {

bool Same(const SettingsDocument& a, const SettingsDocument& b) {
  if (a.Sections().size() != b.Sections().size()) return false;
  for (std::size_t s = 0; s < a.Sections().size(); ++s) {
    const SettingsSection& x = a.Sections()[s];
    const SettingsSection& y = b.Sections()[s];
    if (x.name != y.name || x.entries.size() != y.entries.size()) return false;
    for (std::size_t e = 0; e < x.entries.size(); ++e)
      if (x.entries[e].name != y.entries[e].name || x.entries[e].value != y.entries[e].value) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const SettingsDocument read =
      SettingsDocument::Parse(FuzzBytes(data, size));
  Require(Same(SettingsDocument::Parse(read.Serialize()), read));
  return 0;
}
