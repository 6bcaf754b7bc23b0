// A script's saves to a file by condition (tests/support/save_roads.h): the
// SaveToFile of string lists, memory streams, XML documents and pictures
// reach the program's write road, and its failure reaches the script's caller.
#include "script/scope.h"
#include "script_libraries_fixture.h"
#include "tests/support/save_roads.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

namespace {

class ScriptSaveRoads : public ScriptLibrariesTest {
protected:
  // A road that runs the PascalScript program, '%1' standing for the path.
  TSaveRoad Road(const char* name, const QString& program) {
    return {name, [this, program](const QString& path) {
              ASSERT_TRUE(Compiled(script_, QStringLiteral("PascalScript"), program.arg(path))) << script_.ErrorText().toStdString();
              script_.Execute();
            }};
  }
  TscScript script_;
};

TEST_F(ScriptSaveRoads, ASaveIsWholeOrKeepsTheOldFile) {
  script_.ParentScope = GlobalScript();
  ExpectEveryRoadSavesWholeOrKeepsTheOldFile({
      Road("TStringList.SaveToFile",
           QStringLiteral("var l: TStringList; i: Integer;\n"
                          "begin l := TStringList.Create;\n"
                          "  try for i := 1 to 50 do l.Add('办公用品'); l.SaveToFile('%1') finally l.Free end end.")),
      Road("TMemoryStream.SaveToFile",
           QStringLiteral("var m: TMemoryStream; i: Integer;\n"
                          "begin m := TMemoryStream.Create;\n"
                          "  try for i := 1 to 50 do m.Write('stock line ', 11); m.SaveToFile('%1') finally m.Free end end.")),
      Road("TscXMLDocument.SaveToFile",
           QStringLiteral("var d: TscXMLDocument; item: TscXMLItem; i: Integer;\n"
                          "begin d := TscXMLDocument.Create;\n"
                          "  try d.Root.Name := 'stock';\n"
                          "    for i := 1 to 50 do begin item := d.Root.Add; item.Name := 'line' end;\n"
                          "    d.SaveToFile('%1') finally d.Free end end.")),
      Road("TBitmap.SaveToFile",
           QStringLiteral("var b: TBitmap;\n"
                          "begin b := TBitmap.Create;\n"
                          "  try b.Width := 16; b.Height := 16; b.SaveToFile('%1') finally b.Free end end.")),
  });
}

}  // namespace
