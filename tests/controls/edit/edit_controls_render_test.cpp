// The combo box dropped down, check boxes in their three states and a radio
// group rendered offscreen and kept as PNG files to look at; the checks read
// a few pixels: the list's selected row, the marks, the group's frame line.
#include "controls/edit/check_box.h"
#include "controls/edit/combo_box.h"
#include "controls/edit/combo_popup_list.h"
#include "controls/edit/memo_dialog.h"
#include "controls/edit/radio_group.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"
#include "staff_database_fixture.h"

#include <QtCore/QDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <vector>

namespace {

// Builds edit controls on a form, renders them into images and checks chosen pixels against
// expected colours. Render paints the form, OnForm turns a control's own rectangle into image
// coordinates, and the dark-pixel helpers tell whether a mark or text is there. Images are also
// kept in the temporary directory for viewing, but the checks read the ones in memory. Image lists
// are locals of a test while the form belongs to the fixture, so tests using them drop the form
// before they return.
class EditControlsRender : public StaffDatabaseFixture {
protected:
  QImage Render(int width, int height) {
    // The form is shown and pending events handled before painting, so that layout is settled. The
    // white fill gives a known colour to areas the form does not cover.
    form_->Show();
    QApplication::processEvents();
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    form_->Handle()->render(&image);
    return image;
  }
  static void Keep(const QImage& image, const char* name) {
    image.save(QDir::temp().filePath(QString::fromLatin1(name)));
  }
  // qGray weighs the channels, so pure red (87) and pure blue (39) count as dark too, while a
  // middle grey of 128 does not.
  static bool Dark(QRgb pixel) { return qGray(pixel) < 100; }
  static bool AnyDark(const QImage& image, const QRect& area) {
    // QRect's bottom and right are the last pixels inside the area, hence <=. The area must lie
    // within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (Dark(image.pixel(x, y))) return true;
    return false;
  }
  QRect OnForm(TControl* control, const TRect& rect) {
    // The cast is unchecked, so the control must be a TWinControl. The rectangle is in the
    // control's own coordinates: for a control at (10, 130), the point (0, 40) lands at (10, 170).
    const QPoint origin = static_cast<TWinControl*>(control)->Handle()->mapTo(form_->Handle(), QPoint(0, 0));
    return QRect(origin + QPoint(rect.Left, rect.Top), QSize(rect.Width(), rect.Height()));
  }
};

TEST_F(EditControlsRender, TheDroppedDownListHighlightsTheCurrentRowUnderTheBox) {
  auto* combo = Make<TdcDBComboBox>();
  combo->SetBounds(10, 10, 160, 22);
  for (const char* item : {"男\tM", "女\tF", "未知\tU"}) combo->Items()->Add(QString::fromUtf8(item));
  combo->SetMapList(true);
  combo->SetStyle(csDropDownList);
  combo->SetDataSource(&source_);
  combo->SetDataField(QStringLiteral("xb"));
  Focus(combo);
  PressKey(WidgetOf(combo), Qt::Key_F4);
  ASSERT_TRUE(combo->IsDroppedDown());
  TdcPopupListbox* list = combo->PopupList();
  QApplication::processEvents();

  // Both origins are taken in global coordinates, and their difference gives the list's place
  // relative to the form.
  const QPoint listOrigin = list->Handle()->mapToGlobal(QPoint(0, 0)) - form_->Handle()->mapToGlobal(QPoint(0, 0));
  // Tall enough to hold the list below the box with ten pixels to spare. The list is then painted
  // onto the same picture at its offset, and the painter is ended before the image is saved.
  QImage image = Render(200, listOrigin.y() + list->Height() + 10);
  QPainter painter(&image);
  list->Handle()->render(&painter, listOrigin);
  painter.end();
  Keep(image, "velmora-combo-dropdown.png");

  // The list overlaps the box's lower edge by one pixel: a box from 10 to 32 has its list start at
  // 31.
  EXPECT_EQ(listOrigin.y(), WidgetOf(combo)->mapTo(form_->Handle(), QPoint(0, combo->Height())).y() - 1);
  auto* widget = static_cast<QListWidget*>(list->Handle());
  // visualItemRect is relative to the viewport, so the viewport's place in the list and the list's
  // place in the picture are both added.
  const QRect selected = widget->visualItemRect(widget->item(1)).translated(listOrigin + widget->viewport()->pos());
  // Sampled near the row's right end, away from the text. The mask drops the alpha byte before
  // comparing.
  EXPECT_EQ(image.pixel(selected.right() - 4, selected.center().y()) & 0xFFFFFF,
            ColorToQColor(clHighlight).rgb() & 0xFFFFFF);
  // Three rows plus four pixels in all: rows 16 high would give a list of 52.
  EXPECT_EQ(list->Height(), 3 * list->ItemHeight() + 4);
}

TEST_F(EditControlsRender, OwnerDrawnRowsAreDrawnByOnDrawItemAndAFailingHandlerIsSwallowed) {
  auto* colours = Make<TdcDBComboBox>();
  colours->SetStyle(csOwnerDrawFixed);
  for (const char* item : {"red", "green", "blue"}) colours->Items()->Add(QString::fromLatin1(item));
  std::vector<int> drawn;
  colours->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState) {
    // Recorded before the throw, so finding 2 in the vector later proves that the failing row did
    // reach the handler. The test running on past the rendering shows that the exception did not
    // get out.
    drawn.push_back(index);
    if (index == 2) throw Exception(QStringLiteral("no colour"));
    TCanvas* canvas = static_cast<TdcDBComboBox*>(control)->PopupList()->Canvas();
    canvas->Brush()->SetColor(index == 0 ? clRed : clLime);
    // The swatch spans 2 to 11 pixels from the row's left edge and starts 2 below its top, so the
    // sample at (6, 5) falls inside it.
    canvas->FillRect(TRect{rect.Left + 2, rect.Top + 2, rect.Left + 12, rect.Bottom - 2});
  };
  Focus(colours);
  PressKey(WidgetOf(colours), Qt::Key_F4);
  TdcPopupListbox* list = colours->PopupList();
  QImage rows(list->Width(), list->Height(), QImage::Format_ARGB32);
  list->Handle()->render(&rows);
  Keep(rows, "velmora-combo-owner-drawn.png");
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), 2), drawn.end());
  auto* widget = static_cast<QListWidget*>(list->Handle());
  const QPoint firstRow = widget->visualItemRect(widget->item(0)).topLeft() + widget->viewport()->pos();
  EXPECT_EQ(rows.pixel(firstRow + QPoint(6, 5)) & 0xFFFFFF, ColorToQColor(clRed).rgb() & 0xFFFFFF);
}

