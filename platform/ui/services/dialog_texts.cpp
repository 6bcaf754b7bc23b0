// A translator for the contexts of Qt's dialog widgets. It answers only the
// texts it knows and leaves every other text to the translators after it:
// Qt's own Chinese translation.
#include "platform/ui/services/dialog_texts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>

namespace {

// Turns the English source texts of Qt's dialog widgets into Chinese through a fixed table.
// TDialogTranslator copies the table into a hash when constructed, and each lookup joins context
// and source into one key. A text not in the hash comes back as a null string, which sends Qt on
// to the next installed translator. InstallChineseTranslators makes the application object own the
// translators, and the named child it leaves there is what stops a second installation.
// UseChineseForQtTexts sets the default locale and then installs them.
struct TTranslation {
  const char* context;
  const char* source;
  const char16_t* text;
};

// The source must equal Qt's own text byte for byte, ampersand and colon included, or the entry is
// never found: "&Open" and "Open" are separate entries. The ampersand in the Chinese text sets the
// shortcut key. If a context and source pair were listed twice, the later one would win, as it
// replaces the earlier in the hash.
constexpr TTranslation kTranslations[] = {
    {"QPlatformTheme", "OK", u"确定"},
    {"QPlatformTheme", "Cancel", u"取消"},
    {"QPlatformTheme", "Open", u"打开"},
    {"QPlatformTheme", "Save", u"保存"},
    {"QFileDialog", "&Open", u"打开(&O)"},
    {"QFileDialog", "&Save", u"保存(&S)"},
    {"QFileDialog", "&Choose", u"选择(&C)"},
    {"QFileDialog", "Open", u"打开"},
    {"QFileDialog", "Save As", u"另存为"},
    {"QFileDialog", "Find Directory", u"浏览文件夹"},
    {"QFileDialog", "Look in:", u"查找范围(&I):"},
    {"QFileDialog", "File &name:", u"文件名(&N):"},
    {"QFileDialog", "Files of type:", u"文件类型(&T):"},
    {"QFileDialog", "Directory:", u"文件夹(&F):"},
    {"QFileDialog", "Directories", u"文件夹"},
    {"QFileDialog", "Files", u"文件"},
    {"QFileDialog", "All Files (*)", u"所有文件 (*)"},
    {"QFileDialog", "Back", u"后退"},
    {"QFileDialog", "Go back", u"后退"},
    {"QFileDialog", "Forward", u"前进"},
    {"QFileDialog", "Go forward", u"前进"},
    {"QFileDialog", "Parent Directory", u"向上一级"},
    {"QFileDialog", "Go to the parent directory", u"向上一级"},
    {"QFileDialog", "Create New Folder", u"新建文件夹"},
    {"QFileDialog", "Create a New Folder", u"新建文件夹"},
    {"QFileDialog", "&New Folder", u"新建文件夹(&W)"},
    {"QFileDialog", "List View", u"列表"},
    {"QFileDialog", "Change to list view mode", u"列表"},
    {"QFileDialog", "Detail View", u"详细信息"},
    {"QFileDialog", "Change to detail view mode", u"详细信息"},
    {"QFileDialog", "&Rename", u"重命名(&M)"},
    {"QFileDialog", "&Delete", u"删除(&D)"},
    {"QFileDialog", "Show &hidden files", u"显示隐藏的文件(&H)"},
    {"QFileDialog", "Sidebar", u"位置"},
    {"QFileDialog", "List of places and bookmarks", u"位置"},
    {"QFileSystemModel", "Name", u"名称"},
    {"QFileSystemModel", "Size", u"大小"},
    {"QFileSystemModel", "Type", u"类型"},
    {"QFileSystemModel", "Date Modified", u"修改日期"},
    {"QFileSystemModel", "Computer", u"我的电脑"},
    {"QAbstractFileIconProvider", "Folder", u"文件夹"},
    {"QAbstractFileIconProvider", "Drive", u"驱动器"},
    {"QFontDialog", "Select Font", u"字体"},
    {"QFontDialog", "&Font", u"字体(&F):"},
    {"QFontDialog", "Font st&yle", u"字形(&Y):"},
    {"QFontDialog", "&Size", u"大小(&S):"},
    {"QFontDialog", "Effects", u"效果"},
    {"QFontDialog", "Stri&keout", u"删除线(&K)"},
    {"QFontDialog", "&Underline", u"下划线(&U)"},
    {"QFontDialog", "Sample", u"示例"},
    {"QFontDialog", "Wr&iting System", u"字符集(&R):"},
    {"QFontDatabase", "Normal", u"常规"},
    {"QFontDatabase", "Italic", u"斜体"},
    {"QFontDatabase", "Oblique", u"倾斜"},
    {"QFontDatabase", "Any", u"任意"},
    {"QFontDatabase", "Latin", u"西方"},
    {"QFontDatabase", "Simplified Chinese", u"中文 GB2312"},
    {"QFontDatabase", "Traditional Chinese", u"中文 Big5"},
    {"QColorDialog", "Select Color", u"颜色"},
    {"QColorDialog", "&Basic colors", u"基本颜色(&B):"},
    {"QColorDialog", "&Custom colors", u"自定义颜色(&C):"},
    {"QColorDialog", "&Add to Custom Colors", u"添加到自定义颜色(&A)"},
    {"QColorDialog", "&Pick Screen Color", u"屏幕取色(&P)"},
    {"QColorDialog", "Hu&e:", u"色调(&E):"},
    {"QColorDialog", "&Sat:", u"饱和度(&S):"},
    {"QColorDialog", "&Val:", u"亮度(&L):"},
    {"QColorDialog", "&Red:", u"红(&R):"},
    {"QColorDialog", "&Green:", u"绿(&G):"},
    {"QColorDialog", "Bl&ue:", u"蓝(&U):"},
    {"QColorDialog", "A&lpha channel:", u"透明度(&A):"},
    {"QColorDialog", "&HTML:", u"HTML(&H):"},
};

class TDialogTranslator : public QTranslator {
public:
  TDialogTranslator() {
    // The texts are read up to their terminating zero, as no length is passed.
    for (const TTranslation& t : kTranslations)
      texts_.insert(Key(t.context, t.source), QString::fromUtf16(t.text));
  }

