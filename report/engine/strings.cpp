// The texts are Simplified Chinese except the paper names and a few technical
// words. Paper names carry their size, taken from the platform's paper table
// so that names and sizes cannot disagree.
#include "report/engine/strings.h"

#include "platform/ui/graphics/graphic.h"
#include "platform/ui/services/paper_sizes.h"
#include "report/engine/dialog_strings.h"

#include <QtCore/QHash>
#include <span>

namespace {

struct StringEntry {
  int id;
  const char16_t* text;
};

// Rows may stand in any order because lookups go through a hash, but an identifier that occurs
// twice keeps only its later text. Several runs are reached by adding an offset to a first
// identifier, so their numbers must stay consecutive: band type 22 is 55077 + 22 = 55099, and,
// counting from 0, format kind 2 of category 1 is 55150 + 5 * 1 + 2 = 55157. The Boolean presets
// from 55170 on are at the same time the kinds of category 4. The picture texts must keep their
// %s, since PictureFaultText puts the file name there.
constexpr StringEntry kStrings[] = {
    // The preview window and its find dialog.
    {53000, u"查找文本"}, {53001, u"待查文本(&F)"}, {53002, u"选项"}, {53003, u"大小写敏感(&C)"},
    {53004, u"起点"}, {53005, u"首页(&L)"}, {53006, u"当前页(&P)"},
    {53020, u"页宽(&P)"}, {53021, u"全页(&W)"}, {53022, u"双页(&T)"}, {53023, u"关闭预览"},
    {53024, u"放缩"}, {53025, u"打开报表"}, {53026, u"保存报表"}, {53027, u"打印报表"},
    {53028, u"查找文本"}, {53029, u"编辑页"}, {53030, u"增加页"}, {53031, u"删除页"}, {53032, u"显示帮助"},
    // The print dialog.
    {53040, u"打印"}, {53041, u"打印机"}, {53042, u"属性"}, {53043, u"份数"}, {53044, u"页码范围"},
    {53045, u"全部"}, {53046, u"当前页"}, {53047, u"页码:"},
    {53048, u"用逗号分隔页码或页码范围, 例如: 1,3,5-12"}, {53049, u"名称:"},
    {53050, u"份数:"}, {53051, u"逐份打印"}, {53052, u"打印:"},
    {53053, u"全部页"}, {53054, u"奇数页"}, {53055, u"偶数页"},
    {53420, u"变量格式"}, {53422, u"小数位(&D)"}, {53423, u"小数位分隔符(&S)"}, {53424, u"自定义格式(&F)"},
    {53650, u"条码编辑器"}, {53651, u"代码(&C)"}, {53652, u"条码类型(&T)"}, {53653, u"选项"},
    {53654, u"校验和"}, {53655, u"目读数字(&H)"}, {53656, u"插入表达式"}, {53658, u"旋转"},
    {53659, u"&放大:"},
    {55000, u"确认"}, {55001, u"取消"}, {55004, u"页"}, {55005, u"删除该页吗?"},
    {55006, u"确认"}, {55007, u"虚拟打印机"}, {55074, u"自定义"},
    {55077, u"报表标题"}, {55078, u"报表合计"}, {55079, u"页头"}, {55080, u"页脚"},
    {55081, u"主项头"}, {55082, u"主项数据"}, {55083, u"主项脚"}, {55084, u"细项头"},
    {55085, u"细项数据"}, {55086, u"细项脚"}, {55087, u"子细项头"}, {55088, u"子细项数据"},
    {55089, u"子细项脚"}, {55090, u"覆盖"}, {55091, u"栏目头"}, {55092, u"栏目脚"},
    {55093, u"分组头"}, {55094, u"分组脚"}, {55095, u"交叉表头"}, {55096, u"交叉表数据"},
    {55097, u"交叉表脚"}, {55098, u"子"}, {55099, u"无"},
    {55130, u"文本"}, {55131, u"数字"}, {55132, u"日期"}, {55133, u"时间"}, {55134, u"布尔"},
    {55150, u"[无]"},
    {55155, u"1234,5"}, {55156, u"1234,50"}, {55157, u"1 234,5"}, {55158, u"1 234,50"}, {55159, u"自定义"},
    {55160, u"98.11.15"}, {55161, u"1998.11.15"}, {55162, u"1998年11月15日"}, {55163, u"1998年11月15日"},
    {55164, u"自定义"},
    {55165, u"02:43:35"}, {55166, u"2:43:35"}, {55167, u"02:43"}, {55168, u"2:43"}, {55169, u"自定义"},
    {55170, u"0;1"}, {55171, u"否;是"}, {55172, u"_;x"}, {55173, u"假;真"}, {55174, u"自定义"},
    {55175, u"yy.mm.dd"}, {55176, u"yyyy.mm.dd"}, {55177, u"yyyy''年''mm''月''dd''日''"},
    {55178, u"yyyy''年''mm''月''dd''日''"},
    {55179, u"hh:nn:ss"}, {55180, u"h:nn:ss"}, {55181, u"hh:nn"}, {55182, u"h:nn"},
    // The progress window's lines.
    {55199, u"从"}, {55203, u"报表进度"}, {55204, u"第一遍处理:"}, {55205, u"正在处理页:"},
    {55208, u"正在打印页:"}, {55210, u"选择打印机时出错"},
    {55190, u"伸展"}, {55191, u"变量格式..."}, {55192, u"自动折行"},
    {55194, u"强迫换页"}, {55195, u"为空时打印"}, {55196, u"分隔"}, {55197, u"图片中心化"},
    {55198, u"保持纵横比"}, {55200, u"计算时发生错误"}, {55201, u"报表:"}, {55202, u"对象:"},
    {55206, u"错误"}, {55207, u"预览"}, {55209, u"Untitled"}, {55211, u"Report 文件"},
    {55212, u"文件“%1”无法读取：该文件不是可以打开的报表文件"}, {55213, u"报表文件"}, {55228, u"[图片]"},
    {55306, u"保存变动"}, {55336, u"到"}, {53172, u"添加页(&A)"}, {53192, u"添加对话框(&F)"}, {53173, u"删除页(&R)"},
    // The designer window, its inspector, palette and expression builder.
    {53059, u"对象查看器"}, {53080, u"设计器"}, {53081, u"矩形"}, {53082, u"标准"}, {53083, u"文本"},
    {53084, u"对象"}, {53086, u"工具"}, {53101, u"页选项"}, {53186, u"工具箱(&L)"}, {53191, u"线型"},
    {53102, u"栅格"}, {53103, u"栅格对齐"}, {53104, u"匹配栅格"}, {53110, u"转90度"}, {53111, u"垂向中间对齐"}, {53112, u"顶端对齐"},
    {53113, u"底端对齐"}, {53119, u"条件高亮度"}, {53130, u"框线宽"},
    {53087, u"新建报表"}, {53088, u"打开报表"}, {53089, u"保存报表"}, {53090, u"预览报表"},
    {53091, u"剪切"}, {53092, u"复制"}, {53093, u"粘贴"}, {53094, u"取消最后一次操作"}, {53095, u"重做取消的操作"}, {53096, u"放在最前面"},
    {53097, u"放到最后面"}, {53098, u"全选"}, {53099, u"添加页"}, {53193, u"添加对话框"}, {53100, u"删除页"}, {53105, u"关闭"},
    {53148, u"剪切(&U)"}, {53149, u"复制(&C)"}, {53150, u"粘贴(&P)"}, {53151, u"删除(&D)"},
    {53152, u"全选(&A)"}, {53153, u"编辑(&E)..."}, {53161, u"预览(&V)"},
    {53106, u"关闭设计器"}, {53118, u"字体颜色"}, {53120, u"字体大小"}, {53121, u"字体名称"}, {53128, u"背景色"},
    {53129, u"框线色"}, {53132, u"选择对象"}, {53133, u"插入矩形对象"}, {53134, u"插入 band"}, {53135, u"插入图片"},
    {53136, u"插入子报表"}, {53137, u"画线"}, {53154, u"文件(&F)"}, {53155, u"新建(&N)..."}, {53156, u"打开(&O)..."},
    {53157, u"保存(&S)"}, {53188, u"保存(&A)..."}, {53158, u"数据字典(&D)..."}, {53159, u"报表设置(&R)..."},
    {53160, u"页面设置(&P)..."}, {53162, u"退出(&X)"}, {53163, u"编辑(&E)"}, {53164, u"撤销(&U)"},
    {53165, u"重做(&R)"}, {53166, u"剪切(&U)"}, {53167, u"复制(&C)"}, {53168, u"粘贴(&P)"},
    {53169, u"删除(&D)"}, {53170, u"全选(&A)"}, {53171, u"编辑(&E)..."}, {53174, u"放到最前面(&F)"},
    {53175, u"放到最后面(&B)"}, {53176, u"工具(&T)"}, {53177, u"工具栏(&T)"}, {53179, u"选项(&O)..."},
    {53180, u"矩形(&R)"}, {53181, u"标准(&S)"}, {53182, u"文本(&T)"}, {53183, u"对象(&O)"},
    {53085, u"对齐方式"}, {53107, u"左对齐"}, {53108, u"右对齐"}, {53109, u"中间对齐"}, {53114, u"宽度对齐"},
    {53115, u"粗体"}, {53116, u"斜体"}, {53117, u"下划线"}, {53122, u"顶框线"}, {53123, u"左框线"}, {53124, u"底框线"},
    {53125, u"右框线"}, {53126, u"有框线"}, {53127, u"无框线"}, {53138, u"左边对齐"}, {53139, u"水平中心对齐"},
    {53140, u"窗口中水平居中"}, {53141, u"水平等间距"}, {53142, u"右边对齐"}, {53143, u"顶边对齐"},
    {53144, u"垂直中心对齐"}, {53145, u"窗口中垂直居中"}, {53146, u"垂直等间距"}, {53147, u"底边对齐"},
    {53178, u"工具箱(&L)"}, {55305, u"插入数据库字段"}, {53185, u"对齐工具栏(&A)"}, {53187, u"关于(&A)..."}, {53189, u"帮助内容(&H)"}, {53190, u"帮助工具(&T)"}, {53184, u"对象查看器(&I)"}, {53440, u"变量"}, {53450, u"插入数据字段"}, {53575, u"插入表达式"},
    {53700, u"表达式编辑器"}, {53701, u"表达式"}, {53702, u"插入"}, {53703, u"字段(&D)..."},
    {53704, u"变量(&V)..."}, {53705, u"函数(&F)..."}, {53720, u"可用函数"}, {53730, u"函数参数"},
    {53731, u"参数"}, {55075, u"系统变量"}, {55110, u"页#"}, {55112, u"日期"}, {55113, u"时间"},
    {55114, u"行#"}, {55115, u"行 through#"}, {55116, u"列#"}, {55117, u"当前行#"}, {55118, u"总页数"},
    {55214, u"报表模板"}, {55215, u"数据字典文件"}, {55229, u"透明"}, {55230, u"其它..."}, {55436, u"这将删除该页所有对象."}, {55437, u"警告"},
    {55442, u"不能在一个页面上插入多个 %s 对象."},
    {55443, u"文件“%s”不是本程序能读取的图片。"},
    {55444, u"文件“%s”是增强型图元文件(EMF)，本系统不能显示这种图片。"},
    {55445, u"文件“%s”绘制时间过长，图片未装入。"},
    {55446, u"文件“%s”无法打开（不存在或没有读取权限），图片未装入。"},
    {55447, u"文件“%s”中的图片太大，图片未装入。"},
    {55448, u"属性%1的值“%2”无效：应为一个数字，且不超出允许的范围。原值未改。"},
    {55449, u"属性%1的值“%2”无效：应为列表中的一个名称或一个数字。原值未改。"},
    {55450, u"属性%1的值“%2”无效：应为True或False。原值未改。"},
    {55231, u"在第一页"}, {55232, u"在最后一页"}, {55233, u"显示所有页"},
    {55330, u"象素"}, {55331, u"MM"}, {55332, u"英寸"},
    {55333, u"虚拟数据集"}, {55334, u"字体..."}, {55335, u"自动大小"}, {55337, u"1"},
    {55338, u"插入 Barcode 对象"}, {55339, u"条码错误"},
    {55345, u"不支持的BRF格式"}, {55347, u"清除内容"}, {55348, u"所有函数"},
    // The function catalogue: categories, then one description per entry.
    {55349, u"求整"}, {55350, u"日期/时间"}, {55351, u"字符串"}, {55352, u"其它"}, {55353, u"数学"},
    {55354, u"逻辑"}, {55355, u"解释器"},
    {55360, u"AVG(<Expression> [,BandName [,1]])/计算给定行的[BandName]上 <Expression>的平均值. 如果用[1]参数,则计算亦包含非可见行的."},
    {55361, u"COUNT(<BandName>)/返回给定<BandName>上的数据行数. "},
    {55362, u"DAYOF(<Date>)/返回<Date>的日期数(1..31)."},
    {55363, u"FORMATDATETIME(<Fmt>, <DateTime>)/按<Fmt>转换 <DateTime> 值为字符串."},
    {55364, u"FORMATFLOAT(<Fmt>, <Numeric>)/按<Fmt>转换<Numeric>值为字符串."},
    {55365, u"INPUT(<Caption> [,Default])/显示带编辑的对话框，标题为 <Caption>. 如设置了[Default],则把该值放入编辑框里. 当用户按[确认]按钮，则返回输入字符串."},
    {55366, u"LENGTH(<String>)/返回<String>的长度."},
    {55367, u"LOWERCASE(<String>)/转换<String>为小写."},
    {55368, u"MAX(<Expression> [,BandName [,1]])/计算[BandName]上<Expression>最大值. 若使用[1]参数,则计算包括非可见行."},
    {55369, u"MIN(<Expression> [,BandName [,1]])/计算[BandName]上<Expression>最小值. 若使用[1]参数,则计算包括非可见行."},
    {55370, u"MONTHOF(<Date>)/返回<Date>月值(1..12)."},
    {55371, u"NAMECASE(<String>)/转换<String>符号为小写,\"首字符大写."},
    {55372, u"STRTODATE(<String>)/转换<String>为日期型."},
    {55373, u"STRTOTIME(<String>)/转换<String>为时间型."},
    {55374, u"SUM(<Expression> [,BandName [,1]])/计算[BandName]上<Expression>的和. 若使用[1]参数,则计算包括非可见行."},
    {55375, u"TRIM(<String>)/返回去掉<String>前后空格的字符串 "},
    {55376, u"UPPERCASE(<String>)/转换<String> 为大写."},
    {55377, u"YEAROF(<Date>)/返回<Date>年部分."},
    {55378, u"IF(<Expression>, <Value1>, <Value2>)/若<Expression>为真返回<Value1>, 否则返回<Value2>."},
    {55379, u"COPY(<String>, <From>, <Count>)/返回<string>的子串."},
    {55380, u"<Value1> MOD <Value2>/返回模运算."},
    {55381, u"STR(<Value>)/转换数值<Value>为字符串."},
    {55382, u"NOT <Value>/逻辑 'NOT'."},
    {55383, u"<Value1> AND <Value2>/逻辑 'AND'."},
    {55384, u"<Value1> OR <Value2>/逻辑 'OR'."},
    {55385, u"ROUND(<Value>)/返回 <Value>取整舍入."},
    {55386, u"FRAC(<Value>)/返回<Value>小数部分."},
    {55387, u"INT(<Value>)/返回<Value>整数部分."},
    {55388, u"TRUE/逻辑 'TRUE'."},
    {55389, u"FALSE/逻辑 'FALSE'."},
    {55390, u"PAGE#/返回当前页数."},
    {55391, u"DATE/返回当前日期."},
    {55392, u"TIME/返回当前时间."},
    {55393, u"LINE#/返回数据行数(从分组起始位置起)."},
    {55394, u"LINETHROUGH#/返回数据行数(从报表起始位置起)."},
    {55395, u"COLUMN#/返回当前栏目数."},
    {55396, u"TOTALPAGES/报表总页数."},
    {55397, u"MROK/对话框常量."},
    {55398, u"MRCANCEL/对话框常量."},
    {55399, u"CURY/返回当前Band显示的'Y'向(象素)坐标 "},
    {55400, u"FREESPACE/返回剩余页面空象素."},
    {55401, u"FINALPASS/若是最后扫描返回True."},
    {55402, u"PAGEHEIGHT/页高度象素."},
    {55403, u"PAGEWIDTH/页宽度象素."},
    {55404, u"PROGRESS/显示在进程窗口的进程值."},
    {55405, u"MODALRESULT/赋非零值导致关闭对话框."},
    {55406, u"STOPREPORT/停止报表处理."},
    {55407, u"NEWPAGE/开始新页."},
    {55408, u"NEWCOLUMN/开始新栏目."},
    {55409, u"SHOWBAND(<BandName>)/显示<BandName>."},
    {55410, u"INC(<Value>)/递增 <Value>."},
    {55411, u"DEC(<Value>)/递减 <Value>."},
    {55412, u"MAXNUM(<Value1>, <Value2>)/返回最大值."},
    {55413, u"MINNUM(<Value1>, <Value2>)/返回最小值."},
    {55414, u"POS(<SubString>, <String>)/返回子字符串在给定字符串中的位置."},
    {55415, u"MESSAGEBOX(<Text>, <Title>, <Buttons>)/显示以<Text>,<Title>标准对话框,按钮<Buttons>."},
    {55416, u"FORMATTEXT(<Mask>, <String>)/以<Mask>格式化给定字符串<String>."},
    {55433, u"只能是文本"}, {55434, u"压缩重复值"}, {55435, u"缺省"}, {55438, u"隐藏零值"},
    {55439, u"符号没定义"}, {55440, u"打印子Band不可见"}, {55441, u"下划线"},
};

// Names of the numbered papers, codes 1-47 and 50-68 in ascending order.
constexpr const char16_t* kPaperNames[] = {
    u"Letter", u"Letter Small", u"Tabloid", u"Ledger", u"Legal", u"Statement", u"Executive",
    u"A3", u"A4", u"A4 Small", u"A5", u"B4 (JIS)", u"B5 (JIS)", u"Folio", u"Quarto", u"10x14",
    u"11x17", u"Note", u"Envelope #9", u"Envelope #10", u"Envelope #11", u"Envelope #12",
    u"Envelope #14", u"C size sheet", u"D size sheet", u"E size sheet", u"Envelope DL",
    u"Envelope C5", u"Envelope C3", u"Envelope C4", u"Envelope C6", u"Envelope C65",
    u"Envelope B4", u"Envelope B5", u"Envelope B6", u"Envelope Italy", u"Envelope Monarch",
    u"6 3/4 Envelope", u"US Std Fanfold", u"German Std Fanfold", u"German Legal Fanfold",
    u"B4 (ISO)", u"Japanese Postcard", u"9x11", u"10x11", u"15x11", u"Envelope Invite",
    u"Letter Extra", u"Legal Extra", u"Tabloid Extra", u"A4 Extra", u"Letter Transverse",
    u"A4 Transverse", u"Letter Extra Transverse", u"SuperA/A4", u"SuperB/A3", u"Letter Plus",
    u"A4 Plus", u"A5 Transverse", u"B5 (JIS) Transverse", u"A3 Extra", u"A5 Extra",
    u"B5 (ISO) Extra", u"A2", u"A3 Transverse", u"A3 Extra Transverse",
};

// Merges three sources into one hash. The order of the steps decides which text wins, since insert
// replaces what is already stored under an identifier: the dialog strings override kStrings, and
// the paper names override both. The result holds its own copies of the texts, so nothing in it
// points back to the source arrays.
QHash<int, QString> BuildTable() {
  QHash<int, QString> table;
  for (const StringEntry& entry : kStrings) table.insert(entry.id, QString::fromUtf16(entry.text));
  for (const TbrStringEntry& entry : DesignerDialogStrings()) table.insert(entry.id, QString::fromUtf16(entry.text));
  // The platform's table supplies the sizes and kPaperNames the names, paired by position alone.
  // Both must list the papers in the same order: inserting a paper in only one of them would shift
  // each later name onto a wrong size.
  const std::span<const TPaperSize> papers = StandardPaperSizes();
  // The loop stops at the shorter of the two lists, so unequal lengths never read past an end; an
  // entry without a partner just gets no text.
  for (std::size_t i = 0; i < papers.size() && i < std::size(kPaperNames); ++i) {
    const TPaperSize& paper = papers[i];
    // The identifier comes from the position, not from the paper code. A4 has index 8 and becomes
    // 55016; the codes skip 48 and 49, so code 50, Letter Extra, has index 47 and becomes 55055.
    // The 66 names can fill 55008 to 55073; a 67th would take 55074 and replace the text kStrings
    // has there. Sizes are in tenths of a millimetre: 2100 by 2970 reads "210 x 297 mm". A
    // fraction is written with a point in each locale, as markers without L ignore the locale.
    table.insert(brstr::FirstPaperName + static_cast<int>(i),
                 QStringLiteral("%1 %2 x %3 mm")
                     .arg(QString::fromUtf16(kPaperNames[i]))
                     .arg(paper.Width / 10.0)
                     .arg(paper.Height / 10.0));
  }
  return table;
}

}  // namespace

