// The field-bound rich edit over a SQLite file: RTF read from and posted to
// a blob, cancel, read-only data, the "(label)" placeholder of AutoDisplay,
// a blob that cannot be read, the grid's preview of a long field, and the
// cell copy painted from the field.
#include "controls/grid/db_grid.h"
#include "controls/richedit/db_rich_edit.h"
#include "controls/richedit/rich_edit_form.h"
#include "controls/richedit/rtf/rtf_reader.h"
#include "controls/richedit/stream_in.h"

#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "controls/foundation/edit_frame.h"
#include "platform/rtl/stream.h"
#include "platform/ui/controls/menus.h"
#include "platform/rtl/string_list.h"
#include "tests/controls/foundation/edit_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// The bold run gives the round trip some formatting to lose. The closing \par is why the control's
// text ends in a line break: "Hello world\r\n".
const QByteArray kStoredRtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Arial;}}\\f0 {\\b Hello} world\\par}";

// Gives each test a notes table with kStoredRtf in record 1 and a null body in record 2. The
// controls of a test share source_, so moving or editing query_ reaches all of them.
class DBRichEdit : public DcEditFixture {
public:
  DBRichEdit() {
    const QString file = dir_.filePath(QStringLiteral("notes.db"));
    SqliteDatabase::CreateDatabase(file, QString());
    connection_.SetConnectionString(QStringLiteral("Data Source=") + file);
    connection_.Open();
    connection_.Execute(QStringLiteral("create table notes (id INTEGER PRIMARY KEY, title TEXT(20), body BLOB)"));
    connection_.Execute(QStringLiteral("insert into notes values (1, 'first', null), (2, 'second', null)"));
    // The insert leaves body null, and the RTF then goes in through the blob field. The query is
    // ordered by id, so record 1 is current after opening.
    Open(ltOptimistic);
    query_.Edit();
    Body()->SetAsBytes(kStoredRtf);
    query_.Post();
  }
  // The members below are destroyed before the base class. Dropping the form here removes the
  // controls while the source and query they are bound to still exist.
  ~DBRichEdit() override { form_.reset(); }

  // May be called again in mid-test to change the lock type: the query is closed first, and
  // reopening puts it back on record 1.
  void Open(TLockType lock) {
    query_.Close();
    query_.SetConnection(&connection_);
    query_.SetLockType(lock);
    query_.SQL()->SetText(QStringLiteral("select id, title, body from notes order by id"));
    query_.Open();
    source_.SetDataSet(&query_);
  }
  // The field is looked up at each call because Open closes and reopens the query. The unchecked
  // cast relies on body being declared BLOB.
  TBlobField* Body() { return static_cast<TBlobField*>(query_.FieldByName(QStringLiteral("body"))); }
  TdcDBRichEdit* Bound(const QString& field, bool autoDisplay = true) {
    auto* edit = Make<TdcDBRichEdit>();
    edit->SetBounds(10, 10, 300, 120);
    edit->SetDataSource(&source_);
    edit->SetDataField(field);
    // Must follow SetDataField, since a control without a field ignores a change to false. Binding
    // has already loaded the first record by then, so tests that want the label move to another
    // record and back.
    edit->SetAutoDisplay(autoDisplay);
    return edit;
  }
  // Reads through a separate query, so the result is what was posted and not what query_ holds in
  // its edit buffer.
  QByteArray StoredBody(int id) {
    TADOQuery read;
    read.SetConnection(&connection_);
    read.SQL()->SetText(QStringLiteral("select body from notes where id = %1").arg(id));
    read.Open();
    return static_cast<TBlobField*>(read.Fields()->Fields(0))->AsBytes();
  }
  // Compares by content: the RTF is parsed into a scratch document, so a test does not depend on
  // how the writer lays out its codes. Paragraph ends come back as "\n", where the control's
  // GetText gives "\r\n".
  static QString TextOfRtf(const QByteArray& rtf) {
    QTextDocument document;
    QTextCursor cursor(&document);
    ReadRtf(rtf, cursor);
    return document.toPlainText();
  }
  void Type(TdcDBRichEdit* edit, const QString& text) {
    Focus(edit);
    TypeText(WidgetOf(edit), text);
  }

  QTemporaryDir dir_;
  TADOConnection connection_;
  TADOQuery query_;
  TDataSource source_;
};