  // The unnamed parameters are Qt's disambiguation and plural count; they are ignored, so texts
  // differing only in those get the same translation.
  QString translate(const char* context, const char* sourceText, const char*, int) const override {
    if (!context || !sourceText) return QString();
    return texts_.value(Key(context, sourceText));
  }
  // QTranslator reports itself empty when no translation file has been loaded, and none is here.
  // Qt asks this during installation and would then not announce the language change to the
  // widgets.
  bool isEmpty() const override { return false; }

private:
  // The separator keeps different pairs apart: without it "QFile" with "DialogOpen" would give the
  // same key as "QFileDialog" with "Open".
  static QByteArray Key(const char* context, const char* source) {
    return QByteArray(context) + '\x1f' + source;
  }

  QHash<QByteArray, QString> texts_;
};

}  // namespace

void InstallChineseTranslators() {
  static const QString kName = QStringLiteral("velmora-dialog-translator");
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object nothing is installed or remembered, so a later call can still do
  // it.
  if (!app || app->findChild<QTranslator*>(kName, Qt::FindDirectChildrenOnly)) return;
  // Installed first, so searched last. Without the translations package
  // Qt's own texts stay English; the program's words are unaffected.
  auto* qt = new QTranslator(app);
  if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  else
    delete qt;
  // The application frees it with itself.
  auto* translator = new TDialogTranslator;
  // The name and the parent together are what the findChild test above looks for; drop either and
  // a second call would install the translators again.
  translator->setObjectName(kName);
  translator->setParent(app);
  // Qt searches the translator installed last before the others, so this table wins where both
  // translate a text.
  QCoreApplication::installTranslator(translator);
}

void UseChineseForQtTexts() {
  // This affects QLocale objects default-constructed from now on, such as the one that formats
  // dates in the file dialog.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  InstallChineseTranslators();
}
