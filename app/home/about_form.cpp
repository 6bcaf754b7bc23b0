// The about box and its scrolling text.
#include "app/home/about_form.h"

#include "app/images/app_images.h"
#include "app/main_window/product_label.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/timer.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/picture.h"

namespace {

// Builds a fixed window whose picture closes it on a click, while lines of text rise through a
// small panel. Timer1 changes only the top of gdxx; the labels are its children and travel with
// it. Clicks on kj, gdxx or a label all end in kjClick, which switches the timer, so the text
// stops and resumes where it stands.
const char* const kAboutLines[] = {
    "Velmora办公用品管理系统 V2.0", "货品入库、出库与库存盘点", "库存预警与未结账单据跟踪",
    "报表预览、打印与设计",         "数据备份、压缩与恢复",
};
constexpr int kLineHeight = 17;

TPanel* PlainPanel(TComponent* owner, TWinControl* parent, int left, int top, int width, int height) {
  auto* panel = new TPanel(owner);
  panel->SetParent(parent);
  panel->SetBevelOuter(bvNone);
  panel->SetCaption(QString());
  panel->SetBounds(left, top, width, height);
  return panel;
}

}  // namespace

Tfrm_about::Tfrm_about(TComponent* owner) : TForm(owner) {
  SetCaption(QStringLiteral("关于"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(380);
  SetClientHeight(250);
  SetShowHint(true);

  Image2 = new TImage(this);
  Image2->SetParent(this);
  Image2->SetAlign(alClient);
  Image2->SetStretch(true);
  TBitmap picture;
  picture.SetImage(AboutPicture());
  Image2->Picture()->Assign(&picture);
  Image2->SetHint(QStringLiteral("单击关闭"));
  Image2->OnClick = [this](TObject*) { Image2Click(); };

  ProductName = PlaceProductLabel(this, QStringLiteral("Velmora办公用品管理系统"), 20, 18, 16, fsBold, clWhite);
  VersionName = PlaceProductLabel(this, QStringLiteral("V2.0"), 320, 26, 11, fsBold, clWhite);

  kj = PlainPanel(this, this, 172, 120, 193, 81);
  kj->SetColor(TColor(0xF8F0E8));
  kj->SetHint(QStringLiteral("单击滚动暂停/启动"));
  kj->OnClick = [this](TObject*) { kjClick(); };
  // As a child of kj its position counts from the viewport's top, and what lies outside the 81
  // pixels is clipped. The height of 89 holds the five lines, which end at 2 + 5 * 17 = 87; a
  // further line needs more.
  gdxx = PlainPanel(this, kj, 0, 0, 193, 89);
  gdxx->SetParentColor(true);
  gdxx->SetHint(kj->Hint());
  // Set before the loop below, which copies this handler into each label.
  gdxx->OnClick = [this](TObject*) { gdxxClick(); };
  int top = 2;
  for (const char* line : kAboutLines) {
    auto* label = new TLabel(this);
    label->SetParent(gdxx);
    label->SetLeft(4);
    label->SetTop(top);
    label->SetCaption(QString::fromUtf8(line));
    label->SetHint(kj->Hint());
    label->OnClick = gdxx->OnClick;  // the text is part of the panel
    top += kLineHeight;
  }

  Timer1 = new TTimer(this);
  Timer1->SetInterval(150);
  Timer1->OnTimer = [this](TObject*) { Timer1Timer(); };
  DoCreate();
}

void Tfrm_about::Timer1Timer() {
  // From 0 the text rises to -89, its full height, and the next tick puts it at 81, just under the
  // viewport. A full round is then 171 ticks of 150 ms, about 26 seconds.
  if (gdxx->Top() > -gdxx->Height())
    gdxx->SetTop(gdxx->Top() - 1);
  else
    gdxx->SetTop(kj->Height());
}

void Tfrm_about::kjClick() { Timer1->SetEnabled(!Timer1->Enabled()); }
void Tfrm_about::gdxxClick() { kjClick(); }
void Tfrm_about::Image2Click() { Close(); }
