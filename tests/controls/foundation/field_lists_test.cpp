// The family's per-field lists on a data set, the Selected column list, the
// text validity tests by field type and the record check before a post.
#include "controls/foundation/field_lists.h"

#include "controls/foundation/intl.h"
#include "foundation_fixture.h"
#include "platform/data/ado_query.h"
#include "platform/data/database_error.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Gives each caller its own open table, so a test may rewrite the lists, field order or read-only
// marks without disturbing the next one. The field order hpbm, hpmc, sl, dj and the first row
// (G01, 笔), which is current after opening, are what the Selected and record check tests count on.
std::unique_ptr<TListTable> MakeGoods() {
  auto table = std::make_unique<TListTable>(
      std::vector<TestColumn>{{"hpbm", ftString}, {"hpmc", ftString}, {"sl", ftInteger}, {"dj", ftFloat}},
      std::vector<TestRow>{{"G01", "笔", 3, 2.5}, {"G02", "纸", 12, 1.0}});
  table->Open();
  return table;
}

QStringList Lines(const TStrings* list) {
  QStringList lines;
  for (int i = 0; i < list->Count(); ++i) lines << list->Get(i);
  return lines;
}

// An entry reads field;kind;parameters. Only the first two semicolons split it, so
// "flag;CheckBox;Y;N" gives the parameters "Y;N" in one piece, and an entry with no third piece
// gives an empty string.
TEST(FoundationLists, ControlTypeEntries) {
  auto table = MakeGoods();
  table->ControlType()->SetText(
      QStringLiteral("isdy;CheckBox\nflag;CheckBox;Y;N\nhpbm;Combo;cbo1;F\nhpbm;CustomEdit;ed1;T"));
  QString kind, parameters;
  GetControlTypeOfField(table.get(), QStringLiteral("isdy"), kind, parameters);
  EXPECT_EQ(kind, QStringLiteral("CheckBox"));
  EXPECT_EQ(parameters, QString());
  GetControlTypeOfField(table.get(), QStringLiteral("flag"), kind, parameters);
  EXPECT_EQ(parameters, QStringLiteral("Y;N"));
  GetControlTypeOfField(table.get(), QStringLiteral("hpbm"), kind, parameters);
  EXPECT_EQ(kind, QStringLiteral("CustomEdit"));  // the last line naming the field wins
  EXPECT_EQ(parameters, QStringLiteral("ed1;T"));
  // kind still holds "CustomEdit" from the call before, so the empty result also shows that a miss
  // clears the output instead of leaving it alone.
  GetControlTypeOfField(table.get(), QStringLiteral("HPBM"), kind, parameters);
  EXPECT_EQ(kind, QString());  // names match with regard to case

  // A plain TMemTable carries no ControlType list. The list getter answers null for it, as it does
  // for a null data set, and the entry lookup treats that as no entry.
  TMemTable plain({{"a", ftString}}, {});
  GetControlTypeOfField(&plain, QStringLiteral("a"), kind, parameters);
  EXPECT_EQ(kind, QString());
  EXPECT_EQ(GetControlTypeList(&plain), nullptr);
  EXPECT_EQ(GetControlTypeList(nullptr), nullptr);

  // The name is accepted in lower case here, unlike the field names in the entries. CheckBox is
  // refused although it is a valid kind in the list above.
  EXPECT_TRUE(ControlTypeFromName(QStringLiteral("lookupcombo")));
  EXPECT_TRUE(ControlTypeFromName(QStringLiteral("RichEdit")));
  EXPECT_FALSE(ControlTypeFromName(QStringLiteral("CheckBox")));
}

