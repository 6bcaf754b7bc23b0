// The common dialogs answered through the dialog sink: open and save with
// their checks, the folder picker, font, colour, print and printer setup,
// and the modeless find and replace windows.
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/color_dialog.h"
#include "platform/ui/services/dialog_texts.h"
#include "platform/ui/services/file_dialogs.h"
#include "platform/ui/services/find_dialogs.h"
#include "platform/ui/services/font_dialog.h"
#include "platform/ui/services/paper_sizes.h"
#include "platform/ui/services/print_dialogs.h"
#include "platform/ui/services/printer.h"
#include "tests/platform/ui/core/core_test_support.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/replaced_printer.h"
#include "tests/support/scoped_process_state.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QAbstractItemModel>
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// Plays the user for the common dialogs: a test leaves an answer in the sink, Execute shows the
// form, and the answer works the form's Qt widgets and then calls Accept or Cancel. Checks inside
// the answer see the live form, checks after Execute see what the dialog object took over.
// Messages raised on the way are recorded in the sink's Calls, and questions among them are
// answered from its Answers. The find and replace windows are modeless, so their tests work on
// Form() after Execute has returned. Find reaches a widget by its object name below the form's
// body and gives null if there is none.
template <class TWidget>
TWidget* Find(TCommonDialogForm* form, const char* name) {
  return form->Body()->findChild<TWidget*>(QLatin1String(name));
}

// Each test answers its dialogs through a sink of its own.
class DialogTest : public ::testing::Test {
protected:
  // Runs answer on the dialog's form (of type TForm) when it shows.
  template <class TForm>
  void OnForm(std::function<void(TForm*)> answer) {
    // The answer is copied into the handler, so it outlives this call, but whatever it captured by
    // reference must still exist when Execute runs. It stays in place until the next OnForm
    // replaces it.
    sink_.OnModal = [answer](TCustomForm* form) {
      auto* typed = dynamic_cast<TForm*>(form);
      // A failed ASSERT leaves only the lambda, not the test: the body goes on with whatever
      // Execute returns.
      ASSERT_NE(typed, nullptr);
      answer(typed);
    };
  }

  // Makes an empty file in the test's folder and returns its full path, the form in which the
  // dialogs give names back. The name may include a subfolder, such as "docs/a.txt", but that
  // folder must exist beforehand.
  QString MakeFile(const QString& name) const {
    const QString path = dir_.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
  }

  TTestDialogSink sink_;
  // Each test has a folder of its own, removed with its files when the fixture goes, so the same
  // file names can be used again and again.
  QTemporaryDir dir_;
};

// --- Open and save ---

TEST_F(DialogTest, OpenDialogTakesTheFileTheUserChose) {
  const QString wanted = MakeFile(QStringLiteral("库存.txt"));
  MakeFile(QStringLiteral("other.csv"));
  TOpenDialog dialog(nullptr);
  dialog.SetFilter(QStringLiteral("文本文件 (*.txt)|*.txt|所有文件|*.*"));
  dialog.SetInitialDir(dir_.path());
  // Without ofNoChangeDir an accepted dialog would move the process's current folder into the
  // temporary folder, which is removed after the test.
  dialog.SetOptions(dialog.Options() | ofFileMustExist | ofNoChangeDir);
  int shown = 0;
  dialog.OnShow = [&](TObject*) { ++shown; };
  OnForm<TFileDialogForm>([&](TFileDialogForm* form) {
    EXPECT_EQ(form->Caption(), QStringLiteral("打开"));
    QFileDialog* files = form->FileDialog();
    EXPECT_EQ(QDir(files->directory()), QDir(dir_.path()));
    // A filter is a row of text and mask pairs divided by bars. The text is kept whole and the
    // mask added in brackets, so a text that already names its mask shows it twice; "*.*" becomes
    // "*".
    EXPECT_EQ(files->nameFilters(),
              QStringList({QStringLiteral("文本文件 (*.txt) (*.txt)"), QStringLiteral("所有文件 (*)")}));
    EXPECT_EQ(files->labelText(QFileDialog::Accept), QStringLiteral("打开(&O)"));
    files->selectFile(QStringLiteral("库存.txt"));
    EXPECT_TRUE(form->Accept());
  });

  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(dialog.FileName(), wanted);
  ASSERT_EQ(dialog.Files()->Count(), 1);
  EXPECT_EQ(dialog.Files()->Get(0), wanted);
  // Filters are counted from 1, so this is the text file filter, the first pair.
  EXPECT_EQ(dialog.FilterIndex(), 1);
  EXPECT_TRUE(sink_.Calls.empty());
}

