/*
 * Checks the small XML reader and writer of the script engine and the item tree they work on.
 * Loading builds a tree below Root() and reports malformed text with one fixed message; saving
 * writes the tree back, compact or indented. An item keeps its attributes as raw text, from which
 * Prop takes and unescapes single values, so whoever fills Text must escape the values first. The
 * item tests cover finding, moving, copying and freeing nodes without a document.
 */
#include "script/xml_document.h"

#include "platform/rtl/exceptions.h"
#include "tests/support/open_roads.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Loading demands this declaration: the same "<root/>" without it is refused.
const QString kHeader = QStringLiteral("<?xml version=\"1.0\"?>");

std::unique_ptr<TscXMLDocument> Loaded(const QString& body) {
  auto document = std::make_unique<TscXMLDocument>();
  document->LoadFromText(kHeader + body);
  return document;
}

// Has to return void, because FAIL() leaves the function with a plain return.
void ExpectInvalid(const QString& text) {
  TscXMLDocument document;
  try {
    document.LoadFromText(text);
    FAIL() << "accepted: " << text.toStdString();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format")) << text.toStdString();
  }
}

}  // namespace

TEST(ScriptXmlDocument, EmptyElementsInEveryFormLoadWithoutChildren) {
  // The tag </E> closes <e>, as names are compared without regard to case; Prop finds x by "X" in
  // the same way. The comment, with its inner dashes, is skipped and makes no child, so six items
  // remain.
  const auto document = Loaded(QStringLiteral(
      "<root><a/><b x=\"1\"/><c x=\"1\" /><d></d><e x=\"2\"></E><!-- a -- b --><f/></root>"));
  const TscXMLItem* root = document->Root();
  ASSERT_EQ(root->Count(), 6);
  const char* names[] = {"a", "b", "c", "d", "e", "f"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(root->Items(i)->Name, QString::fromLatin1(names[i]));
    EXPECT_EQ(root->Items(i)->Count(), 0);
  }
  EXPECT_EQ(root->Items(1)->Prop(QStringLiteral("X")), QStringLiteral("1"));
  EXPECT_EQ(root->Items(2)->Prop(QStringLiteral("x")), QStringLiteral("1"));
}

TEST(ScriptXmlDocument, BrokenTextGivesTheOneError) {
  // In order: no declaration, a closing tag that doesn't match, a < inside a value, a tag cut off,
  // a comment left open, and a stray slash inside a tag.
  for (const QString& text : {QStringLiteral("<root/>"), kHeader + QStringLiteral("<a><b></a>"),
                              kHeader + QStringLiteral("<a x=\"<\"/>"), kHeader + QStringLiteral("<a x=\"1\""),
                              kHeader + QStringLiteral("<a><!-- never closed"),
                              kHeader + QStringLiteral("<a// x=\"1\"/>")})
    ExpectInvalid(text);
}

TEST(ScriptXmlDocument, HostileNestingAndTagSizeAreRefused) {
  ExpectInvalid(kHeader + QStringLiteral("<a>").repeated(TscXMLDocument::MaxDepth + 2));
  TscXMLDocument document;
  // Shows that the refusal above comes from the depth and not from the missing closing tags.
  document.LoadFromText(kHeader + QStringLiteral("<a>").repeated(100));  // unclosed at the end: taken as closed
  EXPECT_EQ(document.Root()->Count(), 1);
}

TEST(ScriptXmlDocument, ValuesRoundTripIncludingAmpersandsAndLineBreaks) {
  TscXMLDocument document;
  document.Root()->Name = QStringLiteral("root");
  TscXMLItem* item = document.Root()->Add();
  item->Name = QStringLiteral("item");
  // Holds text that already looks like references. It survives only if the writer escapes the
  // ampersand itself: "&#60;" is stored as "&#38;#60;" and comes back as written, not as <.
  const QString value = QStringLiteral("a&#60;b \"q\" <x> &amp;\r\n中文");
  item->Text = QStringLiteral("v=\"") + ScriptXmlEscape(value) + u'"';
  // Indenting adds line breaks between tags, which must not reach the attribute value.
  for (const bool indent : {false, true}) {
    document.IndentOutput = indent;
    TscXMLDocument again;
    again.LoadFromText(document.SaveToText());
    EXPECT_EQ(again.Root()->Items(0)->Prop(QStringLiteral("v")), value);
  }
}

