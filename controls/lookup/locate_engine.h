// The locate engine: moves a data set to the first (or the next) record whose
// value in one field matches a search text exactly, at its start or
// anywhere, with or without regard to letter case. Our data sets have no
// key search on an active index, so the engine takes the data set's Locate
// where it may and scans record by record otherwise; when nothing matches,
// the data set returns to the record it was on.
#pragma once

#include <QtCore/QString>

class TDataSet;

enum TdcLocateMatchType : unsigned char { mtExactMatch, mtPartialMatchStart, mtPartialMatchAny };

// searchText arrives upper-cased when caseSensitive is false. An empty
// search text matches only an empty field text, and only exactly.
bool FieldValueMatches(const QString& fieldText, const QString& searchText, TdcLocateMatchType matchType,
                       bool caseSensitive);

// True when the data set now stands on a matching record. fromFirst searches
// from the first record; otherwise from the record after the current one.
bool FindFieldValue(bool fromFirst, TDataSet* dataSet, const QString& fieldName, const QString& searchText,
                    TdcLocateMatchType matchType, bool caseSensitive, bool useLocate);

// True at once when the current record's field text equals the search text
// (under the case rule, whatever the match type); otherwise a search from the
// first record without Locate.
bool LocateFirstFieldValue(TDataSet* dataSet, const QString& searchText, const QString& fieldName,
                           TdcLocateMatchType matchType, bool caseSensitive);
