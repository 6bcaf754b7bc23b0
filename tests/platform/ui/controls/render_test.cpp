// One form with most standard controls, rendered to stdctrls.png in the
// temporary folder for a person to look at; the test checks a few pixels of
// the classic painting.
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/bevel.h"
#include "platform/ui/controls/bit_btn.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/date_time_picker.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/mask_edit.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/progress_bar.h"
#include "platform/ui/controls/shape.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/controls/up_down.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/image_list.h"
#include "platform/ui/graphics/picture.h"
#include "tests/support/picture_output.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

// Makes a control with the same object as owner and parent, and places it in that parent's client
// coordinates. The pointer returned is for setting further properties; callers must not delete it.
template <class T>
T* Place(TWinControl* parent, int left, int top, int width, int height) {
  T* control = new T(parent);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// Small coloured glyphs for the tool bar and the tree.
void FillImages(TImageList* images) {
  // The order gives the image indexes 0 to 3, which the tool buttons and tree nodes below refer
  // to.
  const TColor colours[] = {clRed, clGreen, clBlue, clOlive};
  for (TColor colour : colours) {
    TBitmap bitmap(16, 16);
    // Fuchsia fills the whole bitmap first and is then named as the mask colour, so the corners
    // around the disc become see-through. A glyph colour equal to the mask colour would vanish
    // with them.
    bitmap.Canvas()->Brush()->SetColor(clFuchsia);
    bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
    bitmap.Canvas()->Brush()->SetColor(colour);
    // Runs from 2 to 14 in a 16 pixel square, which leaves a margin of 2 pixels on each side.
    bitmap.Canvas()->Ellipse(2, 2, 14, 14);
    images->AddMasked(&bitmap, clFuchsia);
  }
}

// The stock-in window's controls, more or less.
class TShowcaseForm : public TForm {
public:
  // Builds the whole window in code. The tool bar, the status bar and the client panel are the
  // form's direct children; the remaining controls sit on the panel or deeper, with coordinates
  // relative to their own parent.
  explicit TShowcaseForm(TComponent* owner) : TForm(owner) {
    SetCaption(QStringLiteral("标准控件"));
    SetClientWidth(760);
    SetClientHeight(520);
    // Made and filled first, since the tool bar and the tree are both given this list.
    images = new TImageList(16, 16, this);
    FillImages(images);

    auto* menu = new TMainMenu(this);
    // The captions are narrow UTF-8 literals, so they must go through fromUtf8. The & marks the
    // letter after it as the access key.
    for (const char* caption : {"基础资料(&J)", "业务操作(&B)", "帮助(&H)"}) {
      auto* item = new TMenuItem(this);
      item->SetCaption(QString::fromUtf8(caption));
      menu->Items()->Add(item);
    }
    SetMenu(menu);

    auto* toolBar = new TToolBar(this);
    toolBar->SetParent(this);
    toolBar->SetImages(images);
    toolBar->SetFlat(true);
    toolBar->SetShowCaptions(true);
    toolBar->SetButtonWidth(56);
    toolBar->SetButtonHeight(38);
    toolBar->SetAutoSize(true);
    // A "-" entry makes a separator: it leaves the loop body early and uses up no image index, so
    // the four real buttons get the images 0, 1, 2 and 3.
    const char* hints[] = {"导航", "计算器", "-", "帮助", "退出"};
    int imageIndex = 0;
    for (const char* hint : hints) {
      auto* button = new TToolButton(this);
      button->SetParent(toolBar);
      if (QString::fromUtf8(hint) == QLatin1String("-")) {
        button->SetStyle(tbsSeparator);
        continue;
      }
      button->SetCaption(QString::fromUtf8(hint));
      button->SetImageIndex(imageIndex++ % 4);
    }
    // The index counts the separator too: 导航 0, 计算器 1, separator 2, 帮助 3, 退出 4. So 退出 is the one
    // disabled.
    toolBar->Buttons(4)->SetEnabled(false);

    auto* status = new TStatusBar(this);
    status->SetParent(this);
    status->Panels()->Add()->SetText(QStringLiteral("用户：admin"));
    // Add returns the new panel for the first setting; later ones reach it by index, so these
    // indexes depend on the order of the Add calls.
    status->Panels()->Items(0)->SetWidth(135);
    status->Panels()->Items(0)->SetAlignment(taCenter);
    status->Panels()->Add()->SetText(QStringLiteral("2024年5月4日"));
    status->Panels()->Items(1)->SetWidth(200);
    status->Panels()->Add()->SetText(QStringLiteral("          技术支持"));
    statusBar = status;

    panel = new TPanel(this);
    panel->SetParent(this);
    // Takes the area the tool bar and the status bar leave free, so its origin is not the form's
    // origin; the pixel checks have to map it.
    panel->SetAlign(alClient);
    panel->SetBevelInner(bvLowered);
    panel->SetBorderWidth(2);

    auto* caption = Place<TLabel>(panel, 12, 12, 80, 17);
    caption->SetCaption(QStringLiteral("单据号(&D)："));
    auto* number = Place<TEdit>(panel, 92, 10, 120, 21);
    number->SetText(QStringLiteral("RK20240504-001"));
    // The label's access key, D, moves the focus to the number field, as a label cannot take it
    // itself.
    caption->SetFocusControl(number);
    Place<TLabel>(panel, 226, 12, 60, 17)->SetCaption(QStringLiteral("日期："));
    auto* date = Place<TDateTimePicker>(panel, 276, 10, 120, 21);
    date->SetDate(EncodeDate(2024, 5, 4));
    Place<TLabel>(panel, 410, 12, 60, 17)->SetCaption(QStringLiteral("电话："));
    auto* phone = Place<TMaskEdit>(panel, 456, 10, 110, 21);
    phone->SetEditMask(QStringLiteral("(999)0000-0000;1;_"));
    // The mask's middle field is 1, so the text carries its literals: brackets and dash are
    // written out here.
    phone->SetText(QStringLiteral("(010)8888-1234"));
    auto* unit = Place<TComboBox>(panel, 580, 10, 90, 21);
    for (const char* u : {"支", "盒", "箱"}) unit->Items()->Add(QString::fromUtf8(u));
    // Indexes start at 0, so this shows 盒; the items must be in the list before one is chosen.
    unit->SetItemIndex(1);
    auto* amountEdit = Place<TEdit>(panel, 680, 10, 50, 21);
    // Starts at 730, which is the edit's left of 680 plus its width of 50, so the arrows sit flush
    // against the field they belong to.
    auto* upDown = Place<TUpDown>(panel, 730, 10, 17, 21);
    upDown->SetAssociate(amountEdit);
    upDown->SetPosition(12);

    auto* pages = Place<TPageControl>(panel, 10, 44, 360, 220);
    const char* pageNames[] = {"货品", "备注"};
    for (const char* name : pageNames) {
      auto* sheet = new TTabSheet(this);
      sheet->SetCaption(QString::fromUtf8(name));
      sheet->SetPageControl(pages);
    }
    // Placed on the first sheet, 货品, so its coordinates count from that sheet's corner; the second
    // sheet stays empty.
    auto* tree = Place<TTreeView>(pages->Pages(0), 4, 4, 160, 180);
    tree->SetImages(images);
    // A null parent node puts the new node at the top level; the three below are hung under it
    // with AddChild.
    TTreeNode* root = tree->Items()->Add(nullptr, QStringLiteral("办公用品"));
    root->SetImageIndex(2);
    for (const char* name : {"纸张", "笔类", "文件夹"})
      tree->Items()->AddChild(root, QString::fromUtf8(name))->SetImageIndex(1);
    // Expanded after the children are in, so that they are painted, the selected one among them.
    root->SetExpanded(true);
    // Item counts the children from 0, so this selects 笔类.
    tree->SetSelected(root->Item(1));
    auto* list = Place<TListBox>(pages->Pages(0), 170, 4, 176, 100);
    // Has to come before SetSelected, which picks single rows of a multiple selection.
    list->SetMultiSelect(true);
    for (const char* name : {"A4复印纸", "中性笔 0.5", "订书机", "长尾夹"}) list->Items()->Add(QString::fromUtf8(name));
    list->SetSelected(1, true);
    auto* checks = Place<TCheckListBox>(pages->Pages(0), 170, 110, 176, 74);
    for (const char* name : {"入库", "出库"}) checks->Items()->Add(QString::fromUtf8(name));
    checks->SetChecked(0, true);

    auto* memo = Place<TMemo>(panel, 380, 44, 180, 80);
    memo->Lines()->Add(QStringLiteral("备注第一行"));
    memo->Lines()->Add(QStringLiteral("second line"));
    memo->SetScrollBars(ssVertical);

    auto* group = Place<TRadioGroup>(panel, 570, 44, 170, 80);
    group->SetCaption(QStringLiteral("结算方式"));
    group->Items()->Add(QStringLiteral("现金"));
    group->Items()->Add(QStringLiteral("转账"));
    group->Items()->Add(QStringLiteral("挂账"));
    // Three choices in two columns, so the picture shows how an uneven number is laid out; the
    // chosen index 1 is 转账.
    group->SetColumns(2);
    group->SetItemIndex(1);

    auto* box = Place<TGroupBox>(panel, 380, 130, 360, 70);
    box->SetCaption(QStringLiteral("选项"));
    auto* check = Place<TCheckBox>(box, 10, 22, 90, 17);
    check->SetCaption(QStringLiteral("已结账"));
    check->SetChecked(true);
    auto* grayed = Place<TCheckBox>(box, 10, 44, 90, 17);
    grayed->SetCaption(QStringLiteral("部分"));
    // Allows the third state before it is set, so the picture has a grayed box beside a ticked
    // one.
    grayed->SetAllowGrayed(true);
    grayed->SetState(cbGrayed);
    auto* radio = Place<TRadioButton>(box, 110, 22, 90, 17);
    radio->SetCaption(QStringLiteral("按部门"));
    // Both radio buttons share the group box as parent and so form one group; checking this one
    // leaves the other unchecked.
    radio->SetChecked(true);
    Place<TRadioButton>(box, 110, 44, 90, 17)->SetCaption(QStringLiteral("按员工"));
    auto* shape = Place<TShape>(box, 220, 20, 40, 40);
    shape->SetShape(stCircle);
    shape->Brush()->SetColor(clYellow);
    Place<TBevel>(box, 280, 20, 60, 40)->SetShape(bsFrame);

    auto* progress = Place<TProgressBar>(panel, 380, 210, 360, 16);
    progress->SetPosition(65);

    auto* image = Place<TImage>(panel, 380, 236, 48, 48);
    // Stretching takes the 8 pixel bitmap to 48, a factor of 6. The white square from 2 to 6
    // becomes 24 pixels wide inside a teal border of 12.
    image->SetStretch(true);
    TBitmap picture(8, 8);
    picture.Canvas()->Brush()->SetColor(clTeal);
    picture.Canvas()->FillRect(Rect(0, 0, 8, 8));
    picture.Canvas()->Brush()->SetColor(clWhite);
    picture.Canvas()->FillRect(Rect(2, 2, 6, 6));
    image->Picture()->SetGraphic(&picture);

    auto* speed = Place<TSpeedButton>(panel, 440, 240, 60, 25);
    speed->SetCaption(QStringLiteral("查找"));
    auto* flat = Place<TSpeedButton>(panel, 506, 240, 60, 25);
    flat->SetCaption(QStringLiteral("按下"));
    // A speed button stays down only as part of a group with a nonzero index, so this comes before
    // SetDown. AllowAllUp lets the single button of the group be released again.
    flat->SetGroupIndex(1);
    flat->SetAllowAllUp(true);
    flat->SetDown(true);

    auto* ok = Place<TBitBtn>(panel, 580, 240, 75, 25);
    // The two bitmap buttons get no caption of their own here; the kind decides how they look.
    ok->SetKind(bkOK);
    auto* cancel = Place<TBitBtn>(panel, 664, 240, 75, 25);
    cancel->SetKind(bkCancel);
    auto* plain = Place<TButton>(panel, 10, 272, 75, 25);
    plain->SetCaption(QStringLiteral("打印(&P)"));
    auto* disabled = Place<TLabel>(panel, 100, 278, 120, 17);
    disabled->SetCaption(QStringLiteral("停用的标签"));
    disabled->SetEnabled(false);

    auto* sunken = Place<TPanel>(panel, 240, 272, 120, 30);
    sunken->SetBevelOuter(bvLowered);
    sunken->SetCaption(QStringLiteral("合计：128.00"));
    // Called last, so that whatever runs on creation finds all the controls in place.
    DoCreate();
  }

  // Plain pointers for the test to reach the parts; they stay valid as long as the form, which was
  // given as owner when the parts were made.
  TImageList* images = nullptr;
  TPanel* panel = nullptr;
  TStatusBar* statusBar = nullptr;
};

TEST(StdCtrlRender, ShowcaseFormPaintsTheClassicLook) {
  auto form = std::make_unique<TShowcaseForm>(nullptr);
  form->Show();
  // Lets the pending show, layout and paint events run, so the picture is taken of the finished
  // window.
  QApplication::processEvents();
  const QImage shot = form->Handle()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  SavePictureToLookAt(shot, QStringLiteral("stdctrls.png"));
  // The client panel's raised outer bevel: a highlight line on its top-left.
  const TPoint panelOrigin = form->panel->ClientToScreen(TPoint{0, 0});
  // Goes through screen coordinates, since the panel may be nested at any depth, and back to the
  // grabbed widget, whose top-left is the picture's pixel 0,0. Widget and picture coordinates
  // agree at a device pixel ratio of 1.
  const QPoint inShot = form->Handle()->mapFromGlobal(QPoint(panelOrigin.X, panelOrigin.Y));
  // Five pixels along the top row keeps clear of the corner, where two edges meet.
  EXPECT_EQ(shot.pixelColor(inShot.x() + 5, inShot.y()), QColor(Qt::white));
  // The status bar's first panel has a sunken frame: shadow on top.
  const TPoint statusOrigin = form->statusBar->ClientToScreen(TPoint{0, 0});
  const QPoint statusInShot = form->Handle()->mapFromGlobal(QPoint(statusOrigin.X, statusOrigin.Y));
  // Column 20 is well inside the first panel, which is 135 wide, and the frame's upper line is
  // expected in row 2 of the bar.
  EXPECT_EQ(shot.pixelColor(statusInShot.x() + 20, statusInShot.y() + 2), QColor(0x80, 0x80, 0x80));
}

}  // namespace
