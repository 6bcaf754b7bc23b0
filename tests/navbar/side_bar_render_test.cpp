// The bar as the application's main window fills it, painted to an image:
// the colours land where the look says, and navbar.png in the temporary
// folder shows the result.
#include "side_bar_test_support.h"

#include "navbar/background.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "tests/support/picture_output.h"

#include <QtGui/QImage>

namespace {

class SideBarRender : public SideBarFixture {
protected:
  void FillLikeTheApplication() {
    struct Group {
      QString caption;
      QStringList functions;
    };
    const Group groups[] = {
        {QStringLiteral("基本资料"), {"货品资料", "供应商资料", "部门资料", "员工资料"}},
        {QStringLiteral("库存管理"), {"入库单", "出库单", "库存盘点", "库存报警"}},
        {QStringLiteral("系统维护"), {"用户管理", "数据备份", "修改密码"}},
    };
    bar->SetBounds(0, 0, 180, 480);
    bar->BeginUpdate();
    bar->ClearHeaders();
    for (const Group& group : groups) {
      TnbHeader* header = bar->AddHeader();
      header->SetCaption(group.caption);
      for (const QString& function : group.functions) header->AddButton()->SetCaption(function);
    }
    bar->EndUpdate();
    bar->SetPreSet(psExplorerBar2000);
    bar->SetViewStyle(vsExplorerBar);
    bar->Background()->SetColor(clTeal);
    bar->SetActiveHeader(bar->GetHeader(0));
    bar->Settings()->Font()->SetColor(clNavy);
    bar->SetHint(QStringLiteral("鼠标滚轮可以快速移动菜单项"));
  }
};

TEST_F(SideBarRender, TheApplicationsBarPaintsItsLook) {
  FillLikeTheApplication();
  // Hover a button to show its bvWindows2000 frame.
  Layout();
  Move(Centre(B(1, 1)->ButtonRect()));
  std::unique_ptr<TBitmap> buffer = Layout();
  ASSERT_TRUE(buffer);
  const QImage image = buffer->ToImage();
  ASSERT_TRUE(SavePictureToLookAt(image, QStringLiteral("navbar.png")));

  auto colorAt = [&image](const TPoint& p) { return QColorToColor(image.pixelColor(p.X, p.Y)); };
  // The bar's own background between the margins.
  EXPECT_EQ(colorAt({3, 470}), clTeal);
  // A body: the teal background blended with white (weight 105 of 256).
  const TRect body = H(1)->BodyRect();
  ASSERT_FALSE(IsRectEmpty(body));
  const TColor blended = colorAt({body.Left + 3, body.Bottom - 6});
  EXPECT_EQ(GetRValue(blended), (255 * 105) >> 8);
  EXPECT_EQ(GetGValue(blended), (255 * 105 + 128 * 150) >> 8);
  // The caption band of a header is the button face, not the background.
  const TRect band = H(1)->HeaderRect();
  EXPECT_EQ(colorAt({band.Left + 3, band.Bottom - 3}), ColorToRGB(clBtnFace));
  // The hot button's frame in the XPColors border colour (white).
  EXPECT_EQ(colorAt(B(1, 1)->FocusRect().TopLeft()), clWhite);
  EXPECT_FALSE(H(0)->Opened()) << "making the first header active closed it";
}

}  // namespace
