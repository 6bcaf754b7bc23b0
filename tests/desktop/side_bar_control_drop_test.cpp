// Another control of the program dragged onto the side bar through the X
// server: the bar hovers it as its own drags (the target button and the mode
// follow the pointer, the drag object is the source) and hands the drop to
// OnDragDrop with no data. A dmAutomatic bar's press stays the bar's own.
#include "pointer.h"

#include "navbar/button.h"
#include "navbar/header.h"
#include "navbar/side_bar.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/drag.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/place_control.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/services/drag_drop.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(SideBarOnTheDesktop, TakesAControlDraggedOntoItsButtons) {
  TForm form(nullptr);
  form.SetBounds(120, 120, 420, 360);
  auto* panel = PlaceControl<TPanel>(&form, &form, 20, 20, 100, 60);
  panel->SetDragMode(dmAutomatic);
  auto* bar = PlaceControl<TnbSideBar>(&form, &form, 200, 10, 160, 320);
  bar->SetAlign(alNone);
  bar->SetBounds(200, 10, 160, 320);
  bar->SetDragMode(dmAutomatic);
  TnbHeader* header = bar->AddHeader();
  header->SetCaption(QStringLiteral("文具"));
  for (const char* caption : {"纸张", "笔类", "文件夹"}) header->AddButton()->SetCaption(QString::fromUtf8(caption));
  bar->SetActiveHeader(header);
  TObject* hovered = nullptr;
  TnbButton* hoveredButton = nullptr;
  bar->OnDragOver = [&](TObject*, TObject* source, TShiftState, TnbDragState state, TPoint, TnbDropMode, int&,
                        bool&) {
    if (state == nbDragLeave) return;
    hovered = source;
    hoveredButton = bar->DropTargetButton();
  };
  struct Drop {
    TObject* source = nullptr;
    bool noData = false;
    TPoint point;
    int effect = 0;
    int count = 0;
  } drop;
  bar->OnDragDrop = [&](TObject*, TObject* source, const TDragData* data, const QList<TClipFormat>& formats,
                        TShiftState, TPoint pt, int& effect, TnbDropMode) {
    drop = Drop{source, !data && formats.isEmpty(), pt, effect, drop.count + 1};
  };
  form.Show();
  ASSERT_TRUE(WaitFor([&] { return form.Handle()->isVisible() && bar->Handle()->isVisible(); }));
  InputTaken();  // the window manager's placing has been read

  bar->PaintBuffer();  // lays the buttons out
  TnbButton* second = header->GetButton(1);
  const TRect rect = second->ButtonRect();
  const TPoint at{rect.Left + 8, (rect.Top + rect.Bottom) / 2};
  PointerPress(CentreOf(panel));
  PointerMove(CentreOf(bar, TRect{at.X, at.Y - 6, at.X, at.Y - 6}));
  PointerMove(CentreOf(bar, TRect{at.X, at.Y, at.X, at.Y}));
  EXPECT_TRUE(WaitFor([&] { return hoveredButton == second; })) << "the button under the pointer is the drop target";
  ASSERT_NE(hovered, nullptr);
  EXPECT_NE(dynamic_cast<TDragControlObject*>(hovered), nullptr) << "the bar gets the drag object";
  PointerRelease();
  ASSERT_TRUE(WaitFor([&] { return drop.count == 1; })) << "the drop never reached OnDragDrop";
  EXPECT_EQ(drop.source, hovered);
  EXPECT_TRUE(drop.noData);
  EXPECT_EQ(drop.point, at);
  EXPECT_EQ(drop.effect, DROPEFFECT_COPY | DROPEFFECT_MOVE);
  EXPECT_EQ(bar->DropTargetButton(), nullptr) << "the drop clears the target";

  // The bar's own press: no drag of the whole bar starts.
  PointerPress(CentreOf(bar, TRect{at.X, at.Y, at.X, at.Y}));
  EXPECT_FALSE(bar->Dragging());
  PointerRelease();
}

}  // namespace