// Answers in two stages, the hook first and then the shared table. The hook is asked anew on each
// call and its answer is not stored, so installing, changing or clearing it takes effect with the
// next lookup. A hook that itself calls LoadString on the same object comes back here and has to
// end that recursion on its own.
QString TbrLocale::LoadString(int identifier) const {
  if (OnLocalize) {
    QString text;
    OnLocalize(identifier, text);
    // Empty stands for "no translation", so a hook can translate some identifiers and leave the
    // rest to the table, but it cannot make a text blank.
    if (!text.isEmpty()) return text;
  }
  // Built on the first lookup that the hook leaves open, and kept until the program ends. The
  // language guarantees that this initialization runs once, even with several threads, and the
  // const table is only read afterwards. It belongs to the function rather than to the object, so
  // each TbrLocale shares it.
  static const QHash<int, QString> table = BuildTable();
  return table.value(identifier);
}

// Hands out the one locale that LoadLocalizedString reads. The reference is not const, so a caller
// can install OnLocalize or set LocalizedPropNames on it directly; a change made to a copy would
// not reach LoadLocalizedString.
TbrLocale& GetLocaleObject() {
  // Created on the first call, so it is ready even when a static initializer of another source
  // file asks for a text; a global object would depend on the order in which the files are
  // initialized.
  static TbrLocale locale;
  return locale;
}

