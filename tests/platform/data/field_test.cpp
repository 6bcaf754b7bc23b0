// Fields: conversions per type, display and edit texts, validation events,
// by-name access through the class registry, and a blob saved to a file.
#include "data_set_fixture.h"

#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/open_roads.h"
#include "tests/support/save_roads.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test starts with one row holding a value for every column but p, which is null, and already
// in edit state, so a test can assign to fields at once. Nothing here posts the row of ds: the
// tests look only at what the fields themselves hold.
class FieldTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The day number 45292 is 2024-01-01, and the added .5 is half a day, so t reads 12:00:00 on
    // that date.
    ds = std::make_unique<TTestTable>(
        TestColumns{{"s", ftString},    {"i", ftInteger},   {"n", ftSmallint}, {"f", ftFloat},
                    {"c", ftCurrency},  {"b", ftBoolean},   {"d", ftDate},     {"t", ftDateTime},
                    {"m", ftMemo},      {"p", ftBlob}},
        std::vector<TestRow>{{"abc", 12, 5, 3.14159, 1234.5, true, Variant::FromDate(45292),
                              Variant::FromDate(45292.5), "long text", Variant::Null()}});
    ds->Open();
    ds->Edit();
  }
  // Returns the base type. Tests that need a member of one field class cast statically, which
  // relies on the class each column type yields, as the first test checks.
  TField* F(const char* name) { return ds->FieldByName(name); }

  // Made anew for each test, so formats, limits and event handlers set on its fields do not reach
  // the next one.
  std::unique_ptr<TTestTable> ds;
};

TEST_F(FieldTest, ClassesAndDefaultsFollowTheColumnType) {
  struct Case {
    const char* field;
    const char* className;
    TAlignment alignment;
  };
  const Case cases[] = {{"s", "TStringField", taLeftJustify},   {"i", "TIntegerField", taRightJustify},
                        {"n", "TSmallintField", taRightJustify}, {"f", "TFloatField", taRightJustify},
                        {"c", "TCurrencyField", taRightJustify}, {"b", "TBooleanField", taLeftJustify},
                        {"d", "TDateField", taLeftJustify},      {"t", "TDateTimeField", taLeftJustify},
                        {"m", "TMemoField", taLeftJustify},      {"p", "TBlobField", taLeftJustify}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(F(c.field)->ClassName(), c.className);
    EXPECT_EQ(F(c.field)->Alignment(), c.alignment);
    EXPECT_EQ(F(c.field)->DisplayLabel(), c.field);
  }
  F("s")->SetDisplayLabel("名称");
  EXPECT_EQ(F("s")->DisplayName(), "名称");
  // The fixture gives column s no size, so 20 is what such a string column gets, and the display
  // width follows it. The cut in WritingConvertsOrRefuses depends on this number.
  EXPECT_EQ(F("s")->Size(), 20);
  EXPECT_EQ(F("s")->DisplayWidth(), 20);
}

