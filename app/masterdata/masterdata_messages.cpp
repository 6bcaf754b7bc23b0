// The texts users know these messages by; verbatim.
#include "app/masterdata/masterdata_messages.h"

#include "app/data_module/amount_limit.h"

#include <QtCore/QStringList>

// The texts come back with %1 and %2 still in them, and the caller fills them with arg, as
// RecordInUse does with the place it found. Adding or dropping a place here therefore means
// changing the callers too.
QString MasterDataMessage(TMasterDataMessage message) {
  // There is no default branch, so a compiler that warns about unhandled enumerators can point out
  // a new message without a text.
  switch (message) {
    case TMasterDataMessage::DataLoadFailed: return QStringLiteral("数据载入错误!");
    case TMasterDataMessage::DeleteGoodsQuestion: return QStringLiteral("是否要删除该货品资料？");
    case TMasterDataMessage::GoodsNameMissing: return QStringLiteral("\"品名规格\"不能为空");
    case TMasterDataMessage::DataSaved: return QStringLiteral("数据保存成功");
    case TMasterDataMessage::GoodsSaveFailed: return QStringLiteral("数据保存错误,请与我们联系，谢谢");
    case TMasterDataMessage::DeleteCodeQuestion: return QStringLiteral("确认删除此记录吗？");
    case TMasterDataMessage::DepartmentTooDeep: return QStringLiteral("节点级数超过系统规定!");
    case TMasterDataMessage::DepartmentFull: return QStringLiteral("同一级部门已满99个，不能再添加!");
    case TMasterDataMessage::DepartmentDataMissing: return QStringLiteral("数据不能为空！");
    case TMasterDataMessage::DepartmentSaveFailed: return QStringLiteral("数据录入有误，请检查是否有重复项！");
    case TMasterDataMessage::DeleteDepartmentQuestion: return QStringLiteral("请确认是否要删除,并且子目录也将被删除");
    case TMasterDataMessage::DeleteStaffQuestion: return QStringLiteral("是否要删除该职工？");
    // RecordInUse puts the first row it finds into %1. Each text it uses needs that one place, or
    // the user is refused without learning which record stands in the way.
    case TMasterDataMessage::GoodsInStockIn: return QStringLiteral("该货品已用于入库单据%1，不能删除");
    case TMasterDataMessage::GoodsInStockOut: return QStringLiteral("该货品已用于出库单据%1，不能删除");
    case TMasterDataMessage::GoodsBeingEntered: return QStringLiteral("该货品正在登记的单据%1中，不能删除");
    case TMasterDataMessage::SupplierInStockIn: return QStringLiteral("该供应商已用于入库单据%1，不能删除");
    case TMasterDataMessage::StaffReceivesGoods: return QStringLiteral("该职工是出库单据%1的领用人，不能删除");
    case TMasterDataMessage::StaffMadeDocument: return QStringLiteral("该职工是单据%1的制单人，不能删除");
    case TMasterDataMessage::StaffIsUser: return QStringLiteral("该职工是系统用户%1，不能删除");
    case TMasterDataMessage::DepartmentHasStaff: return QStringLiteral("该部门或其下级部门还有职工（%1），不能删除");
    case TMasterDataMessage::DepartmentReceivesGoods:
      return QStringLiteral("该部门或其下级部门是出库单据%1的领用部门，不能删除");
    case TMasterDataMessage::CategoryHasGoods: return QStringLiteral("该货品类别还有货品（%1），不能删除");
    case TMasterDataMessage::CategoryInDocument: return QStringLiteral("该货品类别已用于单据%1，不能删除");
    // RecordInUse joins the quantity and the unit without a space, so 12 and 个 read 库存12个.
    case TMasterDataMessage::GoodsInStock: return QStringLiteral("该货品还有库存%1，不能删除");
    case TMasterDataMessage::UnitOfGoods: return QStringLiteral("该计量单位已用于货品（%1），不能删除");
    case TMasterDataMessage::UnitInDocument: return QStringLiteral("该计量单位已用于单据%1，不能删除");
    case TMasterDataMessage::UnitBeingEntered: return QStringLiteral("该计量单位正在登记的单据%1中，不能删除");
    case TMasterDataMessage::UnitOfCategory: return QStringLiteral("该计量单位是货品类别%1的默认单位，不能删除");
    case TMasterDataMessage::PositionHasStaff: return QStringLiteral("该职工职位还有职工（%1），不能删除");
    // For the texts about taken names, CheckOwnName fills %1 with the other record's stored
    // spelling, which may differ in letter case from the name just entered.
    case TMasterDataMessage::SupplierNameTaken: return QStringLiteral("已有名为%1的供应商，不能保存");
    case TMasterDataMessage::CategoryNameTaken: return QStringLiteral("已有名为%1的货品类别，不能保存");
    case TMasterDataMessage::UnitNameTaken: return QStringLiteral("已有名为%1的计量单位，不能保存");
    case TMasterDataMessage::PositionNameTaken: return QStringLiteral("已有名为%1的职工职位，不能保存");
    case TMasterDataMessage::DepartmentNameTaken: return QStringLiteral("已有名为%1的部门，不能保存");
    case TMasterDataMessage::StaffNameTaken: return QStringLiteral("已有名为%1的职工，不能保存");
    // Both places are filled by one arg call, the field first: 计量单位 and 箱 give 计量单位“箱”不存在，不能保存. A
    // percent sign in the entered name is then not mistaken for a place.
    case TMasterDataMessage::NameUnknown: return QStringLiteral("%1“%2”不存在，不能保存");
    // This text and the next come from amount_limit.h; CheckCappedNumbers fills them with the
    // field's name and then the value.
    case TMasterDataMessage::AmountTooLarge: return AmountTooLargeText();
    case TMasterDataMessage::CountNotWhole: return NotWholeText();
    case TMasterDataMessage::StaffNumberMissing: return QStringLiteral("请输入职员编号");
    case TMasterDataMessage::StaffNumberTaken: return QStringLiteral("职员编号重复，请重新输入！");
    case TMasterDataMessage::StaffNameMissing: return QStringLiteral("姓名不能为空！");
    case TMasterDataMessage::StaffDepartmentMissing: return QStringLiteral("部门名称不能为空！");
    case TMasterDataMessage::StaffSaveFailed: return QStringLiteral("数据保存错误，请检查输入项目");
    case TMasterDataMessage::ImportFileUnreadable: return QStringLiteral("文件“%1”打开错误，请检查是否有密码或其它原因!");
    case TMasterDataMessage::ImportFileMissing: return QStringLiteral("请选择要导入的Excel文件，谢谢！");
    case TMasterDataMessage::StaffSheetMissing: return QStringLiteral("请选择员工记录所在工作表名称");
    case TMasterDataMessage::GoodsSheetMissing: return QStringLiteral("请选择记录所在工作表名称");
    case TMasterDataMessage::StaffMappingMissing: return QStringLiteral("请选择要导入系统的对应员工字段");
    case TMasterDataMessage::GoodsMappingMissing: return QStringLiteral("请选择要导入系统的对应货品资料字段");
    case TMasterDataMessage::ImportNothingToImport: return QStringLiteral("无可导入的数据，请确认");
    case TMasterDataMessage::ImportStagingFailed:
      return QStringLiteral("数据导入出错，请检查文件是否符合导入规范要求\r或者导入对应项目不符，可参考导入文件范例!");
    case TMasterDataMessage::StaffAlreadySaved: return QStringLiteral("你已成功保存导入记录，谢谢！");
    case TMasterDataMessage::GoodsAlreadySaved: return QStringLiteral("成功保存导入记录，谢谢！");
    case TMasterDataMessage::ImportDepartmentMissing: return QStringLiteral("请选择部门位置");
    case TMasterDataMessage::ImportCategoryMissing: return QStringLiteral("请选择货品类别");
    case TMasterDataMessage::ImportWriteFailed: return QStringLiteral("数据导入出错，请检查excel表及对应项目");
    case TMasterDataMessage::ImportSaved: return QStringLiteral("记录导出完毕,请检查记录正确性！");
    case TMasterDataMessage::ExportQuestion: return QStringLiteral("是否将记录导出至Excel？");
    case TMasterDataMessage::ExportDone: return QStringLiteral("导出EXECL文件完毕，路径为：");
    case TMasterDataMessage::ExportFailed: return QStringLiteral("导出失败，可能该文件已经被其他程序占用或系统错误");
    case TMasterDataMessage::ExportNotWritten: return QStringLiteral("导出失败");
  }
  // Every enumerator returns above, so only a value cast from outside the enumeration gets here,
  // and it yields a null string.
  return QString();
}

