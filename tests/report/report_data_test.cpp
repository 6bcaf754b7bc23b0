/*
 * Checks how a report reaches its data: field helpers, pictures bound to blobs, aliases,
 * dictionary variables, the lists the dictionary offers and the stream layouts it loads. Fixture
 * tests share a master band whose source Items walks a two-row query; a test adds objects or
 * dictionary entries, calls Prepare, then reads the prepared pages or the dictionary back. The
 * dictionary tests outside the fixture work on a bare report or section and need no database. Run
 * state and user variables are reached through global accessors, so what a test puts there has to
 * be reset or cleared.
 */
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/global_components.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "report/data/report_dataset.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/strings.h"
#include "report/expression/variables.h"
#include "report/objects/memo_view.h"
#include "report/objects/picture_view.h"
#include "report/stream/dictionary_section.h"
#include "report/stream/stream_primitives.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

namespace {

// A list over the items table with its query among the owner's components,
// so that dotted names in expressions reach it.
class ReportDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    database_.Query().SetName(QStringLiteral("qryItems"));
    // The query is created without an owner, so it has to be listed here by hand before an
    // expression can name it.
    owner_.InsertComponent(&database_.Query());
    data_->SetName(QStringLiteral("Items"));
    data_->SetDataSet(&database_.Query());
    // The band finds data_ by the name set above, so the two strings must stay equal. At 40 high,
    // record 1 prints at 0..40 below the top margin and record 2 at 40..80.
    build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 40, QStringLiteral("Items"));
  }
  // database_ owns the query while owner_ merely lists it. Members go in reverse order, owner_
  // before database_, so the query must be off the list by then to be freed by database_ alone.
  ~ReportDataTest() override { owner_.RemoveComponent(&database_.Query()); }
  // ASSERT_TRUE needs a function returning void and leaves only this helper when it fails; the
  // calling test still runs its later lines.
  void Prepare() { ASSERT_TRUE(report_.PrepareReport()) << RunState().ErrorMessage.toStdString(); }

  TTestDialogSink sink_;
  // Declaration order matters from here on: the report and the data set refer to owner_ and the
  // query, so they are built after them and destroyed before them.
  ItemsDatabase database_{2};
  TComponent owner_;
  TbrDBDataSet* data_ = new TbrDBDataSet(&owner_);
  TbrReport report_{&owner_};
  ReportBuilder build_{report_};
};

// Gives the bitmap in the form SaveToStream writes, which is what the photo field has to hold for
// a picture view to load it.
QByteArray RedBitmapBytes() {
  TBitmap bitmap(8, 8);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(Rect(0, 0, 8, 8));
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  return stream.Bytes();
}

TEST(ReportDataHelpers, BlobFamilyAndFieldNames) {
  ItemsDatabase database(1);
  TADOQuery& query = database.Query();
  EXPECT_TRUE(IsBlobField(query.FieldByName(QStringLiteral("photo"))));
  EXPECT_FALSE(IsBlobField(query.FieldByName(QStringLiteral("name"))));
  EXPECT_FALSE(IsBlobField(nullptr));
  TStringList names;
  GetDataSetFieldNames(&query, names);
  EXPECT_EQ(names.Text(), QStringLiteral("id\r\nname\r\nqty\r\nphoto\r\n"));
  // Reading the names needs the columns, which an open query already has; closing it covers the
  // other path, which must not leave the query open as a side effect.
  query.Close();
  TStringList closedNames;
  GetDataSetFieldNames(&query, closedNames);
  EXPECT_EQ(closedNames.Text(), names.Text()) << "a closed query is asked for its columns";
  EXPECT_FALSE(query.Active()) << "and left closed";
  query.Open();

  TStringList lines;
  // The name column is not a blob field, yet LoadBlob must still fill the lines with its text.
  LoadBlob(query.FieldByName(QStringLiteral("name")), lines);
  EXPECT_EQ(lines.Text(), QStringLiteral("货品1\r\n"));
}

TEST_F(ReportDataTest, PictureBoundToABlobFieldShowsEachRecordsImage) {
  // The query stands on its first record, so only id 1 gets a photo; id 2 keeps the null it was
  // inserted with.
  database_.Query().Edit();
  static_cast<TBlobField*>(database_.Query().FieldByName(QStringLiteral("photo")))->SetAsBytes(RedBitmapBytes());
  database_.Query().Post();
  auto picture = std::make_unique<TbrPictureView>();
  picture->Name = QStringLiteral("Picture1");
  picture->Memo->SetText(QStringLiteral("[photo]"));
  // Without stretching, the 8 by 8 bitmap would cover only x 20..28 of the frame, and the pixel
  // sampled at x 40 would miss it.
  picture->Flags = pfStretched;
  picture->SetBounds(20, 0, 40, 40);
  build_.Page()->Add(std::move(picture));
  Prepare();

  const std::unique_ptr<TBitmap> page = DrawnPage(report_, 0);
  // The frame spans x 20..60 and y 0..40 inside the band, so (40, 20) is its centre. The second
  // record's band starts 40 lower, which puts the same point at y 60.
  EXPECT_EQ(page->Canvas()->Pixels(MarginX + 40, MarginY + 20), clRed) << "the first record's photo";
  EXPECT_NE(page->Canvas()->Pixels(MarginX + 40, MarginY + 60), clRed) << "the second record has none";
}

