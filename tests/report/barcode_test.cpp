/*
 * Tests barcodes from the encoder up to the printed page. TbrBarcode turns a text into a string of
 * element characters, and the first tests compare that string, the rewritten text, the widths and
 * the drawn box with known values. The later tests place the barcode object in a report, build it,
 * draw the page to a bitmap or a PDF and have the program zbarimg read the result. They therefore
 * need zbarimg installed, and pdftoppm for the PDF.
 */
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/geometry.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/barcode.h"
#include "report/objects/barcode_view.h"
#include "report_test_support.h"
#include "tests/support/c_locale_tool.h"
#include "tests/support/progress_wait.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

// --- The encoder ---

struct EncodedCase {
  TbrBarcodeType type;
  const char* text;
  bool checksum;
  const char* storedText;  // Text after encoding
};

// Check digits and the text printed under the bars.
TEST(BarcodeEncoderTest, CheckDigitsAndStoredTextFollowThePublishedRules) {
  // EAN-13 weights its digits 1, 3, 1, 3 and so on: 590123412345 adds up to 83, so the check digit
  // is 7. With the check sum off, the twelve digits are instead padded with a leading zero to
  // thirteen.
  const EncodedCase cases[] = {
      {bcCodeEAN13, "590123412345", true, "5901234123457"},
      {bcCodeEAN13, "590123412345", false, "0590123412345"},
      {bcCodeEAN13, "5901234123450", true, "5901234123457"},  // the given check digit is recomputed
      {bcCodeEAN8, "9638507", true, "96385074"},              // all 8 digits printed
      {bcCodeUPC_A, "03600029145", true, "036000291452"},
      {bcCodeUPC_A, "036000291459", true, "036000291452"},
      {bcCodeUPC_E0, "425261", true, "4252614"},  // check digit of the expanded 04210000526
      {bcCodeUPC_E0, "123457", true, "1234572"},  // of 01234500007
      {bcCodeUPC_E1, "123457", true, "1234579"},  // of 11234500007
      {bcCodeUPC_E0, "4252619", false, "4252614"},  // the printed check digit is the encoded one
      {bcCodeUPC_Supp5, "52495", true, "524951"},
      {bcCodeUPC_Supp2, "12", true, "12"},        // two digits carry no check digit
      {bcCode128C, "12345", true, "012345"},
      {bcCode_2_5_interleaved, "12345", false, "012345"},  // pairs only: padded, nothing left out
      {bcCodeEAN128C, "1234", true, "1234"},
      {bcCodeMSI, " 80523 ", true, "80523"},
  };
  for (const EncodedCase& c : cases) {
    // A new encoder for each row keeps settings from carrying over. Text() is read only after
    // EncodeBarcode, because encoding rewrites it.
    TbrBarcode barcode;
    barcode.SetTyp(c.type);
    barcode.SetChecksum(c.checksum);
    barcode.SetText(QString::fromLatin1(c.text));
    barcode.EncodeBarcode();
    EXPECT_EQ(barcode.Text(), QString::fromLatin1(c.storedText)) << BarcodeTypeData(c.type).Name << " " << c.text;
  }
}

TEST(BarcodeEncoderTest, CheckDigitRoutines) {
  // This routine returns the whole text with the digit appended, while MSICheckDigit returns the
  // digit alone.
  EXPECT_EQ(Modulo10CheckDigit(QStringLiteral("400638133393")), QStringLiteral("4006381333931"));
  EXPECT_EQ(MSICheckDigit(QStringLiteral("80523")), 4);  // the doubled digits counted from the right
  EXPECT_EQ(MSICheckDigit(QStringLiteral("1234")), 4);
  // The last of the six digits says where the zeros were dropped. With 1, 425261 becomes 42, 1,
  // four zeros and 526; with 3, 123453 becomes 123, five zeros and 45; with 7, the 7 itself
  // follows four zeros. The first argument is put in front.
  EXPECT_EQ(ExpandUPC_E(0, QStringLiteral("425261")), QStringLiteral("04210000526"));
  EXPECT_EQ(ExpandUPC_E(0, QStringLiteral("123453")), QStringLiteral("01230000045"));
  EXPECT_EQ(ExpandUPC_E(0, QStringLiteral("123454")), QStringLiteral("01234000005"));
  EXPECT_EQ(ExpandUPC_E(1, QStringLiteral("123457")), QStringLiteral("11234500007"));
  EXPECT_THROW(Modulo10CheckDigit(QStringLiteral("12A")), EConvertError);
}