TEST(ScriptXmlDocument, EscapingAndUnescaping) {
  EXPECT_EQ(ScriptXmlEscape(QStringLiteral("\r\n\"<>&")), QStringLiteral("&#13;&#10;&#34;&#60;&#62;&#38;"));
  // Only decimal references that end in a semicolon are decoded. "&amp;" stays as it is, and so
  // does "&#65", which has no semicolon.
  EXPECT_EQ(ScriptXmlUnescape(QStringLiteral("&#60;&amp;&#38;&#65")), QStringLiteral("<&amp;&&#65"));
  // Text the writer wrote before ampersands were escaped still reads back.
  EXPECT_EQ(ScriptXmlUnescape(QStringLiteral("a & b")), QStringLiteral("a & b"));
  EXPECT_THROW(ScriptXmlUnescape(QStringLiteral("&#xZZ;")), EConvertError);
}

TEST(ScriptXmlDocument, WritingFollowsTheTextForm) {
  TscXMLDocument document;
  document.Root()->Name = QStringLiteral("r");
  TscXMLItem* a = document.Root()->Add();
  a->Name = QStringLiteral("a");
  // The leading space doesn't double: the tag is written with a single space before x.
  a->Text = QStringLiteral(" x=\"1\"");
  a->Add()->Name = QStringLiteral("b");
  EXPECT_EQ(document.SaveToText(), kHeader + QStringLiteral("<r><a x=\"1\"><b/></a></r>"));
  document.IndentOutput = true;
  EXPECT_EQ(document.SaveToText(),
            kHeader + QStringLiteral("\r\n<r>\r\n  <a x=\"1\">\r\n    <b/>\r\n  </a>\r\n</r>\r\n"));
}

// A document a script names by its path, in whose place stands what is no
// regular file, is refused at once, naming the file and the cause.
TEST(ScriptXmlDocument, WhatIsNoRegularFileIsRefusedAtOnce) {
  QTemporaryDir dir;
  TscXMLDocument document;
  ExpectEveryRoadRefusesWhatIsNoRegularFile(
      {{"TscXMLDocument::LoadFromFile", [&](const QString& path) { document.LoadFromFile(path); }}},
      dir.filePath(QStringLiteral("设置.xml")));
}

TEST(ScriptXmlItem, TreeOperations) {
  TscXMLItem root;
  for (const char* name : {"a", "b", "c"}) root.Add()->Name = QString::fromLatin1(name);
  EXPECT_EQ(root.Find(QStringLiteral("B")), 1);
  // FindItem adds an item when the name isn't there, whereas Find only looks and gives the index.
  TscXMLItem* added = root.FindItem(QStringLiteral("missing"));
  EXPECT_EQ(root.Count(), 4);
  EXPECT_EQ(root.Items(3), added);

  TscXMLItem other;
  // Inserting takes the item out of its old parent first, so it belongs to one tree at a time and
  // is freed once.
  other.InsertItem(0, root.Items(0));  // moves from one parent to the other
  EXPECT_EQ(root.Count(), 3);
  EXPECT_EQ(other.Items(0)->Parent(), &other);
  EXPECT_EQ(other.Items(0)->Root(), &other);

  TscXMLItem copy;
  copy.Data = 9;
  // Assign copies the children, here b, c and missing, and the earlier Data value of 9 doesn't
  // survive it.
  copy.Assign(&root);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Items(2)->Name, QStringLiteral("missing"));
  EXPECT_EQ(copy.Data, 0);
  delete root.Items(0);  // a freed child leaves its parent's list
  EXPECT_EQ(root.Count(), 2);
}