TEST_F(EditControlsRender, CheckBoxesShowTheirThreeStatesAndRadioGroupsTheirFrame) {
  const struct {
    TCheckBoxState state;
    const char* caption;
  } boxes[] = {{cbUnchecked, "未选"}, {cbChecked, "兼职"}, {cbGrayed, "不详"}};
  std::vector<TdcCheckBox*> made;
  for (const auto& b : boxes) {
    auto* box = Make<TdcCheckBox>();
    box->SetAllowGrayed(true);
    box->SetState(b.state);
    box->SetCaption(QString::fromUtf8(b.caption));
    made.push_back(box);
  }
  auto* group = Make<TdcRadioGroup>();
  group->SetBounds(10, 130, 220, 80);
  group->SetCaption(QStringLiteral("状态"));
  group->SetColumns(2);
  group->Items()->SetCommaText(QStringLiteral("在职,离职,退休"));
  group->SetItemIndex(1);
  const QImage image = Render(260, 230);
  Keep(image, "velmora-check-radio.png");

  // Three pixels are cut from each side, so the box's own border is not taken for a mark.
  EXPECT_FALSE(AnyDark(image, OnForm(made[0], made[0]->GetCheckRect()).adjusted(3, 3, -3, -3)));
  EXPECT_TRUE(AnyDark(image, OnForm(made[1], made[1]->GetCheckRect()).adjusted(3, 3, -3, -3)));
  // Grayed: a grey mark on the face colour.
  const QRect grayed = OnForm(made[2], made[2]->GetCheckRect()).adjusted(3, 3, -3, -3);
  // The grayed mark must not be dark, unlike the checked one, so the loop below looks for the
  // exact grey text colour instead.
  EXPECT_FALSE(AnyDark(image, grayed));
  bool greyMark = false;
  for (int y = grayed.top(); y <= grayed.bottom(); ++y)
    for (int x = grayed.left(); x <= grayed.right(); ++x)
      greyMark |= (image.pixel(x, y) & 0xFFFFFF) == (ColorToQColor(clGrayText).rgb() & 0xFFFFFF);
  EXPECT_TRUE(greyMark);
  // The group's frame: a shadow line on the left edge below the caption.
  const QPoint groupOrigin = group->Handle()->mapTo(form_->Handle(), QPoint(0, 0));
  EXPECT_EQ(QColor(image.pixel(groupOrigin + QPoint(0, 40))).rgb() & 0xFFFFFF,
            ColorToQColor(clBtnShadow).rgb() & 0xFFFFFF);
  // The checked radio mark holds its dot.
  TdcRadioButton* checked = group->Buttons(1);
  // Four pixels are trimmed from each side to leave out the ring, so a dark pixel here can only be
  // the dot. The unchecked button gets the same trim and must show none.
  EXPECT_TRUE(AnyDark(image, OnForm(checked, checked->GetCheckRect()).adjusted(4, 4, -4, -4)));
  TdcRadioButton* unchecked = group->Buttons(0);
  EXPECT_FALSE(AnyDark(image, OnForm(unchecked, unchecked->GetCheckRect()).adjusted(4, 4, -4, -4)));
}

