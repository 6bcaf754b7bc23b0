/*
 * Writes a page holding one object of each of several kinds to a stream, reads it into a second
 * page and compares the properties. A separate test covers how a picture reports its change
 * against a reference object.
 */
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "tests/support/qstring_printer.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/dot_matrix.h"
#include "xmlreport/objects/memo_view.h"
#include "xmlreport/objects/picture_view.h"
#include "xmlreport/objects/report_page.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives every object the same bounds, so a check of one coordinate, such as the top of 20, holds
// for whichever object is read back.
template <class T>
T* Make(TxrComponent* parent, const QString& name) {
  auto* object = new T(parent);
  object->SetName(name);
  object->SetBounds(10, 20, 30, 40);
  return object;
}

// A missing object or one of another type records a failure and gives null, but the calling test
// goes on. Callers therefore assert on the result where they read much from it.
template <class T>
T* Found(TxrComponent& root, const QString& name) {
  auto* object = dynamic_cast<T*>(root.FindObjectByName(name));
  EXPECT_NE(nullptr, object) << qPrintable(name);
  return object;
}

TEST(XmlReportObjectFiles, EveryObjectKindReadsBackWhatItWrote) {
  TxrReportPage page(nullptr);
  auto* band = Make<TxrMasterData>(&page, "MasterData1");
  // From here on the objects get values that differ from their defaults. A default isn't written,
  // so finding it again after loading would prove nothing.
  band->SetRowCount(3);
  auto* memo = Make<TxrMemoView>(band, "Memo1");
  memo->SetText("Total [1+2]\r\n第二行");
  memo->HAlign = haBlock;
  memo->Frame()->Typ = ftLeft | ftBottom;
  memo->Frame()->Width = 2.5;
  memo->DisplayFormat()->Kind = fkNumeric;
  memo->DisplayFormat()->FormatStr = "%2.2f";
  memo->Highlight()->Condition = "Value > 1";
  memo->SetRotation(90);
  memo->ExpressionDelimiters = "<%,%>";
  auto* sys = Make<TxrSysMemoView>(band, "SysMemo1");
  sys->SetText("[PAGE#]");
  auto* flow = Make<TxrMemoView>(band, "Memo2");
  // The target is made after Memo1, so the link points to a later object of the band and has to be
  // resolved by name when read.
  memo->SetFlowTo(flow);
  auto* shape = Make<TxrShapeView>(band, "Shape1");
  shape->Shape = skDiamond;
  shape->Color = 0x00FFFF;
  shape->BrushStyle = bsCross;
  auto* line = Make<TxrLineView>(band, "Line1");
  line->Diagonal = true;
  line->Frame()->Style = fsDash;
  auto* picture = Make<TxrPictureView>(band, "Picture1");
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  picture->Picture()->SetGraphic(&bitmap);
  picture->Stretched = false;
  auto* subreport = Make<TxrSubreport>(band, "Subreport1");
  auto* dmpMemo = Make<TxrDMPMemoView>(band, "DMPMemo1");
  dmpMemo->SetFontStyle(fsxCondensed);
  auto* dmpLine = Make<TxrDMPLineView>(band, "DMPLine1");
  dmpLine->SetFontStyle(fsxWide);
  Q_UNUSED(subreport);

  TMemoryStream stream;
  page.SaveToStream(stream);
  const QString text = QString::fromUtf8(stream.Bytes());
  TxrReportPage copy(nullptr);
  // Rewinds the stream, which writing has left at its end.
  stream.SetPosition(0);
  EXPECT_TRUE(copy.LoadFromStream(stream).isEmpty()) << qPrintable(text);

  auto* band2 = Found<TxrMasterData>(copy, "MasterData1");
  ASSERT_NE(nullptr, band2);
  EXPECT_EQ(3, band2->RowCount());
  auto* memo2 = Found<TxrMemoView>(copy, "Memo1");
  ASSERT_NE(nullptr, memo2);
  // The line break and the non-ASCII characters must survive being written as an XML attribute in
  // UTF-8.
  EXPECT_EQ("Total [1+2]\r\n第二行", memo2->GetText());
  EXPECT_EQ(haBlock, memo2->HAlign);
  EXPECT_EQ(ftLeft | ftBottom, memo2->Frame()->Typ);
  EXPECT_EQ(2.5, memo2->Frame()->Width);
  EXPECT_EQ(fkNumeric, memo2->DisplayFormat()->Kind);
  EXPECT_EQ("%2.2f", memo2->DisplayFormat()->FormatStr);
  EXPECT_EQ("Value > 1", memo2->Highlight()->Condition);
  EXPECT_EQ(90, memo2->Rotation());
  EXPECT_EQ("<%,%>", memo2->ExpressionDelimiters);
  // The link must lead to the memo of the copied page, not to the one it was written from.
  EXPECT_EQ(copy.FindObjectByName("Memo2"), memo2->FlowTo());
  EXPECT_EQ(20, memo2->Top());
  EXPECT_EQ("[PAGE#]", Found<TxrSysMemoView>(copy, "SysMemo1")->GetText());
  auto* shape2 = Found<TxrShapeView>(copy, "Shape1");
  EXPECT_EQ(skDiamond, shape2->Shape);
  EXPECT_EQ(0x00FFFF, shape2->Color);
  EXPECT_EQ(bsCross, shape2->BrushStyle);
  auto* line2 = Found<TxrLineView>(copy, "Line1");
  EXPECT_TRUE(line2->Diagonal);
  EXPECT_EQ(fsDash, line2->Frame()->Style);
  auto* picture2 = Found<TxrPictureView>(copy, "Picture1");
  // Asserted before the size is read, so a picture whose data was lost ends the test here.
  ASSERT_NE(nullptr, picture2->Picture()->Graphic());
  EXPECT_EQ(3, picture2->Picture()->Width());
  EXPECT_FALSE(picture2->Stretched);
  EXPECT_NE(nullptr, Found<TxrSubreport>(copy, "Subreport1"));
  EXPECT_EQ(TxrDMPFontStyles(fsxCondensed), Found<TxrDMPMemoView>(copy, "DMPMemo1")->FontStyle());
  EXPECT_EQ(TxrDMPFontStyles(fsxWide), Found<TxrDMPLineView>(copy, "DMPLine1")->FontStyle());
  // Defaults are left out of the file.
  EXPECT_FALSE(text.contains("GapX")) << qPrintable(text);
  // Highlight.Condition was changed and is written, yet Active is missing: defaults are left out
  // property by property, not for a whole group.
  EXPECT_FALSE(text.contains("Highlight.Active"));
}

TEST(XmlReportObjectFiles, AChangedPictureCarriesItsDataInTheDifferenceText) {
  TxrPictureView picture(nullptr), reference(nullptr);
  // Two untouched pictures have no difference, so the text is empty.
  EXPECT_EQ("", picture.DifferenceText(&reference));
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  picture.Picture()->SetGraphic(&bitmap);
  const QString text = picture.DifferenceText(&reference);
  EXPECT_TRUE(text.startsWith("Picture.PropData=\"")) << qPrintable(text);
  // The picture still holds the bitmap and the reference has none, yet the difference is empty
  // again. The mark set by the change decides whether the data is written, not a comparison of the
  // two images.
  picture.ClearPictureChanged();
  EXPECT_EQ("", picture.DifferenceText(&reference));
}

}  // namespace