// A field renamed while the report prints is found by its new name only:
// the name the report found it by on the first record names no field now.
TEST_F(ReportDataTest, AFieldRenamedWhileTheReportPrintsIsNoLongerFoundByItsOldName) {
  build_.AddMemo(QStringLiteral("[qty]"), 20, 0, 100, 20);
  // The event comes with the move to record 2, when record 1 has already been printed with the
  // name qty. A later call finds no such field, hence the null check.
  data_->OnNext = [this](TbrDataset*) {
    TField* qty = database_.Query().FindField(QStringLiteral("qty"));  // gone after the first move
    if (qty) qty->SetFieldName(QStringLiteral("amount"));
  };
  EXPECT_FALSE(report_.PrepareReport());
  // The expected text is built from the localized string, so the test does not depend on the
  // language in use.
  const QString unknown = LoadLocalizedString(brstr::UndefinedSymbol) + QStringLiteral(" \"qty\"");
  EXPECT_TRUE(RunState().ErrorMessage.contains(unknown)) << RunState().ErrorMessage.toStdString();
}

TEST_F(ReportDataTest, AliasesNameTheDataSetAndFieldBehindThem) {
  // Each pair is the real name, then its alias. Fields are keyed by data set and field together,
  // while a data set is keyed by its name alone.
  report_.Dictionary.Aliases = {{QStringLiteral("qryItems"), QStringLiteral("货品表")},
                                {QStringLiteral("qryItems.qty"), QStringLiteral("数量")},
                                {QStringLiteral("qryItems.name"), QString()}};
  // Both parts are aliases, so the printed values 1 and 2 (qty equals id) show that each was
  // translated back to its real name.
  build_.AddMemo(QStringLiteral("[货品表.\"数量\"]"), 20, 0, 100, 20);
  Prepare();
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"1", "2"}));

  const TbrDataDictionary& dictionary = report_.DataDictionary();
  EXPECT_EQ(dictionary.RealDataSetName(QStringLiteral("货品表")), QStringLiteral("qryItems"));
  EXPECT_EQ(dictionary.RealFieldName(QStringLiteral("数量")), QStringLiteral("qty"));
  EXPECT_EQ(dictionary.GetAliasName(QStringLiteral("qryItems.qty")), QStringLiteral("数量"));
  EXPECT_EQ(dictionary.GetAliasName(QStringLiteral("qryItems.name")), QStringLiteral("qryItems.name"))
      << "an empty alias counts as none";
  EXPECT_EQ(dictionary.GetFieldList(QStringLiteral("货品表")), QStringList({"id", "数量", "photo"}))
      << "fields by their aliases, the one with an empty alias hidden";
  // An unknown data set gives an empty list instead of an error.
  EXPECT_TRUE(dictionary.GetFieldList(QStringLiteral("nothing")).isEmpty());
}

TEST_F(ReportDataTest, OlderDictionariesDropEmptyAliasesOfMissingFieldsOnceTheDataSetsAreReached) {
  TbrDictionarySection older;
  // One entry for each outcome of the check: an existing field, a missing field, a missing data
  // set, a field with a real alias, and a data set with an empty alias.
  older.Aliases = {{QStringLiteral("qryItems.qty"), QString()},
                   {QStringLiteral("qryItems.gone"), QString()},
                   {QStringLiteral("qryGone.qty"), QString()},
                   {QStringLiteral("qryItems.name"), QStringLiteral("名称")},
                   {QStringLiteral("qryItems"), QString()}};
  older.HiddenFieldsUnchecked = true;  // written with the older marker
  // Compares sections by the bytes they save, which also covers the marker at the front.
  const auto stored = [](const TbrDictionarySection& section) {
    TMemoryStream stream;
    section.SaveToStream(stream);
    return stream.Bytes();
  };
  ASSERT_EQ(stored(older).left(2), QByteArray("\xff\xff", 2));
  TBytesStream input(stored(older));
  report_.Dictionary.LoadFromStream(input);
  EXPECT_EQ(report_.Dictionary.Aliases, older.Aliases) << "no data set is reached while loading";
  // The unchecked state has to survive a load and save; otherwise a report saved before it was
  // ever prepared would keep its stale entries for good.
  EXPECT_EQ(stored(report_.Dictionary), stored(older)) << "saved before the check, the rule travels on";

  Prepare();
  // Preparing reaches the data sets, so gone and qryGone can be told to be missing and are
  // dropped. The empty alias of qty stays, since that field exists and is meant to be hidden; the
  // empty alias of the data set itself goes too.
  EXPECT_EQ(report_.Dictionary.Aliases, TbrNamedValues({{QStringLiteral("qryItems.qty"), QString()},
                                                        {QStringLiteral("qryItems.name"), QStringLiteral("名称")}}));
  // The marker is a 16-bit number, low byte first: ff ff is -1 and fe ff is -2. Once the check has
  // been made, the section saves with -2 and is not checked again.
  EXPECT_EQ(stored(report_.Dictionary).left(2), QByteArray("\xfe\xff", 2));
}

