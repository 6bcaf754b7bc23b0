// Control-side routines: binding by name, placement, the in-place editor
// lookup, cell text, and the keystroke and drawing helpers.
#include "controls/foundation/control_routines.h"

#include "controls/foundation/dialog_base.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/key_helpers.h"
#include "edit_fixture.h"
#include "platform/ui/controls/bit_btn.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "tests/support/qstring_printer.h"

#include <QtGui/QImage>

namespace {

// Columns holding a non-white pixel.
std::pair<int, int> InkColumns(const QImage& image) {
  // The start values describe an image without ink: with nothing drawn the pair comes back as
  // {width, -1}, so first is greater than last. Anything short of pure white counts as ink,
  // including the grey edges of smoothed glyphs.
  int first = image.width();
  int last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

// Renders one text in black on white, which is what InkColumns relies on to tell ink from
// background. The canvas holds a pointer to the local image, so it is detached before the image is
// returned.
QImage CellText(const QString& text, TAlignment alignment, unsigned flags, int width = 120) {
  QImage image(width, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas;
  canvas.AttachDevice(&image);
  canvas.Brush()->SetColor(clWhite);
  canvas.Font()->SetColor(clBlack);
  DrawCellText(&canvas, Rect(0, 0, width, 20), 2, 2, text, alignment, flags);
  canvas.Detach();
  return image;
}

TEST(FoundationCellText, AlignmentAndEllipsis) {
  const auto [rightFirst, rightLast] = InkColumns(CellText(QStringLiteral("123"), taRightJustify, 0));
  // Columns count from 0, so 120 is already outside and 119 is the last one. A margin of 2 leaves
  // column 117, that is 120 - 3, as the last one with ink; the lower bound of 115 allows for blank
  // space inside the glyph.
  EXPECT_LE(rightLast, 120 - 3);  // 2 pixels short of the right edge
  EXPECT_GE(rightLast, 120 - 5);
  const auto [leftFirst, leftLast] = InkColumns(CellText(QStringLiteral("123"), taLeftJustify, 0));
  EXPECT_GE(leftFirst, 2);
  EXPECT_LE(leftFirst, 4);
  // The same text in the same cell must end on the left before it begins on the right, which shows
  // that the alignment argument moved it.
  EXPECT_LT(leftLast, rightFirst);
  // A long text ends in an ellipsis on one line and stays inside.
  const QImage cut = CellText(QStringLiteral("一二三四五六七八九十一二三四五"), taLeftJustify, ctfEllipsis, 60);
  EXPECT_LT(InkColumns(cut).second, 60);
  // A text too long for its cell stops 2 pixels short of the right edge too.
  const QImage clipped = CellText(QStringLiteral("北京市海淀区中关村大街一号院三号楼"), taLeftJustify, 0, 60);
  EXPECT_LE(InkColumns(clipped).second, 60 - 3);
  // The lower bound shows that the text is cut at the margin and not dropped: ink must reach
  // column 52 or beyond, while a blank image would give -1.
  EXPECT_GE(InkColumns(clipped).second, 60 - 8);
}

TEST(FoundationCellText, OneTextLineAndClamp) {
  QImage image(10, 10, QImage::Format_RGB32);
  TCanvas canvas;
  canvas.AttachDevice(&image);
  // The line height is measured on the canvas itself, so the two rectangles fit whatever font the
  // machine supplies: 5 spare pixels leave room for one line, while twice the height plus 10 holds
  // two.
  const int line = canvas.TextHeight(QStringLiteral(" "));
  EXPECT_TRUE(RectHoldsOneTextLine(&canvas, Rect(0, 0, 100, line + 5), 0));
  EXPECT_FALSE(RectHoldsOneTextLine(&canvas, Rect(0, 0, 100, 2 * line + 10), 0));
  canvas.Detach();
  EXPECT_EQ(ClampInt(5, 10, 20), 10);
  EXPECT_EQ(ClampInt(25, 10, 20), 20);
  EXPECT_EQ(ClampInt(15, 10, 20), 15);
}

using FoundationControls = DcEditFixture;

TEST_F(FoundationControls, BindingByPublishedName) {
  auto* plain = Make<TEdit>();
  // A plain TEdit has no data field to set, so the routine answers false and does not raise.
  EXPECT_FALSE(SetControlDataField(plain, QStringLiteral("mc")));
  EXPECT_FALSE(SetControlDataSource(Source(), Source()));  // not a windowed control
  auto* edit = Make<TdcDBEdit>();
  EXPECT_TRUE(SetControlDataSource(edit, Source()));
  EXPECT_TRUE(SetControlDataField(edit, QStringLiteral("mc")));
  EXPECT_EQ(edit->DataSource(), Source());
  EXPECT_EQ(GetControlDataField(edit), QStringLiteral("mc"));
  EXPECT_EQ(GetComponentDataSource(edit), Source());
  EXPECT_TRUE(HasBorderStyle(edit));
  // The result tells whether the border property was found and set, not its new value: the call
  // returns true while it switches the border off.
  EXPECT_TRUE(SetBorderStyleByName(edit, false));
  EXPECT_FALSE(HasBorderStyle(edit));
  EXPECT_FALSE(GetWantReturns(edit));
  edit->SetWantReturns(true);
  EXPECT_TRUE(GetWantReturns(edit));
  EXPECT_FALSE(GetEditCalculated(edit));
  EXPECT_FALSE(GetOnCalcCellColors(edit));
}

TEST_F(FoundationControls, PlacementTestsLookAtTheParent) {
  auto* panel = Make<TPanel>();
  auto* edit = new TdcDBEdit(form_.get());
  // The form owns the edit but the panel is its parent. The placement routines must go by the
  // parent, and a panel is neither a grid nor a data inspector.
  edit->SetParent(panel);
  EXPECT_FALSE(ParentIsGrid(edit));
  EXPECT_FALSE(ParentIsDataInspector(edit));
  // The flag is added to the state already there. Paint copy alone does not satisfy
  // IsPaintCopyInGrid, which also needs a grid as parent; HasPaintCopyState looks at the flag
  // alone.
  edit->SetControlState(edit->ControlState() | csPaintCopy);
  EXPECT_FALSE(IsPaintCopyInGrid(edit));
  EXPECT_TRUE(HasPaintCopyState(edit->ControlState()));
  EXPECT_FALSE(IsDesigning(edit));
  EXPECT_FALSE(ControlUsesThemes(edit));
  EXPECT_FALSE(HasChildOutsideClient(panel));
}

TEST_F(FoundationControls, InPlaceEditorNamedByControlType) {
  auto* lookup = Make<TdcDBEdit>();
  lookup->SetName(QStringLiteral("edSupplier"));
  auto* grid = Make<TdcDBEdit>();  // any control asking for its fields' editors
  // Each line gives a field, a control type and, for a custom edit, the name of the control. The
  // first bm line names no control, so the search has to go on to the second one, and the type
  // matches in either letter case.
  Table()->ControlType()->SetText(
      QStringLiteral("mc;CheckBox;Y;N\nbm;customedit\nbm;CustomEdit;edSupplier;F"));
  TWinControl* found = nullptr;
  TField* code = Table()->FieldByName(QStringLiteral("bm"));
  EXPECT_TRUE(FindCustomEditControl(grid, form_.get(), code, found));
  EXPECT_EQ(found, lookup);
  // The mc line is a CheckBox, so it yields no editor. The return value is what counts here, since
  // found was already filled by the call before.
  EXPECT_FALSE(FindCustomEditControl(grid, form_.get(), Table()->FieldByName(QStringLiteral("mc")), found));
  EXPECT_FALSE(FindCustomEditControl(grid, nullptr, code, found));
  // Same grid, form and field as in the first lookup, but now without a result: the control type
  // text is consulted at the time of the call, and no control is called nothere.
  Table()->ControlType()->SetText(QStringLiteral("bm;LookupCombo;nothere"));
  EXPECT_FALSE(FindCustomEditControl(grid, form_.get(), code, found));
}

TEST_F(FoundationControls, PictureMaskOfOneKeyAtTheEnd) {
  auto* edit = Make<TEdit>();
  Focus(edit);
  edit->SetText(QStringLiteral("12"));
  edit->SetSelStart(2);
  QChar key = u'3';
  // True means the routine has dealt with the key. It writes the text and moves the caret itself
  // and clears the key, so that the normal processing does not insert the 3 a second time.
  EXPECT_TRUE(ApplyPictureMaskToKey(edit, QStringLiteral("###"), true, key));
  EXPECT_TRUE(key.isNull());
  EXPECT_EQ(edit->Text(), QStringLiteral("123"));
  EXPECT_EQ(edit->SelStart(), 3);

  edit->SetText(QStringLiteral("12"));
  edit->SetSelStart(2);
  key = u'x';
  // A refused key is also reported as handled: the text stays at 12 and the beep is the sole sign.
  EXPECT_TRUE(ApplyPictureMaskToKey(edit, QStringLiteral("###"), true, key));
  EXPECT_EQ(edit->Text(), QStringLiteral("12"));
  EXPECT_EQ(beeps, 1);

  edit->SetSelStart(1);  // typing inside the text: normal processing
  key = u'5';
  // False hands the key back unchanged for the control to process. This holds for a caret inside
  // the text and, below, for Backspace at the end.
  EXPECT_FALSE(ApplyPictureMaskToKey(edit, QStringLiteral("###"), true, key));
  EXPECT_EQ(key, u'5');
  key = u'\b';
  edit->SetSelStart(2);
  EXPECT_FALSE(ApplyPictureMaskToKey(edit, QStringLiteral("###"), true, key));
}

TEST(FoundationKeys, EllipsisDotsAndSmallHelpers) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas;
  canvas.AttachDevice(&image);
  DrawEllipsisButton(&canvas, Rect(0, 0, 16, 16), 0, true, true, TControlState());
  canvas.Detach();
  int black = 0;
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y) black += image.pixel(x, y) == qRgb(0, 0, 0);
  // The count is exact, so the button may draw nothing else in pure black, such as a frame.
  EXPECT_EQ(black, 3 * 2 * 2);  // three dots of 2 x 2 pixels
  EXPECT_EQ(image.pixel(7, 7), qRgb(0, 0, 0));  // the middle dot at x = 16/2 - 1

  // 77 pixels at 96 DPI become 77 * 120 / 96 = 96.25 at 120 DPI, which is 96 in whole pixels.
  EXPECT_EQ(ScaleByScreenDPI(77, 120), 96);
  EXPECT_TRUE(IsTextEditingKey(VK_BACK));
  EXPECT_TRUE(IsTextEditingKey('A'));
  EXPECT_TRUE(IsTextEditingKey(VK_OEM_PERIOD));
  EXPECT_FALSE(IsTextEditingKey(VK_LEFT));
  EXPECT_FALSE(IsTextEditingKey(VK_F1));
  EXPECT_EQ(MaxOfInts(3, 9), 9);
  EXPECT_EQ(MinOfInts(3, 9), 3);
  EXPECT_FALSE(MemoryIsExhausted());
}

TEST_F(FoundationControls, OwnerFormWalks) {
  auto* edit = Make<TdcDBEdit>();
  TComponent loose;
  EXPECT_EQ(GetOwnerFormOfDialog(edit), form_.get());
  EXPECT_EQ(GetOwnerFormOfDialog(form_.get()), form_.get());
  // A component without an owner ends the walk at once, and the answer is null rather than some
  // default form.
  EXPECT_EQ(GetOwnerFormOfDialog(&loose), nullptr);
  EXPECT_EQ(GetOwnerFormOrFrame(edit), form_.get());
  EXPECT_EQ(GetOwnerFormOrFrame(&loose), nullptr);
  TRect area;
  GetDesktopWorkArea(area);
  EXPECT_GT(area.Width(), 0);
}

TEST_F(FoundationControls, DialogButtonsOfTheFamily) {
  TButton* ok = CreateDialogButton(form_.get(), bkOK);
  EXPECT_NE(dynamic_cast<TBitBtn*>(ok), nullptr);
  EXPECT_EQ(ok->Width(), 77);
  EXPECT_EQ(ok->Height(), 27);
  EXPECT_EQ(ok->Caption(), QStringLiteral("&OK"));
  EXPECT_EQ(ok->ModalResult(), mrOk);
  // The button arrives parented but hidden, so the caller has to place it and show it.
  EXPECT_FALSE(ok->Visible());
  EXPECT_EQ(ok->Parent(), form_.get());

  GlobalIntl()->SetOKCancelBitmapped(false);
  TButton* cancel = CreateDialogButton(form_.get(), bkCancel);
  // The setting belongs to the shared GlobalIntl object, so it is put back right after the one
  // call that needs it; otherwise later buttons would also come out plain and 24 high instead of
  // 27.
  GlobalIntl()->SetOKCancelBitmapped(true);
  EXPECT_EQ(dynamic_cast<TBitBtn*>(cancel), nullptr);
  EXPECT_EQ(cancel->Width(), 77);
  EXPECT_EQ(cancel->Height(), 24);
  EXPECT_EQ(cancel->Caption(), QStringLiteral("Cancel"));
  EXPECT_TRUE(cancel->Cancel());
  EXPECT_EQ(CreateDialogButton(form_.get(), bkHelp)->Caption(), QStringLiteral("Help"));
}

}  // namespace
