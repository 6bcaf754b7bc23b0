/*
 * Exercises the XML text layer of reports: escaping, single items with their attribute text, and
 * whole documents loaded from and saved to memory streams. An item keeps its attributes as one raw
 * string and its children as a list, and the round-trip tests compare saved bytes exactly. The
 * later tests follow a subtree through its states: loaded, left in the source stream, packed in
 * memory, or moved to a swap file. In each of them the element and its attributes stay usable
 * while the children are away, and saving must still produce the complete text.
 */
#include "platform/rtl/code_pages.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/variant.h"
#include "xmlreport/xml/xml_document.h"

#include <QtCore/QDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Saving takes the document as const, so a test can call this between steps without disturbing
// what it examines.
QByteArray Saved(const TxrXMLDocument& document) {
  TMemoryStream stream;
  document.SaveToStream(stream);
  return stream.Bytes();
}

// The stream lives just for this call, which suits a full load. Partial loading reads from the
// source later and is therefore given ownership of its stream instead.
void LoadText(TxrXMLDocument& document, const QByteArray& text) {
  TBytesStream stream(text);
  document.LoadFromStream(stream);
}

// An empty result means that the text loaded without an error.
QString LoadError(const QByteArray& text) {
  TxrXMLDocument document;
  try {
    LoadText(document, text);
  } catch (const Exception& error) {
    return error.Message();
  }
  return QString();
}

// The reader insists on this declaration: "<a/>" without it is an invalid file.
const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

TEST(XmlEscapeTest, EscapesTheSixCharactersAndUnescapesNumericReferencesOnly) {
  // The six are the double quote, line feed, ampersand, both angle brackets and carriage return.
  // The apostrophe and the tab stay as they are.
  EXPECT_EQ(XMLEscape("a\"b\nc&d<e>f\r'\t中"), "a&#34;b&#10;c&#38;d&#60;e&#62;f&#13;'\t中");
  // Decoding makes a single pass. In "&#38;#60;" the reference gives "&", and the following "#60;"
  // is copied as it stands, so the result is "&#60;" and not "<". Sequences without digits or
  // without a semicolon are kept unchanged.
  struct Case {
    QString escaped, plain;
  } cases[] = {
      {"&amp;", "&amp;"},          // named references are read as they stand
      {"&#38;#60;", "&#60;"},      // a decoded ampersand starts nothing
      {"x&#20013;y", "x中y"},
      {"&#;", "&#;"},
      {"tail &#", "tail &#"},
      {"&#12", "&#12"},            // no semicolon: kept
  };
  for (const Case& c : cases) EXPECT_EQ(XMLUnescape(c.escaped), c.plain) << c.escaped.toStdString();
  // The value itself contains something that looks like a reference. Escaping its ampersand first
  // gives "&#38;#60;", which the single decoding pass turns back into the same text.
  const QString value = "say \"hi\"\r\nA&B &#60; 中文";
  EXPECT_EQ(XMLUnescape(XMLEscape(value)), value);
  // A closed reference that is not a decimal number, or lies beyond the last Unicode code point
  // (1114111), raises instead of being kept.
  EXPECT_THROW(XMLUnescape("&#x41;"), EConvertError);
  EXPECT_THROW(XMLUnescape("&#99999999;"), EConvertError);
}

TEST(XmlEscapeTest, VariantToXmlWritesEachKind) {
  EXPECT_EQ(VariantToXML(Variant(42)), "42");
  EXPECT_EQ(VariantToXML(Variant(2.5)), "2.5");
  EXPECT_EQ(VariantToXML(Variant(true)), "1");
  EXPECT_EQ(VariantToXML(Variant(QString("a<b"))), "a&#60;b");
  // Empty and null variants both become an empty text, so the file cannot tell them from an empty
  // string.
  EXPECT_EQ(VariantToXML(Variant()), "");
  EXPECT_EQ(VariantToXML(Variant::Null()), "");
}

