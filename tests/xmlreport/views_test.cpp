/*
 * Checks report views by drawing them and probing a few pixels, and by reading back the geometry,
 * texts and pictures they end up with. Drawing tests paint onto a white 200 by 200 image through
 * Sheet, or onto a recording canvas when the operations themselves matter. Picture tests encode
 * small single-colour images in memory and feed them to a picture view as blobs or temporary
 * files, then look at the graphic it holds. Views are created without an owner, so each test
 * starts from default properties. Coordinates are chosen so that a probed pixel lies clearly
 * inside or outside the expected shape.
 */
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/recording_canvas.h"
#include "tests/support/forged_pictures.h"
#include "tests/support/metafile_pictures.h"
#include "tests/support/open_roads.h"
#include "tests/support/qstring_printer.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/objects/picture_view.h"
#include "xmlreport/objects/report_calc.h"
#include "xmlreport/objects/view.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A white image with a canvas drawing on it.
struct Sheet {
  // The white fill is needed because a new QImage has undefined pixels, and the tests read
  // untouched places as white.
  explicit Sheet(int width = 200, int height = 200) : image(width, height, QImage::Format_RGB32) {
    image.fill(Qt::white);
    canvas.AttachDevice(&image);
  }
  // Detaches while the image still exists. Members are destroyed in reverse order, so the canvas,
  // declared after the image, also goes first; keep that order.
  ~Sheet() { canvas.Detach(); }
  // The mask drops the alpha byte: an opaque red pixel is 0xFFFF0000 and becomes 0xFF0000, which
  // compares equal to kRed.
  QRgb At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
  QImage image;
  TCanvas canvas;
};

// Plain RGB without alpha, to match what Sheet::At returns.
constexpr QRgb kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000;