// The files' dates are written in the program's Chinese locale, not the
// system's ("14 Dec").
TEST_F(DialogTest, FileDialogShowsTheFilesDatesInChinese) {
  UseChineseForQtTexts();
  const QString path = MakeFile(QStringLiteral("库存.txt"));
  TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(dir_.path());
  OnForm<TFileDialogForm>([&](TFileDialogForm* form) {
    auto* view = form->FileDialog()->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QString date;
    const auto dateShown = [&] {
      // The row is found by its name in column 0, and the date is read from column 3, Qt's column
      // for the time of the last change. Until the row is there, date stays empty and the wait
      // goes on.
      const QAbstractItemModel* files = view->model();
      for (int row = 0; row < files->rowCount(view->rootIndex()); ++row)
        if (files->index(row, 0, view->rootIndex()).data().toString() == QStringLiteral("库存.txt"))
          date = files->index(row, 3, view->rootIndex()).data().toString();
      return !date.isEmpty();
    };
    // The model reads the folder in a thread of its own.
    WaitFor(dateShown, TWait("the file's row in the dialog"));
    // The expected text is built from the file's real time with an explicit Chinese locale, so the
    // check does not depend on the locale of the machine.
    EXPECT_EQ(date, QLocale(QLocale::Chinese, QLocale::China).toString(QFileInfo(path).lastModified(), QLocale::ShortFormat));
    form->Cancel();
  });
  EXPECT_FALSE(dialog.Execute());
}
TEST_F(DialogTest, OpenDialogCancelledKeepsTheOldName) {
  TOpenDialog dialog(nullptr);
  dialog.SetFileName(QStringLiteral("/old/name.txt"));
  int closed = 0;
  dialog.OnClose = [&](TObject*) { ++closed; };
  OnForm<TFileDialogForm>([](TFileDialogForm* form) { form->Cancel(); });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), QStringLiteral("/old/name.txt"));
  // OnClose is raised for a cancelled dialog too, not just for an accepted one.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(sink_.ModalCount, 1);
}

TEST_F(DialogTest, OpenDialogRefusesAMissingFileWhenItMustExist) {
  TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(dir_.path());
  dialog.SetOptions(ofFileMustExist | ofNoChangeDir);
  OnForm<TFileDialogForm>([&](TFileDialogForm* form) {
    form->FileDialog()->selectFile(QStringLiteral("missing.txt"));
    // A refused Accept returns false and leaves the form open with its message recorded, so the
    // answer can go on and cancel.
    EXPECT_FALSE(form->Accept());
    ASSERT_EQ(sink_.Calls.size(), 1u);
    EXPECT_TRUE(sink_.Calls[0].Text.contains(QStringLiteral("找不到文件")));
    EXPECT_EQ(sink_.Calls[0].Caption, QStringLiteral("打开"));
    form->Cancel();
  });
  EXPECT_FALSE(dialog.Execute());
}

TEST_F(DialogTest, OpenDialogWithMultiSelectTakesEveryFile) {
  const QString first = MakeFile(QStringLiteral("a.txt"));
  const QString second = MakeFile(QStringLiteral("b.txt"));
  TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(dir_.path());
  dialog.SetOptions(ofAllowMultiSelect | ofFileMustExist | ofNoChangeDir);
  OnForm<TFileDialogForm>([](TFileDialogForm* form) {
    // Several names go into the name box in Qt's own notation: each in quotes, with a blank
    // between them.
    form->FileDialog()->selectFile(QStringLiteral("\"a.txt\" \"b.txt\""));
    EXPECT_TRUE(form->Accept());
  });
  ASSERT_TRUE(dialog.Execute());
  ASSERT_EQ(dialog.Files()->Count(), 2);
  EXPECT_EQ(dialog.Files()->Get(0), first);
  EXPECT_EQ(dialog.Files()->Get(1), second);
  // With several files chosen, FileName is the first of them and Files holds the whole list.
  EXPECT_EQ(dialog.FileName(), first);
}

TEST_F(DialogTest, SaveDialogAddsTheExtensionAndAsksBeforeReplacing) {
  const QString existing = MakeFile(QStringLiteral("report.csv"));
  TSaveDialog dialog(nullptr);
  dialog.SetFilter(QStringLiteral("CSV 文件|*.csv|所有文件|*.*"));
  dialog.SetDefaultExt(QStringLiteral("csv"));
  dialog.SetInitialDir(dir_.path());
  dialog.SetOptions(ofOverwritePrompt | ofNoChangeDir);
  // The replies are used up in order: mrNo meets the first question and mrYes the second, which is
  // why the same Accept fails once and then succeeds.
  sink_.Answers = {mrNo, mrYes};
  OnForm<TFileDialogForm>([&](TFileDialogForm* form) {
    EXPECT_EQ(form->Caption(), QStringLiteral("另存为"));
    EXPECT_EQ(form->FileDialog()->labelText(QFileDialog::Accept), QStringLiteral("保存(&S)"));
    // Typed without an extension, the name becomes "report.csv" through the filter and the default
    // extension, and only that name exists on disk.
    form->FileDialog()->selectFile(QStringLiteral("report"));
    EXPECT_FALSE(form->Accept());  // "No, do not replace"
    EXPECT_TRUE(form->Accept());   // "Yes"
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), existing);
  ASSERT_EQ(sink_.Calls.size(), 2u);
  // The question names the full path with ".csv", which shows that the extension is added before
  // the dialog looks for an existing file.
  EXPECT_EQ(sink_.Calls[0].Text, DialogTexts::ConfirmReplace.toString().arg(existing));
}

