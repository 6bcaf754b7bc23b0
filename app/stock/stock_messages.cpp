// The texts users know these messages by; verbatim.
#include "app/stock/stock_messages.h"

#include "app/data_module/amount_limit.h"

// Turns a message code into the Chinese text shown to the user. The switch has no default, so a
// compiler that checks enum switches can point out an enumerator added without a text. Texts
// holding placeholders such as %1 come back unfilled, and the caller must put the values in with
// arg.
QString StockMessage(TStockMessage message) {
  switch (message) {
    case TStockMessage::NumberingFailed: return QStringLiteral("自动编号产生异常，请稍后再试");
    case TStockMessage::BarCodeNotFound: return QStringLiteral("该条码不正确或不存在");
    case TStockMessage::PinyinNotFound: return QStringLiteral("该拼音速码不正确或不存在");
    case TStockMessage::NumberMissing: return QStringLiteral("单据编号不能为空");
    case TStockMessage::NumberInUse: return QStringLiteral("该单据编号已被保存的单据使用，请重新输入");
    case TStockMessage::NumberBeingEntered:
      return QStringLiteral("该单据编号正由另一个程序录入单据，请新开单据或重新输入编号");
    case TStockMessage::StockInGoodsMissing: return QStringLiteral("请选择货品进行入库操作");
    case TStockMessage::StockOutGoodsMissing: return QStringLiteral("请选择货品进行出库操作");
    case TStockMessage::DateMissing: return QStringLiteral("单据日期不能为空，请选择日期");
    // For a quantity of 2.5 the caller's arg("2.5") gives 数量“2.5”不是整数，请重新输入; without it the bare
    // %1 would show.
    case TStockMessage::QuantityNotWhole: return QStringLiteral("数量“%1”不是整数，请重新输入");
    // This code and the next share one text, so the wording cannot differ between a paid amount
    // and a line value; the header gives %1 and %2 for both.
    case TStockMessage::PaidAmountTooLarge: return AmountTooLargeText();
    case TStockMessage::LineValueTooLarge: return AmountTooLargeText();
    case TStockMessage::UpdateStagedLine: return QStringLiteral("该货品已经在列表中，是否更新?");
    case TStockMessage::SupplierMissing: return QStringLiteral("请选择供应商");
    case TStockMessage::PersonMissing: return QStringLiteral("请选择领用人");
    case TStockMessage::SupplierUnknown: return QStringLiteral("该供应商不正确或不存在");
    case TStockMessage::PersonUnknown: return QStringLiteral("该领用人不正确或不存在");
    case TStockMessage::DepartmentUnknown: return QStringLiteral("该领用部门不正确或不存在");
    case TStockMessage::OperatorUnknown: return QStringLiteral("该制单人不正确或不存在");
    case TStockMessage::LinesMissing: return QStringLiteral("请先添加货品");
    case TStockMessage::DocumentSaved: return QStringLiteral("数据保存成功");
    case TStockMessage::SaveFailed: return QStringLiteral("系统异常,数据保存错误");
    case TStockMessage::SaveBeforePrinting: return QStringLiteral("打印单据之前请先保存单据");
    case TStockMessage::DocumentSettled: return QStringLiteral("该单据确认结账");
    case TStockMessage::CountsWritten: return QStringLiteral("当前表格中的货品库存更新成功,盘点库存量归零");
    case TStockMessage::StockMovedWhileCounting:
      return QStringLiteral("盘点期间另一个程序改动了表格中货品的库存，本次盘点未写入。请记下盘点数，重新打开库存盘点后再写入");
    case TStockMessage::DataLoadFailed: return QStringLiteral("数据载入错误!");
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return QString();
}
