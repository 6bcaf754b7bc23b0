/*
 * Runs small script programs against the class libraries that the script engine registers: lists,
 * collections, streams and XML documents. The fixture starts the engine and makes the global scope
 * the parent of its script, so programs find the library classes by name. A test hands source text
 * to Run, compares the returned message with the expected one, then reads the script's variables
 * through Value. Variables keep what was assigned before an error, so many programs end in a
 * deliberate failure and are still checked for the results they had reached.
 */
#include "script/libraries/script_startup.h"
#include "script/scope.h"

#include "platform/rtl/exceptions.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ScriptClassesLibrary : public ::testing::Test {
protected:
  void SetUp() override {
    // The libraries have to be in the global scope before a program compiles, because the script
    // finds names such as TStringList only through its parent.
    ScriptEngineInit();
    script.ParentScope = GlobalScript();
  }

  // Other tests expect the global scope as the engine makes it, without libraries.
  void TearDown() override {
    // Shutdown comes first and the bare global scope is made afterwards, so the next test starts
    // from a scope that exists but has no libraries.
    ScriptEngineShutdown();
    CreateGlobalScript();
  }

  // Runs a PascalScript program; the message of the error it ends with, if any.
  QString Run(const QString& source) {
    // Drops what an earlier Run left behind; some tests run two programs that declare the same
    // names.
    script.Clear();
    script.Lines = source.split(u'\n');
    // The prefix keeps a compile error apart from a runtime one: a test that expects a runtime
    // message cannot pass on a program that never started.
    if (!script.Compile()) return QStringLiteral("compile: ") + script.ErrorText();
    try {
      // Only Exception is turned into a message. Anything else thrown leaves Run and is reported
      // by the test framework.
      script.Execute();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }

  // The name must be one the last program declared, since the lookup result is used without a
  // check. Values compare as text, so a Boolean reads as "True" and an Integer as its digits.
  QString Value(const char* name) { return VarToStr(script.FindLocal(QString::fromLatin1(name))->Value); }

  TscScript script;
};

}  // namespace

TEST_F(ScriptClassesLibrary, StringLists) {
  // Sorting turns b, a into a, b, so Find puts 'b' at index 1. Setting Text replaces both lines
  // with x and y, which CommaText joins as "x,y" and IndexOf counts from 0.
  EXPECT_EQ(Run(QStringLiteral("var l: TStringList; found: Boolean; i, n, dup: Integer; text: string;\n"
                               "begin l := TStringList.Create; l.Add('b'); l.Add('a'); l.Sorted := True;\n"
                               "  found := l.Find('b', i); l.Duplicates := dupIgnore; l.Add('a'); n := l.Count;\n"
                               "  l.Text := 'x' + #13#10 + 'y'; text := l.CommaText + '/' + IntToStr(l.IndexOf('y'));\n"
                               "  l.Free end.")),
            QString());
  EXPECT_EQ(Value("found"), QStringLiteral("True"));
  EXPECT_EQ(Value("i"), QStringLiteral("1"));
  EXPECT_EQ(Value("n"), QStringLiteral("2"));  // the duplicate was ignored
  EXPECT_EQ(Value("text"), QStringLiteral("x,y/1"));
}

TEST_F(ScriptClassesLibrary, ListsOfObjects) {
  // The last statement fails on purpose. Each string joins several results: Remove(b) gives 1, a
  // second Remove(b) gives -1, and c has by then moved down to 1, hence "1-11". Inserting b at the
  // front makes b, a, c, so the count 3 and the index 1 of a read "31".
  EXPECT_EQ(Run(QStringLiteral("var l: TList; a, b, c: TStringList; added, removed, n: string;\n"
                               "begin l := TList.Create; a := TStringList.Create; b := TStringList.Create;\n"
                               "  c := TStringList.Create;\n"
                               "  added := IntToStr(l.Add(a)) + IntToStr(l.Add(b)) + IntToStr(l.Add(c));\n"
                               "  removed := IntToStr(l.Remove(b)) + IntToStr(l.Remove(b)) + IntToStr(l.IndexOf(c));\n"
                               "  l.Insert(0, b); n := IntToStr(l.Count) + IntToStr(l.IndexOf(a));\n"
                               "  l.Delete(5) end.")),
            QStringLiteral("List index out of bounds (5)"));
  EXPECT_EQ(Value("added"), QStringLiteral("012"));
  EXPECT_EQ(Value("removed"), QStringLiteral("1-11"));
  EXPECT_EQ(Value("n"), QStringLiteral("31"));
}