TEST(XmlItemTest, PropFindsWholeNamesAndSetPropKeepsThePlace) {
  TxrXMLItem item;
  // "eft" is the tail of Left and "T" the beginning of both Top and Text, so a plain substring
  // search would wrongly find them. Names match in either case.
  item.SetText("Top=\"1\" Left=\"2\" Text=\"a&#34;b\"");
  EXPECT_EQ(item.Prop("Left"), "2");
  EXPECT_EQ(item.Prop("LEFT"), "2");
  EXPECT_EQ(item.Prop("eft"), "");
  EXPECT_EQ(item.Prop("T"), "");
  EXPECT_EQ(item.Prop("Text"), "a\"b");
  // The new value replaces the old one between its neighbours, even though its length changes; an
  // unknown name, like Width below, goes to the end.
  item.SetProp("Left", "x\"y");
  EXPECT_EQ(item.Text(), "Top=\"1\" Left=\"x&#34;y\" Text=\"a&#34;b\"");
  item.SetProp("Width", "5");
  EXPECT_EQ(item.Text(), "Top=\"1\" Left=\"x&#34;y\" Text=\"a&#34;b\" Width=\"5\"");
  TxrXMLItem empty;
  empty.SetProp("Name", "");
  EXPECT_EQ(empty.Text(), "Name=\"\"");
  TxrXMLItem unclosed;
  // A value without its closing quote reads as missing. Setting it replaces the broken remainder,
  // so no second A appears.
  unclosed.SetText("A=\"1");
  EXPECT_EQ(unclosed.Prop("A"), "");
  unclosed.SetProp("A", "2");
  EXPECT_EQ(unclosed.Text(), "A=\"2\"");
}

TEST(XmlItemTest, ChildrenMoveBetweenParentsAndFindItemAppends) {
  TxrXMLItem a, b;
  TxrXMLItem* child = a.Add();
  child->SetName("Page");
  EXPECT_EQ(a.Find("page"), 0);
  b.Add()->SetName("First");
  // Inserting takes the child out of its former parent, so it never belongs to two lists. It lands
  // before First, which moves to index 1.
  b.InsertItem(0, child);
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(b.IndexOf(child), 0);
  EXPECT_EQ(child->Parent(), &b);
  // FindItem creates and appends the item when the name is missing, here at index 2; asking again
  // in another case returns the same one. Find, by contrast, gives an index.
  TxrXMLItem* made = b.FindItem("Dictionary");
  EXPECT_EQ(b.IndexOf(made), 2);
  EXPECT_EQ(b.FindItem("DICTIONARY"), made);
  // A deleted item removes itself from its parent, so b does not keep a dangling pointer.
  delete child;
  EXPECT_EQ(b.Count(), 2);
}

TEST(XmlDocumentTest, WritesTheTextFormAndReadsItBackUnchanged) {
  TxrXMLDocument document;
  document.Root()->SetName("TxrReport");
  document.Root()->SetProp("Name", "");
  TxrXMLItem* page = document.Root()->Add();
  page->SetName("TxrReportPage");
  page->SetProp("Name", "Page1");
  page->Add()->SetName("Empty");
  TxrXMLItem* memo = page->Add();
  memo->SetName("TxrMemoView");
  memo->SetProp("Memo.Text", "单价\r\n\"x\" & <y>");

  document.SetAutoIndent(true);
  const QByteArray indented = Saved(document);
  // Each level is indented by two blanks and lines end in CR LF. The line break inside Memo.Text
  // is written as numeric references, so raw line breaks come from the layout alone.
  EXPECT_EQ(indented, kHeader + "\r\n<TxrReport Name=\"\">\r\n  <TxrReportPage Name=\"Page1\">\r\n    <Empty/>\r\n"
                                "    <TxrMemoView Memo.Text=\"单价&#13;&#10;&#34;x&#34; &#38; &#60;y&#62;\"/>\r\n"
                                "  </TxrReportPage>\r\n</TxrReport>\r\n");
  document.SetAutoIndent(false);
  const QByteArray flat = Saved(document);
  // With indentation off nothing else may write a line break, since those in values are escaped.
  EXPECT_FALSE(flat.contains('\n') || flat.contains('\r'));

  TxrXMLDocument again;
  again.SetAutoIndent(true);
  // A comment ahead of the declaration is skipped and does not come back on saving.
  LoadText(again, "<!-- before -->" + indented);
  EXPECT_EQ(Saved(again), indented);
  EXPECT_EQ(again.Root()->Items(0)->Items(1)->Prop("memo.text"), "单价\r\n\"x\" & <y>");
  // Loading replaces the earlier content. Both layouts give the same document, so the flat text
  // saves again as the indented one.
  LoadText(again, flat);
  EXPECT_EQ(Saved(again), indented);
}

TEST(XmlDocumentTest, BlanksAndRepeatedMarkersDoNotChangeTheTextOnEverySave) {
  TxrXMLDocument document;
  LoadText(document, kHeader + "<a    x=\"1\"   ><b   /></a>");
  EXPECT_EQ(document.Root()->Text(), "x=\"1\"");
  // The ld markers are dropped from the attribute text, even when repeated, together with the
  // blanks before them. Otherwise each load and save could lengthen the text.
  LoadText(document, kHeader + "<a x=\"1\"  ld=\"0\" ld=\"0\"><b/></a>");
  EXPECT_EQ(document.Root()->Text(), "x=\"1\"");
  const QByteArray saved = Saved(document);
  LoadText(document, saved);
  EXPECT_EQ(Saved(document), saved);
}