TEST_F(FieldTest, TextsGoThroughTheFormats) {
  struct Case {
    const char* field;
    const char* displayFormat;
    const char* editFormat;
    const char* display;
    const char* edit;
  };
  // Where a row gives no edit format, the integer's edit text follows its display format (12.0 in
  // both), while the date's keeps its standard form. Currency drops the sign and the grouping for
  // editing.
  const Case cases[] = {
      {"i", "", "", "12", "12"},
      {"i", "#,##0.0", "", "12.0", "12.0"},
      {"f", "0.00", "0.0000", "3.14", "3.1416"},
      {"f", "", "", "3.14159", "3.14159"},
      {"c", "", "", "￥1,234.50", "1234.50"},
      {"b", "", "", "True", "True"},
      {"d", "", "", "2024-01-01", "2024-01-01"},
      {"d", "yyyy年m月d日", "", "2024年1月1日", "2024-01-01"},
      {"t", "", "", "2024-01-01 12:00:00", "2024-01-01 12:00:00"},
      {"m", "", "", "(MEMO)", "(MEMO)"},
      {"p", "", "", "(Blob)", "(Blob)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.displayFormat);
    TField* field = F(c.field);
    // Both formats are set for every row, since they stay on the field and several rows share one.
    field->SetDisplayFormat(QString::fromUtf8(c.displayFormat));
    field->SetEditFormat(QString::fromUtf8(c.editFormat));
    EXPECT_EQ(field->DisplayText(), QString::fromUtf8(c.display));
    EXPECT_EQ(field->Text(), QString::fromUtf8(c.edit));
  }
  // A memo's content is read by AsString; its display and edit texts are only a placeholder.
  EXPECT_EQ(F("m")->AsString(), "long text");
  // The text for true comes before the semicolon, the one for false after it.
  static_cast<TBooleanField*>(F("b"))->SetDisplayValues("是;否");
  EXPECT_EQ(F("b")->DisplayText(), "是");
}

TEST_F(FieldTest, WritingConvertsOrRefuses) {
  F("i")->SetText(" 42 ");
  EXPECT_EQ(F("i")->AsInteger(), 42);
  F("i")->SetAsFloat(2.5);
  EXPECT_EQ(F("i")->AsInteger(), 2) << "halves round to even";
  // Text that is no number fails as a conversion, whereas a number outside the field's range, as
  // below, is a database error naming the field.
  EXPECT_THROW(F("i")->SetAsString("abc"), EConvertError);
  EXPECT_EQ(DatabaseErrorOf([&] { F("n")->SetAsInteger(40000); }),
            "40000 is not a valid value for field 'n'. The allowed range is -32768 to 32767");
  static_cast<TIntegerField*>(F("i"))->SetMaxValue(100);
  // One past the maximum just set. Only the refusal is checked, not its wording.
  EXPECT_NE(DatabaseErrorOf([&] { F("i")->SetAsInteger(101); }), "");

  F("f")->SetText("1234.5");
  EXPECT_DOUBLE_EQ(F("f")->AsFloat(), 1234.5);
  F("c")->SetText("￥99.10");
  // Currency is scaled by 10000, so 99.10 is 991000.
  EXPECT_EQ(F("c")->AsCurrency(), Currency::FromScaled(991000));
  F("b")->SetText("f");
  EXPECT_FALSE(F("b")->AsBoolean());
  EXPECT_NE(DatabaseErrorOf([&] { F("b")->SetText("maybe"); }), "");
  F("d")->SetText("2024-3-5");
  EXPECT_EQ(F("d")->AsString(), "2024-03-05");
  F("s")->SetAsString(QString(30, u'x'));
  EXPECT_EQ(F("s")->AsString().size(), 20) << "cut to Size";
  // Empty text clears the field to null instead of storing an empty string.
  F("s")->SetText("");
  EXPECT_TRUE(F("s")->IsNull());
  // The length is given because the first byte is zero, where a plain C string would end.
  static_cast<TBlobField*>(F("p"))->SetAsBytes(QByteArray("\x00\xff\x10", 3));
  EXPECT_EQ(static_cast<TBlobField*>(F("p"))->AsBytes(), QByteArray("\x00\xff\x10", 3));
  // Upper case once the blob holds data; the null blob in the formats test reads (Blob).
  EXPECT_EQ(F("p")->DisplayText(), "(BLOB)");
  EXPECT_EQ(DatabaseErrorOf([&] { F("m")->AsInteger(); }), "Cannot access field 'm' as type Integer");
}

TEST_F(FieldTest, EventsSeeAndShapeValues) {
  QStringList seen;
  // Runs before the value is stored, yet the field already reads as the new value, so throwing
  // here refuses -1 and leaves 7.
  F("i")->OnValidate = [&](TField* f) {
    seen << "validate " + f->AsString();
    if (f->AsInteger() < 0) throw EDatabaseError("negative");
  };
  F("i")->OnChange = [&](TField* f) { seen << "change " + f->AsString(); };
  F("i")->SetAsInteger(7);
  EXPECT_EQ(DatabaseErrorOf([&] { F("i")->SetAsInteger(-1); }), "negative");
  EXPECT_EQ(F("i")->AsInteger(), 7) << "a refused value is not stored";
  // The refused -1 was validated but never reached OnChange.
  EXPECT_EQ(seen.join(u'|'), "validate 7|change 7|validate -1");

  F("s")->OnGetText = [](TField* f, QString& text, bool display) {
    text = (display ? "<" : "[") + f->AsString() + (display ? ">" : "]");
  };
  // The handler takes over the storing: xy is kept as XY only because it assigns the value itself.
  F("s")->OnSetText = [](TField* f, const QString& text) { f->SetAsString(text.toUpper()); };
  F("s")->SetText("xy");
  EXPECT_EQ(F("s")->DisplayText(), "<XY>");
  EXPECT_EQ(F("s")->Text(), "[XY]");
}

TEST_F(FieldTest, PublishedPropertiesWorkByName) {
  TField* field = F("f");
  SetPropValue(field, "DisplayLabel", Variant("单价"));
  SetPropValue(field, "DisplayFormat", Variant("0.0"));
  SetPropValue(field, "Visible", Variant(false));
  EXPECT_EQ(field->DisplayLabel(), "单价");
  EXPECT_EQ(field->DisplayText(), "3.1");
  EXPECT_FALSE(field->Visible());
  EXPECT_EQ(GetPropValue(field, "FieldName").AsString(), "f");
  // An enumerated property reads back as the name of its value.
  EXPECT_EQ(GetPropValue(field, "Alignment").AsString(), "taRightJustify");
  EXPECT_TRUE(FindClass("TCurrencyField")->InheritsFrom("TFloatField"));
}

TEST_F(FieldTest, PersistentFieldsBindByName) {
  TTestTable table({{"a", ftString}, {"b", ftInteger}}, {{"x", 1}});
  auto* b = new TIntegerField(&table);
  // The column is named b: binding ignores case.
  b->SetFieldName("B");
  b->SetDataSet(&table);
  table.Open();
  EXPECT_EQ(table.FieldCount(), 1) << "persistent data fields: no default fields";
  EXPECT_EQ(b->AsInteger(), 1);
  // The column's position in the table, counted from 1, not the field's place among the table's
  // fields, where it is the only one.
  EXPECT_EQ(b->FieldNo(), 2);
  table.Close();
  // Added while the table is closed, because attaching a field to an open one is refused, as the
  // end of this test shows.
  auto* missing = new TStringField(&table);
  missing->SetFieldName("zz");
  missing->SetDataSet(&table);
  EXPECT_EQ(DatabaseErrorOf([&] { table.Open(); }), "Field 'zz' not found");
  EXPECT_FALSE(table.Active());
  // With the unmatched field gone, the same table opens again.
  delete missing;
  table.Open();
  EXPECT_EQ(DatabaseErrorOf([&] { (new TStringField(&table))->SetDataSet(&table); }),
            "Cannot perform this operation on an open dataset");
}

TEST_F(FieldTest, ABlobSavedToAFileIsWholeOrKeepsTheOldFile) {
  auto* blob = static_cast<TBlobField*>(F("p"));
  blob->SetAsBytes(QByteArray(4096, '\x7f'));
  ExpectEveryRoadSavesWholeOrKeepsTheOldFile(
      {{"TBlobField::SaveToFile", [blob](const QString& path) { blob->SaveToFile(path); }}});
}

TEST_F(FieldTest, ABlobLoadedFromWhatIsNoRegularFileIsRefusedAtOnceAndKeepsItsValue) {
  auto* blob = static_cast<TBlobField*>(F("p"));
  // A known value set beforehand shows whether a refused load has touched the field.
  blob->SetAsBytes(QByteArray("kept"));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ExpectEveryRoadRefusesWhatIsNoRegularFile(
      {{"TBlobField::LoadFromFile", [blob](const QString& path) { blob->LoadFromFile(path); }}},
      dir.filePath(QStringLiteral("照片.jpg")));
  EXPECT_EQ(blob->AsBytes(), QByteArray("kept"));
}

}  // namespace