TEST(FoundationLists, PictureMaskEntries) {
  auto table = MakeGoods();
  // The pieces are split by tabs: field, mask, then the two flags as T or F. The first entry stops
  // after its mask to show how missing flags are read: both come back false.
  table->PictureMasks()->SetText(QStringLiteral("HPBM\t&##\nsl\t*#\tT\tF"));
  QString mask;
  bool autoFill = false, second = false;
  FindPictureMask(table.get(), QStringLiteral("hpbm"), true, mask, autoFill, second);
  EXPECT_EQ(mask, QStringLiteral("&##"));  // field names match without regard to case
  EXPECT_FALSE(autoFill);
  EXPECT_FALSE(second);
  FindPictureMask(table.get(), QStringLiteral("sl"), true, mask, autoFill, second);
  EXPECT_EQ(mask, QStringLiteral("*#"));
  EXPECT_TRUE(autoFill);
  EXPECT_FALSE(second);
  // A field without any entry gets an empty mask but both flags true, the opposite of an entry
  // that leaves its flags out. second was false before this call, so the default is really
  // written.
  FindPictureMask(table.get(), QStringLiteral("dj"), true, mask, autoFill, second);
  EXPECT_EQ(mask, QString());
  EXPECT_TRUE(autoFill);
  EXPECT_TRUE(second);
}

// The first of the three trailing booleans says whether the mask argument counts. With false the
// empty mask is ignored and the stored one kept; with true an empty mask means that the entry
// goes. The steps build on each other, so their order matters.
TEST(FoundationLists, WritePictureMaskRewritesDeletesAndAppends) {
  auto table = MakeGoods();
  table->PictureMasks()->SetText(QStringLiteral("hpbm\t&##\tT\tT\nsl\t*#\tT\tF"));
  // Only the flags: the stored mask stays.
  WritePictureMask(table.get(), QStringLiteral("SL"), QString(), false, true, false, true, true);
  // The entry is found without regard to case but written back with the caller's spelling, so "sl"
  // becomes "SL". It keeps its place in the list.
  EXPECT_EQ(Lines(table->PictureMasks()),
            (QStringList{"hpbm\t&##\tT\tT", "SL\t*#\tF\tT"}));
  // An empty mask deletes the entry.
  WritePictureMask(table.get(), QStringLiteral("hpbm"), QString(), true, true, true, true, true);
  EXPECT_EQ(Lines(table->PictureMasks()), (QStringList{"SL\t*#\tF\tT"}));
  // A new field is appended with all four pieces.
  WritePictureMask(table.get(), QStringLiteral("dj"), QStringLiteral("#.##"), true, false, true, true, true);
  EXPECT_EQ(Lines(table->PictureMasks()), (QStringList{"SL\t*#\tF\tT", "dj\t#.##\tT\tF"}));
  // No entry and no mask: nothing to write.
  WritePictureMask(table.get(), QStringLiteral("hpmc"), QString(), true, true, true, true, true);
  // The count is still the two entries left by the steps above, SL and dj.
  EXPECT_EQ(table->PictureMasks()->Count(), 2);
}

// LookupFields and LookupLinks are parallel: line n of one belongs to line n of the other.
// Whatever adds or removes a line in one must do the same in the other, or fields pick up foreign
// links.
TEST(FoundationLists, LookupEntriesAndPruning) {
  auto table = MakeGoods();
  table->LookupFields()->SetText(QStringLiteral(
      "lbmc;gdzc;hplb.db;lbmc;byBm\nhpmc2;gdzc;hpzl.db;hpmc;byBm\ngone;gdzc;x.db;y;z\nsl;gdzc;kc.db;kcsl;byBm"));
  table->LookupLinks()->SetText(QStringLiteral("hpbm;lbbm\nhpbm;bm\ngone;g\nhpbm;bm;dj;dj"));
  EXPECT_EQ(GetLookupLinkOfField(table.get(), QStringLiteral("hpmc2")), QStringLiteral("hpbm;bm"));
  EXPECT_EQ(GetLookupLinkOfField(table.get(), QStringLiteral("HPMC2")), QString());  // with regard to case
  // The result field is the fourth piece of the entry: "sl;gdzc;kc.db;kcsl;byBm" gives kcsl.
  EXPECT_EQ(GetLookupResultFieldName(table.get(), QStringLiteral("sl")), QStringLiteral("kcsl"));
  EXPECT_EQ(GetLookupResultFieldName(table.get(), QStringLiteral("dj")), QString());
  TMemTable plain({{"a", ftString}}, {});
  EXPECT_EQ(GetLookupLinkOfField(&plain, QStringLiteral("a")), QString());

  // Entries for fields the data set lacks leave both lists at the same index.
  table->ControlType()->SetText(QStringLiteral("gone;CheckBox\nHPBM;Combo;cbo;F\nlbmc;CheckBox"));
  PruneListsToExistingFields(table.get(), table->LookupFields(), table->LookupLinks(), table->ControlType());
  EXPECT_EQ(Lines(table->LookupFields()), (QStringList{"sl;gdzc;kc.db;kcsl;byBm"}));
  EXPECT_EQ(Lines(table->LookupLinks()), (QStringList{"hpbm;bm;dj;dj"}));
  EXPECT_EQ(Lines(table->ControlType()), (QStringList{"HPBM;Combo;cbo;F"}));
  // Each list may be null; the call only has to return.
  PruneListsToExistingFields(table.get(), nullptr, nullptr, nullptr);
}

