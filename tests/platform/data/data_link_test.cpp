// Data sources and data links: the buffered record window a grid shows,
// reading other rows of the window, and the notifications controls receive.
#include "data_set_fixture.h"

#include "platform/data/data_link.h"
#include "platform/data/data_source.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A grid's link: remembers every notification it receives.
class RecordingLink : public TDataLink {
public:
  // Entries pile up in the order the notifications arrive until Take or SetUp empties the list, so
  // an expectation covers only what happened since the last emptying.
  QStringList log;

protected:
  void ActiveChanged() override { log << QString("active %1").arg(Active()); }
  void DataSetChanged() override { log << "changed"; }
  // The distance is how far the window's first record moved, not the current record: MoveBy(2)
  // from R2 with R1 to R3 showing logs "scrolled 1", and a move inside the window logs "scrolled
  // 0".
  void DataSetScrolled(int distance) override { log << QString("scrolled %1").arg(distance); }
  void EditingChanged() override { log << QString("editing %1").arg(Editing()); }
  // A null field means the whole record may have changed and is logged as "-".
  void RecordChanged(TField* field) override { log << "record " + (field ? field->FieldName() : "-"); }
  void LayoutChanged() override { log << "layout"; }
  void UpdateData() override { log << "update"; }
};

// Ten rows, R1 to R10, seen through a window of three. The members are destroyed in reverse order,
// link, then source, then data set, so neither the link nor the source outlives what it is
// attached to.
class DataLinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::vector<TestRow> rows;
    for (int i = 1; i <= 10; ++i) rows.push_back({QString("R%1").arg(i), i});
    ds = std::make_unique<TTestTable>(TestColumns{{"code", ftString}, {"n", ftInteger}}, rows);
    source.SetDataSet(ds.get());
    link.SetBufferCount(3);
    link.SetDataSource(&source);
    ds->Open();
    // Attaching and opening notify the link too; dropping those entries lets each test start from
    // an empty log.
    link.log.clear();
  }
  QString Take() {
    const QString text = link.log.join(u", ");
    link.log.clear();
    return text;
  }
  // The codes the window shows, row by row, read through ActiveRecord.
  QString Window() {
    // Reading a row means pointing the link at it, so the active row is saved here and put back at
    // the end. SetActiveRecord logs nothing, which lets the steps below call Window between two
    // Takes.
    const int saved = link.ActiveRecord();
    QStringList codes;
    for (int row = 0; row < link.RecordCount(); ++row) {
      link.SetActiveRecord(row);
      codes << ds->FieldByName("code")->AsString();
    }
    link.SetActiveRecord(saved);
    return codes.join(u',');
  }

  std::unique_ptr<TTestTable> ds;
  TDataSource source;
  RecordingLink link;
};