struct PatternCase {
  TbrBarcodeType type;
  const char* text;
  bool checksum;
  // One character stands for one bar or space. In the MSI row a 0 bit is "51", a narrow bar and a
  // wide space, and a 1 bit is "60", so 3 = 0011 reads 51 51 60 60. Adjacent literals join into
  // one string; the split only shows the groups.
  const char* pattern;
};

// Symbologies the reader test cannot decode, against their published patterns.
TEST(BarcodeEncoderTest, PatternsOfTheSymbologiesNoReaderChecks) {
  const PatternCase cases[] = {
      // start, 3 = 0011, check digit 4 = 0100 (the doubled 3 gives 6), stop
      {bcCodeMSI, "3", true, "60" "51516060" "51605151" "515"},
      // frame bar, 0 = full full half half half, correction digit 0, frame bar
      {bcCodePostNet, "0", true, "51" "5151A1A1A1" "5151A1A1A1" "5"},
      {bcCodePostNet, "1", false, "51" "A1A1A15151" "5"},
      // wide bars for the wide flags, narrow spaces between
      // 1 = 10001: wide bars for the wide flags, narrow spaces between
      {bcCode_2_5_industrial, "1", false, "606050" "6050505060" "605060"},
      // 0 = 00110 as bar, space, bar, space, bar, then a narrow space
      {bcCode_2_5_matrix, "0", false, "705050" "50615" "0" "70505"},
      // start 1011; 21 mod 4 = 1: 2 in set A, separator 01, 1 in set B
      {bcCodeUPC_Supp2, "21", false, "506" "1516" "05" "0616"},
      {bcCodeUPC_Supp2, "22", false, "506" "1606" "05" "1516"},  // 22 mod 4 = 2: set B, set A
  };
  for (const PatternCase& c : cases) {
    TbrBarcode barcode;
    barcode.SetTyp(c.type);
    barcode.SetChecksum(c.checksum);
    barcode.SetText(QString::fromLatin1(c.text));
    EXPECT_EQ(barcode.EncodeBarcode(), QString::fromLatin1(c.pattern).remove(u' '))
        << BarcodeTypeData(c.type).Name << " " << c.text;
  }
}

TEST(BarcodeEncoderTest, Code39CheckCharacterAndFullAsciiPairs) {
  TbrBarcode plain, checked, extended;
  // No check sum is set here, so the comparison relies on it being off by default.
  plain.SetTyp(bcCode39);
  plain.SetText(QStringLiteral("CODE39"));
  checked.SetTyp(bcCode39);
  checked.SetChecksum(true);
  checked.SetText(QStringLiteral("CODE39"));
  TbrBarcode w;
  w.SetTyp(bcCode39);
  w.SetText(QStringLiteral("W"));
  // One character is 9 elements and a gap; the check of CODE39 is value 32, "W".
  const QString stop = plain.EncodeBarcode().right(9);
  // Skips the ten elements of the start character and takes the ten of the W, its gap included.
  const QString wPattern = w.EncodeBarcode().mid(10, 10);
  // The values of C, O, D, E, 3 and 9 are 12 + 24 + 13 + 14 + 3 + 9 = 75, and 75 mod 43 leaves 32.
  // The stop character has no gap after it, so 9 elements come off the end, the W goes in and the
  // stop returns.
  EXPECT_EQ(checked.EncodeBarcode(), plain.EncodeBarcode().chopped(9) + wPattern + stop);

  extended.SetTyp(bcCode39Extended);
  extended.SetText(QStringLiteral("ab"));
  TbrBarcode pairs;
  pairs.SetTyp(bcCode39);
  pairs.SetText(QStringLiteral("+A+B"));
  // Full ASCII Code 39 writes a lower-case letter as a plus sign and its capital, so "ab" must
  // give the same bars as "+A+B".
  EXPECT_EQ(extended.EncodeBarcode(), pairs.EncodeBarcode());
  EXPECT_EQ(extended.Text(), QStringLiteral("ab")) << "the text itself stays";
}

