// TDataSet's filtering, searching and sorting: the Filter text and
// OnFilterRecord, Locate and Lookup, and the Sort order (invariant 1 of
// data_set.cpp: the view is the filtered base order).
#include "platform/data/data_set_private.h"

#include "platform/data/fields.h"
#include "platform/rtl/string_utils.h"

#include <functional>
#include <utility>

namespace {

// Null sorts first; texts by the desktop's collation without case; values
// of kinds that cannot be compared fall back to their texts.
int CompareForSort(const Variant& a, const Variant& b) {
  const bool na = IsNullOrEmpty(a), nb = IsNullOrEmpty(b);
  if (na || nb) return nb - na;
  if (VarIsStr(a) && VarIsStr(b)) return AnsiCompareText(a.AsString(), b.AsString());
  try {
    return VarCompare(a, b);
  } catch (const Exception&) {
    return AnsiCompareText(VarToStr(a), VarToStr(b));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Filtering, searching, sorting

void TDataSet::SetFilter(const QString& text) {
  std::unique_ptr<TFilterExpression> expression;
  if (!text.trimmed().isEmpty()) expression = std::make_unique<TFilterExpression>(text);
  std::swap(d->filter, expression);
  const QString saved = std::exchange(filterText_, text);
  if (filtered_) Refilter([&] {
    d->filter = std::move(expression);
    filterText_ = saved;
  });
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered_ == filtered) return;
  filtered_ = filtered;
  Refilter([&] { filtered_ = !filtered; });
}

void TDataSet::SetFilterOptions(TFilterOptions options) {
  if (filterOptions_ == options) return;
  const TFilterOptions saved = std::exchange(filterOptions_, options);
  if (filtered_) Refilter([&] { filterOptions_ = saved; });
}

// Applies a changed filter and goes to the first record. When the new filter
// cannot be applied, undo() restores the old one and the view is rebuilt.
void TDataSet::Refilter(const std::function<void()>& undo) {
  if (!Active()) return;
  CheckBrowseMode();
  try {
    ApplySortAndFilter();
  } catch (...) {
    undo();
    ApplySortAndFilter();
    EndChange();
    throw;
  }
  First();
}

// Sort first (it reorders the base order), then the view (invariant 1).
// Without a Sort the base order stays, unless the read order is asked back.
void TDataSet::ApplySortAndFilter(bool restoreReadOrder) {
  const bool sorted = !sortText_.trimmed().isEmpty();
  if (sorted || (filtered_ && (d->filter || OnFilterRecord))) FetchAll();  // invariant 10
  d->calcCache.clear();
  if (filtered_ && d->filter) {
    d->filter->Bind([this](const QString& name) {
      return fields_->IndexOf(FieldByName(name));
    });
  }
  if (sorted) {
    const std::vector<SortKey> keys = ParseSort(sortText_);
    d->store.Sort(
        [&](TStoredRow* row) {
          std::vector<Variant> values;
          for (const SortKey& key : keys) values.push_back(RowFieldValue(key.field, row));
          return values;
        },
        [&](const std::vector<Variant>& a, const std::vector<Variant>& b) {
          for (std::size_t i = 0; i < keys.size(); ++i) {
            const int c = CompareForSort(a[i], b[i]);
            if (c != 0) return keys[i].descending ? c > 0 : c < 0;
          }
          return false;
        });
  } else if (restoreReadOrder) {
    d->store.Sort([](TStoredRow* row) { return row->index; }, std::less<std::int32_t>());
  }
  d->store.RebuildView([this](TStoredRow* row) { return RowPasses(row); });
}

bool TDataSet::RowPasses(TStoredRow* row) {
  if (!filtered_) return true;
  if (d->filter) {
    TFilterExpression::Options options;
    options.caseInsensitive = filterOptions_.testFlag(foCaseInsensitive) || TextComparesWithoutCase();
    options.partialCompare = !filterOptions_.testFlag(foNoPartialCompare);
    const bool pass = d->filter->Matches(
        [&](int column) { return RowFieldValue(fields_->Fields(column), row); }, options);
    if (!pass) return false;
  }
  if (!OnFilterRecord) return true;
  bool accept = true;
  TStoredRow* saved = d->filterRow;
  d->filterRow = row;
  try {
    WithTempState(state_, dsFilter, [&] { OnFilterRecord(this, accept); });
  } catch (...) {
    d->filterRow = saved;
    throw;
  }
  d->filterRow = saved;
  return accept;
}

std::vector<TDataSet::SortKey> TDataSet::ParseSort(const QString& text) const {
  std::vector<SortKey> keys;
  for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
    QString name = part.trimmed();
    bool descending = false;
    const qsizetype blank = name.lastIndexOf(u' ');
    if (blank > 0) {
      const QString direction = name.mid(blank + 1);
      if (direction.compare(u"desc", Qt::CaseInsensitive) == 0) descending = true;
      if (descending || direction.compare(u"asc", Qt::CaseInsensitive) == 0) name = name.left(blank).trimmed();
    }
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    keys.push_back({FieldByName(name), descending});
  }
  return keys;
}

void TDataSet::SetSort(const QString& text) { ChangeSort(text, QString()); }

void TDataSet::SetIndexFieldNames(const QString& names) {
  QStringList keys;
  for (const QString& name : names.split(u';', Qt::SkipEmptyParts))
    if (!name.trimmed().isEmpty()) keys << u'[' + name.trimmed() + u']';
  ChangeSort(keys.join(QStringLiteral(", ")), names);
}

// Both texts are in place before the controls hear of the new order; a sort
// that cannot be read leaves both as they were.
void TDataSet::ChangeSort(const QString& sortText, const QString& indexFieldNames) {
  const QString savedSort = sortText_;
  const QString savedNames = indexFieldNames_;
  sortText_ = sortText;
  indexFieldNames_ = indexFieldNames;
  if (!Active()) return;
  CheckBrowseMode();
  const TStoredRow* current = d->CurrentRow();
  try {
    ApplySortAndFilter(true);
  } catch (...) {
    sortText_ = savedSort;
    indexFieldNames_ = savedNames;
    throw;
  }
  const int back = d->store.ViewIndexOf(current);
  if (back >= 0) d->cursor = back;
  EndChange();
}

bool TDataSet::KeyMatches(const Variant& value, const Variant& key, TLocateOptions options) const {
  if (IsNullOrEmpty(key)) return IsNullOrEmpty(value);
  if (IsNullOrEmpty(value)) return false;
  if (VarIsStr(key) || VarIsStr(value)) {
    const auto cs = options.testFlag(loCaseInsensitive) || TextComparesWithoutCase() ? Qt::CaseInsensitive
                                                                                    : Qt::CaseSensitive;
    if (VarIsStr(value) || options.testFlag(loPartialKey)) {
      const QString text = VarToStr(value);
      const QString wanted = VarToStr(key);
      return options.testFlag(loPartialKey) ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0;
    }
  }
  try {
    return VarCompareValue(value, key) == vrEqual;
  } catch (const Exception&) {
    return false;
  }
}

int TDataSet::FindRow(const QString& keyFields, const Variant& keyValues, TLocateOptions options) {
  std::vector<TField*> fields;
  for (const QString& name : SplitFieldNames(keyFields)) fields.push_back(FieldByName(name));
  const std::vector<Variant> keys = KeyValueList(keyValues, fields.size());
  return FindViewRow([&](TStoredRow* row) {
    for (std::size_t k = 0; k < fields.size(); ++k)
      if (!KeyMatches(RowFieldValue(fields[k], row), keys[k], options)) return false;
    return true;
  });
}

// BeforeScroll fires whether or not a record is found; AfterScroll only when
// the cursor moved; handlers rely on the pair.
bool TDataSet::Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  DoBeforeScroll();
  const int row = FindRow(keyFields, keyValues, options);
  if (row < 0) return false;
  d->cursor = row;
  d->activeRow = -1;
  bof_ = eof_ = false;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
  return true;
}

Variant TDataSet::Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields) {
  CheckBrowseMode();
  const int row = FindRow(keyFields, keyValues, {});
  if (row < 0) return Variant::Null();
  TStoredRow* found = d->store.ViewRow(row);
  const QStringList names = SplitFieldNames(resultFields);
  if (names.size() == 1) return RowFieldValue(FieldByName(names[0]), found);
  std::vector<Variant> values;
  for (const QString& name : names) values.push_back(RowFieldValue(FieldByName(name), found));
  return VarArrayOf(std::move(values));
}
