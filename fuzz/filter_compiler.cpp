// dcFilter texts compiled against a table of every constant type, the buffer
// read back as a predicate and tested on a record of values and one of Nulls.
#include "fuzz_support.h"

#include "controls/foundation/filter_compiler.h"
#include "platform/data/data_set.h"
#include "platform/data/fields.h"
#include "platform/rtl/variant.h"
#include "platform/ui/core/dialog_sink.h"

#include <QtCore/QByteArray>
#include <vector>

namespace {

class FuzzFilterTable : public TDataSet {
protected:
  void InternalOpen() override {
    const std::pair<const char*, TFieldType> columns[] = {
        {"Qty", ftInteger}, {"Name", ftString}, {"Price", ftFloat}, {"Kind", ftSmallint},
        {"Cost", ftBCD}, {"Day", ftDate}, {"At", ftTime}, {"Stamp", ftDateTime},
        {"Flag", ftBoolean}, {"名称", ftString}};
    for (const auto& [name, type] : columns) FieldDefs()->Add(name, type, type == ftString ? 20 : 0);
    AddRecord(std::vector<Variant>{5, "Smith", 2.5, 3, 1.25, 45306.0, 0.5, 45306.5, true, "钢笔"});
    AddRecord(std::vector<Variant>(10, Variant::Null()));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzFilterTable table;
  if (!table.Active()) table.Open();
  TTestDialogSink sink;
  ExpectAnswer([&] {
    const QByteArray buffer = CompileFilterExpression(FuzzText(data, size), &table);
    if (buffer.isEmpty()) return;
    const TdcFilterPredicate predicate(buffer, &table);
    for (table.First(); !table.Eof(); table.Next()) predicate.Passes();
  });
  return 0;
}
