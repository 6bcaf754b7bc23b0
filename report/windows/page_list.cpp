// Reading the print dialog's page list: item by item, each a page number or
// a range, so that the message can name the item that is wrong.
#include "report/windows/page_list.h"

#include <QtCore/QStringList>
#include <algorithm>
#include <set>

namespace {

// item := digits ; a page number, counted from 1.
int ReadPageNumber(const QString& text, const QString& item) {
  bool ok = !text.isEmpty();
  for (QChar c : text) ok = ok && c.isDigit() && c.unicode() < 128;
  const int number = ok ? text.toInt(&ok) : 0;
  if (!ok) throw EbrPageListError(QStringLiteral("Page list item \"%1\" is not a page number or range").arg(item));
  if (number < 1) throw EbrPageListError(QStringLiteral("Page list item \"%1\": pages are numbered from 1").arg(item));
  return number;
}

}  // namespace

std::vector<int> ParsePageList(const QString& list, int count) {
  QString text = list;
  text.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
  std::vector<int> pages;
  if (text.isEmpty()) {
    for (int i = 0; i < count; ++i) pages.push_back(i);
    return pages;
  }
  if (text.endsWith(QLatin1Char('-'))) text += QString::number(std::max(count, 1));
  std::set<int> named;
  // list := item { "," item } ; item := number | number "-" number
  for (const QString& item : text.split(QLatin1Char(','))) {
    if (item.isEmpty()) throw EbrPageListError(QStringLiteral("Page list \"%1\" has an empty item").arg(list));
    const QStringList ends = item.split(QLatin1Char('-'));
    if (ends.size() > 2) throw EbrPageListError(QStringLiteral("Page list item \"%1\" is not a page number or range").arg(item));
    const int first = ReadPageNumber(ends.first(), item);
    const int last = ends.size() == 2 ? ReadPageNumber(ends.last(), item) : first;
    if (last < first) throw EbrPageListError(QStringLiteral("Page list item \"%1\" runs backwards").arg(item));
    for (int page = first; page <= std::min(last, count); ++page) named.insert(page - 1);
  }
  if (named.empty())
    throw EbrPageListError(QStringLiteral("Page list \"%1\" names no page of the %2 the report has").arg(list).arg(count));
  return {named.begin(), named.end()};
}