// Data a symbology cannot carry is refused rather than dropped or replaced.
TEST(BarcodeEncoderTest, RefusesDataTheSymbologyCannotCarry) {
  struct Refusal {
    TbrBarcodeType type;
    QString text;
    const char* message;
  };
  // The asterisk is Code 39's own start and stop character, and A plays that part in Codabar, so
  // neither may occur inside the data.
  const Refusal cases[] = {
      {bcCodeEAN13, QStringLiteral("59012341234A"), "Barcode must be numeric"},
      {bcCode128C, QStringLiteral("12 34"), "Barcode must be numeric"},
      {bcCode39, QStringLiteral("ab"), "cannot be encoded"},
      {bcCode39, QStringLiteral("A*B"), "cannot be encoded"},
      {bcCode39Extended, QStringLiteral("货"), "cannot be encoded"},
      {bcCode128B, QStringLiteral("café"), "cannot be encoded"},
      {bcCode128A, QStringLiteral("abc"), "cannot be encoded"},
      {bcCodeCodabar, QStringLiteral("12A34"), "cannot be encoded"},
      {bcCode93, QStringLiteral("abc"), "Code93 bad Data <abc>"},
      {bcCode93Extended, QStringLiteral("é"), "cannot be encoded"},
  };
  for (const Refusal& c : cases) {
    TbrBarcode barcode;
    barcode.SetTyp(c.type);
    barcode.SetText(c.text);
    // Written out instead of using EXPECT_THROW because the message is checked too. Encoding
    // without an exception counts as a failure.
    try {
      barcode.EncodeBarcode();
      ADD_FAILURE() << "encoded " << c.text.toStdString();
    } catch (const Exception& error) {
      EXPECT_TRUE(error.Message().contains(QString::fromLatin1(c.message))) << error.Message().toStdString();
    }
  }
}

TEST(BarcodeEncoderTest, RatioClampsModuleWidthsAndWidthWriting) {
  TbrBarcode barcode;
  int changes = 0;
  barcode.OnChange = [&](TObject*) { ++changes; };
  barcode.SetText(QStringLiteral("12"));
  barcode.SetTyp(bcCode39);
  barcode.SetRatio(2.6);
  barcode.EncodeBarcode();
  EXPECT_EQ(barcode.Ratio(), 2.6);
  barcode.SetTyp(bcCode_2_5_matrix);
  barcode.SetRatio(2.0);
  // Setting the type and ratio may already have raised OnChange, so the count restarts here and
  // sees only what encoding does.
  changes = 0;
  barcode.EncodeBarcode();
  // The matrix code does not accept 2.0 and raises it to 2.25; the 2.6 given to Code 39 above was
  // within its limits and stayed.
  EXPECT_EQ(barcode.Ratio(), 2.25);
  EXPECT_EQ(changes, 1) << "the clamp goes through the setter";
  barcode.SetTyp(bcCode128B);
  barcode.SetRatio(3.0);
  barcode.EncodeBarcode();
  EXPECT_EQ(barcode.Ratio(), 3.0);
  // At ratio 3.0 and one pixel per module, 5 is a narrow bar of 1 and 6 a wide one of 3. The
  // widths are whole pixels.
  EXPECT_EQ((std::vector<int>{barcode.ModuleOf(u'5').width, barcode.ModuleOf(u'6').width,
                              barcode.ModuleOf(u'7').width, barcode.ModuleOf(u'8').width}),
            (std::vector<int>{1, 3, 4, 6}));
  EXPECT_EQ(barcode.ModuleOf(u'C').kind, 2);
  // 4 is not an element character, and an unknown one raises instead of being drawn with some
  // default width.
  EXPECT_THROW(barcode.ModuleOf(u'4'), Exception);

  barcode.SetRatio(2.0);
  const int width = barcode.Width();
  // The width follows from the module size, so asking for twice the width has to turn Modul from 1
  // into 2.
  barcode.SetWidth(2 * width);
  EXPECT_EQ(barcode.Modul(), 2);
  EXPECT_EQ(barcode.Width(), 2 * width);
  barcode.SetModul(50);
  EXPECT_EQ(barcode.Modul(), 2) << "outside 1-49 is ignored";
}