TEST(DataDictionaryLists, CategoriesAndTheirVariablesInOrder) {
  TbrReport report;
  // A leading space marks a category, and the variables after it belong to it until the next
  // category. The lists return category names without that space.
  report.Dictionary.Variables = {{QStringLiteral(" 单据"), QString()}, {QStringLiteral("合计"), QStringLiteral("1")},
                                 {QStringLiteral("单号"), QStringLiteral("2")}, {QStringLiteral(" 其它"), QString()},
                                 {QStringLiteral("备注"), QStringLiteral("3")}};
  const TbrDataDictionary& dictionary = report.DataDictionary();
  EXPECT_EQ(dictionary.GetCategoryList(), QStringList({"单据", "其它"}));
  EXPECT_EQ(dictionary.GetVariablesList(QStringLiteral("单据")), QStringList({"合计", "单号"}));
  EXPECT_EQ(dictionary.GetVariablesList(QStringLiteral("其它")), QStringList({"备注"}));
  EXPECT_TRUE(dictionary.GetVariablesList(QStringLiteral("无")).isEmpty());
}

TEST(DataDictionaryLists, DataSetsAndBandSourcesAreThoseTheReportReachesByTheirAliases) {
  ResetRunState();
  TComponent owner, module;
  module.SetName(QStringLiteral("dm"));
  const auto add = [](TComponent* component, const char* name) { component->SetName(QString::fromUtf8(name)); };
  add(new TADOQuery(&owner), "qryLocal");
  add(new TADOQuery(&module), "qryGoods");
  add(new TADOQuery(&module), "qryTemp");
  add(new TbrDBDataSet(&owner), "Items");
  add(new TdoZuriDataset(&module), "Virtual");
  // A plain component is neither a query nor a band source, so it must turn up in neither list.
  add(new TComponent(&module), "Other");
  // The module is not owned by the report's owner; registering it is what makes its components
  // reachable, under the prefix dm.
  RegisterGlobalComponent(&module);
  TbrReport report(&owner);
  RunState().CurrentReport = &report;
  TbrDataDictionary& dictionary = report.DataDictionary();
  report.Dictionary.ExcludedDataSets = {QStringLiteral("dm.qryTemp")};
  EXPECT_EQ(dictionary.GetDataSetList(), QStringList({"dm.qryGoods", "qryLocal"}))
      << "the owner's own by plain name, a module's under its name";
  EXPECT_EQ(dictionary.GetBandDataSourceList(), QStringList({"dm.Virtual", "Items"}));

  // The key is written DM while the module is named dm, so the match must ignore case. qryLocal
  // has an entry with an empty alias and is therefore listed by its own name.
  report.Dictionary.Aliases = {{QStringLiteral("DM.qryGoods"), QStringLiteral("货品")},
                               {QStringLiteral("qryLocal"), QString()}};
  report.Dictionary.BandSourceAliases = {{QStringLiteral("Items"), QStringLiteral("货品数据")}};
  EXPECT_EQ(dictionary.GetDataSetList(), QStringList({"qryLocal", "货品"})) << "only the aliased ones";
  // Band sources have an alias list of their own: dm.Virtual has no entry there and drops out.
  EXPECT_EQ(dictionary.GetBandDataSourceList(), QStringList({"货品数据"}));
  UnregisterGlobalComponent(&module);
  EXPECT_EQ(dictionary.GetDataSetList(), QStringList({"qryLocal"})) << "a module that left is no longer reached";
  // The run state outlives this report, so the pointer is cleared before the report is destroyed.
  RunState().CurrentReport = nullptr;
}

