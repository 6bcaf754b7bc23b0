/*
 * Checks the report engine's text table, its localizing of forms and its object pictures. One
 * shared table comes from GetReportResources, while other tests build tables of their own, so the
 * texts they add stay out of the shared one.
 */
#include "platform/ui/controls/label.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/image_list.h"
#include "tests/support/picture_output.h"
#include "xmlreport/common/object_pictures.h"
#include "xmlreport/common/resources.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

// A key with no text comes back as its own name, as obText does. The trailing spaces in the dialog
// block must survive, since they are part of the caption.
TEST(XmlReportResourcesTest, KeysIgnoreCaseAndMissingKeysAnswerThemselves) {
  TxrResources& table = GetReportResources();
  EXPECT_EQ(table.Get("CLPAGEOF"), "Page %d of %d");
  EXPECT_EQ(table.Get("clDSNotExist"), "Dataset \"%s\" is not exists");
  EXPECT_EQ(table.Get("xrCantFindClass"), "Couldn't find class");
  EXPECT_EQ(table.Get("obText"), "obText");
  EXPECT_TRUE(table.Get("TxrPrintDialog").contains("Label12.Caption=Printer   \r\n"));
  EXPECT_TRUE(table.Get("TxrDMPExportDialog").endsWith("SaveDialog1.Filter=Printer file (*.prn)|*.prn"));
}

// After the free, the next GetReportResources call answers with the built-in text again.
TEST(XmlReportResourcesTest, AddingAKeyAgainReplacesItsTextInPlace) {
  TxrResources table;
  table.Add("mbError", "Error");
  table.Add("MBERROR", "错误");
  EXPECT_EQ(table.Get("mbError"), "错误");
  FreeReportResources();
  EXPECT_EQ(GetReportResources().Get("mbError"), "Error");
}

// Lines naming an absent component or property, or lacking a name or equals sign, must not stop
// the valid captions from being applied.
TEST(XmlReportResourcesTest, LocalizeFormAppliesTheFormsCaptionBlock) {
  TxrResources table;
  table.Add("TForm",
            "Caption=打印\r\nLabel12.Caption=Printer   \r\nMissing.Caption=x\r\n=nameless\r\nno equals sign\r\n"
            "Label12.Tag=7\r\nLabel12.NoSuch=1");
  TForm form(nullptr);
  TLabel* label = new TLabel(&form);
  label->SetName("Label12");
  table.LocalizeForm(&form);
  EXPECT_EQ(form.Caption(), "打印");
  EXPECT_EQ(label->Caption(), "Printer   ");
}

// The strip is one row of 22-pixel squares, one per picture.
TEST(XmlReportResourcesTest, AnEmptyObjectPictureListTakesTheEnginesStrip) {
  TxrResources table;
  EXPECT_EQ(xrObjectPictureCount, table.ObjectImages()->Count());
  const QImage strip = ObjectPictureStrip()->ToImage();
  EXPECT_EQ(QSize(22 * xrObjectPictureCount, 22), strip.size());
  EXPECT_TRUE(SavePictureToLookAt(strip.scaled(strip.size() * 4), "xmlreport_object_pictures.png"));
}

}  // namespace