// Yields the bytes a picture file of this format would hold, without touching the disk. The format
// is a Qt writer name such as "BMP" or "JPG".
QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QImage Filled(int width, int height, Qt::GlobalColor color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

TEST(XmlReportViews, SetupDrawingScalesOffsetsAndLeavesRoomForTheShadow) {
  struct Case {
    double scale, offset;
    bool shadow;
    int fx, fx1, frameWidth;
  };
  // Left is 10 and the right edge 110. With a shadow the right edge moves in by 4, from 110 to
  // 106. At scale 2 with offset 100 the edges are 10*2+100=120 and 110*2+100=320, and the frame
  // width doubles. At 1.25 the edges are 12.5 and 137.5, expected as 12 and 138: a half goes to
  // the even neighbour.
  for (const Case& c : {Case{1, 0, true, 10, 106, 1}, Case{1, 0, false, 10, 110, 1}, Case{2, 100, false, 120, 320, 2},
                        Case{1.25, 0, false, 12, 138, 1}}) {
    TxrView view(nullptr);
    view.SetBounds(10, 20, 100, 50);
    view.Frame()->DropShadow = c.shadow;
    // No canvas is passed, because just the computed coordinates are looked at here.
    view.SetupDrawing(nullptr, c.scale, c.scale, c.offset, c.offset);
    EXPECT_EQ(c.fx, view.FX) << c.scale;
    EXPECT_EQ(c.fx1, view.FX1) << c.scale;
    // The width is the difference of the rounded edges, not the rounded width: at 1.25 it is
    // 138-12=126, although 100*1.25 is 125.
    EXPECT_EQ(c.fx1 - c.fx, view.FDX);
    EXPECT_EQ(c.frameWidth, view.FrameWidth) << c.scale;
  }
}

TEST(XmlReportViews, ADashedFrameOfWidthThreeIsThreeOnePixelLines) {
  TRecordingCanvas canvas(200, 200);
  TxrView view(nullptr);
  view.SetBounds(10, 10, 100, 50);
  view.Frame()->Typ = ftTop;
  view.Frame()->Style = fsDash;
  view.Frame()->Width = 3;
  view.Draw(&canvas, 1, 1, 0, 0);
  ASSERT_EQ(3u, canvas.Operations().size());
  // The three lines lie at 9, 10 and 11, so the frame is centred on the view's top edge at 10.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(9 + i, canvas.Operations()[i].bounds.Top);
}

// The box starts at 50 and the frame width is 3, so the two lines of the left side lie at 47 and
// 53 with a gap at 50. With four sides the outer lines meet at (47,47); with the left side alone
// nothing reaches that corner and it stays white.
TEST(XmlReportViews, DoubleFramesCloseTheirCornersOnlyWhereASideMeetsThem) {
  for (const TxrFrameTypes typ : {TxrFrameTypes(ftLeft | ftRight | ftTop | ftBottom), TxrFrameTypes(ftLeft)}) {
    Sheet sheet;
    TxrView view(nullptr);
    view.SetBounds(50, 50, 100, 100);
    view.Frame()->Typ = typ;
    view.Frame()->Style = fsDouble;
    view.Frame()->Width = 3;
    view.Draw(&sheet.canvas, 1, 1, 0, 0);
    const bool closed = typ.testFlag(ftTop);
    EXPECT_EQ(closed ? kBlack : kWhite, sheet.At(47, 47)) << typ.toInt();  // the outer corner
    EXPECT_EQ(kBlack, sheet.At(47, 100));                                  // the outer left line
    EXPECT_EQ(kBlack, sheet.At(53, 100));                                  // the inner left line
    EXPECT_EQ(kWhite, sheet.At(50, 100));                                  // the gap between them
  }
}

TEST(XmlReportViews, ShapesFillWhatTheirKindCovers) {
  struct Case {
    TxrShapeKind kind;
    QRgb corner;
    QRgb centre;
  };
  // The box covers 20 to 120, so (20,20) is its corner, (70,70) its exact centre and (10,70) lies
  // outside. A rectangle draws its outline through the corner, while the rounded and pointed kinds
  // leave it white. skDiagonal2 is a line through both corner and centre, so both are black and no
  // fill appears.
  for (const Case& c : {Case{skRectangle, kBlack, kRed}, Case{skRoundRectangle, kWhite, kRed},
                        Case{skEllipse, kWhite, kRed}, Case{skTriangle, kWhite, kRed}, Case{skDiamond, kWhite, kRed},
                        Case{skDiagonal2, kBlack, kBlack}}) {
    Sheet sheet;
    TxrShapeView shape(nullptr);
    shape.SetBounds(20, 20, 101, 101);
    shape.Shape = c.kind;
    // TColor keeps red in its low byte, so 0x0000FF is the red that the image reports as 0xFF0000.
    shape.Color = 0x0000FF;
    shape.Draw(&sheet.canvas, 1, 1, 0, 0);
    EXPECT_EQ(c.corner, sheet.At(20, 20)) << c.kind;
    EXPECT_EQ(c.centre, sheet.At(70, 70)) << c.kind;
    EXPECT_EQ(kWhite, sheet.At(10, 70)) << c.kind;
  }
}

TEST(XmlReportViews, ALineThatIsNotDiagonalBecomesHorizontalOrVertical) {
  struct Case {
    double width, height;
    double widthAfter, heightAfter;
    TxrFrameType side;
  };
  // The shorter extent collapses to zero: 100 by 5 becomes a horizontal line drawn as the top
  // frame side, 5 by 100 a vertical one drawn as the left side.
  for (const Case& c : {Case{100, 5, 100, 0, ftTop}, Case{5, 100, 0, 100, ftLeft}}) {
    Sheet sheet;
    TxrLineView line(nullptr);
    line.SetBounds(10, 10, c.width, c.height);
    // Drawing changes the view itself; the new size and frame side are read from it afterwards.
    line.Draw(&sheet.canvas, 1, 1, 0, 0);
    EXPECT_EQ(c.widthAfter, line.Width());
    EXPECT_EQ(c.heightAfter, line.Height());
    EXPECT_EQ(TxrFrameTypes(c.side), line.Frame()->Typ);
    // Probes the middle of the line, for example (60,10) for the horizontal case.
    EXPECT_EQ(kBlack, sheet.At(10 + c.widthAfter / 2, 10 + c.heightAfter / 2));
  }
}

// The second argument depends on the class: for a shape it is the kind, for a line the value 1
// turns the diagonal on. Both objects come back without an owner, so the test holds them in
// unique_ptr.
TEST(XmlReportViews, TheDesignersFlagsChooseTheShapeAndTheDiagonal) {
  std::unique_ptr<TxrShapeView> shape(TxrShapeView::CreateForDesigner(nullptr, skTriangle));
  EXPECT_EQ(skTriangle, shape->Shape);
  EXPECT_TRUE(shape->DesignMode());
  std::unique_ptr<TxrLineView> line(TxrCustomLineView::CreateForDesigner<TxrLineView>(nullptr, 1));
  EXPECT_TRUE(line->Diagonal);
  EXPECT_TRUE(line->DesignMode());
}

TEST(XmlReportViews, TagAndLinkTextsExpandDuringOutputOnly) {
  // The hook is shared by the whole process, so the previous one is kept and put back at the end;
  // otherwise later tests would calculate with this lambda. It answers 2 for "1+1" and returns
  // other expressions as their own text, which is why "#[name]" becomes "#name".
  const TxrCalcHook previous = SetReportCalc([](TxrComponent*, const QString& expression) {
    return expression == "1+1" ? Variant(2) : Variant(expression);
  });
  TxrView view(nullptr);
  view.TagStr = "Sum [1+1]";
  view.URL = "#[name]";
  // The order matters: BeginOutput comes before LoadContents expands the texts, and EndOutput
  // brings the unexpanded text back so that the next output can expand it afresh.
  view.BeginOutput();
  view.LoadContents();
  EXPECT_EQ("Sum 2", view.TagStr);
  EXPECT_EQ("#name", view.URL);
  view.EndOutput();
  EXPECT_EQ("Sum [1+1]", view.TagStr);
  SetReportCalc(previous);
}

TEST(XmlReportViews, AWidePictureKeepsItsAspectRatioAndIsCentred) {
  Sheet sheet;
  TxrPictureView view(nullptr);
  view.SetBounds(0, 0, 100, 100);
  view.Center = true;
  // The 200 by 100 picture shrinks to 100 by 50 in the square view and is centred, so it covers
  // rows 25 to 75. Rows 20 and 80 fall outside it, 30 and 70 inside.
  view.LoadBlob(Encoded(Filled(200, 100, Qt::red), "BMP"));
  view.Draw(&sheet.canvas, 1, 1, 0, 0);
  EXPECT_EQ(kWhite, sheet.At(50, 20));
  EXPECT_EQ(kRed, sheet.At(50, 30));
  EXPECT_EQ(kRed, sheet.At(50, 70));
  EXPECT_EQ(kWhite, sheet.At(50, 80));
}

TEST(XmlReportViews, BlobsAreSniffedByTheirFirstBytes) {
  const QByteArray jpeg = Encoded(Filled(4, 4, Qt::red), "JPG");
  // The explicit length is needed because the literal contains zero bytes, at which a length-free
  // constructor would stop.
  QByteArray wrapped("\x01\x00\x00\x01", 4);
  const quint32 size = static_cast<quint32>(jpeg.size());
  // The wrapper is a 4-byte marker followed by the 4-byte length of the JPEG, so the picture
  // itself starts at offset 8.
  wrapped += QByteArray(reinterpret_cast<const char*>(&size), 4) + jpeg;
  QByteArray badWrapper = wrapped;
  // Changes one byte of the stored length so that it no longer matches the data. The blob then
  // counts as no picture, with start 0.
  badWrapper[4] = static_cast<char>(badWrapper[4] + 1);
  const QByteArray emf = EnhancedMetafile();
  struct Case {
    const char* name;
    QByteArray bytes;
    TxrBlobKind kind;
    qsizetype start;
  };
  const Case cases[] = {
      {"bitmap", Encoded(Filled(4, 4, Qt::red), "BMP"), TxrBlobKind::Bitmap, 0},
      {"jpeg", jpeg, TxrBlobKind::Jpeg, 0},
      {"wrapped jpeg", wrapped, TxrBlobKind::Jpeg, 8},
      {"wrapper of another length", badWrapper, TxrBlobKind::None, 0},
      {"placeable metafile", QByteArray("\xD7\xCD\xC6\x9A\x00\x00", 6), TxrBlobKind::Metafile, 0},
      {"enhanced metafile", emf, TxrBlobKind::EnhancedMetafile, 0},
      {"icon", QByteArray("\x00\x00\x01\x00\x01\x00", 6), TxrBlobKind::Icon, 0},
      {"text", QByteArray("hello world"), TxrBlobKind::None, 0},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that the check proves the function sets it, even when it recognises nothing.
    qsizetype start = -1;
    EXPECT_EQ(c.kind, SniffPictureBlob(c.bytes, start)) << c.name;
    EXPECT_EQ(c.start, start) << c.name;
  }
}

TEST(XmlReportViews, APictureThatCannotBeReadIsClearedAndReported) {
  TxrPictureView view(nullptr);
  view.LoadBlob(Encoded(Filled(4, 4, Qt::red), "BMP"));
  ASSERT_NE(nullptr, view.Picture()->Graphic());
  const QByteArray emf = EnhancedMetafile();
  const QByteArray broken[] = {QByteArray("\xFF\xD8\xFF\x00garbage", 11), emf, QByteArray("BM\x01\x02", 4)};
  for (const QByteArray& bytes : broken) {
    // A good picture is loaded before each broken one; the null graphic afterwards then shows that
    // the failed load cleared it.
    view.LoadBlob(Encoded(Filled(4, 4, Qt::red), "BMP"));
    EXPECT_THROW(view.LoadBlob(bytes), Exception);
    EXPECT_EQ(nullptr, view.Picture()->Graphic());
  }
  // Bytes of no known kind raise nothing; the view simply has no graphic.
  view.LoadBlob(QByteArray("plain text"));
  EXPECT_EQ(nullptr, view.Picture()->Graphic());
}

// A picture file the readers cannot read (the road of a script's
// LoadFromFile) raises the engine's text naming the file and why; the
// picture stays.
TEST(XmlReportViews, APictureFileThatCannotBeShownSaysWhyAndThePictureStays) {
  QTemporaryDir dir;
  // The content decides, not the extension: enhanced metafile bytes named "renamed.wmf" are still
  // reported as EMF. The messages quote the bare file name although LoadFile gets the full path.
  const struct {
    const char* name;
    QByteArray bytes;
    QString message;
  } cases[] = {
      {"drawing.emf", EnhancedMetafile(),
       QStringLiteral("\"drawing.emf\" is an enhanced metafile picture (EMF): such pictures are not shown on this system")},
      {"renamed.wmf", EnhancedMetafile(),
       QStringLiteral("\"renamed.wmf\" is an enhanced metafile picture (EMF): such pictures are not shown on this system")},
      {"noise.wmf", QByteArray(300, '\x5A'), QStringLiteral("\"noise.wmf\" is not a picture this program reads")},
      {"huge.jpg", JpegClaimingSize(65500, 65500),
       QStringLiteral("\"huge.jpg\" holds a picture too large to show: the picture was not loaded")},
  };
  TxrPictureView view(nullptr);
  // This picture is 4 pixels wide; finding that width again after each failure shows that a failed
  // file load, unlike a failed blob, leaves the old picture in place.
  view.LoadBlob(Encoded(Filled(4, 3, Qt::red), "BMP"));
  for (const auto& c : cases) {
    QFile file(dir.filePath(QString::fromLatin1(c.name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.bytes) == c.bytes.size());
    // Closing flushes the buffered bytes, so that LoadFile sees the complete file.
    file.close();
    try {
      view.LoadFile(file.fileName());
      ADD_FAILURE() << c.name;
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    ASSERT_NE(nullptr, view.Picture()->Graphic());
    EXPECT_EQ(4, view.Picture()->Width()) << c.name;
  }
  // A missing file takes the same exception type, with a text about opening rather than about
  // content.
  try {
    view.LoadFile(dir.filePath(QStringLiteral("gone.bmp")));
    ADD_FAILURE() << "gone.bmp";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("\"gone.bmp\" cannot be opened (missing, or not readable): the picture was not loaded"));
  }
  EXPECT_EQ(4, view.Picture()->Width());
}

TEST(XmlReportViews, APlaceableMetafileBlobShowsItsDrawingAtItsFramesSize) {
  TxrPictureView view(nullptr);
  view.LoadBlob(PlaceableMetafile(40, 20, Qt::red));
  TGraphic* graphic = view.Picture()->Graphic();
  ASSERT_NE(nullptr, graphic);
  EXPECT_EQ(40, graphic->Width());
  EXPECT_EQ(20, graphic->Height());
  // (20,10) is the middle of the 40 by 20 frame, so a drawing that missed its frame would not give
  // red there.
  EXPECT_EQ(QColor(Qt::red), graphic->ToImage().pixelColor(20, 10));
}

TEST(XmlReportViews, TheDifferenceTextNamesWhatDiffersFromTheReference) {
  TxrView reference(nullptr), view(nullptr);
  view.Frame()->Typ = ftLeft | ftTop;
  view.Frame()->Width = 2.5;
  view.Printable = false;
  view.TagStr = "a<b";
  // Properties equal to the reference are left out. The two frame sides are written as one
  // combined number, 5, a boolean as 0 or 1, and the text is escaped as in the file. Each
  // attribute brings its own leading blank.
  EXPECT_EQ(" Frame.Typ=\"5\" Frame.Width=\"2.5\" Printable=\"0\" TagStr=\"a&#60;b\"", view.DifferenceText(&reference));
  TxrShapeView shape(nullptr), shapeReference(nullptr);
  shape.Shape = skEllipse;
  EXPECT_EQ(" Shape=\"2\"", shape.DifferenceText(&shapeReference));
}

// The same road on a file that is no regular file: refused at once with
// the users' text naming the file and the cause.
TEST(XmlReportViews, WhatIsNoRegularFileIsRefusedAtOnceOnEveryRoad) {
  // The file names are not ASCII, so the refusal text has to carry such a name unharmed for the
  // picture loader and the report loader alike.
  QTemporaryDir dir;
  TxrPictureView view(nullptr);
  TxrReport report(nullptr);
  ExpectEveryRoadRefusesWhatIsNoRegularFile(
      {{"TxrPictureView::LoadFile", [&](const QString& path) { view.LoadFile(path); }}},
      dir.filePath(QStringLiteral("照片.bmp")));
  ExpectEveryRoadRefusesWhatIsNoRegularFile(
      {{"TxrReport::LoadFromFile", [&](const QString& path) { report.LoadFromFile(path); }}},
      dir.filePath(QStringLiteral("入库单.xrp")));
}

}  // namespace