// Root could write it, but the user who made it read-only meant it so.
TEST_F(DialogTest, SaveDialogRefusesAReadOnlyFileBeforeAskingToReplaceIt) {
  const QString readOnly = MakeFile(QStringLiteral("kept.csv"));
  ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  TSaveDialog dialog(nullptr);
  dialog.SetInitialDir(dir_.path());
  dialog.SetOptions(ofOverwritePrompt | ofNoChangeDir);
  OnForm<TFileDialogForm>([&](TFileDialogForm* form) {
    form->FileDialog()->selectFile(QStringLiteral("kept.csv"));
    EXPECT_FALSE(form->Accept());
    // This name does not exist yet, so despite ofOverwritePrompt it is accepted without a
    // question.
    form->FileDialog()->selectFile(QStringLiteral("new.csv"));
    EXPECT_TRUE(form->Accept());
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(QFileInfo(dialog.FileName()).fileName(), QStringLiteral("new.csv"));
  // Just one message came up, the refusal: the question about replacing was never asked for the
  // read-only file, and no reply was prepared for it.
  ASSERT_EQ(sink_.Calls.size(), 1u);
  EXPECT_EQ(sink_.Calls[0].Text, QStringLiteral("文件“%1”无法写入：文件为只读").arg(readOnly));
}

TEST_F(DialogTest, SaveDialogTakesTheChosenTypesExtension) {
  TSaveDialog dialog(nullptr);
  dialog.SetFilter(QStringLiteral("文本|*.txt|CSV|*.csv|所有文件|*.*"));
  dialog.SetDefaultExt(QStringLiteral("txt"));
  dialog.SetInitialDir(dir_.path());
  dialog.SetFilterIndex(2);
  dialog.SetOptions(ofNoChangeDir);
  std::vector<QString> names;
  for (int filter : {2, 3}) {
    // The answer is installed anew in each pass, because it refers to this pass's filter variable,
    // which is gone when the pass ends.
    OnForm<TFileDialogForm>([&](TFileDialogForm* form) {
      QFileDialog* files = form->FileDialog();
      // FilterIndex counts from 1 and Qt's list from 0: filter 2 is at(1), the CSV mask, and
      // filter 3 is at(2), all files.
      files->selectNameFilter(files->nameFilters().at(filter - 1));
      files->selectFile(QStringLiteral("notes"));
      EXPECT_TRUE(form->Accept());
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FilterIndex(), filter);
    names.push_back(QFileInfo(dialog.FileName()).fileName());
  }
  // A plain mask gives its extension; "*.*" leaves the default one.
  EXPECT_EQ(names, std::vector<QString>({QStringLiteral("notes.csv"), QStringLiteral("notes.txt")}));
}

TEST_F(DialogTest, FileDialogEntersAFolderTypedAsTheName) {
  QDir(dir_.path()).mkdir(QStringLiteral("sub"));
  TSaveDialog dialog(nullptr);
  dialog.SetInitialDir(dir_.path());
  dialog.SetOptions(ofNoChangeDir);
  OnForm<TFileDialogForm>([&](TFileDialogForm* form) {
    form->FileDialog()->selectFile(QStringLiteral("sub"));
    // False here is no refusal: the name is a folder, so Accept enters it and keeps the dialog
    // open for a file name, which is then taken relative to "sub".
    EXPECT_FALSE(form->Accept());
    EXPECT_EQ(QDir(form->FileDialog()->directory()), QDir(dir_.filePath(QStringLiteral("sub"))));
    form->FileDialog()->selectFile(QStringLiteral("x.dat"));
    EXPECT_TRUE(form->Accept());
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir_.filePath(QStringLiteral("sub/x.dat")));
}

TEST_F(DialogTest, OnCanCloseMayKeepTheDialogOpen) {
  MakeFile(QStringLiteral("a.txt"));
  TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(dir_.path());
  dialog.SetOptions(ofNoChangeDir);
  int asked = 0;
  // The first call has asked at 1, and 1 > 1 keeps the dialog open; the second has 2 > 1 and lets
  // it close. Each Accept therefore asks the handler exactly once.
  dialog.OnCanClose = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
  OnForm<TFileDialogForm>([](TFileDialogForm* form) {
    form->FileDialog()->selectFile(QStringLiteral("a.txt"));
    EXPECT_FALSE(form->Accept());
    EXPECT_TRUE(form->Accept());
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(asked, 2);
}

TEST_F(DialogTest, OpenDialogChangesTheCurrentFolderUnlessAskedNotTo) {
  // Its scope ends with the test body, before the fixture removes dir_, and by then the process's
  // current folder lies inside dir_.
  const TScopedCurrentFolder folderBack;
  QDir(dir_.path()).mkdir(QStringLiteral("docs"));
  const QString docs = dir_.filePath(QStringLiteral("docs"));
  MakeFile(QStringLiteral("docs/a.txt"));
  TOpenDialog dialog(nullptr);
  // The options are left at their defaults, without ofNoChangeDir, and the test relies on that.
  dialog.SetInitialDir(docs);
  OnForm<TFileDialogForm>([](TFileDialogForm* form) {
    form->FileDialog()->selectFile(QStringLiteral("a.txt"));
    form->Accept();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(QDir(QDir::currentPath()), QDir(docs));
}

TEST_F(DialogTest, SelectDirectoryReturnsTheFolderChosen) {
  QDir(dir_.path()).mkdir(QStringLiteral("backup"));
  const QString backup = dir_.filePath(QStringLiteral("backup"));
  OnForm<TFileDialogForm>([&](TFileDialogForm* form) {
    EXPECT_EQ(form->Caption(), QStringLiteral("选择备份文件夹"));
    EXPECT_EQ(QDir(form->FileDialog()->directory()), QDir(dir_.path()));
    // The folder is entered, not selected as an entry: Accept takes the folder that the dialog is
    // showing.
    form->FileDialog()->setDirectory(backup);
    EXPECT_TRUE(form->Accept());
  });
  QString directory;
  ASSERT_TRUE(SelectDirectory(QStringLiteral("选择备份文件夹"), dir_.path(), directory));
  EXPECT_EQ(QDir(directory), QDir(backup));
  // The result carries no trailing slash, so callers can append "/" and a name. Comparing as QDir
  // above would not notice one.
  EXPECT_FALSE(directory.endsWith(u'/'));

  OnForm<TFileDialogForm>([](TFileDialogForm* form) { form->Cancel(); });
  QString unchanged = backup;
  // On Cancel the directory argument is left as it was, so a caller may pass its current setting
  // and ignore the result.
  EXPECT_FALSE(SelectDirectory(QString(), dir_.path(), unchanged));
  EXPECT_EQ(unchanged, backup);
}

TEST(DialogFilterTest, OldFilterTextBecomesQtNameFilters) {
  // Masks divided by semicolons in the old text are divided by blanks in Qt's form.
  EXPECT_EQ(FilterToNameFilters(QStringLiteral("图片|*.bmp;*.jpg|全部|*.*")),
            QStringList({QStringLiteral("图片 (*.bmp *.jpg)"), QStringLiteral("全部 (*)")}));
  // A text without a bar has no mask and gives no filter at all, rather than one that matches
  // nothing.
  EXPECT_EQ(FilterToNameFilters(QStringLiteral("no mask")), QStringList());
  EXPECT_EQ(FilterToNameFilters(QString()), QStringList());
}

// --- Font and colour ---

TEST_F(DialogTest, FontDialogTakesFaceSizeStyleAndColour) {
  // Qt's list offers the styles a face has: take one with a bold style.
  const QStringList families = QFontDatabase::families();
  const auto bold = std::find_if(families.begin(), families.end(), [](const QString& family) {
    return QFontDatabase::styles(family).contains(QStringLiteral("Bold"));
  });
  if (bold == families.end()) GTEST_SKIP() << "no face with a bold style";
  const QString family = *bold;
  TFontDialog dialog(nullptr);
  dialog.Font()->SetSize(9);
  OnForm<TFontDialogForm>([&](TFontDialogForm* form) {
    EXPECT_EQ(form->Caption(), QStringLiteral("字体"));
    EXPECT_EQ(form->FontWidget()->currentFont().pointSize(), 9);
    QFont font(family);
    font.setPointSize(14);
    font.setBold(true);
    // By the face's own name of the style, as the dialog gives its fonts:
    // Qt's words for a style without a name are translated ("粗体").
    font.setStyleName(QStringLiteral("Bold"));
    font.setUnderline(true);
    form->FontWidget()->setCurrentFont(font);
    QComboBox* colors = form->ColorBox();
    ASSERT_NE(colors, nullptr);
    // The colour is picked by its Chinese name in the box and must come back as the constant clRed
    // below.
    colors->setCurrentIndex(colors->findText(QStringLiteral("红色")));
    EXPECT_TRUE(form->Accept());
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Font()->Name(), family);
  EXPECT_EQ(dialog.Font()->Size(), 14);
  EXPECT_EQ(dialog.Font()->Style(), TFontStyles(fsBold | fsUnderline));
  EXPECT_EQ(dialog.Font()->Color(), clRed);
}

// The faces the build derives show by the names every font list offers
// (宋体, 黑体), never by their own; a name picked draws with its face and is
// the name stored.
TEST_F(DialogTest, FontDialogOffersTheNamesOfTheFontLists) {
  TFontDialog dialog(nullptr);
  dialog.Font()->SetForDocuments(true);  // as a report object's font
  dialog.Font()->SetName(QStringLiteral("宋体"));
  OnForm<TFontDialogForm>([&](TFontDialogForm* form) {
    QStringList shown;
    // The font widget contains several list views; only the visible ones count, since a hidden
    // list may still hold names that the user never sees.
    for (QListView* list : form->FontWidget()->findChildren<QListView*>())
      if (list->isVisibleTo(form->FontWidget()))
        for (int row = 0; row < list->model()->rowCount(); ++row) shown << list->model()->index(row, 0).data().toString();
    EXPECT_TRUE(shown.filter(QStringLiteral("Velmora")).isEmpty()) << shown.filter(QStringLiteral("Velmora")).join(u',').toStdString();
    QListWidget* names = form->FaceNames();
    ASSERT_NE(names, nullptr);
    for (const char16_t* name : {u"宋体", u"黑体", u"Arial"}) EXPECT_TRUE(shown.contains(QString::fromUtf16(name)));
    ASSERT_NE(names->currentItem(), nullptr);
    EXPECT_EQ(names->currentItem()->text(), QStringLiteral("宋体"));
    // The list shows the offered name while the font in use carries the face it maps to, so the
    // two are compared separately. value(0) gives an empty name, not a crash, if the mapping is
    // empty.
    EXPECT_EQ(form->FontWidget()->currentFont().family(), MapFontFamilies(QStringLiteral("宋体"), true).value(0));
    names->setCurrentItem(names->findItems(QStringLiteral("黑体"), Qt::MatchExactly).value(0));
    EXPECT_EQ(form->FontWidget()->currentFont().family(), MapFontFamilies(QStringLiteral("黑体"), true).value(0));
    // The edit above the list must follow the pick as well and show the offered name instead of
    // the mapped face.
    QStringList edits;
    for (const QLineEdit* edit : form->FontWidget()->findChildren<QLineEdit*>())
      if (edit->isVisibleTo(form->FontWidget())) edits << edit->text();
    EXPECT_TRUE(edits.contains(QStringLiteral("黑体"))) << "the face edit shows " << edits.join(u',').toStdString();
    EXPECT_TRUE(form->Accept());
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Font()->Name(), QStringLiteral("黑体"));
}

// The machine's faces and the test's own (make_test_faces.py): the whole
// program sees them, fontconfig reading the file as the application starts.
const bool test_faces_added = qputenv("FONTCONFIG_FILE", QByteArray(VELMORA_TEST_FACES_CONFIG));

// Whether the face has a style of that boldness and slant (italic or oblique).
bool FaceHasStyle(const QString& family, bool bold, bool slanted) {
  // Builds a font from each style the database lists and compares its weight and slant, so the
  // answer does not depend on style names such as "Book" or "Oblique". A face without styles gives
  // false.
  const QStringList styles = QFontDatabase::styles(family);
  return std::any_of(styles.begin(), styles.end(), [&](const QString& style) {
    const QFont face = QFontDatabase::font(family, style, 12);
    return face.bold() == bold && (face.style() != QFont::StyleNormal) == slanted;
  });
}

// Walking every offered name down and back up, each face shows the style
// nearest the one chosen (in the font given, or in the style list): its
// boldness where the face has it, then its slant; whatever the faces before
// showed. The test's faces lack an upright regular style, or have Bold or
// Condensed beside Regular (which of them Qt lists first follows fontconfig's
// hash of the files' paths); DejaVu's regular style is "Book", with
// "Condensed" listed before it on Debian.
TEST_F(DialogTest, FontDialogKeepsTheStyleWhenTheFaceChangesByKey) {
  const QString italicOnly = QStringLiteral("Test Italic Only");
  struct Case {
    TFontStyles given;
    bool pickedInList;  // Bold Italic, in the style list of the face first shown
    // Style names expected for certain faces. Any other face is held only to the boldness and
    // slant that check works out.
    std::map<QString, QString> shown;
  } cases[] = {
      {TFontStyles(), false,
       {{italicOnly, "Italic"}, {"Test Bold First", "Regular"}, {"Test Condensed First", "Regular"},
        {"DejaVu Sans", "Book"}, {"DejaVu Serif", "Book"}}},
      {TFontStyles(fsBold | fsItalic), false,
       {{italicOnly, "Bold Italic"}, {"Test Bold First", "Bold"}, {"Test Condensed First", "Bold"}}},
      {TFontStyles(), true,
       {{italicOnly, "Bold Italic"}, {"Test Bold First", "Bold"}, {"Test Condensed First", "Bold"}}},
  };
  for (const Case& c : cases) {
    TFontDialog dialog(nullptr);
    dialog.Font()->SetForDocuments(true);
    dialog.Font()->SetName(italicOnly);
    dialog.Font()->SetStyle(c.given);
    // Picking Bold Italic in the list asks for both, even though the font given was plain.
    const bool bold = c.given.testFlag(fsBold) || c.pickedInList;
    const bool italic = c.given.testFlag(fsItalic) || c.pickedInList;
    QStringList wrong;
    // The style seen at the latest check. After the walk it belongs to the face being accepted,
    // and the dialog's font must report the same.
    TFontStyles last;
    OnForm<TFontDialogForm>([&](TFontDialogForm* form) {
      QListWidget* names = form->FaceNames();
      ASSERT_TRUE(names && names->currentItem());
      if (c.pickedInList) {
        for (QListView* styles : form->FontWidget()->findChildren<QListView*>()) {
          // The style list is recognised by its content: it is the visible list with a row reading
          // exactly "Bold Italic". Lists without such a row are passed over.
          const QModelIndexList found = styles->model()->match(styles->model()->index(0, 0), Qt::DisplayRole,
                                                               QStringLiteral("Bold Italic"), 1, Qt::MatchExactly);
          if (found.isEmpty() || !styles->isVisibleTo(form->FontWidget())) continue;
          // A widget has the keyboard focus only while its window is active, so the window must be
          // activated, and the wait must succeed, before setFocus counts.
          form->Handle()->activateWindow();
          ASSERT_TRUE(WaitFor([form] { return form->Handle()->isActiveWindow(); }));
          styles->setFocus();
          ASSERT_TRUE(styles->hasFocus()) << "the dialog is not the active window";
          // The style is reached by keys, as a user would: Home goes to row 0, then one Down for
          // each row, so row 3 takes three.
          PressKey(styles, Qt::Key_Home);
          for (int row = 0; row < found[0].row(); ++row) PressKey(styles, Qt::Key_Down);
        }
      }
      names->setFocus();  // the keys below go to the names
      const auto check = [&] {
        const QString family = MapFontFamilies(names->currentItem()->text(), true).value(0);
        const QFont font = form->FontWidget()->currentFont();
        // The conditional binds last: if the face has the wanted boldness in either slant, that is
        // expected, otherwise the opposite. For bold italic on a face with only Regular and Bold,
        // boldShown is true, and as no slanted bold exists slantShown is false, so upright Bold is
        // expected.
        const bool boldShown = FaceHasStyle(family, bold, true) || FaceHasStyle(family, bold, false) ? bold : !bold;
        const bool slantShown = FaceHasStyle(family, boldShown, italic) ? italic : !italic;
        const auto named = c.shown.find(names->currentItem()->text());
        // Faces in the table are compared by style name, the others by boldness and slant.
        // Mismatches are gathered rather than asserted, so that one failure lists every face that
        // went wrong.
        if (named != c.shown.end() ? font.styleName() != named->second
                                   : font.bold() != boldShown || (font.style() != QFont::StyleNormal) != slantShown)
          wrong << names->currentItem()->text() + u' ' + font.styleName();
        last = font.bold() ? fsBold : TFontStyles();
        last.setFlag(fsItalic, font.italic());
      };
      // Checks the face shown at the start before any key has moved the selection.
      check();
      PressKey(names, Qt::Key_Home);
      // With 5 names this checks rows 0 to 3 and presses Down after each, arriving at row 4, which
      // is left for the way back.
      for (int row = 0; row + 1 < names->count(); ++row) {
        check();
        PressKey(names, Qt::Key_Down);
      }
      // Going up checks rows 4 to 1 and presses Up after each. Row 0 is then checked by the call
      // after the loop, and it is the face accepted.
      for (int row = names->count() - 1; row > 0; --row) {
        check();
        PressKey(names, Qt::Key_Up);
      }
      check();
      EXPECT_TRUE(form->Accept());
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(wrong.isEmpty()) << "given " << c.given.toInt() << (c.pickedInList ? ", Bold Italic picked: " : ": ")
                                 << wrong.join(u',').toStdString();
    EXPECT_EQ(dialog.Font()->Style(), last);
  }
}

TEST_F(DialogTest, FontDialogKeepsTheSizeWithinItsLimits) {
  TFontDialog dialog(nullptr);
  // This replaces the default options, so the size limits apply and the effects are switched off.
  dialog.SetOptions(fdLimitSize);
  dialog.SetMinFontSize(8);
  dialog.SetMaxFontSize(12);
  OnForm<TFontDialogForm>([&](TFontDialogForm* form) {
    EXPECT_EQ(form->ColorBox(), nullptr);  // no colours without fdEffects
    QFont font = form->FontWidget()->currentFont();
    font.setPointSize(20);
    form->FontWidget()->setCurrentFont(font);
    // 20 points lies above the maximum of 12, so Accept refuses and names both limits in its
    // message.
    EXPECT_FALSE(form->Accept());
    ASSERT_EQ(sink_.Calls.size(), 1u);
    EXPECT_EQ(sink_.Calls[0].Text, QStringLiteral("大小必须介于 8 和 12 之间。"));
    form->Cancel();
  });
  EXPECT_FALSE(dialog.Execute());
  // The font keeps the size it had before, since neither the refused 20 nor anything else is taken
  // over from a cancelled dialog.
  EXPECT_EQ(dialog.Font()->Size(), 9);
}

TEST_F(DialogTest, ColorDialogTakesTheColourAndKeepsCustomColours) {
  TColorDialog dialog(nullptr);
  dialog.SetColor(clBlue);
  dialog.CustomColors()->Add(QStringLiteral("ColorA=0000FF"));
  OnForm<TColorDialogForm>([](TColorDialogForm* form) {
    EXPECT_EQ(form->ColorWidget()->currentColor(), QColor(0, 0, 255));
    // ColorA fills slot 0 of Qt's custom colours, a static table shared by all colour dialogs in
    // the process.
    EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));  // BBGGRR: red
    form->ColorWidget()->setCurrentColor(QColor(0x11, 0x22, 0x33));
    EXPECT_TRUE(form->Accept());
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Color(), RGB(0x11, 0x22, 0x33));
  // One entry went in, but accepting writes back all 16 slots, ColorA to ColorP. The last one,
  // never set here, comes back as white.
  ASSERT_EQ(dialog.CustomColors()->Count(), 16);
  EXPECT_EQ(dialog.CustomColors()->Get(0), QStringLiteral("ColorA=0000FF"));
  EXPECT_EQ(dialog.CustomColors()->Get(15), QStringLiteral("ColorP=FFFFFF"));
}

// Qt's labels show a bare "(&T)" unless they have a buddy: every label of
// the file, font and colour dialogs that names an accelerator has one.
TEST_F(DialogTest, EveryDialogLabelWithAnAcceleratorUnderlinesIt) {
  std::vector<QString> bare;
  const auto collect = [&bare](TCommonDialogForm* form) {
    // A label with an ampersand needs a buddy for the accelerator to work. The texts are
    // collected, so a failure names each label at fault.
    for (const QLabel* label : form->Body()->findChildren<QLabel*>())
      if (label->text().contains(u'&') && !label->buddy()) bare.push_back(label->text());
    form->Cancel();
  };
  // One handler serves all four dialogs, as their forms share the base TCommonDialogForm. It
  // cancels each of them, so no Execute leaves anything behind.
  sink_.OnModal = [&](TCustomForm* form) { collect(dynamic_cast<TCommonDialogForm*>(form)); };
  TOpenDialog open(nullptr);
  open.Execute();
  TSaveDialog save(nullptr);
  save.SetFilter(QStringLiteral("CSV 文件|*.csv"));
  save.Execute();
  TFontDialog font(nullptr);
  font.Execute();
  TColorDialog color(nullptr);
  color.Execute();
  // Proves that all four forms were really shown; otherwise the empty list below would say
  // nothing.
  EXPECT_EQ(sink_.ModalCount, 4);
  EXPECT_EQ(bare, std::vector<QString>{});
}

// --- Printing ---

class DialogPrintTest : public DialogTest {
protected:
  // Made anew with the fixture of each printing test. The tests change settings on Printer(), and
  // one of them expects its copy count still to be 1.
  const TReplacedPrinter printer_;
};

TEST_F(DialogPrintTest, PrintDialogTakesRangeAndCopies) {
  TPrintDialog dialog(nullptr);
  // The options given do not include a selection, which is why the "selection" button is disabled
  // below while "pageNums" can be chosen.
  dialog.SetOptions(poPageNums | poPrintToFile);
  dialog.SetMinPage(1);
  dialog.SetMaxPage(9);
  dialog.SetFromPage(1);
  dialog.SetToPage(9);
  OnForm<TPrintDialogForm>([&](TPrintDialogForm* form) {
    EXPECT_EQ(form->Caption(), QStringLiteral("打印"));
    EXPECT_FALSE(Find<QRadioButton>(form, "selection")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(form, "allPages")->isChecked());
    Find<QRadioButton>(form, "pageNums")->setChecked(true);
    Find<QSpinBox>(form, "fromPage")->setValue(5);
    Find<QSpinBox>(form, "toPage")->setValue(3);
    EXPECT_FALSE(form->Accept());  // from after to
    ASSERT_EQ(sink_.Calls.size(), 1u);
    // The range is now 5 to 7, in order and within the limits 1 to 9, so the next Accept passes.
    Find<QSpinBox>(form, "toPage")->setValue(7);
    Find<QSpinBox>(form, "copies")->setValue(2);
    Find<QCheckBox>(form, "collate")->setChecked(true);
    Find<QCheckBox>(form, "printToFile")->setChecked(true);
    EXPECT_TRUE(form->Accept());
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.PrintRange(), prPageNums);
  EXPECT_EQ(dialog.FromPage(), 5);
  EXPECT_EQ(dialog.ToPage(), 7);
  EXPECT_EQ(dialog.Copies(), 2);
  EXPECT_TRUE(dialog.Collate());
  EXPECT_TRUE(dialog.PrintToFile());
  // An accepted dialog hands copies and collation on to the printer as well as keeping them
  // itself.
  EXPECT_EQ(Printer()->Copies(), 2);
  EXPECT_TRUE(Printer()->Collate());
}

TEST_F(DialogPrintTest, PrintDialogCancelledChangesNothing) {
  TPrintDialog dialog(nullptr);
  OnForm<TPrintDialogForm>([](TPrintDialogForm* form) {
    Find<QSpinBox>(form, "copies")->setValue(5);
    form->Cancel();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Copies(), 1);
  EXPECT_EQ(Printer()->Copies(), 1);
}

TEST_F(DialogPrintTest, PrintDialogWarnsWithoutAPrinter) {
  if (Printer()->Printers()->Count() > 0) GTEST_SKIP() << "a printer is installed";
  TPrintDialog dialog(nullptr);
  dialog.SetOptions(poWarning);
  OnForm<TPrintDialogForm>([&](TPrintDialogForm* form) {
    EXPECT_FALSE(Find<QComboBox>(form, "printerBox")->isEnabled());
    EXPECT_FALSE(form->Accept());
    ASSERT_EQ(sink_.Calls.size(), 1u);
    EXPECT_EQ(sink_.Calls[0].Text, QStringLiteral("未安装打印机。"));
  });
  // The answer ended without a successful Accept and without Cancel, and that too counts as not
  // executed.
  EXPECT_FALSE(dialog.Execute());
}

TEST_F(DialogPrintTest, PrinterSetupSetsPaperAndOrientation) {
  TPrinterSetupDialog dialog(nullptr);
  int chosenPaper = 0;
  OnForm<TPrinterSetupForm>([&](TPrinterSetupForm* form) {
    EXPECT_EQ(form->Caption(), QStringLiteral("打印设置"));
    QComboBox* papers = Find<QComboBox>(form, "paperBox");
    ASSERT_GT(papers->count(), 0);
    const int a5 = papers->findData(DMPAPER_A5);
    // findData gives -1 if the printer offers no A5; the last paper is taken then, an index made
    // valid by the count check above. The final check compares with whatever was chosen, so it
    // holds on any printer.
    papers->setCurrentIndex(a5 >= 0 ? a5 : papers->count() - 1);
    chosenPaper = papers->currentData().toInt();
    if (a5 >= 0) {
      EXPECT_EQ(papers->currentText(), QStringLiteral("A5 148 x 210 毫米"));
    }
    Find<QRadioButton>(form, "landscape")->setChecked(true);
    EXPECT_TRUE(form->Accept());
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(Printer()->PaperSize(), chosenPaper);
  EXPECT_EQ(Printer()->Orientation(), poLandscape);
}

// --- Find and replace ---

TEST_F(DialogTest, FindDialogReportsEachFindNext) {
  TFindDialog dialog(nullptr);
  dialog.SetFindText(QStringLiteral("订书机"));
  std::vector<TFindOptions> reported;
  dialog.OnFind = [&](TObject* sender) {
    EXPECT_EQ(sender, &dialog);
    // The options are copied at the moment of the event, because later clicks change them.
    reported.push_back(dialog.Options());
  };
  EXPECT_TRUE(dialog.Execute());  // modeless: back at once
  EXPECT_EQ(sink_.ModalCount, 0);
  TFindDialogForm* form = dialog.Form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->Caption(), QStringLiteral("查找"));
  EXPECT_EQ(Find<QLineEdit>(form, "findText")->text(), QStringLiteral("订书机"));
  EXPECT_TRUE(Find<QRadioButton>(form, "down")->isChecked());

  Find<QCheckBox>(form, "matchCase")->setChecked(true);
  Find<QRadioButton>(form, "up")->setChecked(true);
  Find<QLineEdit>(form, "findText")->setText(QStringLiteral("笔"));
  Find<QPushButton>(form, "findNext")->click();
  ASSERT_EQ(reported.size(), 1u);
  // Choosing "up" takes frDown away, so only the action and the case flag are left.
  EXPECT_EQ(reported[0], TFindOptions(frFindNext | frMatchCase));
  EXPECT_EQ(dialog.FindText(), QStringLiteral("笔"));

  Find<QLineEdit>(form, "findText")->clear();
  // An empty search text disables the button, so no event can come without something to find.
  EXPECT_FALSE(Find<QPushButton>(form, "findNext")->isEnabled());

  int closed = 0;
  dialog.OnClose = [&](TObject*) { ++closed; };
  Find<QPushButton>(form, "cancel")->click();
  // Closing only hides the window: the form pointer is still usable here.
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(closed, 1);
}

TEST_F(DialogTest, FindDialogHidesAndDisablesChoicesAsAsked) {
  TFindDialog dialog(nullptr);
  dialog.SetOptions(frDown | frHideWholeWord | frDisableUpDown | frMatchCase);
  dialog.SetPosition(TPoint{40, 30});
  dialog.Execute();
  TFindDialogForm* form = dialog.Form();
  EXPECT_EQ(form->Left(), 40);
  EXPECT_EQ(form->Top(), 30);
  EXPECT_FALSE(Find<QCheckBox>(form, "wholeWord")->isVisible());
  EXPECT_TRUE(Find<QCheckBox>(form, "matchCase")->isChecked());
  // "direction" is the widget that holds the up and down choices, so disabling it disables both.
  // It is still there, unlike in the replace dialog.
  EXPECT_FALSE(Find<QWidget>(form, "direction")->isEnabled());
  dialog.CloseDialog();
  EXPECT_FALSE(form->Visible());
}

TEST_F(DialogTest, ReplaceDialogReportsReplaceAndReplaceAll) {
  TReplaceDialog dialog(nullptr);
  dialog.SetFindText(QStringLiteral("铅笔"));
  dialog.SetReplaceText(QStringLiteral("钢笔"));
  // Created with replace-all, as some callers do: only the button reports it.
  dialog.SetOptions(frDown | frReplaceAll);
  std::vector<std::pair<char, TFindOptions>> events;
  dialog.OnFind = [&](TObject*) { events.emplace_back('f', dialog.Options()); };
  // Both replace buttons arrive through OnReplace; only the options tell them apart.
  dialog.OnReplace = [&](TObject*) { events.emplace_back('r', dialog.Options()); };
  dialog.Execute();
  TFindDialogForm* form = dialog.Form();
  EXPECT_EQ(form->Caption(), QStringLiteral("替换"));
  // Null shows that the replace window has no choice of direction at all, though frDown stays in
  // the options.
  EXPECT_EQ(Find<QWidget>(form, "direction"), nullptr);
  Find<QLineEdit>(form, "replaceText")->setText(QStringLiteral("毛笔"));
  Find<QPushButton>(form, "findNext")->click();
  Find<QPushButton>(form, "replace")->click();
  Find<QPushButton>(form, "replaceAll")->click();
  ASSERT_EQ(events.size(), 3u);
  // Each event carries exactly one action flag. The frReplaceAll set at the start is gone here,
  // and frFindNext is gone again in the next event, while frDown passes through all three.
  EXPECT_EQ(events[0], std::make_pair('f', TFindOptions(frDown | frFindNext)));
  EXPECT_EQ(events[1], std::make_pair('r', TFindOptions(frDown | frReplace)));
  EXPECT_EQ(events[2], std::make_pair('r', TFindOptions(frDown | frReplaceAll)));
  EXPECT_EQ(dialog.ReplaceText(), QStringLiteral("毛笔"));

  // Execute again brings the open window back with the new texts.
  dialog.SetFindText(QStringLiteral("橡皮"));
  EXPECT_TRUE(dialog.Execute());
  // The window is reused, not built again, so pointers to the form stay good across a second
  // Execute.
  EXPECT_EQ(dialog.Form(), form);
  EXPECT_EQ(Find<QLineEdit>(form, "findText")->text(), QStringLiteral("橡皮"));
}

// The program's words for the common dialogs come first, Qt's own Chinese
// translation after them (a text box's context menu, a file dialog's
// question); Qt's dates follow the Chinese locale.
TEST(DialogTextTest, QtWidgetsSpeakChinese) {
  InstallChineseTranslators();
  InstallChineseTranslators();  // once only
  EXPECT_EQ(QCoreApplication::translate("QFontDialog", "&Font"), QStringLiteral("字体(&F):"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
  // A text that no translator knows comes back unchanged, which is also how a missing translation
  // would show.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Unknown text"), QStringLiteral("Unknown text"));
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("复制(&C)"));
  EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Paste"), QStringLiteral("粘贴(&P)"));
  // The wording here is Qt's own, so the test asks only that some translation exists.
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Are you sure you want to delete '%1'?"),
            QStringLiteral("Are you sure you want to delete '%1'?"));
  QLineEdit edit;
  // The caller owns the menu that Qt creates, hence the unique_ptr. Its texts are translated at
  // creation, so the translators must already be installed.
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList items;
  for (const QAction* action : menu->actions()) items << action->text().section(u'\t', 0, 0);  // the shortcut after a tab
  for (const char16_t* item : {u"撤消(&U)", u"复制(&C)", u"粘贴(&P)", u"全选"})
    EXPECT_TRUE(items.contains(QString::fromUtf16(item))) << items.join(u',').toStdString();
  UseChineseForQtTexts();
  // A QLocale built without arguments is the program's default, so this shows that the default
  // itself has been changed.
  EXPECT_EQ(QLocale().toString(QDate(2026, 12, 14), QStringLiteral("MMM")), QStringLiteral("12月"));
}

}  // namespace