// Problems are listed in the order given, and an empty list leaves the plain message. Row 3,
// column 单价 and reason 不是数字 add the line 第3行“单价”：不是数字.
QString MasterDataMessage(TMasterDataMessage message, const std::vector<TImportProblem>& problems) {
  QString text = MasterDataMessage(message);
  // The row number goes in first because it can hold only digits. Column and reason follow in a
  // single call, so a sheet heading that itself contains %3 is shown as it is and not replaced by
  // the reason.
  for (const TImportProblem& problem : problems)
    text += QStringLiteral("\n第%1行“%2”：%3").arg(problem.sheetRow).arg(problem.column, problem.reason);
  return text;
}

// The reasons are fragments without row, column or closing punctuation, since the message line
// puts 第…行“…”： in front of them.
QString ValueMissingReason() { return QStringLiteral("不能为空"); }
QString DuplicateKeyReason() { return QStringLiteral("与已有记录重复"); }
// Rows 3 and 7 give 与第3、7行重复, in the order of the list. Pass at least one row, because an empty
// list leaves a gap where the numbers belong.
QString RepeatedInSheetReason(const QList<int>& otherRows) {
  QStringList rows;
  for (const int row : otherRows) rows << QString::number(row);
  return QStringLiteral("与第%1行重复").arg(rows.join(u'、'));
}
QString NotANumberReason() { return QStringLiteral("不是数字"); }
QString NotADateReason() { return QStringLiteral("不是日期"); }
// The limit is written out as digits here and not taken from kLargestAmount, so a change to that
// limit has to be repeated in this text. Only the value is filled in, as the problem line already
// names the column.
QString AmountTooLargeReason(double value) {
  return QStringLiteral("“%1”不能超过9999999999999.99").arg(TypedValueText(value));
}
// Only words the refusal and tests nothing: the caller has already found the fraction. A value
// shown as 2.5 reads “2.5”不是整数.
QString NotWholeReason(double value) { return QStringLiteral("“%1”不是整数").arg(TypedValueText(value)); }
