// The history list: saved to and read back from an INI section (the newest
// MaxSize entries under their own indexes) and a user registry value (the
// list itself cut), an unwritten value read as an empty history, the INI
// name made from the program name, and the combo box's list with the
// newest entries on top.
#include "controls/edit/combo_box.h"
#include "controls/edit/combo_popup_list.h"
#include "controls/edit/history_list.h"
#include "controls/foundation/intl.h"
#include "platform/rtl/ini_file.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/string_list.h"
#include "tests/controls/foundation/edit_fixture.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scoped_process_state.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

namespace {

class HistoryListTest : public DcEditFixture {
protected:
  // The form writes its histories while the test's settings store is set.
  ~HistoryListTest() override { form_.reset(); }
  // A history of entries "v0".."v<count-1>" stored in the given way.
  std::unique_ptr<TdcHistoryList> History(TdcStorageType type, int count, int maxSize) {
    auto history = std::make_unique<TdcHistoryList>(nullptr);
    history->SetStorageType(type);
    history->SetSection(QStringLiteral("Suppliers"));
    history->SetFileName(type == stIniFile ? dir_.filePath(QStringLiteral("history.ini"))
                                           : QStringLiteral("Software\\Velmora\\History"));
    history->SetMaxSize(maxSize);
    for (int i = 0; i < count; ++i) history->History()->Add(QStringLiteral("v%1").arg(i));
    return history;
  }
  static QString Lines(TStrings* strings) { return strings->CommaText(); }

  QTemporaryDir dir_;

private:
  const TScopedEnvironmentVariable configFolder_{"VELMORA_CONFIG_DIR", QFile::encodeName(dir_.path())};
};

TEST_F(HistoryListTest, AnIniSectionKeepsTheNewestEntriesUnderTheirOwnIndexes) {
  auto history = History(stIniFile, 10, 3);
  history->SaveHistory();
  EXPECT_EQ(history->History()->Count(), 10);  // the list in memory is not cut
  TIniFile ini(dir_.filePath(QStringLiteral("history.ini")));
  TStringList keys;
  ini.ReadSection(QStringLiteral("Suppliers"), keys);
  EXPECT_EQ(Lines(&keys), QStringLiteral("7,8,9"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Suppliers"), QStringLiteral("9"), QString()), QStringLiteral("v9"));

  // Read back: merging replaces the entries in memory with the stored ones.
  auto reader = History(stIniFile, 1, -1);
  TStringList target;
  target.Add(QStringLiteral("V8"));
  reader->MergeInto(&target);
  EXPECT_EQ(Lines(reader->History()), QStringLiteral("v7,v8,v9"));
  EXPECT_EQ(Lines(&target), QStringLiteral("V8,v7,v9"));  // case-blind: v8 is there
}

TEST_F(HistoryListTest, ARegistryValueHoldsTheNewestLinesAndCutsTheListInMemory) {
  auto history = History(stRegistry, 10, 3);
  history->SaveHistory();
  EXPECT_EQ(Lines(history->History()), QStringLiteral("v7,v8,v9"));
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Velmora\\History"), false));
  EXPECT_EQ(registry.ReadBinaryData(QStringLiteral("Suppliers")), QByteArray("v7\r\nv8\r\nv9\r\n"));

  auto reader = History(stRegistry, 0, -1);
  TStringList target;
  reader->MergeInto(&target);
  EXPECT_EQ(Lines(&target), QStringLiteral("v7,v8,v9"));
}

TEST_F(HistoryListTest, AValueNotYetWrittenReadsAsAnEmptyHistory) {
  auto history = History(stRegistry, 2, -1);
  history->SetSection(QStringLiteral("Never written"));
  TStringList target;
  history->MergeInto(&target);
  EXPECT_EQ(target.Count(), 0);
  EXPECT_EQ(history->History()->Count(), 0);
}

TEST_F(HistoryListTest, WithoutASectionNothingIsStoredButTheEntriesStillMerge) {
  auto history = History(stIniFile, 2, -1);
  history->SetSection(QString());
  history->SaveHistory();
  EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("history.ini"))));
  TStringList target;
  history->MergeInto(&target);
  EXPECT_EQ(Lines(&target), QStringLiteral("v0,v1"));
}

TEST_F(HistoryListTest, TheIniNameIsTheProgramNameUpToItsFirstFullStop) {
  EXPECT_EQ(ProgramIniFileName(QStringLiteral("/opt/velmora/stock.main.exe")), QStringLiteral("stock.ini"));
  EXPECT_EQ(ProgramIniFileName(QStringLiteral("velmora")), QStringLiteral("velmora.ini"));
}

TEST_F(HistoryListTest, TheComboBoxShowsTheNewestEntriesOnTopAndRecordsWhatIsEntered) {
  auto* combo = Make<TdcDBComboBox>();
  combo->Items()->Add(QStringLiteral("Office"));
  TdcHistoryList* history = combo->HistoryList();
  history->SetEnabled(true);
  history->SetMRUEnabled(true);
  history->SetSection(QStringLiteral("Places"));
  history->SetFileName(dir_.filePath(QStringLiteral("combo.ini")));
  for (const char* entry : {"a", "b", "c", "d", "e"}) history->History()->Add(QString::fromLatin1(entry));
  history->SaveHistory();

  Focus(combo);
  PressKey(WidgetOf(combo), Qt::Key_F4);
  TdcPopupListbox* list = combo->PopupList();
  EXPECT_EQ(Lines(list->Items()), QStringLiteral("e,d,Office,a,b,c,d,e"));
  EXPECT_EQ(list->MRURows(), 2);
  PressKey(WidgetOf(combo), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));

  // A typed value enters the history (moved to the end) and is saved.
  combo->SelectAll();
  TypeText(WidgetOf(combo), QStringLiteral("b"));
  PressKey(WidgetOf(combo), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(Lines(history->History()), QStringLiteral("a,c,d,e,b"));
  auto* other = Make<TdcDBComboBox>();
  MoveFocusTo(other);
  TIniFile ini(dir_.filePath(QStringLiteral("combo.ini")));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Places"), QStringLiteral("4"), QString()), QStringLiteral("b"));
}

}  // namespace