// The text is returned by value: a caller that keeps it holds the old wording after the hook
// changes, until it loads the text again.
QString LoadLocalizedString(int identifier) { return GetLocaleObject().LoadString(identifier); }

// Maps the fault to a table text and puts the file name into it. Without a hook, TooLarge and the
// file a.bmp lead to 55447 and give 文件“a.bmp”中的图片太大，图片未装入。
QString PictureFaultText(TPictureFault fault, const QString& fileName) {
  // The last branch is also the fallback: a fault not tested here, including an enumerator added
  // later, is reported as an unreadable picture until it gets a branch of its own.
  const int identifier = fault == TPictureFault::Enhanced     ? brstr::PictureEnhanced
                         : fault == TPictureFault::TooSlow    ? brstr::PictureTooSlow
                         : fault == TPictureFault::Unopenable ? brstr::PictureUnopenable
                         : fault == TPictureFault::TooLarge   ? brstr::PictureTooLarge
                                                              : brstr::PictureNotReadable;
  // QString::arg would not do here, since it fills only numbered markers and these texts use %s.
  // The inserted name is not scanned again, so a file called 50%s.bmp appears unchanged. A text
  // from the hook that lacks %s comes back without the file name.
  return LoadLocalizedString(identifier).replace(QStringLiteral("%s"), fileName);
}
