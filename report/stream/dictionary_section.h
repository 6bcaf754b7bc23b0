// The data dictionary's section of a template stream: the int16 marker -2,
// then three lists (variables, aliases, band-source aliases), each an int32
// count of name and value pairs of counted strings. Variable categories are
// names beginning with a blank.
#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

class TStream;

using TbrNamedValues = QList<QPair<QString, QString>>;

struct TbrDictionarySection {
  TbrNamedValues Variables;
  TbrNamedValues Aliases;
  TbrNamedValues BandSourceAliases;

  void Clear();
  // Raises EReadError when the marker is wrong or the stream ends early.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  bool operator==(const TbrDictionarySection&) const = default;
};
