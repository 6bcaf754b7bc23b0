// Copies of the controls a grid hosts in its cells, one column per kind of
// control: in the rows the control is not shown over, each cell is painted
// as the control showing that row's value (two rows of one value look alike,
// a row of another value looks otherwise), and the controls that have no
// text of their own do not leave the cell showing its text. The render is
// kept as a PNG file for a person to look at.
#include "grid_fixture.h"

#include "controls/edit/check_box.h"
#include "controls/edit/month_calendar.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/grid/expand_button.h"
#include "controls/richedit/db_rich_edit.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"

#include "tests/support/picture_output.h"

namespace {

// Pixels that differ between the same cell of two pictures, or between two
// cells of one picture (b moved onto a).
int DifferentPixels(const QImage& first, const TRect& a, const QImage& second, const TRect& b) {
  int count = 0;
  for (int y = 0; y < std::min(a.Height(), b.Height()); ++y)
    for (int x = 0; x < std::min(a.Width(), b.Width()); ++x)
      count += first.pixel(a.Left + x, a.Top + y) != second.pixel(b.Left + x, b.Top + y);
  return count;
}

class GridControlCopies : public GridFixture {
protected:
  GridControlCopies() {
    for (const char* column : {"lb INTEGER", "rkrq DATETIME", "bz BLOB"})
      connection.Execute(QStringLiteral("alter table hpzl add column %1").arg(QLatin1String(column)));
    // Even and odd records hold two values, so that records 2 and 4 look
    // alike and record 3 otherwise; the first record is the current one.
    const QString bold = QStringLiteral("{\\rtf1\\ansi\\ansicpg936 {\\b \\'ce\\'c4\\'be\\'df}\\par}");
    const QString red = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg936{\\colortbl;\\red255\\green0\\blue0;}{\\cf1 \\'ba\\'ec\\'c9\\'ab}\\par}");
    connection.Execute(QStringLiteral("update hpzl set hpgg = case hpid % 2 when 0 then '签字笔' else '笔记本' end, "
                                      "jldw = case hpid % 2 when 0 then 'G' else 'H' end, lb = 1 + hpid % 2, "
                                      "sfjz = case hpid % 2 when 0 then 'True' else 'False' end, "
                                      "xkcl = 10 + 30 * (hpid % 2), rkrq = 45000 + 40 * (hpid % 2), "
                                      "bz = case hpid % 2 when 0 then :bold else :red end"),
                       {{QStringLiteral("bold"), Variant(bold)}, {QStringLiteral("red"), Variant(red)}});
    form->SetBounds(0, 0, 1020, 360);
    MakeControl<TdcDBEdit>(QStringLiteral("edName"));
    MakeUnitComboAndKindGroup();
    MakeControl<TdcCheckBox>(QStringLiteral("cbDone"))->SetText(QStringLiteral("记账"));
    MakeControl<TdcExpandButton>(QStringLiteral("ebStock"))->SetShowText(true);
    MakeControl<TdcMonthCalendar>(QStringLiteral("mcDay"));
    MakeControl<TdcDBRichEdit>(QStringLiteral("reNote"));
  }

  // The grid with these control-type entries, painted twice: the first
  // paint attaches the controls.
  QImage Render(const QStringList& entries) {
    if (!grid) {
      MakeGrid(QStringLiteral("select hpid, hpgg, jldw, lb, sfjz, xkcl, rkrq, bz from hpzl order by hpid"));
      grid->SetBounds(0, 0, 1000, 340);
      grid->SetRowHeightPercent(260);
    }
    TStringList types;
    for (const QString& entry : entries) types.Add(entry);
    grid->SetControlType(&types);
    grid->LayoutChanged();
    Grab();
    return Grab();
  }
};

TEST_F(GridControlCopies, EachRowShowsTheControlWithThatRowsValue) {
  const struct {
    const char* kind;
    int col;  // indicator, hpid, then the columns in the order selected
    const char* entry;
    bool hasTextOfItsOwn;  // its copy may look like the cell's text
  } kinds[] = {
      {"custom edit", 2, "hpgg;CustomEdit;edName;T", true},
      {"combo box", 3, "jldw;CustomEdit;cbUnit;T", true},
      {"radio group", 4, "lb;CustomEdit;rgKind;F", false},
      {"check box", 5, "sfjz;CustomEdit;cbDone;F", false},
      {"expand button", 6, "xkcl;CustomEdit;ebStock;F", false},
      {"month calendar", 7, "rkrq;CustomEdit;mcDay;F", false},
      {"rich edit", 8, "bz;RichEdit;reNote;T", false},
  };
  QStringList entries;
  for (const auto& kind : kinds) entries << QString::fromLatin1(kind.entry);
  const QImage copies = Render(entries);
  SavePictureToLookAt(copies, QStringLiteral("velmora-grid-control-copies.png"));
  const QImage texts = Render({});
  SavePictureToLookAt(texts, QStringLiteral("velmora-grid-control-texts.png"));
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    const TRect even = grid->CellRect(kind.col, 2), otherEven = grid->CellRect(kind.col, 4);
    const TRect odd = grid->CellRect(kind.col, 3);
    EXPECT_EQ(DifferentPixels(copies, even, copies, otherEven), 0) << "one value, one look";
    EXPECT_GT(DifferentPixels(copies, even, copies, odd), 20) << "another value, another look";
    if (!kind.hasTextOfItsOwn) {
      EXPECT_GT(DifferentPixels(copies, even, texts, even), 40) << "the cell shows the control, not its text";
    }
  }
}

}  // namespace
