// The data dictionary's section of a template stream: the int16 marker -2,
// then three lists (variables, aliases, band-source aliases), each an int32
// count of name and value pairs of counted strings. Variable categories are
// names beginning with a blank. Older dictionaries (marker -1, or the layout
// of numbered entries without a marker) are read and converted.
#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TStream;

using TbrNamedValues = QList<QPair<QString, QString>>;

struct TbrDictionarySection {
  TbrNamedValues Variables;
  TbrNamedValues Aliases;
  TbrNamedValues BandSourceAliases;
  // Data sets reports may not use; "X*" names every data set beginning with X.
  // Neither stored nor emptied by Clear.
  QStringList ExcludedDataSets;
  // Read with the marker -1 of older designers: the empty aliases that hide
  // fields are to be dropped for fields that do not exist, which only the
  // report's data sets can tell (TbrDataDictionary). While set, the section
  // is written with that marker, so that the check is not lost.
  bool HiddenFieldsUnchecked = false;

  // The three lists.
  void Clear();
  // Raises EReadError when a list count is out of range or the stream ends early.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  bool operator==(const TbrDictionarySection&) const = default;
};
