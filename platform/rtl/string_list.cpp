// TStrings and TStringList. Text crosses the file boundary as GBK unless the
// caller asks for UTF-8 or the data starts with a UTF-8 byte order mark.
#include "platform/rtl/string_list.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/code_pages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_utils.h"

#include <algorithm>
#include <exception>
#include <numeric>

namespace {

// Supplies the list behaviour shared by every TStrings descendant and the vector-backed
// TStringList, and registers both classes for by-name access during static initialisation. The
// shared half is written on top of the virtual Count, Get, Insert, Delete and Clear, so text,
// delimited text, streams and Assign all end in a Clear followed by adds. Bulk operations hold an
// UpdateScope, which makes observers hear one OnChanging before and one OnChange after. In
// TStringList, edits of items_ check their arguments first, then call Changing, modify, and call
// Changed. While sorted_ is set, items_ must stay ordered by CompareStrings, because lookups and
// adds then use binary search.
const bool string_list_registered = [] {
  // For by-name access (scripts); a list's lines are stored by its owner.
  RegisterClassInfo<TStrings, TPersistent>(QStringLiteral("TStrings"))
      .Property(QStringLiteral("CommaText"), &TStrings::CommaText, &TStrings::SetCommaText)
      .Stored(false)
      .Property(QStringLiteral("Count"), &TStrings::Count, nullptr)
      .Stored(false)
      .Property(QStringLiteral("Text"), &TStrings::Text, &TStrings::SetText)
      .Stored(false);
  // The names stand in the order of the TDuplicates values, so dupIgnore is 0 and dupError is 2.
  const TTypeInfo* duplicates =
      RegisterEnumType(QStringLiteral("TDuplicates"), {QStringLiteral("dupIgnore"), QStringLiteral("dupAccept"),
                                                       QStringLiteral("dupError")});
  RegisterClassInfo<TStringList, TStrings>(QStringLiteral("TStringList"))
      .Property(QStringLiteral("Duplicates"), duplicates, &TStringList::Duplicates, &TStringList::SetDuplicates)
      .Stored(false)
      .Property(QStringLiteral("Sorted"), &TStringList::Sorted, &TStringList::SetSorted)
      .Stored(false);
  return true;
}();

// SaveToStream writes this mark and LoadFromStream strips it, so a UTF-8 file loads correctly even
// when the caller asks for GBK.
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Keeps a list in update state for a scope, so that an exception cannot leave
// it silenced. A change handler may throw from EndUpdate; while another
// exception is already on its way out, that one wins.
class UpdateScope {
public:
  // The number of exceptions in flight is recorded rather than tested against zero, so a scope
  // opened during unwinding still counts as normal when it closes. If an OnChanging handler throws
  // from BeginUpdate, the destructor does not run, which is right because the update count has not
  // been raised yet.
  explicit UpdateScope(TStrings& list) : list_(list), exceptions_(std::uncaught_exceptions()) {
    list_.BeginUpdate();
  }
  // Destructors are noexcept by default; without noexcept(false) a throwing change handler would
  // end the program.
  ~UpdateScope() noexcept(false) {
    if (std::uncaught_exceptions() == exceptions_) {
      list_.EndUpdate();
      return;
    }
    // A second exception escaping during unwinding would call std::terminate, so it is dropped
    // here.
    try {
      list_.EndUpdate();
    } catch (...) {
    }
  }
  // A copy would call EndUpdate twice for a single BeginUpdate.
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;

private:
  TStrings& list_;
  int exceptions_;
};

// An empty item answers false and is written as nothing between two delimiters, which
// SplitDelimited reads back as an empty item.
bool NeedsQuotes(const QString& s, QChar delimiter, QChar quote) {
  return std::any_of(s.begin(), s.end(),
                     [&](QChar c) { return IsBlankChar(c) || c == quote || c == delimiter; });
}

// The items a, b c and d"e joined with a comma and a double quote give a,"b c","d""e".
QString JoinDelimited(const TStrings& list, QChar delimiter, QChar quote) {
  if (list.Count() == 1 && list.Get(0).isEmpty())
    return QString(2, quote);  // else it would read back as no item at all
  QString result;
  for (int i = 0; i < list.Count(); ++i) {
    const QString s = list.Get(i);
    if (i > 0)
      result += delimiter;
    result += NeedsQuotes(s, delimiter, quote) ? AnsiQuotedStr(s, quote) : s;
  }
  return result;
}

// Items are quoted or run up to a blank or the delimiter. A delimiter ends the
// item before it; one at the very end stands for a last, empty item.
void SplitDelimited(TStrings& list, const QString& text, QChar delimiter, QChar quote) {
  // Covers the Clear and the adds, so observers see one replacement and not a series of small
  // edits.
  UpdateScope update(list);
  list.Clear();
  QString rest = TrimLeft(text);
  // Every round shortens rest: a quoted item loses at least its opening quote, and an unquoted
  // item is empty only when a delimiter stands in front, which is removed below. The text a, "b
  // c", yields a, then b c, then a last empty item from the closing comma.
  while (!rest.isEmpty()) {
    QString item;
    if (rest.front() == quote) {
      item = AnsiExtractQuotedStr(rest, quote);
    } else {
      qsizetype end = 0;
      while (end < rest.size() && !IsBlankChar(rest[end]) && rest[end] != delimiter)
        ++end;
      item = rest.left(end);
      rest.remove(0, end);
    }
    list.Add(item);
    rest = TrimLeft(rest);
    if (!rest.isEmpty() && rest.front() == delimiter) {
      if (rest.size() == 1)
        list.Add(QString());
      rest = TrimLeft(rest.mid(1));
    }
  }
}

}  // namespace

