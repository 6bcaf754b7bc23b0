// The shortening of a value a refusal echoes.
#include "platform/rtl/echoed_value.h"

QString EchoedValue(const QString& value) {
  QString line = value;
  for (QChar& c : line)
    if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
  if (line.size() <= kEchoedValueLength) return line;
  qsizetype kept = kEchoedValueLength - 1;
  if (line.at(kept - 1).isHighSurrogate()) --kept;
  return line.left(kept) + u'…';
}