TEST_F(ReportDataTest, UserVariableOfADictionaryNameWinsAndScriptsAssignDictionaryVariables) {
  report_.Dictionary.Variables = {{QStringLiteral(" 单据"), QString()},
                                  {QStringLiteral("Doubled"), QStringLiteral("[qty] * 2")},
                                  {QStringLiteral("Unit"), QStringLiteral("'个'")},
                                  {QStringLiteral("Counter"), QStringLiteral("0")}};
  // The same name also stands in the dictionary with another value; the printed text shows which
  // of the two is used.
  ReportVariables().SetVariable(QStringLiteral("Unit"), QStringLiteral("箱"));
  TbrMemoView* memo = build_.AddMemo(QStringLiteral("[Doubled][Unit] [Counter]"), 20, 0, 200, 20);
  // The script runs before the memo's text is worked out: record 1 already prints 7 instead of qty
  // * 2, and 1 for Counter. Counter keeps its value between records, so record 2 prints 2.
  memo->Script->SetText(QStringLiteral("BEGIN Doubled := 7; INC(Counter) END"));
  Prepare();
  // User variables are not part of the report, so they would carry over into later tests.
  ReportVariables().Clear();
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"7箱 1", "7箱 2"}));
}

TEST(DataDictionaryExclusions, StarEntriesMatchPrefixesWithCaseOthersWithout) {
  TbrReport report;
  report.Dictionary.ExcludedDataSets = {QStringLiteral("Temp*"), QStringLiteral("qryAudit")};
  const struct {
    const char* name;
    // The word before the star is refused even in another case (temp), while a longer name must
    // match the prefix exactly: TempA is refused and tempA allowed.
    bool allowed;
  } cases[] = {{"TempA", false}, {"tempA", true}, {"temp", false}, {"QRYAUDIT", false}, {"qryItems", true}};
  for (const auto& c : cases)
    EXPECT_EQ(report.DataDictionary().IsDatasetAllowed(QString::fromUtf8(c.name)), c.allowed) << c.name;
}

// The layout without a marker: numbered entries, then the lines that order them.
QByteArray OldDictionary(std::int32_t count) {
  TMemoryStream stream;
  // The count is written as given, though three entries always follow, so a caller can make it
  // disagree with the content.
  stream.WriteInt32(count);
  // kind, index, then the data set, field and variable name as short strings
  const auto entry = [&](std::uint8_t kind, std::int32_t index, const QByteArrayList& texts) {
    stream.WriteByte(kind);
    stream.WriteInt32(index);
    for (const QByteArray& text : texts) stream.WriteShortBytes(text);
  };
  // Once converted, the kind 1 entry becomes Items."qty", a kind 2 entry with text keeps that
  // text, and this one without text becomes PAGE#.
  entry(2, 0, {"", "", "Page"});
  entry(1, 0, {"Items", "qty", "Qty"});
  entry(2, 1, {"", "[qty] + 1", "Next"});
  TStringList lines;
  // Here the indent means the opposite of the current layout: an indented line is a variable and a
  // plain one a category, so Doc is converted to " Doc" and " Page" to "Page". The lines also set
  // the order, which differs from that of the entries.
  lines.SetText(QStringLiteral("Doc\n Page\n Qty\n Next\n"));
  WriteStreamLines(stream, lines);
  return stream.Bytes();
}

TEST(DictionarySection, OldLayoutsAreConvertedAndBrokenOnesRefused) {
  TbrDictionarySection section;
  TBytesStream old(OldDictionary(3));
  section.LoadFromStream(old);
  EXPECT_EQ(section.Variables, TbrNamedValues({{QStringLiteral(" Doc"), QString()},
                                               {QStringLiteral("Page"), QStringLiteral("PAGE#")},
                                               {QStringLiteral("Qty"), QStringLiteral("Items.\"qty\"")},
                                               {QStringLiteral("Next"), QStringLiteral("[qty] + 1")}}));

  // One count is far more than the stream holds, the other is negative; both must end in a read
  // error.
  for (const std::int32_t count : {1000000, -5}) {
    TBytesStream broken(OldDictionary(count));
    EXPECT_THROW(section.LoadFromStream(broken), EReadError) << count;
  }

  // Marker -1: band sources without an alias are dropped.
  TbrDictionarySection written;
  written.BandSourceAliases = {{QStringLiteral("Items"), QString()}, {QStringLiteral("Lines"), QStringLiteral("明细")}};
  TMemoryStream stream;
  written.SaveToStream(stream);
  stream.SetPosition(0);
  // Overwrites the two marker bytes just saved and leaves the rest as written. Writing moves the
  // position on by two, so it is set back to the start before loading.
  stream.WriteInt16(-1);
  stream.SetPosition(0);
  section.LoadFromStream(stream);
  EXPECT_EQ(section.BandSourceAliases, TbrNamedValues({{QStringLiteral("Lines"), QStringLiteral("明细")}}));
}

}  // namespace