// --- TStrings ---

TStrings::~TStrings() = default;

// The object is fetched first because Delete drops it together with the line. A descendant that
// can replace a string in place should override this, as TStringList does.
void TStrings::Put(int index, const QString& s) {
  TObject* object = GetObject(index);
  UpdateScope update(*this);
  Delete(index);
  InsertObject(index, s, object);
}

TObject* TStrings::GetObject(int) const { return nullptr; }

// Dropping the object quietly lets InsertObject and AddObject work on lists that keep strings
// only.
void TStrings::PutObject(int, TObject*) {}

// Insert comes first, since PutObject needs the line to exist at index.
void TStrings::InsertObject(int index, const QString& s, TObject* object) {
  UpdateScope update(*this);
  Insert(index, s);
  PutObject(index, object);
}

QString TStrings::Names(int index) const {
  const QString s = Get(index);
  const qsizetype sep = s.indexOf(nameValueSeparator_);
  return sep < 0 ? QString() : s.left(sep);
}

// Only the first separator splits the line: a=b=c has the name a and the value b=c.
QString TStrings::ValueFromIndex(int index) const {
  const QString s = Get(index);
  const qsizetype sep = s.indexOf(nameValueSeparator_);
  return sep < 0 ? QString() : s.mid(sep + 1);
}

// The name already on the line is kept. A line without a separator has an empty name, so its text
// gives way to the separator and the value.
void TStrings::SetValueFromIndex(int index, const QString& value) {
  if (value.isEmpty()) {
    if (index >= 0)
      Delete(index);
    return;
  }
  // Any negative index appends an empty line, which the Put below turns into one with an empty
  // name.
  if (index < 0)
    index = Add(QString());
  Put(index, Names(index) + nameValueSeparator_ + value);
}

// A missing name and a name with an empty value both give an empty string; IndexOfName tells them
// apart.
QString TStrings::Values(const QString& name) const {
  const int index = IndexOfName(name);
  return index < 0 ? QString() : ValueFromIndex(index);
}

// A line that is found is rewritten with the spelling passed in: on a list that ignores case,
// setting color to 2 turns Color=1 into color=2.
void TStrings::SetValue(const QString& name, const QString& value) {
  const int index = IndexOfName(name);
  if (value.isEmpty()) {
    if (index >= 0)
      Delete(index);
  } else if (index < 0) {
    Add(name + nameValueSeparator_ + value);
  } else {
    Put(index, name + nameValueSeparator_ + value);
  }
}

QString TStrings::DelimitedText() const { return JoinDelimited(*this, delimiter_, quoteChar_); }

void TStrings::SetDelimitedText(const QString& text) { SplitDelimited(*this, text, delimiter_, quoteChar_); }

QString TStrings::CommaText() const { return JoinDelimited(*this, u',', u'"'); }

void TStrings::SetCommaText(const QString& text) { SplitDelimited(*this, text, u',', u'"'); }

QString TStrings::Text() const {
  QString result;
  for (int i = 0; i < Count(); ++i)
    result += Get(i) + QStringLiteral("\r\n");
  return result;
}

// A line break ends a line and does not open another, so "a\r\nb" and "a\r\nb\r\n" both give two
// lines and Text reads back unchanged.
void TStrings::SetText(const QString& text) {
  UpdateScope update(*this);
  Clear();
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype start = i;
    while (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
      ++i;
    Add(text.mid(start, i - start));
    // Taking an optional CR and then an optional LF makes CR LF one break. The reverse order, LF
    // CR, counts as two and leaves an empty line between.
    if (i < text.size() && text[i] == u'\r')
      ++i;
    if (i < text.size() && text[i] == u'\n')
      ++i;
  }
}

int TStrings::Add(const QString& s) {
  const int index = Count();
  Insert(index, s);
  return index;
}

