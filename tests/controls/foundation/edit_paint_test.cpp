// The masked edit's own painting: frames in every style, focused and not,
// right-aligned and password texts. The form is also written to
// foundation_edit_frames.png in the temporary folder to be looked at.
#include "controls/foundation/db_custom_edit.h"
#include "controls/foundation/edit_frame.h"
#include "edit_fixture.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QDir>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

using DcEditPaint = DcEditFixture;

// Renders edits on a real form and checks single pixels of the grabbed image, so the positions
// given to the controls double as the coordinates read later. The style test lays out a grid,
// grabs it with one edit focused, and then moves the focus along to collect each style's focused
// look. The other tests change one property or send one message and compare what is shown before
// and after. kStyles and kStyleNames are read with the same index, so they must keep the same
// order and length.
const TdcEditFocusStyle kStyles[] = {efsFrameBox,   efsFrameSunken, efsFrameRaised,
                                     efsFrameEtched, efsFrameBump,   efsFrameSingle};
const char* const kStyleNames[] = {"Box", "Sunken", "Raised", "Etched", "Bump", "Single"};

// Both states get the same style, so a change of focus alters the edges drawn but not their kind.
// With allEdges false the unfocused frame keeps its default, the bottom edge alone.
TdcDBEdit* FramedEdit(TForm* form, int left, int top, TdcEditFocusStyle style, bool allEdges) {
  auto* edit = new TdcDBEdit(form);
  edit->SetParent(form);
  edit->SetBounds(left, top, 150, 21);
  TdcEditFrame* frame = edit->Frame();
  frame->SetEnabled(true);
  frame->SetFocusStyle(style);
  frame->SetNonFocusStyle(style);
  if (allEdges)
    frame->SetNonFocusBorders(TdcEditFrameEnabledSet(efLeftBorder | efTopBorder | efRightBorder | efBottomBorder));
  return edit;
}

TEST_F(DcEditPaint, FrameStylesFocusedAndNot) {
  form_->SetBounds(0, 0, 520, 330);
  std::vector<TdcDBEdit*> bottomOnly;
  for (int i = 0; i < 6; ++i) {
    // Rows are 32 pixels apart, so the sixth style starts at 10 + 32 * 5 = 170, clear of the next
    // row of edits at 210.
    const int top = 10 + 32 * i;
    auto* label = Make<TLabel>();
    label->SetBounds(10, top + 3, 60, 16);
    label->SetCaption(QString::fromLatin1(kStyleNames[i]));
    FramedEdit(form_.get(), 70, top, kStyles[i], true)->SetText(QStringLiteral("全部边 ") + kStyleNames[i]);
    bottomOnly.push_back(FramedEdit(form_.get(), 240, top, kStyles[i], false));
    bottomOnly.back()->SetText(QStringLiteral("下边 ") + kStyleNames[i]);
  }
  auto* number = Make<TdcDBEdit>();
  number->SetBounds(70, 210, 150, 21);
  number->SetUnboundAlignment(taRightJustify);
  number->SetText(QStringLiteral("1,234.50"));
  auto* password = Make<TdcDBEdit>();
  password->SetBounds(240, 210, 150, 21);
  password->SetPasswordChar(u'*');
  password->SetText(QStringLiteral("tavilore"));
  auto* focused = FramedEdit(form_.get(), 70, 250, efsFrameSunken, false);
  focused->SetText(QStringLiteral("有焦点"));
  auto* colored = FramedEdit(form_.get(), 240, 250, efsFrameBox, false);
  colored->Frame()->SetNonFocusColor(clInfoBk);
  colored->Frame()->SetNonFocusFontColor(clBlue);
  colored->SetText(QStringLiteral("非焦点颜色"));
  auto* plain = Make<TdcDBEdit>();
  plain->SetBounds(70, 285, 150, 21);
  plain->SetText(QStringLiteral("普通边框"));
  Focus(focused);
  // The edge checks below rely on this edit having the focus in the picture. If the window did not
  // become active, the test stops here instead of failing later on a pixel.
  ASSERT_TRUE(focused->Focused());

  const QImage shot = form_->Handle()->grab().toImage();
  const QString file = QDir::temp().filePath(QStringLiteral("foundation_edit_frames.png"));
  ASSERT_TRUE(shot.save(file));
  std::printf("rendered %s\n", qPrintable(file));

  // An unfocused frame with its bottom edge only: the top row is the edit's colour.
  const QRgb face = shot.pixel(5, 5);
  const QRgb window = ColorToQColor(clWindow).rgb();
  TdcDBEdit* box = bottomOnly[0];
  // Column 75 is the middle of an edit 150 wide, away from the side edges. The bottom row is
  // worked out from the actual height, since the frame may have changed the 21 asked for.
  EXPECT_EQ(shot.pixel(box->Left() + 75, box->Top()), window);
  EXPECT_EQ(shot.pixel(box->Left() + 75, box->Top() + box->Height() - 1), ColorToQColor(clWindowFrame).rgb());
  // The focused frame draws all four edges.
  EXPECT_NE(shot.pixel(focused->Left() + 75, focused->Top()), face);
  EXPECT_NE(shot.pixel(focused->Left(), focused->Top() + 10), face);
  // The unfocused colours of a frame.
  EXPECT_EQ(shot.pixel(colored->Left() + 140, colored->Top() + 10), ColorToQColor(clInfoBk).rgb());

  // Each style as it looks focused, one edit after another.
  QImage focusedLooks(170, 32 * 6, QImage::Format_RGB32);
  focusedLooks.fill(shot.pixel(5, 5));
  QPainter compose(&focusedLooks);
  for (int i = 0; i < 6; ++i) {
    // Focusing an edit takes the focus from the one before it, so each grab of a single widget
    // shows the focused look of just one style.
    Focus(bottomOnly[i]);
    compose.drawImage(10, 5 + 32 * i, WidgetOf(bottomOnly[i])->grab().toImage());
  }
  compose.end();
  ASSERT_TRUE(focusedLooks.save(QDir::temp().filePath(QStringLiteral("foundation_edit_frames_focused.png"))));

  // The right-aligned number ends near the right edge and starts far from the left.
  const QRgb background = shot.pixel(number->Left() + 5, number->Top() + 10);
  // Both stay at -1 until a dark pixel turns up, and -1 makes the first check below fail. The scan
  // runs column by column and leaves out three rows at the top and bottom, so that the horizontal
  // border lines are not taken for digits.
  int first = -1, last = -1;
  for (int x = number->Left(); x < number->Left() + number->Width(); ++x)
    for (int y = number->Top() + 3; y < number->Top() + number->Height() - 3; ++y) {
      const QRgb p = shot.pixel(x, y);
      // The grey limit of 100 keeps dark strokes and leaves out the pale pixels of smoothed letter
      // edges.
      if (qGray(p) < 100 && p != background) {
        if (first < 0) first = x;
        last = x;
      }
    }
  // With the edit at 70 and 150 wide, its last column is 219. The digits must therefore begin to
  // the right of column 150 and end between columns 211 and 216.
  EXPECT_GT(first - number->Left(), 80);
  EXPECT_GE(number->Left() + number->Width() - 1 - last, 3);
  EXPECT_LE(number->Left() + number->Width() - 1 - last, 8);
}