TEST_F(ScriptClassesLibrary, IndexedAndDefaultPropertiesReadAndWriteTheirElements) {
  // Covers both spellings of an element, s[1] and s.Strings[0]. Storing o in Objects before adding
  // 'held' to it shows that the list refers to the object and does not copy its lines. The list l
  // has one entry, so l[3] ends the program with the bounds error.
  EXPECT_EQ(Run(QStringLiteral("var s, o: TStringList; l: TList; d: TscXMLDocument; lines, pairs, held, xml: string;\n"
                               "begin s := TStringList.Create; o := TStringList.Create; l := TList.Create;\n"
                               "  s.Values['k'] := 'v'; pairs := s.Names[0] + '=' + s.Values['k'] + '/' + s[0];\n"
                               "  s.Values['k'] := ''; s.Add('a'); s.Add('b'); s[1] := 'c'; s.Strings[0] := 'z';\n"
                               "  lines := s.CommaText; s.Objects[1] := o; o.Add('held');\n"
                               "  held := TStringList(s.Objects[1])[0];\n"
                               "  l.Add(nil); l[0] := s; held := held + '/' + TStringList(l.Items[0])[1];\n"
                               "  d := TscXMLDocument.Create; d.Root.Add.Name := 'first'; xml := d.Root[0].Name;\n"
                               "  d.Free; s.Free; o.Free; l[3] := nil end.")),
            QStringLiteral("List index out of bounds (3)"));
  EXPECT_EQ(Value("pairs"), QStringLiteral("k=v/k=v"));
  EXPECT_EQ(Value("lines"), QStringLiteral("z,c")) << "an empty value removed the line";
  EXPECT_EQ(Value("held"), QStringLiteral("held/c"));
  EXPECT_EQ(Value("xml"), QStringLiteral("first"));
}

TEST_F(ScriptClassesLibrary, AnIndexOnAVariantHoldingAnObjectReachesItsDefaultProperty) {
  // The variable is a Variant, so the compiler knows no class for it and the index is resolved
  // when the program runs, for writing l[1] as well as for reading it.
  EXPECT_EQ(Run(QStringLiteral("var l: Variant; first, second: string;\n"
                               "begin l := TStringList.Create; l.Add('a'); l.Add('b'); l[1] := 'x';\n"
                               "  first := l[0]; second := l[1]; l.Free end.")),
            QString());
  EXPECT_EQ(Value("first"), QStringLiteral("a"));
  EXPECT_EQ(Value("second"), QStringLiteral("x"));
  // The error comes from o[0], after s was assigned, so ClassName can still be checked below.
  EXPECT_EQ(Run(QStringLiteral("var o: Variant; s: string; begin o := TObject.Create; s := o.ClassName; o[0] := 1 end.")),
            QStringLiteral("Class TObject does not have a default property"));
  EXPECT_EQ(Value("s"), QStringLiteral("TObject"));
}

TEST_F(ScriptClassesLibrary, StreamsReadWhatTheyHoldAndWriteNoMoreThanTheText) {
  // Write is asked for 100 characters but has a text of 4, and Read is asked for 10 from a stream
  // of 4; both must answer 4. Without resetting Position, the read would start at the end of what
  // was just written.
  EXPECT_EQ(Run(QStringLiteral("var m: TMemoryStream; buffer: string; wrote, read, size: Integer;\n"
                               "begin m := TMemoryStream.Create; wrote := m.Write('abcd', 100); size := m.Size;\n"
                               "  m.Position := 0; read := m.Read(buffer, 10); m.Free end.")),
            QString());
  EXPECT_EQ(Value("wrote"), QStringLiteral("4"));
  EXPECT_EQ(Value("size"), QStringLiteral("4"));
  EXPECT_EQ(Value("read"), QStringLiteral("4"));
  EXPECT_EQ(Value("buffer"), QStringLiteral("abcd"));
}