// PutObject uses the index Add returned, because an overriding Add may place the line somewhere
// other than the end.
int TStrings::AddObject(const QString& s, TObject* object) {
  UpdateScope update(*this);
  const int index = Add(s);
  PutObject(index, object);
  return index;
}

void TStrings::Append(const QString& s) { Add(s); }

void TStrings::AddStrings(const TStrings& strings) {
  // A snapshot, so that adding a list to itself (or to a sorted self) is sound.
  std::vector<std::pair<QString, TObject*>> items;
  items.reserve(strings.Count());
  for (int i = 0; i < strings.Count(); ++i)
    items.emplace_back(strings.Get(i), strings.GetObject(i));
  UpdateScope update(*this);
  // Going through AddObject lets a sorted target apply its own order and duplicates rule to each
  // line.
  for (const auto& [s, object] : items)
    AddObject(s, object);
}

void TStrings::Exchange(int index1, int index2) {
  UpdateScope update(*this);
  // The first line's string and object are saved before being overwritten; the second line is
  // still intact when it is copied over.
  const QString s = Get(index1);
  TObject* object = GetObject(index1);
  Put(index1, Get(index2));
  PutObject(index1, GetObject(index2));
  Put(index2, s);
  PutObject(index2, object);
}

void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex)
    return;
  UpdateScope update(*this);
  const QString s = Get(curIndex);
  TObject* object = GetObject(curIndex);
  // The target index counts positions after this removal, so the line ends up exactly at newIndex.
  Delete(curIndex);
  InsertObject(newIndex, s, object);
}

int TStrings::IndexOf(const QString& s) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), s) == 0)
      return i;
  return -1;
}

// Lines without a separator are skipped, so a plain line abc is not found under the name abc.
int TStrings::IndexOfName(const QString& name) const {
  for (int i = 0; i < Count(); ++i) {
    const QString s = Get(i);
    const qsizetype sep = s.indexOf(nameValueSeparator_);
    if (sep >= 0 && CompareStrings(s.left(sep), name) == 0)
      return i;
  }
  return -1;
}

// Compares pointers, so nullptr finds the first line that has no object.
int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == object)
      return i;
  return -1;
}

// Case counts here even on a list whose IndexOf ignores it, and objects are not compared.
bool TStrings::Equals(const TStrings& strings) const {
  if (Count() != strings.Count())
    return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != strings.Get(i))
      return false;
  return true;
}

void TStrings::Assign(TPersistent* source) {
  auto* strings = dynamic_cast<TStrings*>(source);
  if (strings == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // Clearing below would otherwise empty the source as well.
  if (strings == this)
    return;
  UpdateScope update(*this);
  Clear();
  delimiter_ = strings->delimiter_;
  quoteChar_ = strings->quoteChar_;
  nameValueSeparator_ = strings->nameValueSeparator_;
  AddStrings(*strings);
}

// The state change is announced before the count rises, because TStringList::Changing stays silent
// once UpdateCount is above zero. EndUpdate mirrors this by lowering the count first.
void TStrings::BeginUpdate() {
  if (updateCount_ == 0)
    SetUpdateState(true);
  ++updateCount_;
}

void TStrings::EndUpdate() {
  if (updateCount_ == 0)
    return;  // unbalanced: a negative count would silence the list for good
  if (--updateCount_ == 0)
    SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream& stream, TTextEncoding encoding) {
  QByteArray bytes(stream.Size() - stream.Position(), Qt::Uninitialized);
  stream.ReadBuffer(bytes.data(), bytes.size());
  if (bytes.startsWith(kUtf8Bom))
    SetText(QString::fromUtf8(bytes.mid(kUtf8Bom.size())));
  else
    SetText(encoding == TTextEncoding::Utf8 ? QString::fromUtf8(bytes) : GbkDecode(bytes));
}

void TStrings::SaveToStream(TStream& stream, TTextEncoding encoding) const {
  const QByteArray bytes = encoding == TTextEncoding::Utf8 ? kUtf8Bom + Text().toUtf8() : GbkEncode(Text());
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TStrings::LoadFromFile(const QString& fileName, TTextEncoding encoding) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream, encoding);
}

void TStrings::SaveToFile(const QString& fileName, TTextEncoding encoding) const {
  SaveStreamWhole(fileName, [&](TStream& stream) { SaveToStream(stream, encoding); });
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const QString& s1, const QString& s2) const { return AnsiCompareText(s1, s2); }

void TStrings::IndexError(int index) {
  throw EStringListError(ListIndexOutOfBounds(index));
}

// --- TStringList ---

TStringList::TStringList() = default;

// Destruction tells no observer: the handlers die with the list.
TStringList::~TStringList() = default;