TEST_F(DcEditPaint, HoverShowsTheFocusedFrameAndTransparencyTheForm) {
  form_->SetColor(clYellow);
  Make<TEdit>()->SetBounds(10, 300, 50, 21);  // takes the focus when the form shows
  auto* hover = FramedEdit(form_.get(), 10, 10, efsFrameBox, false);
  hover->Frame()->SetMouseEnterSameAsFocus(true);
  auto* clear = FramedEdit(form_.get(), 10, 50, efsFrameBox, false);
  clear->Frame()->SetTransparent(true);
  clear->SetText(QStringLiteral("透明"));
  // The form is shown directly and not through the fixture's Focus, which would hand the focus to
  // the control it is given. Both framed edits must stay unfocused here.
  form_->Show();
  QApplication::processEvents();
  // Grabs the form anew on each call, so every comparison sees the state after the latest message.
  const auto topRow = [&] { return form_->Handle()->grab().toImage().pixel(hover->Left() + 75, hover->Top()); };
  const QRgb window = ColorToQColor(clWindow).rgb();
  EXPECT_EQ(topRow(), window);
  hover->Perform(CM_MOUSEENTER);
  EXPECT_EQ(topRow(), ColorToQColor(clWindowFrame).rgb());
  hover->Perform(CM_MOUSELEAVE);
  EXPECT_EQ(topRow(), window);
  // The unfocused transparent edit leaves its background to the form.
  const QImage shot = form_->Handle()->grab().toImage();
  EXPECT_EQ(shot.pixel(clear->Left() + 140, clear->Top() + 8), ColorToQColor(clYellow).rgb());
}

TEST_F(DcEditPaint, WordWrapNeedsMoreThanOneLine) {
  auto* edit = Make<TdcDBEdit>();
  edit->SetAutoSize(false);
  // Leaves room for one line of text only, so word wrap is accepted as a setting but the
  // single-line widget stays.
  edit->SetHeight(QFontMetrics(edit->Font()->ToQFont()).height() + 4);
  edit->SetWordWrap(true);
  EXPECT_TRUE(WidgetOf(edit)->inherits("QLineEdit"));  // one line high: still scrolls
  edit->SetHeight(60);
  // Wrapping goes off and on again so that the choice of widget is made at the new height of 60.
  // The widget is then of another class, so a pointer kept from before would no longer be the
  // control's.
  edit->SetWordWrap(false);
  edit->SetWordWrap(true);
  EXPECT_TRUE(WidgetOf(edit)->inherits("QPlainTextEdit"));
  edit->SetText(QStringLiteral("一行 两行"));
  EXPECT_EQ(edit->Text(), QStringLiteral("一行 两行"));
}

}  // namespace