TEST_F(EditControlsRender, MarksComeFromImagesAndAStateWithoutItsImageLeavesTheFaceEmpty) {
  // Two 8 x 8 images: red for unchecked, green for checked; none for grayed.
  QImage strip(16, 8, QImage::Format_RGB32);
  strip.fill(Qt::red);
  for (int y = 0; y < 8; ++y)
    for (int x = 8; x < 16; ++x) strip.setPixel(x, y, qRgb(0, 255, 0));
  TBitmap bitmap;
  bitmap.SetImage(strip);
  TImageList images(8, 8);
  // The 16-pixel-wide bitmap is cut into two 8-pixel images, index 0 red and index 1 green. No
  // third image exists for the grayed state.
  images.Add(&bitmap, nullptr);
  std::vector<TdcCheckBox*> boxes;
  for (const TCheckBoxState state : {cbChecked, cbGrayed}) {
    auto* box = Make<TdcCheckBox>();
    box->SetAllowGrayed(true);
    box->SetState(state);
    box->SetImages(&images);
    boxes.push_back(box);
  }
  auto* group = Make<TdcRadioGroup>();
  group->SetBounds(10, 100, 180, 40);
  group->SetShowBorder(false);
  group->Items()->SetCommaText(QStringLiteral("在职,离职"));
  group->SetImages(&images);
  group->SetItemIndex(1);
  const QImage image = Render(200, 150);
  Keep(image, "velmora-check-images.png");
  const QRect onMark = OnForm(group->Buttons(1), group->Buttons(1)->GetCheckRect());
  const QRect offMark = OnForm(group->Buttons(0), group->Buttons(0)->GetCheckRect());
  // (3, 3) lies well inside an 8 x 8 image, so the sample gets its plain fill: green for the
  // checked button, red for the other.
  EXPECT_EQ(image.pixel(onMark.topLeft() + QPoint(3, 3)) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(image.pixel(offMark.topLeft() + QPoint(3, 3)) & 0xFFFFFF, 0xFF0000u);
  const QRect checked = OnForm(boxes[0], boxes[0]->GetCheckRect());
  EXPECT_EQ(checked.width(), 9);
  EXPECT_EQ(image.pixel(checked.topLeft() + QPoint(3, 3)) & 0xFFFFFF, 0x00FF00u);
  const QRect grayed = OnForm(boxes[1], boxes[1]->GetCheckRect());
  // With no image for its state, the box shows the button face colour at the centre of its check
  // area, not one of the other states' images.
  EXPECT_EQ(image.pixel(grayed.center()) & 0xFFFFFF, ColorToQColor(clBtnFace).rgb() & 0xFFFFFF);
  // form_ is a fixture member and would otherwise outlive the local image list that its controls
  // were given.
  form_.reset();  // the list goes before the controls
}

TEST_F(EditControlsRender, TransparentBoxesShowTheirParentUntilFocusedAndGlyphsSitBeforeTheText) {
  // The form is yellow while box and group are white, so a sampled pixel tells whether the parent
  // or the control's own colour is showing.
  form_->SetColor(clYellow);
  auto* box = Make<TdcCheckBox>();
  box->SetColor(clWhite);
  box->SetCaption(QStringLiteral("兼职"));
  box->Frame()->SetEnabled(true);
  box->Frame()->SetTransparent(true);
  box->Frame()->SetNonFocusTransparentFontColor(clRed);
  // Blue 8 x 8 glyphs, one per item.
  QImage strip(16, 8, QImage::Format_RGB32);
  strip.fill(Qt::blue);
  TBitmap bitmap;
  bitmap.SetImage(strip);
  TImageList glyphs(8, 8);
  glyphs.Add(&bitmap, nullptr);
  auto* group = Make<TdcRadioGroup>();
  group->SetBounds(10, 60, 180, 60);
  group->SetShowBorder(false);
  group->SetTransparent(true);
  group->SetColor(clWhite);
  group->Items()->SetCommaText(QStringLiteral("在职,离职"));
  group->SetGlyphImages(&glyphs);
  auto* elsewhere = Make<TdcCheckBox>();  // holds the focus first
  elsewhere->SetTop(140);
  Focus(elsewhere);
  QImage image = Render(200, 170);
  Keep(image, "velmora-check-radio-transparent.png");

  const auto colourAt = [&](const QImage& picture, TControl* control, int x, int y) {
    // A rectangle of one pixel lets OnForm do the conversion, so x and y are given in the
    // control's own coordinates.
    return picture.pixel(OnForm(control, TRect{x, y, x + 1, y + 1}).topLeft()) & 0xFFFFFF;
  };
  const QRgb yellow = ColorToQColor(clYellow).rgb() & 0xFFFFFF, white = 0xFFFFFFu;
  EXPECT_EQ(colourAt(image, box, box->Width() - 4, 3), yellow);
  EXPECT_EQ(colourAt(image, group, group->Width() - 3, group->Height() / 2), yellow);
  TdcRadioButton* first = group->Buttons(0);
  EXPECT_EQ(colourAt(image, first, first->Width() - 3, 2), yellow);
  bool redText = false;
  // Starts right of the check mark, so a red pixel found here comes from the caption. One pure red
  // pixel is enough, since smoothed letter edges may have mixed colours.
  const QRect textArea = OnForm(box, TRect{box->GetCheckRect().Right, 0, box->Width(), box->Height()});
  for (int y = textArea.top(); y <= textArea.bottom(); ++y)
    for (int x = textArea.left(); x <= textArea.right(); ++x) redText |= (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
  EXPECT_TRUE(redText);
  const TRect glyph = first->GetGlyphRect(first->Canvas());
  EXPECT_EQ(glyph.Right + 2, first->GetTextRect(first->Canvas()).Left);
  EXPECT_EQ(colourAt(image, first, glyph.Left + 3, glyph.Top + 3), 0x0000FFu);

  // The box gains focus and loses it again to the radio button. It must therefore be see-through
  // once more, while the focused button now shows its own white.
  Focus(box);
  Focus(first);
  image = Render(200, 170);
  EXPECT_EQ(colourAt(image, box, box->Width() - 4, 3), yellow);  // left again
  EXPECT_EQ(colourAt(image, first, first->Width() - 3, 2), white);
  form_.reset();  // the list goes before the controls
}

TEST_F(EditControlsRender, TheMouseOverAFramedBoxShowsTheFocusedFrameEvenWhenOnMouseEnterFails) {
  auto* box = Make<TdcCheckBox>();
  box->SetCaption(QStringLiteral("兼职"));
  box->Frame()->SetEnabled(true);
  box->Frame()->SetMouseEnterSameAsFocus(true);  // focused: all four edges; unfocused: the bottom one
  auto* failing = Make<TdcCheckBox>();
  failing->Frame()->SetEnabled(true);
  failing->Frame()->SetMouseEnterSameAsFocus(true);
  failing->OnMouseEnter = [](TObject*) { throw Exception(QStringLiteral("no hover")); };
  auto* elsewhere = Make<TdcCheckBox>();
  Focus(elsewhere);
  // Renders anew on each call, so it sees the current state. The strip leaves out four pixels at
  // either end, and its middle differs from the control's colour only if a top edge was drawn.
  const auto topEdgeDrawn = [&](TControl* control) {
    const QImage image = Render(200, 120);
    const QRect top = OnForm(control, TRect{4, 0, control->Width() - 4, 1});
    return (image.pixel(top.center()) & 0xFFFFFF) != (ColorToQColor(control->Color()).rgb() & 0xFFFFFF);
  };
  EXPECT_FALSE(topEdgeDrawn(box));
  // The hover messages are sent directly, so no real pointer is needed. Focus rests on a third
  // box, so a top edge seen here comes from the hover alone.
  box->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(topEdgeDrawn(box));
  box->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(topEdgeDrawn(box));
  failing->Perform(CM_MOUSEENTER);  // the failure ends the reaction, unseen
  EXPECT_FALSE(topEdgeDrawn(failing));
}

TEST_F(EditControlsRender, TheMemoDialogShowsTheTextWithItsButtons) {
  TdcMemoDialog dialog(nullptr);
  dialog.Lines()->SetText(QStringLiteral("办公用品入库说明\r\n第二行"));
  dialog.SetCaption(QStringLiteral("备注"));
  dialog.UserButton1Caption = QStringLiteral("插入日期");
  QImage image;
  TRect memoBounds, okBounds, userBounds;
  // Has to be set before Execute: the hook runs while the dialog is open. Picture and bounds are
  // copied into locals there, because the checks run after Execute has returned.
  sink.OnModal = [&](TCustomForm* form) {
    auto* window = static_cast<TdcMemoDlg*>(form);
    QApplication::processEvents();
    image = QImage(form->Handle()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    form->Handle()->render(&image);
    memoBounds = window->Memo->BoundsRect();
    okBounds = window->OKBtn->BoundsRect();
    userBounds = window->UserButtonPanel->BoundsRect();
  };
  dialog.Execute();
  Keep(image, "velmora-memo-dialog.png");
  EXPECT_EQ(memoBounds.Left, 6);
  // These offsets tie the layout together: a memo 200 high would put the OK button at 217. The
  // panel for user buttons, which has a caption set above, starts two pixels below the memo.
  EXPECT_EQ(okBounds.Top, memoBounds.Height() + 17);
  EXPECT_EQ(userBounds.Top, memoBounds.Bottom + 2);
  EXPECT_TRUE(AnyDark(image, QRect(memoBounds.Left + 2, memoBounds.Top + 2, 120, 16)));  // the text
}

}  // namespace