// Sort must run while sorted_ is still false, since CustomSort returns at once on a sorted list.
// Handlers fired by that sort therefore still read Sorted() as false.
void TStringList::SetSorted(bool sorted) {
  if (sorted && !sorted_)
    Sort();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive == caseSensitive_)
    return;
  caseSensitive_ = caseSensitive;
  if (sorted_) {
    // Clearing the flag makes SetSorted sort again, now with the new case rule that CompareStrings
    // reads.
    sorted_ = false;
    SetSorted(true);
  }
}

QString TStringList::Get(int index) const {
  CheckIndex(index);
  return items_[index].string;
}

void TStringList::Put(int index, const QString& s) {
  CheckUnsorted();
  CheckIndex(index);
  Changing();
  items_[index].string = s;
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return items_[index].object;
}

// Allowed on a sorted list, because objects play no part in the order.
void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index);
  Changing();
  items_[index].object = object;
  Changed();
}

int TStringList::Add(const QString& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const QString& s, TObject* object) {
  int index = Count();
  // Find overwrites index even when it returns false: adding b to a, c changes it from 2 to 1, the
  // place to insert. With dupIgnore the new object is dropped and the existing line's index
  // returned; with dupAccept the new line lands before its equals.
  if (sorted_ && Find(s, index)) {
    if (duplicates_ == dupIgnore)
      return index;
    if (duplicates_ == dupError)
      throw EStringListError(QStringLiteral("String list does not allow duplicates"));
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::Insert(int index, const QString& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const QString& s, TObject* object) {
  CheckUnsorted();
  // The upper bound is Count() and not Count() - 1, so inserting just past the last line appends.
  CheckListIndex<EStringListError>(index, Count());
  InsertItem(index, s, object);
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list changes nothing and fires no event.
  if (items_.empty())
    return;
  Changing();
  items_.clear();
  Changed();
}

void TStringList::Exchange(int index1, int index2) {
  CheckUnsorted();
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  std::swap(items_[index1], items_[index2]);
  Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex)
    return;
  // Checked before anything moves, so that a refused move loses no line.
  CheckUnsorted();
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  Changing();
  const auto from = items_.begin() + curIndex;
  const auto to = items_.begin() + newIndex;
  // Rotating shifts the lines between by one place: in A B C D, Move(0, 2) gives B C A D and
  // Move(3, 1) gives A D B C.
  if (curIndex < newIndex)
    std::rotate(from, from + 1, to + 1);
  else
    std::rotate(to, from, from + 1);
  Changed();
}

int TStringList::IndexOf(const QString& s) const {
  if (!sorted_)
    return TStrings::IndexOf(s);
  int index = -1;
  return Find(s, index) ? index : -1;
}

// The comparison has to be the one the list was sorted with. When s sorts after every line, index
// becomes Count().
bool TStringList::Find(const QString& s, int& index) const {
  const auto at = std::lower_bound(items_.begin(), items_.end(), s, [this](const Item& item, const QString& key) {
    return CompareStrings(item.string, key) < 0;
  });
  index = static_cast<int>(at - items_.begin());
  return at != items_.end() && CompareStrings(at->string, s) == 0;
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, int a, int b) { return list->CompareStrings(list->Get(a), list->Get(b)); });
}

// Sorts a permutation with the caller's comparison, which sees the list
// unchanged throughout, then applies it in one step. A stable merge sort
// stays within bounds even when the comparison is inconsistent.
void TStringList::CustomSort(const TStringListSortCompare& compare) {
  if (sorted_ || items_.size() < 2)
    return;
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(this, a, b) < 0; });
  // The order is complete before observers are told, so a comparison that throws leaves the list
  // untouched and silent. For c, a, b the order is 1, 2, 0.
  Changing();
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order)
    sorted.push_back(std::move(items_[i]));
  items_ = std::move(sorted);
  Changed();
}

// Silent during an update; the outermost EndUpdate calls it once through SetUpdateState, even if
// nothing was modified in between.
void TStringList::Changed() {
  if (UpdateCount() == 0 && onChange_)
    onChange_(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && onChanging_)
    onChanging_(this);
}

void TStringList::SetUpdateState(bool updating) {
  if (updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const QString& s1, const QString& s2) const {
  return caseSensitive_ ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

// On an empty list the upper bound is -1, so every index is refused.
void TStringList::CheckIndex(int index) const { CheckListIndex<EStringListError>(index, Count() - 1); }

void TStringList::CheckUnsorted() const {
  if (sorted_)
    throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
}

// Does no checking of its own: AddObject passes Count() or the position from Find, and
// InsertObject checks the range first.
void TStringList::InsertItem(int index, const QString& s, TObject* object) {
  Changing();
  items_.insert(items_.begin() + index, Item{s, object});
  Changed();
}
