// The published grid's layout in an INI file: one key per column valued
// width;;title;;T|F[;;group] in the section named by the form and the grid,
// read back into the Selected lines; a value without the delimiter is
// refused with a warning.
#include "grid_fixture.h"

#include "controls/grid/ini_attributes.h"
#include "platform/rtl/ini_file.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"

namespace {

class GridLayoutIni : public GridFixture {
protected:
  void SetUp() override {
    form->SetName(QStringLiteral("Main"));
    MakeGrid();
    grid->SetName(QStringLiteral("Grid1"));
    grid->SetUseTFields(false);
    TStringList lines;
    lines.Add(QStringLiteral("hpgg\t12\t名称\"甲\";乙 'x' -- %\tT\t物品"));
    lines.Add(QStringLiteral("xkcl\t8\t库存\tF"));
    grid->SetSelected(&lines);
    grid->LayoutChanged();
    file = dir.filePath(QStringLiteral("layout.ini"));
    grid->IniAttributes()->SetFileName(file);
  }
  QString Stored(const QString& key) { return TIniFile(file).ReadString(QStringLiteral("MainGrid1"), key, QString()); }

  QString file;
};

TEST_F(GridLayoutIni, WritesOneKeyPerColumnAndReadsItBack) {
  const QString before = grid->Selected()->Text();
  grid->SaveLayoutToIni();
  EXPECT_EQ(Stored(QStringLiteral("hpgg")), QStringLiteral("12;;名称\"甲\";乙 'x' -- %;;T;;物品"));
  EXPECT_EQ(Stored(QStringLiteral("xkcl")), QStringLiteral("8;;库存;;F"));
  TStringList other;
  other.Add(QStringLiteral("jldw\t4\t单位"));
  grid->SetSelected(&other);
  grid->LoadLayoutFromIni();
  EXPECT_EQ(grid->Selected()->Text(), before);
}

TEST_F(GridLayoutIni, AnotherDelimiterIsRefusedAndKeepsTheLayout) {
  TTestDialogSink sink;
  grid->SaveLayoutToIni();
  const QString before = grid->Selected()->Text();
  grid->IniAttributes()->SetDelimiter(QStringLiteral("|"));
  grid->LoadLayoutFromIni();
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("Key Delimiter Not Found"));
  EXPECT_EQ(grid->Selected()->Text(), before);
}

TEST_F(GridLayoutIni, AnEnabledGridWritesItsLayoutWhenDestroyed) {
  grid->IniAttributes()->SetEnabled(true);
  delete grid;
  grid = nullptr;
  EXPECT_EQ(Stored(QStringLiteral("xkcl")), QStringLiteral("8;;库存;;F"));
}

}  // namespace