TEST(FoundationLists, SelectedOrdersShowsAndHidesFields) {
  auto table = MakeGoods();
  TStringList selected;
  // A line holds field, display width and label, split by tabs. The list both orders and shows: a
  // field it doesn't name, here hpmc and sl, is hidden.
  selected.SetText(QStringLiteral("dj\t8\t单价\ngone\t5\tX\nHPBM\t10\t货品~编码"));
  ApplySelectedToFields(table.get(), &selected);
  EXPECT_FALSE(table->FieldByName(QStringLiteral("hpmc"))->Visible());
  EXPECT_FALSE(table->FieldByName(QStringLiteral("sl"))->Visible());
  TField* dj = table->FieldByName(QStringLiteral("dj"));
  TField* code = table->FieldByName(QStringLiteral("hpbm"));
  EXPECT_TRUE(dj->Visible());
  EXPECT_EQ(dj->DisplayWidth(), 8);
  EXPECT_EQ(dj->DisplayLabel(), QStringLiteral("单价"));
  EXPECT_EQ(dj->Index(), 0);
  // HPBM stands on the third line, so it goes to position 2 although "gone" on the second line
  // matched nothing.
  EXPECT_EQ(code->Index(), 2);  // lines naming no field still count

  TStringList rebuilt;
  // The way back lists only visible fields, in their current order and under the fields' own
  // names. Hence "hpbm" where the source list had "HPBM", and no trace of "gone".
  BuildSelectedFromFields(table.get(), &rebuilt);
  EXPECT_EQ(Lines(&rebuilt), (QStringList{"dj\t8\t单价", "hpbm\t10\t货品~编码"}));
  int index = -1;
  // The index is the line number in the list, and names match without regard to case. A null list
  // counts as one without entries.
  ASSERT_TRUE(FindSelectedEntry(&rebuilt, QStringLiteral("HPbm"), index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(FindSelectedEntry(&rebuilt, QStringLiteral("sl"), index));
  EXPECT_FALSE(FindSelectedEntry(nullptr, QStringLiteral("sl"), index));
  // The tilde in a label matches a blank in the text searched for, so "货品 编码" finds the field
  // labelled "货品~编码".
  EXPECT_EQ(FieldByDisplayLabel(table.get(), QStringLiteral("货品 编码")), QStringLiteral("hpbm"));
  EXPECT_EQ(FieldByDisplayLabel(table.get(), QStringLiteral("nothing")), QString());

  // A null list names no field, so every field ends up hidden.
  ApplySelectedToFields(table.get(), nullptr);
  for (TField* field : *table->Fields()) EXPECT_FALSE(field->Visible());
}

TEST(FoundationLists, BadSelectedLineLeavesTheFieldsAlone) {
  auto table = MakeGoods();
  TStringList selected;
  // The first line is good and the second has a width that isn't a number. A routine that applied
  // lines as it read them would have changed fields before it failed.
  selected.SetText(QStringLiteral("hpbm\t10\t编码\nsl\twide\t数量"));
  EXPECT_THROW(ApplySelectedToFields(table.get(), &selected), EConvertError);
  // Two pieces instead of three: the missing label raises a different exception than the bad
  // width.
  selected.SetText(QStringLiteral("hpbm\t10"));
  EXPECT_THROW(ApplySelectedToFields(table.get(), &selected), EStringListError);
  // hpmc and dj are in neither list, so finding them visible shows that the hiding didn't take
  // effect either.
  for (TField* field : *table->Fields()) EXPECT_TRUE(field->Visible()) << field->FieldName().toStdString();
  // Controls must be enabled again on the way out through an exception as well, or bound controls
  // would stop following the table.
  EXPECT_FALSE(table->ControlsDisabled());
}

// The whole text has to convert, so "12a" fails for its tail, and a date must exist in the
// calendar, so 30 February fails. A date-time may leave out the time but not the date.
TEST(FoundationLists, TextValidityByFieldType) {
  struct Case {
    TFieldType type;
    const char* text;
    bool valid;
  } cases[] = {
      {ftInteger, "-12", true},   {ftInteger, "1.5", false},  {ftSmallint, "x", false},
      {ftLargeint, "12a", false}, {ftFloat, "1.5E3", true},   {ftCurrency, "1,5", false},
      {ftDate, "2024-3-5", true}, {ftDate, "2024-2-30", false}, {ftTime, "8:30", true},
      {ftDateTime, "2024-3-5", true}, {ftDateTime, "2024-3-5 8:30", true},
      {ftDateTime, "8:30", false}, {ftString, "anything", true}, {ftMemo, "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsValidTextForDataType(c.type, QString::fromUtf8(c.text)), c.valid) << c.text;

  auto table = MakeGoods();
  // Empty text is refused for the integer field and accepted for the string field; a null field is
  // refused whatever the text.
  EXPECT_FALSE(IsValidNonEmptyTextForField(table->FieldByName(QStringLiteral("sl")), QString()));
  EXPECT_TRUE(IsValidNonEmptyTextForField(table->FieldByName(QStringLiteral("hpmc")), QString()));
  EXPECT_FALSE(IsValidNonEmptyTextForField(nullptr, QStringLiteral("1")));
  EXPECT_TRUE(IsSearchableFieldType(ftString));
  EXPECT_FALSE(IsSearchableFieldType(ftBlob));
}

TEST(FoundationLists, ClassTestsByName) {
  TADOQuery query(nullptr);
  // The test looks through the ancestors by class name without regard to case, so the lower-case
  // name matches as well.
  EXPECT_TRUE(InheritsFromName(&query, QStringLiteral("tcustomadodataset")));
  EXPECT_TRUE(InheritsFromName(&query, QStringLiteral("TDataSet")));
  EXPECT_FALSE(InheritsFromName(&query, QStringLiteral("TBDEDataSet")));
  // The cast gives the null pointer a class type for the call; a null object inherits from
  // nothing.
  EXPECT_FALSE(InheritsFromName(static_cast<const TObject*>(nullptr), QStringLiteral("TDataSet")));
  auto table = MakeGoods();
  EXPECT_TRUE(FieldNeedsLocalFiltering(table->FieldByName(QStringLiteral("sl"))));
  EXPECT_TRUE(DataSetHasField(table.get(), QStringLiteral("SL")));
  EXPECT_FALSE(DataSetHasField(&query, QStringLiteral("sl")));
  EXPECT_FALSE(IsTwwTableWithQuery(table.get()));
}

TEST(FoundationLists, FilterOptionsByNameOrFiltered) {
  TMemTable plain({{"a", ftString}}, {});
  // Without a FilterOptions property the answer is derived from Filtered: true reads as ofoEnabled
  // alone, false as the empty set.
  plain.SetFiltered(true);
  EXPECT_EQ(GetFilterOptions(&plain), TdcOnFilterOptions(ofoEnabled));
  plain.SetFiltered(false);
  EXPECT_EQ(GetFilterOptions(&plain), TdcOnFilterOptions());
  SetFilterOptionsEnabled(&plain, true);  // no such property: nothing happens
  EXPECT_FALSE(plain.Filtered());

  auto table = MakeGoods();
  EXPECT_EQ(GetFilterOptions(table.get()), TdcOnFilterOptions(ofoEnabled | ofoShowHourGlass));
  // Only ofoEnabled is taken out; ofoShowHourGlass must survive the switch.
  SetFilterOptionsEnabled(table.get(), false);
  EXPECT_EQ(table->FilterOptions(), TdcOnFilterOptions(ofoShowHourGlass));
}

TEST(FoundationLists, EscapeDuringAFilterSwitchesItOff) {
  auto table = MakeGoods();
  // The event is created with new because postEvent takes ownership of it. It stays queued, since
  // no event loop runs here, and the function under test has to look for it there.
  QCoreApplication::postEvent(QCoreApplication::instance(),
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
  EXPECT_FALSE(EscapePressedDuringFilter(table.get()));
  EXPECT_TRUE(table->FilterOptions() & ofoEnabled);
  QCoreApplication::postEvent(QCoreApplication::instance(),
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  // Escape does two things: the call reports it, and it clears ofoEnabled on the table, which the
  // ordinary key before it left set.
  EXPECT_TRUE(EscapePressedDuringFilter(table.get()));
  EXPECT_FALSE(table->FilterOptions() & ofoEnabled);
}

TEST(FoundationLists, RecordCheckAgainstPictureMasks) {
  auto table = MakeGoods();
  table->FieldByName(QStringLiteral("hpmc"))->SetDisplayLabel(QStringLiteral("货品名称"));
  // Both masked fields belong to the current record, G01 and 笔. The value 笔 doesn't fit "&&", so
  // hpmc is the one that has to be reported.
  table->PictureMasks()->SetText(QStringLiteral("hpbm\t&##\tT\tT\nhpmc\t&&\tT\tT"));
  TField* invalid = nullptr;
  const TdcInvalidValueEvent handler = [&](TDataSet*, TField* field) { invalid = field; };
  table->FieldByName(QStringLiteral("hpbm"))->SetReadOnly(true);  // passed over
  try {
    ValidateRecordPictureMasks(table.get(), handler);
    // Reached only when nothing was raised; FAIL also leaves the test at this point.
    FAIL() << "expected a database error";
  } catch (const EDatabaseError& e) {
    // The message names the field by its display label, not by its field name hpmc.
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid characters. Field : 货品名称"));
  }
  // The handler is called with the offending field in addition to the exception, not in place of
  // it.
  EXPECT_EQ(invalid, table->FieldByName(QStringLiteral("hpmc")));
  // The new text replaces both entries, so hpmc has no mask any more. hpbm is writable again and
  // now really checked: G01 fits "?##", and a null handler is allowed.
  table->PictureMasks()->SetText(QStringLiteral("hpbm\t?##\tT\tT"));
  table->FieldByName(QStringLiteral("hpbm"))->SetReadOnly(false);
  EXPECT_NO_THROW(ValidateRecordPictureMasks(table.get(), nullptr));
}

TEST(FoundationLists, EventsAndStringListsByName) {
  auto table = MakeGoods();
  EXPECT_FALSE(GetOnInvalidValue(table.get()));
  int calls = 0;
  table->OnInvalidValue = [&](TDataSet*, TField*) { ++calls; };
  // The getter returns an empty handler when none is assigned or the data set has no such event,
  // so callers must test it before calling. Here it forwards to the lambda, which the counter
  // proves.
  const TdcInvalidValueEvent handler = GetOnInvalidValue(table.get());
  ASSERT_TRUE(handler);
  handler(table.get(), nullptr);
  EXPECT_EQ(calls, 1);
  TMemTable plain({{"a", ftString}}, {});
  EXPECT_FALSE(GetOnInvalidValue(&plain));

  TStringList lines;
  lines.SetText(QStringLiteral("a;CheckBox"));
  // The list is found by its property name. The result tells whether the data set has that
  // property, so false for the plain table means nothing was stored.
  EXPECT_TRUE(SetDataSetStringsProperty(table.get(), &lines, QStringLiteral("ControlType")));
  EXPECT_EQ(Lines(table->ControlType()), QStringList{"a;CheckBox"});
  EXPECT_FALSE(SetDataSetStringsProperty(&plain, &lines, QStringLiteral("ControlType")));

  // A query with no connection set: the getters give null or empty values instead of raising, and
  // the two setters report false.
  TADOQuery query(nullptr);
  EXPECT_EQ(GetDataSetConnection(&query), nullptr);
  EXPECT_EQ(GetDataSetDatabaseName(&query), QString());
  EXPECT_FALSE(SetDataSetDatabaseName(&query, QStringLiteral("x")));
  EXPECT_EQ(GetCursorLocation(&query), clUseClient);
  EXPECT_FALSE(SetMaxRecords(&query, 10));
}

}  // namespace