// The rotated barcode stays in the box below and right of (Left, Top): its
// width and height swap at 90 and 270 degrees (each bar polygon is outlined
// by the one-pixel pen, so the box is one pixel longer across the bars).
TEST(BarcodeEncoderTest, RotatedDrawingStaysInItsBox) {
  TbrBarcode barcode;
  barcode.SetTyp(bcCode128C);
  barcode.SetText(QStringLiteral("1234"));
  barcode.SetHeight(30);
  barcode.SetLeft(10);
  barcode.SetTop(20);
  // Taken once before any turning, as the bar length against which all four angles are measured.
  const int w = barcode.Width();
  for (double angle : {0.0, 90.0, 180.0, 270.0}) {
    barcode.SetAngle(angle);
    TBitmap bitmap(200, 200);
    TCanvas* canvas = bitmap.Canvas();
    // Silver is neither the black of the bars nor white, so a space painted white would count as
    // drawn as well.
    canvas->Brush()->SetColor(clSilver);
    canvas->FillRect(Rect(0, 0, 200, 200));
    barcode.DrawOnCanvas(canvas);
    // Starts inside out, so the first differing pixel sets all four sides. Right and Bottom lie
    // one past the last pixel: a lone pixel at (10, 20) gives 10, 20, 11, 21.
    TRect drawn{200, 200, 0, 0};
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if (canvas->Pixels(x, y) != clSilver)
          drawn = TRect{std::min(drawn.Left, x), std::min(drawn.Top, y), std::max(drawn.Right, x + 1),
                        std::max(drawn.Bottom, y + 1)};
    // At 90 and 270 degrees the height of 30 runs across, so the right limit is 10 + 31, the extra
    // one being the pen's pixel.
    const bool sideways = angle == 90.0 || angle == 270.0;
    EXPECT_GE(drawn.Left, 10) << angle;
    EXPECT_GE(drawn.Top, 20) << angle;
    EXPECT_LE(drawn.Right, 10 + (sideways ? 31 : w + 1)) << angle;
    EXPECT_LE(drawn.Bottom, 20 + (sideways ? w + 1 : 31)) << angle;
    // The lower limits keep an empty or shrunken drawing from passing just because it stays inside
    // the box.
    EXPECT_GE(drawn.Width(), sideways ? 30 : w - 1) << angle;
    EXPECT_GE(drawn.Height(), sideways ? w - 1 : 30) << angle;
  }
  barcode.SetAngle(0);
  TBitmap bitmap(200, 200);
  barcode.DrawOnCanvas(bitmap.Canvas());
  EXPECT_EQ(bitmap.Canvas()->Pixels(10, 20), clBlack) << "Code 128 starts with a bar";
}

// --- The barcode object, read by a real barcode reader ---

// Every symbol zbarimg finds in the image, as "TYPE:data".
QStringList ReadBarcodes(const QImage& image) {
  // The directory and the image in it are deleted when this object goes, so zbarimg must have
  // finished and its output been read before the return.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("barcode.png"));
  image.save(file);
  QProcess zbar;
  // Has to come before start, as a process receives its environment when it is launched.
  RunInCLocale(zbar);
  // The options apply in order: everything is disabled first, then the listed symbologies are
  // enabled. -q keeps status text out of the output.
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                         QStringLiteral("-Sean13.enable"), QStringLiteral("-Sean8.enable"),
                                         QStringLiteral("-Supca.enable"), QStringLiteral("-Supce.enable"),
                                         QStringLiteral("-Scode39.enable"), QStringLiteral("-Scode93.enable"),
                                         QStringLiteral("-Scode128.enable"), QStringLiteral("-Si25.enable"),
                                         QStringLiteral("-Scodabar.enable"), file});
  WaitForExit(zbar, "zbarimg");
  // zbarimg prints one symbol per line. An image without a readable symbol gives an empty list,
  // which fails the comparison in the caller.
  return QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

class BarcodeObjectTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    build_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 300);
  }

  // Makes the object through the factory, by class name, and gives it to the page; the cast relies
  // on that name. The returned pointer is valid until the page is cleared.
  TbrBarCodeView* AddBarcode(TbrBarcodeType type, const QString& data, double angle = 0) {
    std::unique_ptr<TbrView> made = CreateObjectOfType(brtype::AddIn, QStringLiteral("TbrBarCodeView"));
    auto* view = static_cast<TbrBarCodeView*>(build_.Page()->Add(std::move(made)));
    // Counted after the object was added: with the title band already there, the first barcode is
    // called Bar2.
    view->Name = QStringLiteral("Bar%1").arg(build_.Page()->Count());
    view->Memo->SetText(data);
    view->Params.BarType = type;
    view->Params.Angle = angle;
    view->Params.Modul = 2;
    view->SetBounds(40, 20, 100, 100);
    return view;
  }

  // The top of the first page as a 600 dpi printer prints it.
  QImage PrintedTop() {
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(report_.PrepareReport()) << RunState().ErrorMessage.toStdString();
    const TbrPrnInfo& paper = report_.EMFPages.Get(0).PrnInfo;
    // 600 / 96 is 6.25 printer pixels per unit, so a sheet 800 units wide becomes 5000 pixels.
    const double scale = 600.0 / 96;
    const int width = qRound(paper.PhysWidth * scale), height = qRound(paper.PhysHeight * scale);
    // The bitmap holds only the upper third, where the barcode lies, which saves memory and
    // reading time. Draw still gets the rectangle of the full page, or the scale would be wrong.
    TBitmap bitmap(width, height / 3);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(Rect(0, 0, width, height / 3));
    report_.EMFPages.Draw(0, bitmap.Canvas(), Rect(0, 0, width, height), true);
    return bitmap.ToImage();
  }

  TTestDialogSink sink_;
  TComponent owner_;
  // The order of these members matters: the report is constructed with owner_, and the builder
  // with the report.
  TbrReport report_{&owner_};
  ReportBuilder build_{report_};
};

struct ReaderCase {
  TbrBarcodeType type;
  const char* data;
  const char* read;
};

// What is read differs from the data where the symbology adds something: UPC-E gains its leading 0
// and check digit 4, interleaved 2 of 5 a padding zero, and Codabar its start and stop letters A
// and B.
const ReaderCase kReaderCases[] = {
    {bcCodeEAN13, "590123412345", "EAN-13:5901234123457"},
    {bcCodeEAN8, "9638507", "EAN-8:96385074"},
    {bcCodeUPC_A, "03600029145", "UPC-A:036000291452"},
    {bcCodeUPC_E0, "425261", "UPC-E:04252614"},
    {bcCode39, "CODE-39 $/+%.", "CODE-39:CODE-39 $/+%."},
    {bcCode93, "TEST93-. $/+%", "CODE-93:TEST93-. $/+%"},
    {bcCode93Extended, "Velmora 2026!", "CODE-93:Velmora 2026!"},
    {bcCode128A, "VELMORA 2026", "CODE-128:VELMORA 2026"},
    {bcCode128B, "Velmora-2026 {ok}", "CODE-128:Velmora-2026 {ok}"},
    {bcCode128C, "0123456789", "CODE-128:0123456789"},
    {bcCode_2_5_interleaved, "12345678901", "I2/5:012345678901"},
    {bcCodeCodabar, "1234-5678$:/.+", "Codabar:A1234-5678$:/.+B"},
};

TEST_F(BarcodeObjectTest, EverySymbologyAReaderKnowsReadsBackAsItsData) {
  for (const ReaderCase& c : kReaderCases) {
    SCOPED_TRACE(BarcodeTypeData(c.type).Name);
    // Clearing leaves a single barcode per round, but it removes the title band too, which must be
    // added again before the barcode.
    build_.Page()->Clear();
    build_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 300);
    TbrBarCodeView* view = AddBarcode(c.type, QString::fromLatin1(c.data));
    // Code 39 and 93 checks: 39's is optional (the reader passes it through), 93 has its own two.
    view->Params.CheckSum = c.type != bcCode39;
    // The whole list is compared, so a second symbol found by mistake fails just as a missing one
    // does.
    EXPECT_EQ(ReadBarcodes(PrintedTop()), QStringList{QString::fromLatin1(c.read)});
  }
}

TEST_F(BarcodeObjectTest, RotatedBarcodesReadBack) {
  for (double angle : {90.0, 180.0, 270.0}) {
    build_.Page()->Clear();
    build_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 300);
    // The angle is part of the data, so each round can only pass with its own barcode.
    AddBarcode(bcCode128B, QStringLiteral("Turned %1").arg(angle), angle);
    EXPECT_EQ(ReadBarcodes(PrintedTop()), QStringList{QStringLiteral("CODE-128:Turned %1").arg(angle)});
  }
}

