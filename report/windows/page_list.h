// The print dialog's page list: numbers and ranges separated by commas
// ("1,3,5-12"), blanks ignored, a range open at its end ("5-") running to
// the last page, an empty text meaning every page. A list the user typed is
// either read whole or refused: nothing prints from a list that does not
// parse or names no page of the report.
#pragma once

#include "platform/rtl/exceptions.h"

#include <QtCore/QString>
#include <vector>

// Raised for a page list that does not parse or names no page; the message
// says which item is wrong.
class EbrPageListError : public Exception {
public:
  using Exception::Exception;
};

// The zero-based indexes, ascending and each once, that list names among
// count pages. Numbers beyond the last page name nothing; a list left with
// no page at all is refused.
std::vector<int> ParsePageList(const QString& list, int count);