TEST_F(DataLinkTest, WindowScrollsTheLeastToKeepTheCurrentRecord) {
  struct Step {
    const char* name;
    std::function<int(TDataLink&, TDataSet&)> act;
    int moved;
    const char* events;
    int first;
    int active;
    const char* window;
  };
  // The steps run on one data set and each starts where the previous one ended, so their order
  // matters. "first" counts from 0 while SetRecNo counts from 1. "far back" goes from R10 to R4,
  // so the first record moves from 7 to 3 and the link hears -4. "jump centres" goes to index 8,
  // outside the window 3 to 5, and puts it in the middle row, giving first 7; index 8 - 1 = 7.
  const Step steps[] = {
      {"next inside", [](TDataLink& l, TDataSet&) { return l.MoveBy(1); }, 1, "scrolled 0", 0, 1, "R1,R2,R3"},
      {"next at the edge", [](TDataLink& l, TDataSet&) { return l.MoveBy(2); }, 2, "scrolled 1", 1, 2, "R2,R3,R4"},
      {"back inside", [](TDataLink& l, TDataSet&) { return l.MoveBy(-2); }, -2, "scrolled 0", 1, 0, "R2,R3,R4"},
      {"back out", [](TDataLink& l, TDataSet&) { return l.MoveBy(-5); }, -1, "scrolled -1", 0, 0, "R1,R2,R3"},
      {"last", [](TDataLink&, TDataSet& d) { d.Last(); return 0; }, 0, "changed", 7, 2, "R8,R9,R10"},
      {"past the end", [](TDataLink& l, TDataSet&) { return l.MoveBy(5); }, 0, "", 7, 2, "R8,R9,R10"},
      {"far back", [](TDataLink& l, TDataSet&) { return l.MoveBy(-6); }, -6, "scrolled -4", 3, 0, "R4,R5,R6"},
      {"jump centres", [](TDataLink&, TDataSet& d) { d.SetRecNo(9); return 0; }, 0, "changed", 7, 1, "R8,R9,R10"},
      {"jump inside stays", [](TDataLink&, TDataSet& d) { d.SetRecNo(8); return 0; }, 0, "changed", 7, 0, "R8,R9,R10"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Steps that call the data set directly return 0 themselves; only the MoveBy steps check a
    // real distance, which is cut short at either end ("back out" asks for -5 and gets -1).
    EXPECT_EQ(s.act(link, *ds), s.moved);
    EXPECT_EQ(Take(), QString::fromLatin1(s.events));
    EXPECT_EQ(link.FirstRecord(), s.first);
    EXPECT_EQ(link.ActiveRecord(), s.active);
    EXPECT_EQ(Window(), QString::fromLatin1(s.window));
  }
}

TEST_F(DataLinkTest, ActiveRecordReadsAnotherRowWithoutMoving) {
  ds->MoveBy(1);  // R2
  ds->Edit();
  ds->FieldByName("code")->SetAsString("edited");
  // The data set still stands on R2 in edit state; only the row that field reads go to changes.
  link.SetActiveRecord(0);
  EXPECT_EQ(ds->FieldByName("code")->AsString(), "R1");
  link.SetActiveRecord(1);
  EXPECT_EQ(ds->FieldByName("code")->AsString(), "edited") << "the edited row reads its edit buffer";
  link.SetActiveRecord(2);
  EXPECT_EQ(ds->FieldByName("n")->AsInteger(), 3);
  // The link is turned back to the row being edited before the post.
  link.SetActiveRecord(1);
  ds->Post();
  EXPECT_EQ(Window(), "R1,edited,R3");
  EXPECT_EQ(ds->RecNo(), 2);
}

TEST_F(DataLinkTest, WindowFollowsInsertsAndDeletes) {
  ds->Last();
  // The window shows R8, R9, R10 with R10 current. The new row becomes record 10 and pushes R10 to
  // 11, outside the window.
  ds->Insert();  // before R10
  EXPECT_EQ(link.RecordCount(), 3);
  EXPECT_EQ(link.ActiveRecord(), 2) << "the new row takes the current row's place";
  ds->FieldByName("code")->SetAsString("new");
  ds->Post();
  EXPECT_EQ(Window(), "R8,R9,new");
  // Eleven records less nine leave two. The new row goes first, then R10; from there the current
  // record falls back to the new last one, down to R3. With fewer records than buffer rows the
  // window shrinks to two.
  for (int i = 0; i < 9; ++i) ds->Delete();
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(link.RecordCount(), 2);
  EXPECT_EQ(link.FirstRecord(), 0);
  EXPECT_EQ(Window(), "R1,R2");
}

TEST_F(DataLinkTest, NotificationsReachTheLink) {
  ds->Edit();
  EXPECT_EQ(Take(), "editing 1, record -");
  ds->FieldByName("n")->SetAsInteger(5);
  EXPECT_EQ(Take(), "record n");
  ds->Post();
  // "update" comes before the state change, while the record can still be written, so a control
  // can hand over what it holds before the post.
  EXPECT_EQ(Take(), "update, editing 0, changed");

  // While controls are disabled the two moves stay silent, but closing and opening still reach the
  // link. EnableControls then sends a single "changed" for whatever was missed.
  ds->DisableControls();
  ds->Next();
  ds->Next();
  ds->Close();
  EXPECT_EQ(Take(), "active 0");
  ds->Open();
  ds->Last();
  EXPECT_EQ(Take(), "active 1");
  ds->EnableControls();
  EXPECT_EQ(Take(), "changed");
  // The window followed Last() even though nothing was reported: R10 stands in its bottom row.
  EXPECT_EQ(link.ActiveRecord(), 2);

  // A disabled source makes the link inactive although the data set stays open.
  source.SetEnabled(false);
  EXPECT_EQ(Take(), "active 0");
  EXPECT_FALSE(link.Active());
  source.SetEnabled(true);
  EXPECT_EQ(Take(), "active 1");
}

TEST_F(DataLinkTest, DataSourceEventsAndAutoEdit) {
  QStringList events;
  source.OnStateChange = [&](TObject*) { events << QString("state %1").arg(source.State()); };
  source.OnDataChange = [&](TObject*, TField* f) { events << "data " + (f ? f->FieldName() : "-"); };
  source.OnUpdateData = [&](TObject*) { events << "update"; };
  source.Edit();
  EXPECT_EQ(ds->State(), dsEdit);
  ds->FieldByName("n")->SetAsInteger(9);
  ds->Post();
  ds->Next();
  // Edit gives "state 2|data -", the assignment "data n", Post "update|state 1|data -", and Next
  // the last "data -". States appear as the numbers of dsEdit and dsBrowse.
  EXPECT_EQ(events.join(u'|'), "state 2|data -|data n|update|state 1|data -|data -");

  // Without AutoEdit, Edit on the source leaves the data set browsing instead of raising an error.
  source.SetAutoEdit(false);
  source.Edit();
  EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(DataLinkTest, FieldLinkFollowsItsField) {
  TFieldDataLink fieldLink;
  QStringList events;
  fieldLink.OnDataChange = [&](TObject*) {
    events << "show " + (fieldLink.Field() ? fieldLink.Field()->AsString() : QString("-"));
  };
  // Runs during Post, because Modified was called. Writing the field here does not bring a "show"
  // back: the log goes straight from "write" to "editing".
  fieldLink.OnUpdateData = [&](TObject*) {
    events << "write";
    fieldLink.Field()->SetAsString("typed");
  };
  fieldLink.OnEditingChange = [&](TObject*) { events << "editing"; };
  fieldLink.SetFieldName("code");
  fieldLink.SetDataSource(&source);
  EXPECT_EQ(fieldLink.Field(), ds->FieldByName("code"));
  EXPECT_TRUE(fieldLink.CanModify());
  ds->Next();
  EXPECT_TRUE(fieldLink.Edit());
  fieldLink.Modified();
  ds->Post();
  EXPECT_EQ(ds->FieldByName("code")->AsString(), "typed");
  // Hooking up the link gives "editing|show R1", Next gives "show R2", Edit gives "editing|show
  // R2", and Post gives the last three entries.
  EXPECT_EQ(events.join(u'|'), "editing|show R1|show R2|editing|show R2|write|editing|show typed");

  ds->FieldByName("code")->SetReadOnly(true);
  EXPECT_FALSE(fieldLink.CanModify());
  // Closing removes the default fields, and the link lets go of its pointer instead of keeping one
  // to a field that is gone.
  ds->Close();
  EXPECT_EQ(fieldLink.Field(), nullptr);
}

}  // namespace