TEST(XmlDocumentTest, LeavesTheStreamAfterTheLastTagConsumed) {
  TBytesStream stream(kHeader + "<a><b/></a>trailing bytes");
  TxrXMLDocument document;
  document.LoadFromStream(stream);
  // "<a><b/></a>" is 3+4+4=11 bytes. The position must stop there and not at the end of a
  // read-ahead buffer, so that a caller can go on reading what follows.
  EXPECT_EQ(stream.Position(), kHeader.size() + 11);
}

TEST(XmlDocumentTest, ReadsAFileThatIsNotUtf8AsGbk) {
  TxrXMLDocument document;
  // The declaration still says utf-8; the bytes themselves, which are not valid UTF-8, lead to
  // GBK.
  LoadText(document, kHeader + GbkEncode("<页 名称=\"单价\"/>"));
  EXPECT_EQ(document.Root()->Name(), "页");
  EXPECT_EQ(document.Root()->Prop("名称"), "单价");
}

TEST(XmlDocumentTest, BrokenAndHostileFilesFailWithOneClearErrorAndKeepTheDocument) {
  const QString invalid = "Invalid file format";
  // The last case expands to 300 nested opening tags, past the limit of 256. A text or name ending
  // in a slash is refused because, written before ">", it would look like the end of an empty
  // element. Input that stops inside a tag fails, unlike input that stops between tags.
  struct Case {
    QByteArray text;
    QString error;
  } cases[] = {
      {"", invalid},
      {"<a/>", invalid},
      {kHeader + "<a><b></c></a>", invalid + ": </b> expected"},
      {kHeader + "<a x=\"<\"/>", invalid},
      {kHeader + "<a x=\"1\"", invalid},
      {kHeader + "</a>", invalid + ": closing tag without element"},
      {kHeader + "<a x/ ld=\"0\"><b/></a>", invalid + ": <a> has a text ending in /"},
      {kHeader + "<a// x=\"1\"/>", invalid + ": <a//> is no element name"},
      {kHeader + "<a// ld=\"0\"><b/></a//>", invalid + ": <a//> is no element name"},
      {kHeader + QByteArray(300, '<').replace("<", "<a>"), invalid + ": elements nested deeper than 256 levels"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.text), c.error) << c.text.left(60).toStdString();

  TxrXMLDocument document;
  LoadText(document, kHeader + "<kept/>");
  // The error comes after part of the new tree has been read, yet the old root must remain.
  EXPECT_THROW(LoadText(document, kHeader + "<a><b></c></a>"), Exception);
  EXPECT_EQ(document.Root()->Name(), "kept");
  // Input that ends inside open elements just ends them.
  LoadText(document, kHeader + "<a><b x=\"1\"/>");
  EXPECT_EQ(document.Root()->Count(), 1);
}

TEST(XmlDocumentTest, PartialLoadingLeavesMarkedSubtreesOnDiskAndBringsThemBack) {
  // Field="0" ends in the same characters as the ld="0" marker but must not count as one, so the
  // first page loads normally. The leaf has the marker but no children to postpone, so it keeps it
  // as ordinary text.
  const QByteArray text = kHeader +
                          "<pages><page Field=\"0\"><memo/></page>"
                          "<page n=\"2\" ld=\"0\"><memo x=\"1\"/><memo x=\"2\"/></page>"
                          "<leaf ld=\"0\"/></pages>";
  TxrXMLDocument document;
  // The document takes over the stream because postponed children are read from it later.
  document.LoadFromStream(std::make_unique<TBytesStream>(text), true);
  TxrXMLItem* root = document.Root();
  TxrXMLItem* ordinary = root->Items(0);
  TxrXMLItem* lazy = root->Items(1);
  EXPECT_TRUE(ordinary->Loaded());
  EXPECT_EQ(ordinary->Text(), "Field=\"0\"");
  EXPECT_EQ(ordinary->Count(), 1);
  EXPECT_FALSE(lazy->Loaded());
  EXPECT_TRUE(lazy->Unloadable());
  EXPECT_EQ(lazy->Count(), 0);
  EXPECT_EQ(lazy->Text(), "n=\"2\"");
  EXPECT_EQ(root->Items(2)->Text(), "ld=\"0\"");

  // Attributes belong to the element in memory, so they can change while its children are still in
  // the source.
  lazy->SetProp("n", "changed");
  // The first swap-out makes a swap file while lazy still points into the source.
  TxrXMLItem* other = root->Add();
  other->SetName("extra");
  other->SetUnloadable(true);
  other->Add()->SetName("child");
  document.UnloadItem(other);
  EXPECT_FALSE(other->Loaded());

  // Saving joins the current attributes with children copied from where they lie, the source for
  // lazy and the swap file for other, and leaves lazy unloaded.
  const QByteArray saved = Saved(document);
  EXPECT_TRUE(saved.contains("<page n=\"changed\" ld=\"0\"><memo x=\"1\"/><memo x=\"2\"/></page>"));
  EXPECT_TRUE(saved.contains("<extra ld=\"0\"><child/></extra>")) << saved.toStdString();
  EXPECT_FALSE(lazy->Loaded());

  // Bringing the children back must not restore the old attribute text from the source.
  document.LoadItem(lazy);
  ASSERT_EQ(lazy->Count(), 2);
  EXPECT_EQ(lazy->Items(1)->Prop("x"), "2");
  EXPECT_EQ(lazy->Prop("n"), "changed");
  document.LoadItem(other);
  EXPECT_EQ(other->Items(0)->Name(), "child");
}