TEST_F(DBRichEdit, TypingEditsTheRecordInPlaceAndPostWritesRtf) {
  TdcDBRichEdit* edit = Bound(QStringLiteral("body"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("Hello world\r\n"));
  EXPECT_TRUE(edit->IsFieldLoaded());
  Focus(edit);
  // Position 5 lies just behind "Hello", so the typed mark gives "Hello!" and moves the caret to
  // 6. A reload on entering edit state would lose both.
  edit->SetSelStart(5);
  TypeText(WidgetOf(edit), QStringLiteral("!"));
  // The switch into edit state did not reload: the typed key and caret stay.
  EXPECT_EQ(query_.State(), dsEdit);
  EXPECT_EQ(edit->GetText(), QStringLiteral("Hello! world\r\n"));
  EXPECT_EQ(edit->SelStart(), 6);
  query_.Post();
  const QByteArray stored = StoredBody(1);
  EXPECT_TRUE(stored.startsWith("{\\rtf1"));
  EXPECT_EQ(TextOfRtf(stored), QStringLiteral("Hello! world\n"));
  EXPECT_TRUE(stored.contains("\\b"));  // the bold run survived the round trip
}

TEST_F(DBRichEdit, CancelShowsTheStoredTextAndWritesNothing) {
  TdcDBRichEdit* edit = Bound(QStringLiteral("body"));
  Type(edit, QStringLiteral("xy"));
  ASSERT_EQ(query_.State(), dsEdit);
  query_.Cancel();
  EXPECT_EQ(edit->GetText(), QStringLiteral("Hello world\r\n"));
  // Compares bytes, not text: writing the same words back with other RTF codes would fail here
  // too.
  EXPECT_EQ(StoredBody(1), kStoredRtf);
  // A record change loads the other record's (empty) field.
  query_.Next();
  EXPECT_EQ(edit->GetText(), QString());
}

TEST_F(DBRichEdit, ReadOnlyDataRefusesTyping) {
  const struct {
    const char* name;
    std::function<void(DBRichEdit*, TdcDBRichEdit*)> makeReadOnly;
  } cases[] = {
      {"read-only data set", [](DBRichEdit* test, TdcDBRichEdit*) { test->Open(ltReadOnly); }},
      {"read-only control", [](DBRichEdit*, TdcDBRichEdit* edit) { edit->SetReadOnly(true); }},
      {"read-only field", [](DBRichEdit* test, TdcDBRichEdit*) { test->Body()->SetReadOnly(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reopening with the optimistic lock undoes the read-only data set of the first case before
    // the next control is bound.
    Open(ltOptimistic);
    TdcDBRichEdit* edit = Bound(QStringLiteral("body"));
    // The switch comes after binding, so the control has to follow a change in its data set, field
    // or own property while it already shows the record.
    c.makeReadOnly(this, edit);
    EXPECT_TRUE(edit->ReadOnly());
    Type(edit, QStringLiteral("z"));
    // Still browsing means the key was refused before the record entered edit state, not merely
    // dropped from the text.
    EXPECT_EQ(query_.State(), dsBrowse);
    EXPECT_EQ(edit->GetText(), QStringLiteral("Hello world\r\n"));
    delete edit;
  }
}

TEST_F(DBRichEdit, WithoutAutoDisplayTheLabelShowsUntilEnterOrPaint) {
  Body()->SetDisplayLabel(QStringLiteral("Remark"));
  TdcDBRichEdit* edit = Bound(QStringLiteral("body"), false);
  // Leaving the record and coming back replaces the text loaded at binding with the label.
  query_.Next();
  query_.First();
  EXPECT_EQ(edit->GetText(), QStringLiteral("(Remark)"));
  EXPECT_FALSE(edit->IsFieldLoaded());
  // Not shown yet, so no paint loads it: typed characters are swallowed.
  TypeText(WidgetOf(edit), QStringLiteral("q"));
  EXPECT_EQ(query_.State(), dsBrowse);
  EXPECT_EQ(edit->GetText(), QStringLiteral("(Remark)"));
  PressKey(WidgetOf(edit), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_TRUE(edit->IsFieldLoaded());
  EXPECT_EQ(edit->GetText(), QStringLiteral("Hello world\r\n"));
  // The next record shows its label until the control paints.
  query_.Next();
  EXPECT_EQ(edit->GetText(), QStringLiteral("(Remark)"));
  Focus(edit);
  // Record 2 has a null body, so its loaded text is empty. IsFieldLoaded is what tells a
  // successful load from a label that was merely cleared.
  WidgetOf(edit)->repaint();
  EXPECT_TRUE(edit->IsFieldLoaded());
  EXPECT_EQ(edit->GetText(), QString());

  // AutoDisplay needs a bound field.
  TdcDBRichEdit unbound(nullptr);
  unbound.SetAutoDisplay(false);
  EXPECT_TRUE(unbound.AutoDisplay());
}

// A rich edit whose loads fail as a stream that cannot be read does.
class FailingLoadRichEdit : public TdcDBRichEdit {
public:
  using TdcDBRichEdit::TdcDBRichEdit;
  // Starts out true so that the load made on binding fails already; the test clears it to let a
  // later load through.
  bool failLoads = true;
  // Field loads pass through this virtual method, so throwing here reaches the control's own
  // handling of a failed load.
  void StreamIn(TStream& stream, bool intoSelection, int chunkLimit) override {
    if (failLoads) throw EOutOfResources(QStringLiteral("Failed to Load Stream"));
    TdcDBRichEdit::StreamIn(stream, intoSelection, chunkLimit);
  }
};

TEST_F(DBRichEdit, AFailedLoadStaysReadOnlyAndIsNeverPosted) {
  auto* edit = Make<FailingLoadRichEdit>();
  edit->SetDataSource(&source_);
  edit->SetDataField(QStringLiteral("body"));
  // The control shows the exception's message in brackets in place of the content.
  EXPECT_EQ(edit->GetText(), QStringLiteral("(Failed to Load Stream)"));
  EXPECT_FALSE(edit->IsFieldLoaded());
  Type(edit, QStringLiteral("abc"));
  // Delete changes text without typing a character, so it is tried apart from the letters.
  PressKey(WidgetOf(edit), Qt::Key_Delete);
  EXPECT_EQ(query_.State(), dsBrowse);
  EXPECT_EQ(edit->GetText(), QStringLiteral("(Failed to Load Stream)"));
  // The record edited and posted from elsewhere keeps the stored content.
  query_.Edit();
  query_.FieldByName(QStringLiteral("title"))->SetAsString(QStringLiteral("changed"));
  // Posting must not take the bracketed message for the field's new content, or the stored RTF
  // would be lost.
  query_.Post();
  EXPECT_EQ(StoredBody(1), kStoredRtf);
  // Once a load succeeds the control edits again.
  edit->failLoads = false;
  // Enter tries the load again, and with it the control becomes editable.
  PressKey(WidgetOf(edit), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_TRUE(edit->IsFieldLoaded());
  TypeText(WidgetOf(edit), QStringLiteral("x"));
  EXPECT_EQ(query_.State(), dsEdit);
}

TEST_F(DBRichEdit, TheGridPreviewReadsOnlyTheFirstChunk) {
  QByteArray rtf = "{\\rtf1\\ansi ";
  // The words alone take 6290 bytes: 10 of 6, 90 of 7 and 700 of 8, each with its space. The size
  // check below keeps word799 well beyond the first chunk; without it a larger chunk size could
  // let the preview reach the end.
  for (int i = 0; i < 800; ++i) rtf += "word" + QByteArray::number(i) + " ";
  rtf += "\\par}";
  ASSERT_GT(rtf.size(), 2 * kStreamChunkBytes);
  query_.Edit();
  Body()->SetAsBytes(rtf);
  query_.Post();
  TdcDBRichEdit renderer(nullptr);
  renderer.LoadFieldPreview(Body(), 2);
  const QString preview = renderer.GetText();
  EXPECT_TRUE(preview.startsWith(QStringLiteral("word0 word1")));
  EXPECT_FALSE(preview.contains(QStringLiteral("word799")));
  EXPECT_GT(preview.size(), 1000);
  // A preview is only part of the field, so it must not count as loaded. The full load that
  // follows brings in the last word.
  EXPECT_FALSE(renderer.IsFieldLoaded());
  renderer.LoadFromBlobField(Body());
  EXPECT_TRUE(renderer.GetText().contains(QStringLiteral("word799")));
}

TEST_F(DBRichEdit, ANonBlobFieldShowsEditTextWhileFocused) {
  TdcDBRichEdit* edit = Bound(QStringLiteral("id"));
  // The formats are set after binding, and the control still picks them up: id 1 reads "001" with
  // the display format and "1" with the edit format once focused.
  query_.FieldByName(QStringLiteral("id"))->SetDisplayFormat(QStringLiteral("000"));
  query_.FieldByName(QStringLiteral("id"))->SetEditFormat(QStringLiteral("0"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("001"));
  Focus(edit);
  EXPECT_EQ(edit->GetText(), QStringLiteral("1"));
}

TEST_F(DBRichEdit, TheCellCopyPaintsTheFieldWithoutLoadingIt) {
  TdcDBRichEdit* edit = Bound(QStringLiteral("body"), false);
  // Puts the control back into the unloaded state, so that the later check can show that painting
  // did not load the field.
  query_.Next();
  query_.First();
  QImage cell(200, 24, QImage::Format_RGB32);
  cell.fill(Qt::white);
  QPainter painter(&cell);
  edit->PaintCopy(painter, QRect(0, 0, 200, 24));
  painter.end();
  EXPECT_FALSE(edit->IsFieldLoaded());
  // Counts pixels darker than mid grey on the white cell; more than 30 means that text was really
  // drawn.
  int dark = 0;
  for (int y = 0; y < cell.height(); ++y)
    for (int x = 0; x < cell.width(); ++x) dark += qGray(cell.pixel(x, y)) < 128;
  EXPECT_GT(dark, 30);
}

}  // namespace

namespace {

TEST_F(DBRichEdit, TheEditorWindowWritesItsTextIntoTheField) {
  TdcDBRichEdit* edit = Bound(QStringLiteral("body"));
  // Runs in place of the modal loop and plays the user: it checks that the window received the
  // field's text, replaces it and presses the save button. Execute returns true after that.
  sink.OnModal = [](TCustomForm* form) {
    auto* window = static_cast<TdcRichEditForm*>(form);
    EXPECT_EQ(window->RichEdit1->GetText(), QStringLiteral("Hello world\r\n"));
    window->RichEdit1->SelectAll();
    window->RichEdit1->SetSelText(QStringLiteral("Rewritten"));
    window->SaveExit1->Click();
  };
  EXPECT_TRUE(edit->Execute());
  // Saving in the window only puts the record into edit state; nothing reaches the file until the
  // post below.
  EXPECT_EQ(query_.State(), dsEdit);
  EXPECT_EQ(edit->GetText(), QStringLiteral("Rewritten"));
  query_.Post();
  EXPECT_EQ(TextOfRtf(StoredBody(1)), QStringLiteral("Rewritten"));
}

}  // namespace

namespace {

TEST_F(DBRichEdit, AnUnfocusedControlShowsTheFramesNonFocusColour) {
  TdcDBRichEdit* edit = Bound(QStringLiteral("body"));
  // Exists only to take the focus away from the first control.
  auto* other = Make<TdcDBRichEdit>();
  edit->Frame()->SetEnabled(true);
  edit->Frame()->SetNonFocusColor(clYellow);
  Focus(edit);
  EXPECT_EQ(edit->Color(), clWindow);
  MoveFocusTo(other);
  EXPECT_EQ(edit->Color(), clYellow);
  MoveFocusTo(edit);
  EXPECT_EQ(edit->Color(), clWindow);
}

TEST_F(DBRichEdit, InAGridUpAndDownGoToTheGrid) {
  auto* grid = new TdcDBGrid(form_.get());
  grid->SetParent(form_.get());
  grid->SetBounds(0, 0, 380, 200);
  grid->SetDataSource(&source_);
  auto* edit = new TdcDBRichEdit(form_.get());
  // The grid is the parent and both share one source, so a key handed on to the grid moves the
  // record the edit shows.
  edit->SetParent(grid);
  edit->SetBounds(20, 20, 200, 40);
  edit->SetDataSource(&source_);
  edit->SetDataField(QStringLiteral("body"));
  Focus(edit);
  PressKey(WidgetOf(edit), Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(query_.RecNo(), 2);
  // With WantNavigationKeys the control keeps them while its caret moves.
  edit->SetWantNavigationKeys(true);
  query_.First();
  Focus(edit);
  // On the only line of text Up leaves the caret at 3, then Left takes it to 2. The record staying
  // at 1 shows that neither key reached the grid.
  edit->SetSelStart(3);
  PressKey(WidgetOf(edit), Qt::Key_Up);
  PressKey(WidgetOf(edit), Qt::Key_Left);
  QApplication::processEvents();
  EXPECT_FALSE(grid->Focused());
  EXPECT_EQ(query_.RecNo(), 1);
  EXPECT_EQ(edit->SelStart(), 2);
}

}  // namespace