TEST_F(BarcodeObjectTest, AnExpressionIsEvaluatedWhileTheReportIsBuilt) {
  report_.OnGetValue = [](const QString& name, Variant& value) {
    // Other names leave the value untouched.
    if (name == u"CODE") value = Variant(QStringLiteral("6901234567892"));
  };
  AddBarcode(bcCodeEAN13, QStringLiteral("[CODE]"));
  // The value already has thirteen digits and the right check digit, so it must come back
  // unchanged.
  EXPECT_EQ(ReadBarcodes(PrintedTop()), QStringList{QStringLiteral("EAN-13:6901234567892")});
}

// A value the symbology cannot carry is never replaced by a stand-in
// barcode: the build stops with the reason, and a page holding such a value
// draws the object without bars instead of raising at every repaint.
TEST_F(BarcodeObjectTest, DataThatCannotBeEncodedPrintsNoBarsAndIsReported) {
  report_.OnGetValue = [](const QString& name, Variant& value) {
    if (name == u"CODE") value = Variant(QStringLiteral("69012345X7892"));
  };
  AddBarcode(bcCodeEAN13, QStringLiteral("[CODE]"));
  // The expression itself is valid, so the bad value comes to light only when the build evaluates
  // it.
  EXPECT_FALSE(report_.PrepareReport());
  EXPECT_TRUE(RunState().ErrorMessage.contains(QStringLiteral("Barcode must be numeric")))
      << RunState().ErrorMessage.toStdString();

  // The second half bypasses the build: a view holding the bad value itself is drawn directly,
  // with the run state set to printing.
  RunState().PrintingMode = 1;
  TbrBarCodeView printed;
  printed.Memo->SetText(QStringLiteral("69012345X7892"));
  printed.Params.BarType = bcCodeEAN13;
  printed.SetBounds(0, 0, 150, 60);
  TBitmap bitmap(200, 100);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(Rect(0, 0, 200, 100));
  ASSERT_NO_THROW(printed.Draw(bitmap.Canvas()));
  int dark = 0;
  // The comparison binds tighter than +=, so each pixel that is not white adds one. A single drawn
  // pixel fails the test.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) dark += bitmap.Canvas()->Pixels(x, y) != clWhite;
  EXPECT_EQ(dark, 0);
}

TEST_F(BarcodeObjectTest, TemplateWrittenReadAndWrittenAgainIsByteIdentical) {
  TbrBarCodeView* view = AddBarcode(bcCodeEAN13, QStringLiteral("590123412345"), 270);
  // An arbitrary value in a field that must survive storage even though nothing here interprets
  // it.
  view->Params.Reserved = 0xA5;
  view->Params.Ratio = 2.5;
  view->Params.ShowText = 0;
  TMemoryStream first;
  report_.SaveToStream(first);
  // Writing leaves the position at the end of the stream, so loading must start again from 0.
  first.SetPosition(0);
  TbrReport loaded;
  loaded.LoadFromStream(first);
  // The cast gives null both when the name is not found and when the object came back as another
  // class.
  auto* copy = dynamic_cast<TbrBarCodeView*>(loaded.FindObject(view->Name));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Params.Reserved, 0xA5);
  EXPECT_EQ(copy->Params.Angle, 270.0);
  EXPECT_EQ(copy->Params.Ratio, 2.5);
  EXPECT_EQ(copy->Params.ShowText, 0);
  TMemoryStream second;
  loaded.SaveToStream(second);
  // Also catches differences in fields the checks above do not name.
  EXPECT_EQ(second.Bytes(), first.Bytes());
}

TEST_F(BarcodeObjectTest, PrintedIntoAPdfTheBarcodeReadsBack) {
  report_.OnGetValue = [](const QString& name, Variant& value) {
    if (name == u"CODE") value = Variant(QStringLiteral("VM-00042"));
  };
  AddBarcode(bcCode128B, QStringLiteral("[CODE]"));
  ASSERT_TRUE(report_.PrepareReport()) << RunState().ErrorMessage.toStdString();
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("barcode.pdf"));
  // No printer is named; the path sends the output to the PDF file instead.
  report_.PrintPreparedReport(QString(), pdf);
  QProcess render;
  // With -singlefile, pdftoppm adds no page number and writes exactly page.png, the name opened
  // below.
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(WaitForExit(render, "pdftoppm"));
  const QImage page(dir.filePath(QStringLiteral("page.png")));
  // A missing or unreadable file gives a null image, reported here instead of as a barcode that
  // was not found.
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(ReadBarcodes(page), QStringList{QStringLiteral("CODE-128:VM-00042")});
}

}  // namespace
