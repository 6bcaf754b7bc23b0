// The texts the common dialogs show, in the Chinese words users know,
// and the translators that give Qt's own widgets the same language.
#pragma once

#include <QtCore/QStringView>

namespace DialogTexts {
inline constexpr QStringView Ok = u"确定";
inline constexpr QStringView Cancel = u"取消";
inline constexpr QStringView Open = u"打开";
inline constexpr QStringView OpenButton = u"打开(&O)";
inline constexpr QStringView SaveAs = u"另存为";
inline constexpr QStringView SaveButton = u"保存(&S)";
inline constexpr QStringView LookIn = u"查找范围(&I):";
inline constexpr QStringView SaveIn = u"保存在(&I):";
inline constexpr QStringView FileName = u"文件名(&N):";
inline constexpr QStringView FilesOfType = u"文件类型(&T):";
inline constexpr QStringView SaveAsType = u"保存类型(&T):";
inline constexpr QStringView BrowseFolder = u"浏览文件夹";
inline constexpr QStringView Folder = u"文件夹(&F):";
inline constexpr QStringView FileNotFound = u"%1\n找不到文件。\n请检查文件名是否正确，然后重试。";
inline constexpr QStringView PathNotFound = u"%1\n路径不存在。\n请检查路径是否正确，然后重试。";
inline constexpr QStringView ConfirmReplace = u"%1 已存在。\n要替换它吗？";
inline constexpr QStringView ConfirmCreate = u"%1\n该文件不存在。\n要创建该文件吗？";
inline constexpr QStringView Font = u"字体";
inline constexpr QStringView Color = u"颜色";
inline constexpr QStringView FontColor = u"颜色(&C):";
inline constexpr QStringView FontSizeRange = u"大小必须介于 %1 和 %2 之间。";
inline constexpr QStringView CustomColor = u"自定义";
inline constexpr QStringView Print = u"打印";
inline constexpr QStringView PrintSetup = u"打印设置";
inline constexpr QStringView Printer = u"打印机";
inline constexpr QStringView PrinterName = u"名称(&N):";
inline constexpr QStringView NoPrinter = u"(未安装打印机)";
inline constexpr QStringView PrintToFile = u"打印到文件(&L)";
inline constexpr QStringView PrintRange = u"打印范围";
inline constexpr QStringView AllPages = u"全部(&A)";
inline constexpr QStringView Selection = u"选定范围(&S)";
inline constexpr QStringView Pages = u"页(&G)";
inline constexpr QStringView FromPage = u"从(&F):";
inline constexpr QStringView ToPage = u"到(&T):";
inline constexpr QStringView Copies = u"份数";
inline constexpr QStringView NumberOfCopies = u"份数(&C):";
inline constexpr QStringView Collate = u"逐份打印(&O)";
inline constexpr QStringView Paper = u"纸张";
inline constexpr QStringView PaperSize = u"大小(&Z):";
inline constexpr QStringView Orientation = u"方向";
inline constexpr QStringView Portrait = u"纵向(&O)";
inline constexpr QStringView Landscape = u"横向(&A)";
inline constexpr QStringView CustomPaper = u"自定义大小";
inline constexpr QStringView PageSetup = u"页面设置";
inline constexpr QStringView MarginsInches = u"页边距(英寸)";
inline constexpr QStringView MarginsMillimetres = u"页边距(毫米)";
inline constexpr QStringView MarginLeft = u"左(&L):";
inline constexpr QStringView MarginRight = u"右(&R):";
inline constexpr QStringView MarginTop = u"上(&T):";
inline constexpr QStringView MarginBottom = u"下(&B):";
inline constexpr QStringView PageOrderError = u"起始页码不能大于终止页码。";
inline constexpr QStringView NoPrinterInstalled = u"未安装打印机。";
inline constexpr QStringView Millimetres = u"%1 x %2 毫米";
inline constexpr QStringView Find = u"查找";
inline constexpr QStringView Replace = u"替换";
inline constexpr QStringView FindWhat = u"查找内容(&N):";
inline constexpr QStringView ReplaceWith = u"替换为(&P):";
inline constexpr QStringView MatchWholeWord = u"全字匹配(&W)";
inline constexpr QStringView MatchCase = u"区分大小写(&C)";
inline constexpr QStringView Direction = u"方向";
inline constexpr QStringView Up = u"向上(&U)";
inline constexpr QStringView Down = u"向下(&D)";
inline constexpr QStringView FindNext = u"查找下一个(&F)";
inline constexpr QStringView ReplaceOne = u"替换(&R)";
inline constexpr QStringView ReplaceAll = u"全部替换(&A)";
inline constexpr QStringView ReadingPicture = u"正在读取图片，请稍候…";
inline constexpr QStringView ReadingWorkbook = u"正在读取表格，请稍候…";
}  // namespace DialogTexts

// Installs, once, the translators that turn Qt's own texts into Chinese: the
// program's words for the file, font and colour dialogs, searched first, then
// Qt's own translation (the text boxes' context menus, the file dialogs'
// questions). The common dialogs call it before they build their windows.
void InstallChineseTranslators();
// At start-up: the translators, and Qt's own dates and numbers (the file
// dialogs' dates, spin boxes) in the Chinese locale. The program's own
// formatting reads its locale profile and writes no number through Qt's
// default locale, so files and SQL are unaffected.
void UseChineseForQtTexts();