TEST_F(ScriptClassesLibrary, AnXmlDocumentBuiltByAScriptIsSavedAsOneLine) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("made.xml"));
  // An item's Text holds its attributes as they appear in the tag, which is how qty="5" ends up
  // inside the line element. The path of the temporary folder replaces %1 in the source.
  EXPECT_EQ(Run(QStringLiteral("var d: TscXMLDocument; item: TscXMLItem;\n"
                               "begin d := TscXMLDocument.Create; d.Root.Name := 'stock';\n"
                               "  item := d.Root.Add; item.Name := 'line'; item.Text := 'qty=\"5\"';\n"
                               "  d.SaveToFile('%1'); d.Free end.")
                    .arg(file)),
            QString());
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The whole file is compared, so a line break, an indent or a separate closing tag for the empty
  // element would fail the test.
  EXPECT_EQ(QString::fromUtf8(saved.readAll()),
            QStringLiteral("<?xml version=\"1.0\"?><stock><line qty=\"5\"/></stock>"));
}

TEST_F(ScriptClassesLibrary, NewAndDeleteCreateAndFree) {
  // Run clears the script after this is set, so the test also depends on Clear keeping the
  // language.
  script.SyntaxType = QStringLiteral("C++Script");
  // k still refers to the deleted list, and k.Count raises before the sum is stored, so n keeps
  // the 1 it got from the first count.
  EXPECT_EQ(Run(QStringLiteral("TStringList l, k; int n;\n"
                               "{ l = new TStringList; l.Add(\"a\"); n = l.Count; k = l; delete l; n = n + k.Count; }")),
            QStringLiteral("The object has been freed"));
  EXPECT_EQ(Value("n"), QStringLiteral("1"));
}

TEST_F(ScriptClassesLibrary, FreeLeavesOtherReferencesAnsweringTheHandleError) {
  EXPECT_EQ(Run(QStringLiteral("var a, b: TStringList; n: Integer;\n"
                               "begin a := TStringList.Create; a.Add('x'); b := a; a.Free; n := b.Count end.")),
            QStringLiteral("The object has been freed"));
}

TEST_F(ScriptClassesLibrary, ACollectionFilledByAScriptReadsBackByItsDefaultProperty) {
  // The items get the IDs 0, 1, 2, and the inserted one gets 3, giving the order 0, 3, 1, 2.
  // Delete(2) removes ID 1, and moving the last item to index 0 leaves 2, 0, 3. An ID stays with
  // its item while Index follows the position. The last read goes through the freed item and ends
  // the program.
  EXPECT_EQ(Run(QStringLiteral("var c: TCollection; first: TCollectionItem; ids, found: string; i, n: Integer;\n"
                               "begin c := TCollection.Create; first := c.Add; c.Add; c.Add; c.Insert(1);\n"
                               "  c.Delete(2); c[2].Index := 0;\n"
                               "  for i := 0 to c.Count - 1 do ids := ids + IntToStr(c[i].ID) + '@' + IntToStr(c.Items[i].Index) + ' ';\n"
                               "  found := IntToStr(c.FindItemID(3).Index); if c.FindItemID(1) = nil then found := found + '/none';\n"
                               "  found := found + '/' + IntToStr(c[0].Collection.Count);\n"
                               "  first.Free; n := c.Count; found := found + '/' + IntToStr(first.Collection.Count);\n"
                               "  c.Free end.")),
            QStringLiteral("The object has been freed"));
  EXPECT_EQ(Value("ids"), QStringLiteral("2@0 0@1 3@2 "));
  EXPECT_EQ(Value("found"), QStringLiteral("2/none/3"));
  EXPECT_EQ(Value("n"), QStringLiteral("2")) << "a freed item leaves its collection";
}

TEST_F(ScriptClassesLibrary, ItemsFreedWithTheirCollectionAnswerTheHandleError) {
  // Clear frees the items, so a reference the script still holds has to answer with an error
  // instead of reaching freed memory.
  EXPECT_EQ(Run(QStringLiteral("var c: TCollection; item: TCollectionItem; owner: Boolean;\n"
                               "begin c := TCollection.Create; item := c.Add; owner := item.Collection = c;\n"
                               "  c.Clear; item.Index := 0 end.")),
            QStringLiteral("The object has been freed"));
  EXPECT_EQ(Value("owner"), QStringLiteral("True"));
  // One item was added, so index 1 is the first that is out of range.
  EXPECT_EQ(Run(QStringLiteral("var c: TCollection; begin c := TCollection.Create; c.Add; c[1] end.")),
            QStringLiteral("List index out of bounds (1)"));
}
