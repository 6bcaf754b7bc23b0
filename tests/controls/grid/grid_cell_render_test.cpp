// A grid with every kind of cell control rendered offscreen and kept as PNG
// files to look at: an edit, a combo box, a radio group and the date
// picker shown over the current cell, painted check boxes and images, and
// rich text shown as its plain text.
#include "grid_fixture.h"

#include "controls/edit/date_time_picker.h"
#include "controls/foundation/db_custom_edit.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/image_list.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

namespace {

class GridCellRender : public GridFixture {
protected:
  void SetUp() override {
    connection.Execute(QStringLiteral("alter table hpzl add column lb INTEGER"));
    connection.Execute(QStringLiteral("alter table hpzl add column zt INTEGER"));
    connection.Execute(QStringLiteral("alter table hpzl add column rkrq DATETIME"));
    connection.Execute(QStringLiteral("alter table hpzl add column bz MEMO"));
    // Rich text as a rich edit stores it: GBK bytes written as \'hh.
    const QString richText =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg936 {\\b \\'ba\\'ec\\'c9\\'ab}\\'b1\\'ca\\'d0\\'be\\par}");
    connection.Execute(QStringLiteral("update hpzl set jldw = 'G', lb = 1 + hpid % 2, zt = hpid % 2, "
                                      "rkrq = 45000 + hpid, bz = :text"),
                       {{QStringLiteral("text"), Variant(richText)}});
    form->SetBounds(0, 0, 820, 300);
    MakeControl<TdcDBEdit>(QStringLiteral("edName"));
    MakeUnitComboAndKindGroup();
    MakeGrid(QStringLiteral("select hpid, hpgg, jldw, lb, zt, sfjz, rkrq, bz from hpzl order by hpid"));
    grid->SetBounds(0, 0, 800, 240);
    images = std::make_unique<TImageList>(12, 12);
    for (TColor colour : {clRed, clGreen}) {
      TBitmap glyph(12, 12);
      glyph.Canvas()->Brush()->SetColor(colour);
      glyph.Canvas()->Ellipse(0, 0, 12, 12);
      images->AddMasked(&glyph, clWhite);
    }
    grid->SetImageList(images.get());
    TStringList types;
    types.Add(QStringLiteral("hpgg;CustomEdit;edName;F"));
    types.Add(QStringLiteral("jldw;CustomEdit;cbUnit;F"));
    types.Add(QStringLiteral("lb;CustomEdit;rgKind;F"));
    types.Add(QStringLiteral("zt;ImageIndex"));
    types.Add(QStringLiteral("sfjz;CheckBox;True;False"));
    types.Add(QStringLiteral("bz;RichEdit;;F"));
    grid->SetControlType(&types);
    grid->LayoutChanged();
    ASSERT_TRUE(FocusGrid());
  }
  // Makes grid column col current and keeps the picture.
  void RenderAt(int col, const char* file) {
    while (grid->Col() < col) Key(Qt::Key_Right);
    QApplication::processEvents();
    Grab().save(QDir::temp().filePath(QString::fromLatin1(file)));
  }
  bool ShownOverCurrentCell(const char* name) {
    auto* control = static_cast<TWinControl*>(form->FindComponent(QLatin1String(name)));
    const TRect cell = grid->CellRect(grid->Col(), grid->Row());
    return control && control->Visible() && control->Parent() == grid && control->Left() == cell.Left &&
           control->Top() == cell.Top;
  }

  std::unique_ptr<TImageList> images;
};

TEST_F(GridCellRender, EachKindOfCellControlRenders) {
  EXPECT_EQ(grid->GetCellText(7), QStringLiteral("红色笔芯\r\n"));
  EXPECT_EQ(grid->GetCellText(3), QStringLiteral("纸品"));
  RenderAt(2, "velmora-grid-cell-edit.png");
  EXPECT_TRUE(ShownOverCurrentCell("edName"));
  RenderAt(3, "velmora-grid-cell-combo.png");
  EXPECT_TRUE(ShownOverCurrentCell("cbUnit"));
  RenderAt(4, "velmora-grid-cell-radio.png");
  EXPECT_TRUE(ShownOverCurrentCell("rgKind"));
  RenderAt(7, "velmora-grid-cell-date.png");
  EXPECT_FALSE(ShownOverCurrentCell("rgKind"));
}

}  // namespace
