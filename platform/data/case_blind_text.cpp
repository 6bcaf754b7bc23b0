// The case-blind form of a text, over Qt's Unicode case tables.
#include "platform/data/case_blind_text.h"

#include <QtCore/QChar>
#include <algorithm>
#include <utility>

namespace {

// Upper-casing alone keeps apart only a few capitals whose small letter has
// another capital ("ẞ" and "ß", the Kelvin sign and "K"); other text needs
// no folding pass, which spares a copy of every text filtered.
bool NeedsFolding(const QString& text) {
  return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
    return c.unicode() >= 0x80 && c.toCaseFolded().toUpper() != c.toUpper();
  });
}

}  // namespace

QString CaseBlindText(QString text) {
  if (NeedsFolding(text)) text = std::move(text).toCaseFolded();
  return std::move(text).toUpper();
}