// Packing keeps an element's subtree in memory in a compact form: it saves as
// before, attribute changes made meanwhile survive, and it can move on to
// the swap file and come back from there.
TEST(XmlDocumentTest, APackedSubtreeSavesAsBeforeAndComesBackWhole) {
  TxrXMLDocument document;
  document.Root()->SetName("pages");
  TxrXMLItem* page = document.Root()->Add();
  page->SetName("page1");
  page->SetProp("n", "1");
  page->SetUnloadable(true);
  // Many children with characters that need escaping, one of them with a child of its own, so that
  // packing has to preserve depth, order and text.
  for (int i = 0; i < 200; ++i) {
    TxrXMLItem* memo = page->Add();
    memo->SetName(QStringLiteral("m%1").arg(i));
    memo->SetProp("x", QStringLiteral("单价 %1 \"&<>\r\n").arg(i));
  }
  page->Items(0)->Add()->SetName("inner");
  const QByteArray whole = Saved(document);

  document.PackItem(page);
  EXPECT_TRUE(page->Packed());
  EXPECT_FALSE(page->Loaded());
  EXPECT_EQ(page->Count(), 0);
  EXPECT_EQ(Saved(document), whole);
  // The copy has its children unpacked, while the page itself stays packed.
  const std::unique_ptr<TxrXMLItem> copy = document.WholeCopy(page);
  ASSERT_EQ(copy->Count(), 200);
  EXPECT_EQ(copy->Items(199)->Prop("x"), "单价 199 \"&<>\r\n");
  EXPECT_TRUE(page->Packed());

  page->SetProp("n", "changed");
  // The packed subtree moves on to the swap file without being loaded first, so the page is then
  // neither packed nor loaded.
  document.UnloadItem(page);
  EXPECT_FALSE(page->Packed());
  EXPECT_FALSE(page->Loaded());
  document.LoadItem(page);
  ASSERT_EQ(page->Count(), 200);
  EXPECT_EQ(page->Items(0)->Items(0)->Name(), "inner");
  EXPECT_EQ(page->Prop("n"), "changed");
  // Puts the changed attribute back, so that the saved bytes can be compared with the first save.
  page->SetProp("n", "1");
  EXPECT_EQ(Saved(document), whole);

  document.PackItem(page);
  document.LoadItem(page);
  EXPECT_TRUE(page->Loaded());
  EXPECT_FALSE(page->Packed());
  EXPECT_EQ(Saved(document), whole);
  document.PackItem(page);
  page->Clear();  // frees the packed subtree too
  EXPECT_FALSE(page->Packed());
  // After Clear there is nothing to bring back, so loading must not revive the old children.
  document.LoadItem(page);
  EXPECT_EQ(page->Count(), 0);
}

TEST(XmlDocumentTest, AnElementOffsetOutsideItsFileIsRefused) {
  TxrXMLDocument document;
  document.LoadFromStream(std::make_unique<TBytesStream>(kHeader + "<a><b ld=\"0\"><c/></b></a>"), true);
  TxrXMLItem* lazy = document.Root()->Items(0);
  // This offset, 1048576, lies far beyond the short source. Offset 0 lies inside the stream but at
  // the declaration, not at the element's children, and is refused as well. After both failures
  // the item still counts as not loaded.
  lazy->SetOffset(1 << 20);
  EXPECT_THROW(document.LoadItem(lazy), Exception);
  lazy->SetOffset(0);
  EXPECT_THROW(document.LoadItem(lazy), Exception);
  EXPECT_FALSE(lazy->Loaded());
}

}  // namespace
