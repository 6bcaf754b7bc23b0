// The family's saves to a file by condition (tests/support/save_roads.h):
// the grid's export, written piece by piece or at once (SYLK), and the rich
// edit's lines.
#include "grid/grid_fixture.h"

#include "controls/grid/export_options.h"
#include "controls/richedit/custom_rich_edit.h"
#include "controls/richedit/rich_edit_strings.h"
#include "tests/support/save_roads.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

namespace {

class ControlsSaveRoads : public GridFixture {
protected:
  ControlsSaveRoads() : GridFixture(40) {}
};

TEST_F(ControlsSaveRoads, ASaveIsWholeOrKeepsTheOldFile) {
  TdcExportOptions* options = MakeGrid()->ExportOptions();
  const auto exportAs = [options](TdcGridExportType type) {
    return [options, type](const QString& path) {
      options->SetFileName(path);
      options->SetExportType(type);
      options->Save();
    };
  };
  auto* edit = new TdcCustomRichEdit(form.get());
  edit->SetParent(form.get());
  edit->SetText(QStringLiteral("办公用品 stock list\r\n").repeated(40));
  ExpectEveryRoadSavesWholeOrKeepsTheOldFile({
      {"grid export, text", exportAs(dcgetTxt)},
      {"grid export, SYLK", exportAs(dcgetSYLK)},
      {"TdcRichEditStrings::SaveToFile",
       [edit](const QString& path) { static_cast<TdcRichEditStrings*>(edit->Lines())->SaveToFile(path); }},
  });
}

}  // namespace
