// Rich-text cells of the family's grid over an SQLite table whose BLOB
// column holds RTF: a column whose rich edit paints in every row shows each
// row's formatting (bold, colour), other rich-text columns their plain text.
// One render is kept as a PNG file for a person to look at.
#include "grid_fixture.h"

#include "controls/richedit/db_rich_edit.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtGui/QColor>

namespace {

// GBK bytes written as \'hh, as a rich edit stores them: 文具 and 红色.
const QByteArray kRichBold = "{\\rtf1\\ansi\\ansicpg936 {\\b \\'ce\\'c4\\'be\\'df}\\par}";
const QByteArray kRichPlain = "{\\rtf1\\ansi\\ansicpg936 \\'ce\\'c4\\'be\\'df\\par}";
const QByteArray kRichRed =
    "{\\rtf1\\ansi\\ansicpg936{\\colortbl;\\red255\\green0\\blue0;}{\\cf1 \\'ba\\'ec\\'c9\\'ab}\\par}";

// Pixels clearly red, and pixels dark enough to be ink, inside the cell.
int RedInCell(const QImage& image, const TRect& cell) {
  int count = 0;
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Right; ++x) {
      const QColor pixel(image.pixel(x, y));
      count += pixel.red() > 160 && pixel.green() < 100 && pixel.blue() < 100;
    }
  return count;
}

int InkInCell(const QImage& image, const TRect& cell) {
  int count = 0;
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Right; ++x) count += qGray(image.pixel(x, y)) < 128;
  return count;
}

class GridRichTextCells : public GridFixture {
protected:
  static constexpr int kNoteCol = 3;  // indicator, hpid, hpgg, sm

  GridRichTextCells() {
    connection.Execute(QStringLiteral("alter table hpzl add column sm BLOB"));
    const QByteArray rows[] = {kRichBold, kRichPlain, kRichRed};
    // From the second record on: the first is the current one.
    for (int i = 0; i < 3; ++i)
      connection.Execute(QStringLiteral("update hpzl set sm = X'%1' where hpid = %2")
                             .arg(QString::fromLatin1(rows[i].toHex()))
                             .arg(i + 2));
    note = new TdcDBRichEdit(form.get());
    note->SetName(QStringLiteral("reNote"));
    note->SetParent(form.get());
  }

  // A grid whose sm column has this control-type entry, painted.
  QImage Render(const QString& entry) {
    if (!grid) MakeGrid(QStringLiteral("select hpid, hpgg, sm from hpzl order by hpid"));
    TStringList types;
    types.Add(entry);
    grid->SetControlType(&types);
    grid->LayoutChanged();
    return Grab();
  }

  TdcDBRichEdit* note = nullptr;
};

TEST_F(GridRichTextCells, OnlyARichEditThatPaintsInEveryRowShowsTheFormatting) {
  const struct {
    const char* entry;
    bool formatted;
  } cases[] = {
      {"sm;RichEdit;reNote;T", true},
      {"sm;CustomEdit;reNote;T", true},
      {"sm;RichEdit;reNote;F", false},
      {"sm;RichEdit;noSuchControl;T", false},
  };
  for (const auto& c : cases) {
    const QImage image = Render(QString::fromLatin1(c.entry));
    const int red = RedInCell(image, grid->CellRect(kNoteCol, 4));
    EXPECT_EQ(red > 10, c.formatted) << c.entry << ": " << red << " red pixels";
    // Every case shows the row's text.
    EXPECT_GT(InkInCell(image, grid->CellRect(kNoteCol, 3)), 10) << c.entry;
  }
}

TEST_F(GridRichTextCells, BoldTextIsPaintedHeavierThanTheSameTextPlain) {
  const QImage plain = Render(QStringLiteral("sm;RichEdit;reNote;F"));
  EXPECT_EQ(InkInCell(plain, grid->CellRect(kNoteCol, 2)), InkInCell(plain, grid->CellRect(kNoteCol, 3)));
  const QImage formatted = Render(QStringLiteral("sm;RichEdit;reNote;T"));
  formatted.save(QDir::temp().filePath(QStringLiteral("velmora-grid-rich-text-cells.png")));
  const int bold = InkInCell(formatted, grid->CellRect(kNoteCol, 2));
  const int regular = InkInCell(formatted, grid->CellRect(kNoteCol, 3));
  EXPECT_GT(bold, regular + regular / 10) << bold << " against " << regular;
}

TEST_F(GridRichTextCells, InAHighlightedRowTextOfNoColourOfItsOwnTakesTheHighlightTextColour) {
  Render(QStringLiteral("sm;RichEdit;reNote;T"));
  grid->SetOptions(grid->Options() | dgRowSelect);
  ASSERT_TRUE(FocusGrid());
  Key(Qt::Key_Down);
  const QImage image = Grab();
  const TRect cell = grid->CellRect(kNoteCol, 2);
  int light = 0;
  for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
    for (int x = cell.Left + 1; x < cell.Right - 1; ++x) light += qGray(image.pixel(x, y)) > 200;
  EXPECT_GT(InkInCell(image, cell), cell.Width() * cell.Height() / 2);  // the dark highlight
  EXPECT_GT(light, 10);
}

}  // namespace
