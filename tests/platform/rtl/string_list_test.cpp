// String lists: sorted lookup and duplicates, names and values, delimited and
// line text round trips, change notification and the file boundary.
#include "platform/rtl/string_list.h"

#include "platform/rtl/code_pages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"

#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives string lists through their public calls and compares whole contents, so a lost, repeated
// or misplaced item shows up along with wrong results. Lists are filled by clearing and adding one
// item at a time, which puts the list's own sorting and duplicate rules to work, and are read back
// by index. Refused calls go through a helper that turns an exception into its message, so tables
// of actions can be checked in a loop. One fixture starts from a sorted list, the other counts the
// events before and after changes.
QStringList Items(const TStrings& list) {
  QStringList items;
  for (int i = 0; i < list.Count(); ++i)
    items << list[i];
  return items;
}

// In a sorted list the result can differ from the order given, because Add picks the place. Clear
// does not reset settings such as Sorted.
void Fill(TStrings& list, const QStringList& items) {
  list.Clear();
  for (const QString& s : items)
    list.Add(s);
}

QString ListText(const QStringList& items) { return items.join(QStringLiteral("|")); }

// Catches E and types derived from it; another exception escapes and fails the test. The marker
// text for a normal return cannot match an expected message.
template <class E>
QString MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  return QStringLiteral("<no exception>");
}

// --- Sorting, lookup and duplicates ---

class SortedStringListTest : public ::testing::Test {
protected:
  void SetUp() override {
    Fill(list, {QStringLiteral("pear"), QStringLiteral("Apple"), QStringLiteral("banana")});
    // Switched on after filling, so the items already present have to be sorted too.
    list.SetSorted(true);
  }
  TStringList list;
};

TEST_F(SortedStringListTest, SortsWithoutCaseAndFindsByBinarySearch) {
  EXPECT_EQ(Items(list), QStringList({"Apple", "banana", "pear"}));
  int index = -1;
  EXPECT_TRUE(list.Find(QStringLiteral("BANANA"), index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find(QStringLiteral("cherry"), index));
  // For a missing item Find gives the insertion point, which Add then uses: "cherry" belongs
  // between "banana" at 1 and "pear" at 2. For an item after the last one it equals Count.
  EXPECT_EQ(index, 2);  // where it would go
  EXPECT_FALSE(list.Find(QStringLiteral("zzz"), index));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(list.IndexOf(QStringLiteral("PEAR")), 2);
  // A prefix of "pear" is not a match.
  EXPECT_EQ(list.IndexOf(QStringLiteral("pea")), -1);
  EXPECT_EQ(list.Add(QStringLiteral("cherry")), 2);
}

TEST_F(SortedStringListTest, DuplicatesPolicy) {
  // The fixture never sets a policy, so this also shows that ignoring duplicates is the default.
  EXPECT_EQ(list.Add(QStringLiteral("APPLE")), 0);  // dupIgnore: the existing index
  EXPECT_EQ(list.Count(), 3);

  list.SetDuplicates(dupAccept);
  // An accepted duplicate goes in front of its equals, at the index Find reports for the first of
  // them.
  EXPECT_EQ(list.Add(QStringLiteral("APPLE")), 0);
  EXPECT_EQ(Items(list), QStringList({"APPLE", "Apple", "banana", "pear"}));
  int index = -1;
  EXPECT_TRUE(list.Find(QStringLiteral("apple"), index));
  EXPECT_EQ(index, 0);  // the first of equal items

  list.SetDuplicates(dupError);
  // Duplicates are judged with the list's case rule, so "Banana" collides with "banana".
  EXPECT_EQ(MessageOf<EStringListError>([&] { list.Add(QStringLiteral("Banana")); }),
            QStringLiteral("String list does not allow duplicates"));
  EXPECT_EQ(list.Count(), 4);
}

TEST_F(SortedStringListTest, PositionalEditsAreRefusedWithoutLosingLines) {
  const QStringList before = Items(list);
  // These calls let the caller choose what stands at a position, which could break the order that
  // binary search relies on. The refusal must come before any change, hence the comparison with
  // the copy taken first.
  const std::function<void()> edits[] = {
      [&] { list.Insert(0, QStringLiteral("x")); }, [&] { list.Put(0, QStringLiteral("x")); },
      [&] { list.Exchange(0, 2); },                 [&] { list.Move(0, 2); },
  };
  for (const auto& edit : edits)
    EXPECT_EQ(MessageOf<EStringListError>(edit), QStringLiteral("Operation not allowed on sorted list"));
  EXPECT_EQ(Items(list), before);
}

TEST_F(SortedStringListTest, CaseSensitivityResortsAndChangesLookup) {
  list.SetDuplicates(dupAccept);
  Fill(list, {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")});
  EXPECT_EQ(Items(list), QStringList({"a", "B", "b"}));  // equal without case: the later goes first
  // The switch has to sort again at once, since lookup now uses a different order. Where letters
  // are equal, lower case comes before upper.
  list.SetCaseSensitive(true);
  EXPECT_EQ(Items(list), QStringList({"a", "b", "B"}));
  EXPECT_EQ(list.IndexOf(QStringLiteral("B")), 2);
  EXPECT_EQ(list.IndexOf(QStringLiteral("A")), -1);
  // "A" goes after "a" and before "b", so its index is 1.
  EXPECT_EQ(list.Add(QStringLiteral("A")), 1);
}

// By code point the order would be the exact reverse: 张 is U+5F20, 白 U+767D and 阿 U+963F. The
// expected order follows the readings a, bai, zhang.
TEST(StringListTest, ChineseSortsByPinyin) {
  TStringList list;
  Fill(list, {QStringLiteral("张三"), QStringLiteral("阿四"), QStringLiteral("白五")});
  list.Sort();
  EXPECT_EQ(Items(list), QStringList({"阿四", "白五", "张三"}));
}

TEST(StringListTest, SortingCarriesObjectsAndKeepsEqualItemsInOrder) {
  // These three lists serve just as distinct addresses to attach to items.
  TStringList a, b, c;
  TStringList list;
  list.AddObject(QStringLiteral("x2"), &a);
  list.AddObject(QStringLiteral("X1"), &b);
  list.AddObject(QStringLiteral("x1"), &c);
  list.Sort();
  // "X1" and "x1" are equal without case, so they keep the order in which they were added, and
  // their objects prove that neither was swapped.
  EXPECT_EQ(Items(list), QStringList({"X1", "x1", "x2"}));
  EXPECT_EQ(list.GetObject(0), &b);
  EXPECT_EQ(list.GetObject(1), &c);
  EXPECT_EQ(list.GetObject(2), &a);
  EXPECT_EQ(list.IndexOfObject(&a), 2);
  EXPECT_EQ(list.IndexOfObject(nullptr), -1);

  // Longest first, by the caller's rule, which sees indexes of the unsorted list.
  Fill(list, {QStringLiteral("bb"), QStringLiteral("a"), QStringLiteral("ccc")});
  // A positive result puts i after j. For "bb" at 0 and "ccc" at 2 it is 3 - 2 = 1, so "ccc" comes
  // first.
  list.CustomSort([](TStringList* l, int i, int j) { return int(l->Get(j).size() - l->Get(i).size()); });
  EXPECT_EQ(Items(list), QStringList({"ccc", "bb", "a"}));
}

TEST(StringListTest, InconsistentCustomComparisonStaysInBounds) {
  TStringList list;
  for (int i = 0; i < 100; ++i)
    list.Add(QString::number(i));
  // This rule says that i precedes j even when the two are swapped, so no order satisfies it. An
  // algorithm that relies on a consistent rule, as std::sort does, may run outside its range on
  // such input.
  list.CustomSort([](TStringList*, int, int) { return -1; });
  EXPECT_EQ(list.Count(), 100);
}

TEST(StringListTest, IndexErrors) {
  TStringList list;
  Fill(list, {QStringLiteral("a"), QStringLiteral("b")});
  // Pairs a call with the index its message must name. For Exchange(0, 2) that is 2, the bad one,
  // and not simply the first argument. Insert accepts one index more than the others, Count
  // itself, so it fails first at 3.
  const struct {
    std::function<void()> action;
    int index;
  } cases[] = {
      {[&] { list.Get(-1); }, -1},
      {[&] { list.Get(2); }, 2},
      {[&] { list.Put(2, QString()); }, 2},
      {[&] { list.GetObject(5); }, 5},
      {[&] { list.Delete(2); }, 2},
      {[&] { list.Insert(3, QString()); }, 3},
      {[&] { list.Exchange(0, 2); }, 2},
      {[&] { list.Move(2, 0); }, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MessageOf<EStringListError>(c.action), QStringLiteral("List index out of bounds (%1)").arg(c.index));
  // None of the refused calls may leave a trace.
  EXPECT_EQ(Items(list), QStringList({"a", "b"}));
  list.Insert(2, QStringLiteral("c"));  // inserting at Count appends
  EXPECT_EQ(Items(list), QStringList({"a", "b", "c"}));
}

TEST(StringListTest, MoveAndExchangeCarryObjects) {
  TStringList a, b;
  TStringList list;
  Fill(list, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  list.PutObject(0, &a);
  list.PutObject(3, &b);
  // The target is the item's final index, counted after its removal: taking out "0" leaves 1, 2,
  // 3, and inserting at 2 gives 1, 2, 0, 3.
  list.Move(0, 2);
  EXPECT_EQ(Items(list), QStringList({"1", "2", "0", "3"}));
  EXPECT_EQ(list.GetObject(2), &a);
  list.Move(3, 0);
  EXPECT_EQ(Items(list), QStringList({"3", "1", "2", "0"}));
  EXPECT_EQ(list.GetObject(0), &b);
  list.Exchange(0, 3);
  EXPECT_EQ(Items(list), QStringList({"0", "1", "2", "3"}));
  EXPECT_EQ(list.GetObject(0), &a);
  EXPECT_EQ(list.GetObject(3), &b);
}

TEST(StringListTest, CaseInsensitiveIndexOfByDefault) {
  TStringList list;
  // The second item shows that case folding reaches beyond ASCII.
  Fill(list, {QStringLiteral("Apple"), QStringLiteral("Äpfel")});
  EXPECT_EQ(list.IndexOf(QStringLiteral("APPLE")), 0);
  EXPECT_EQ(list.IndexOf(QStringLiteral("äPFEL")), 1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(QStringLiteral("APPLE")), -1);
  EXPECT_EQ(list.IndexOf(QStringLiteral("Apple")), 0);
}

// --- Names and values ---

TEST(StringListTest, NamesAndValues) {
  TStringList list;
  // An item splits at its first separator, so the later "=" in "B=2=3" belongs to the value. An
  // item without a separator has neither name nor value.
  Fill(list, {QStringLiteral("a=1"), QStringLiteral("B=2=3"), QStringLiteral("noeq"), QStringLiteral("c=")});
  EXPECT_EQ(list.Names(1), QStringLiteral("B"));
  EXPECT_EQ(list.ValueFromIndex(1), QStringLiteral("2=3"));
  EXPECT_EQ(list.Names(2), QString());
  EXPECT_EQ(list.ValueFromIndex(2), QString());  // not "oeq"
  EXPECT_EQ(list.Values(QStringLiteral("b")), QStringLiteral("2=3"));
  EXPECT_EQ(list.Values(QStringLiteral("noeq")), QString());
  // Names are compared without case, and "c=" has a name although its value is empty.
  EXPECT_EQ(list.IndexOfName(QStringLiteral("C")), 3);
  EXPECT_EQ(list.IndexOfName(QStringLiteral("noeq")), -1);

  // The whole item is rewritten, so the name takes the caller's spelling: "a=1" becomes "A=9". An
  // unknown name is appended, as "d" is next.
  list.SetValue(QStringLiteral("A"), QStringLiteral("9"));
  list.SetValue(QStringLiteral("d"), QStringLiteral("4"));
  list.SetValue(QStringLiteral("b"), QString());        // deletes
  list.SetValue(QStringLiteral("missing"), QString());  // nothing to delete
  EXPECT_EQ(Items(list), QStringList({"A=9", "noeq", "c=", "d=4"}));

  // Index 2 is "c=" at this point. An index of -1 appends an item with an empty name, and an empty
  // value deletes the item; the deletion comes last because it shifts the indexes after it.
  list.SetValueFromIndex(2, QStringLiteral("5"));
  list.SetValueFromIndex(-1, QStringLiteral("6"));
  list.SetValueFromIndex(0, QString());
  EXPECT_EQ(Items(list), QStringList({"noeq", "c=5", "d=4", "=6"}));

  // With ":" as separator the "=" in "k:v=w" is ordinary text.
  list.SetNameValueSeparator(u':');
  Fill(list, {QStringLiteral("k:v=w")});
  EXPECT_EQ(list.Values(QStringLiteral("K")), QStringLiteral("v=w"));
}

// --- Delimited text ---

TEST(StringListTest, CommaTextRoundTrips) {
  // A single empty item is written as a pair of quotes, since plain empty text already means an
  // empty list. Two empty items need none, as the comma shows them. Blanks, tabs, commas and
  // double quotes force quoting, and a quote inside is doubled; an apostrophe stays bare.
  const struct {
    QStringList items;
    QString text;
  } cases[] = {
      {{}, QString()},
      {{""}, QStringLiteral("\"\"")},
      {{"", ""}, QStringLiteral(",")},
      {{"a", "b"}, QStringLiteral("a,b")},
      {{"a b", "c"}, QStringLiteral("\"a b\",c")},
      {{"say \"hi\""}, QStringLiteral("\"say \"\"hi\"\"\"")},
      {{"a,b"}, QStringLiteral("\"a,b\"")},
      {{"", "a", ""}, QStringLiteral(",a,")},
      {{"x", ""}, QStringLiteral("x,")},
      {{"tab\there"}, QStringLiteral("\"tab\there\"")},
      {{" lead", "trail "}, QStringLiteral("\" lead\",\"trail \"")},
      {{"中文", "a=b", "'"}, QStringLiteral("中文,a=b,'")},
  };
  TStringList list;
  for (const auto& c : cases) {
    SCOPED_TRACE(ListText(c.items).toStdString());
    Fill(list, c.items);
    EXPECT_EQ(list.CommaText(), c.text);
    list.Clear();
    // The leftover item shows that setting the text replaces the contents and does not append.
    list.Add(QStringLiteral("stale"));
    list.SetCommaText(c.text);
    EXPECT_EQ(Items(list), c.items);
  }
}

// Reading is looser than writing. Blanks beside a comma add no empty items, a closing quote ends
// its item so that "cd" starts a new one, and a missing closing quote takes the rest of the text.
TEST(StringListTest, CommaTextReadSplitsAtUnquotedBlanks) {
  const struct {
    QString text;
    QStringList items;
  } cases[] = {
      {QStringLiteral("a b,c"), {"a", "b", "c"}},
      {QStringLiteral("  a ,  b  "), {"a", "b"}},
      {QStringLiteral("\"ab\"cd"), {"ab", "cd"}},
      {QStringLiteral("\"unterminated"), {"unterminated"}},
      {QStringLiteral("   "), {}},
      {QStringLiteral("a,\"\",b"), {"a", "", "b"}},
  };
  TStringList list;
  for (const auto& c : cases) {
    list.SetCommaText(c.text);
    EXPECT_EQ(Items(list), c.items) << c.text.toStdString();
  }
}

TEST(StringListTest, DelimitedTextUsesItsOwnDelimiterAndQuote) {
  TStringList list;
  list.SetDelimiter(u';');
  list.SetQuoteChar(u'\'');
  // Quoting depends on the pair in use: "a;b" needs it with ";" but not in comma text, while "c,d"
  // is the other way round.
  const QStringList items = {"a;b", "it's", "c,d", "e\"f"};
  Fill(list, items);
  EXPECT_EQ(list.DelimitedText(), QStringLiteral("'a;b';'it''s';c,d;e\"f"));
  EXPECT_EQ(list.CommaText(), QStringLiteral("a;b,it's,\"c,d\",\"e\"\"f\""));
  // Comma text was produced in between, so this round trip also shows that it left the list's own
  // delimiter and quote in place.
  list.SetDelimitedText(list.DelimitedText());
  EXPECT_EQ(Items(list), items);
}

// --- Text ---

TEST(StringListTest, TextWritesCrLfAndReadsAnyBreak) {
  TStringList list;
  Fill(list, {QStringLiteral("a"), QString(), QStringLiteral("b")});
  // The last item gets a break as well, so on reading a final break closes an item and does not
  // open another: "a\r\n" gives one item, and a lone "\n" one empty item.
  EXPECT_EQ(list.Text(), QStringLiteral("a\r\n\r\nb\r\n"));

  const struct {
    QString text;
    QStringList items;
  } cases[] = {
      {QStringLiteral("a\r\nb\nc\rd"), {"a", "b", "c", "d"}},
      {QStringLiteral("a\n\nb"), {"a", "", "b"}},
      {QStringLiteral("a\r\n"), {"a"}},
      {QStringLiteral("\n"), {""}},
      {QStringLiteral("a\n\r b"), {"a", "", " b"}},  // LF CR is two breaks
      {QString(), {}},
  };
  for (const auto& c : cases) {
    list.SetText(c.text);
    EXPECT_EQ(Items(list), c.items) << c.text.toStdString();
  }
}

// --- Notification ---

class StringListEventsTest : public ::testing::Test {
protected:
  // The handlers also check that the sender is the list itself, so an event passed on with another
  // sender would fail.
  void SetUp() override {
    list.SetOnChanging([this](TObject* sender) {
      EXPECT_EQ(sender, &list);
      ++changing;
    });
    list.SetOnChange([this](TObject* sender) {
      EXPECT_EQ(sender, &list);
      ++changed;
    });
  }
  TStringList list;
  int changing = 0;
  int changed = 0;
};

TEST_F(StringListEventsTest, EachEditNotifiesOnce) {
  list.Add(QStringLiteral("a"));
  list.Add(QStringLiteral("b"));
  list.Put(0, QStringLiteral("c"));
  list.Delete(1);
  EXPECT_EQ(changing, 4);
  EXPECT_EQ(changed, 4);
  // One item is left, so the first Clear is a real change and brings the total to 5.
  list.Clear();
  list.Clear();  // already empty: nothing happens
  EXPECT_EQ(changed, 5);
}

TEST_F(StringListEventsTest, UpdatesNotifyOnceAtTheOutermostEnd) {
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add(QStringLiteral("a"));
  list.Add(QStringLiteral("b"));
  // This ends the inner level and takes the depth from 2 to 1, so the change event must wait.
  list.EndUpdate();
  EXPECT_EQ(list.UpdateCount(), 1);
  EXPECT_EQ(changed, 0);
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(list.UpdateCount(), 0);
  // The two additions and the deletion share one event before and one after.
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);

  // Replacing the whole contents counts as one edit however many items it brings: 1 + 1 + 1 = 3.
  list.SetText(QStringLiteral("x\ny\nz"));
  list.SetCommaText(QStringLiteral("p,q"));
  EXPECT_EQ(changed, 3);
}

TEST_F(StringListEventsTest, UnbalancedEndUpdateDoesNotSilenceTheList) {
  // The extra call must not take the depth below zero, and it raises no event of its own: the
  // single one counted below comes from Add.
  list.EndUpdate();
  EXPECT_EQ(list.UpdateCount(), 0);
  list.Add(QStringLiteral("a"));
  EXPECT_EQ(changed, 1);
}

TEST_F(StringListEventsTest, ThrowingHandlerLeavesNoUpdatePending) {
  // Replaces the counting handler. The exception surfaces while SetText closes its update, when
  // both items are already stored. A depth left above zero would hold back the events of later
  // edits.
  list.SetOnChange([](TObject*) { throw EAbort(QStringLiteral("stop")); });
  EXPECT_THROW(list.SetText(QStringLiteral("a\nb")), EAbort);
  EXPECT_EQ(list.UpdateCount(), 0);
  EXPECT_EQ(list.Count(), 2);
}

// --- Copying ---

TEST(StringListTest, AssignAddStringsAndEquals) {
  TStringList object;
  TStringList source;
  source.SetDelimiter(u';');
  source.AddObject(QStringLiteral("a"), &object);
  source.Add(QStringLiteral("b"));

  TStringList target;
  target.Add(QStringLiteral("old"));
  // Assign takes over attached objects and the delimiter as well as the strings.
  target.Assign(&source);
  EXPECT_TRUE(target.Equals(source));
  EXPECT_EQ(target.GetObject(0), &object);
  EXPECT_EQ(target.Delimiter(), u';');

  target.Assign(&target);  // assigning a list to itself keeps it
  EXPECT_TRUE(target.Equals(source));

  // The list grows while it is being read, so just the two items present at the start may be
  // added, or the loop would have no end.
  target.AddStrings(target);
  EXPECT_EQ(Items(target), QStringList({"a", "b", "a", "b"}));
  EXPECT_FALSE(target.Equals(source));

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetDuplicates(dupAccept);
  Fill(sorted, {QStringLiteral("b"), QStringLiteral("a")});
  // Here insertions also shift items that are still to be read; each must come out exactly twice.
  sorted.AddStrings(sorted);
  EXPECT_EQ(Items(sorted), QStringList({"a", "a", "b", "b"}));

  // The target gets "B" while the source goes back to "b". Equals tells them apart although
  // lookups ignore case by default.
  source.Put(1, QStringLiteral("B"));
  target.Assign(&source);
  source.Put(1, QStringLiteral("b"));
  EXPECT_FALSE(target.Equals(source));  // exact comparison

  // A persistent object that is not a string list cannot be a source, and the message names both
  // classes. A null source raises the same type of error.
  TPersistent stranger;
  EXPECT_EQ(MessageOf<EConvertError>([&] { target.Assign(&stranger); }),
            QStringLiteral("Cannot assign a TPersistent to a TStringList"));
  EXPECT_THROW(target.Assign(nullptr), EConvertError);
}

// --- Streams and files ---

TEST(StringListTest, StreamsUseGbkByDefaultAndHonourUtf8Marks) {
  TStringList list;
  Fill(list, {QStringLiteral("铅笔"), QStringLiteral("pen")});

  TMemoryStream gbk;
  list.SaveToStream(gbk);
  EXPECT_EQ(gbk.Bytes(), GbkEncode(QStringLiteral("铅笔\r\npen\r\n")));

  TMemoryStream utf8;
  list.SaveToStream(utf8, TTextEncoding::Utf8);
  EXPECT_EQ(utf8.Bytes(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("铅笔\r\npen\r\n").toUtf8());

  TStringList loaded;
  // Saving left the position at the end, and loading starts from the current position, so a rewind
  // is needed.
  gbk.SetPosition(0);
  loaded.LoadFromStream(gbk);
  EXPECT_TRUE(loaded.Equals(list));
  utf8.SetPosition(0);
  loaded.LoadFromStream(utf8);  // GBK asked for, but the mark says UTF-8
  EXPECT_TRUE(loaded.Equals(list));

  // These bytes carry no mark, so they are read as UTF-8 because the caller asks for it.
  TBytesStream plainUtf8(QStringLiteral("第一\n第二").toUtf8());
  loaded.LoadFromStream(plainUtf8, TTextEncoding::Utf8);
  EXPECT_EQ(Items(loaded), QStringList({"第一", "第二"}));

  // The four leading bytes must be left out, which shows that loading does not go back to the
  // start of the stream.
  TBytesStream offset(QByteArray("skip") + GbkEncode(QStringLiteral("尾")));
  offset.SetPosition(4);
  loaded.LoadFromStream(offset);
  EXPECT_EQ(Items(loaded), QStringList({"尾"}));
}

TEST(StringListTest, FilesRoundTrip) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  // The name is Chinese so that paths outside ASCII are covered too.
  const QString fileName = temp.filePath(QStringLiteral("列表.txt"));
  TStringList list;
  Fill(list, {QStringLiteral("库存"), QString(), QStringLiteral("a,b")});
  // The second pass saves over the file of the first, so bytes left from the old encoding would
  // show up as a difference.
  for (TTextEncoding encoding : {TTextEncoding::Gbk, TTextEncoding::Utf8}) {
    list.SaveToFile(fileName, encoding);
    TStringList loaded;
    loaded.LoadFromFile(fileName, encoding);
    EXPECT_TRUE(loaded.Equals(list));
  }
  TStringList missing;
  EXPECT_THROW(missing.LoadFromFile(temp.filePath(QStringLiteral("none.txt"))), EFOpenError);
}

}  // namespace
