// The texts-and-options object: defaults, copying into the global instance,
// and the picture-mask error hook.
#include "controls/foundation/intl.h"

#include "platform/ui/core/beep.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/published_defaults.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// Restores the global instance's settings after a test changed them.
class FoundationIntl : public ::testing::Test {
protected:
  // Counts beeps in place of sounding them. The handler captures this fixture, so it must be
  // replaced before the fixture goes away.
  void SetUp() override {
    saved_.SetConnected(false);
    saved_.ADO()->Assign(GlobalIntl()->ADO());
    saved_.UserMessages()->Assign(GlobalIntl()->UserMessages());
    beeps_ = 0;
    previousBeep_ = SetBeepHandler([this] { ++beeps_; });
  }
  // Connecting a newly constructed object copies its default settings over whatever the test left
  // in the global instance. The INI file name is cleared by a separate call, and the earlier beep
  // handler is put back while beeps_ still exists.
  void TearDown() override {
    TdcIntl pristine;
    pristine.SetConnected(true);
    GlobalIntl()->SetIniFileName(QString());
    SetBeepHandler(previousBeep_);
  }

  TdcIntl saved_;
  int beeps_ = 0;
  TBeepHandler previousBeep_;
};

// Reads the global instance without changing it. The expected values hold in any test order
// because TearDown puts the defaults back after each test of this fixture.
TEST_F(FoundationIntl, FreshGlobalHasTheDefaults) {
  TdcIntl* g = GlobalIntl();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->BtnOKCaption(), QStringLiteral("&OK"));
  EXPECT_EQ(g->BtnCancelCaption(), QStringLiteral("Cancel"));
  EXPECT_EQ(g->DefaultEpochYear(), 1950);
  EXPECT_EQ(g->FilterMemoSize(), 65536);
  EXPECT_EQ(GetFilterMemoSize(), 65536);
  EXPECT_TRUE(g->UseLocateMethodForSearch());
  EXPECT_EQ(g->GridPaintStyle(), gpsDynamicDeviceContext);
  EXPECT_EQ(g->CheckBoxInGridStyle(), cbStyleAuto);
  EXPECT_TRUE(g->OKCancelBitmapped());
  EXPECT_TRUE(g->ReopenSQLTablesOnCancelRange());
  EXPECT_EQ(g->UserMessages()->MemoChangesWarning,
            QStringLiteral("Changes have been made!  Are you sure you wish to cancel?"));
  EXPECT_EQ(g->Navigator()->Hints()->PriorPageHint, QStringLiteral("Move backward %d records"));
  // The menu labels and the paragraph dialog start with empty texts here, unlike the button
  // captions and hints above.
  EXPECT_EQ(g->RichEdit()->MenuLabels()->RedoCaption, QString());
  EXPECT_EQ(g->RichEdit()->ParagraphDialog()->SpacingSingle, QString());
  EXPECT_EQ(g->LocateDialog()->BtnFirst, QStringLiteral("Fi&rst"));
}

// The exact counts catch a text property that was added or dropped without its registration. A new
// published text has to be reflected in the number of its group.
TEST_F(FoundationIntl, PublishedTextGroupsHaveTheirSizes) {
  // Counts the string properties of one object without descending into its sub-objects, which is
  // why nested groups such as MenuLabels have lines of their own.
  auto strings = [](const TObject* group) {
    int n = 0;
    for (const TPropInfo* prop : GetPropList(group)) n += prop->Kind() == tkString;
    return n;
  };
  TdcIntl* g = GlobalIntl();
  EXPECT_EQ(strings(g->FilterDialog()), 41);
  EXPECT_EQ(strings(g->RichEdit()), 40);  // 38 hints and the two lock captions
  EXPECT_EQ(strings(g->RichEdit()->MenuLabels()), 34);
  EXPECT_EQ(strings(g->RichEdit()->PopupMenuLabels()), 17);
  EXPECT_EQ(strings(g->RichEdit()->ParagraphDialog()), 25);
  EXPECT_EQ(strings(g->RichEdit()->TabDialog()), 10);
  EXPECT_EQ(strings(g->SearchDialog()), 7);
  EXPECT_EQ(strings(g->MonthCalendar()), 2);
  EXPECT_EQ(strings(g->LocateDialog()), 19);
  EXPECT_EQ(strings(g->Navigator()), 1);
  EXPECT_EQ(strings(g->Navigator()->Hints()), 18);
  EXPECT_EQ(strings(g->UserMessages()), 14);
}

// Every published text of a form's instance reaches the global one (its
// component name and INI file name follow their own rules).
bool IsText(const TPropInfo* prop) {
  return prop->Kind() == tkString && prop->Name != QStringLiteral("Name") &&
         prop->Name != QStringLiteral("IniFileName");
}

// Gives each text the prefix plus its own property name, going down through class-typed
// properties. Within a group the values are all different, so a copy that mixed up two properties
// would show as a mismatch.
void MarkTexts(TObject* group, const QString& prefix) {
  for (const TPropInfo* prop : GetPropList(group)) {
    if (IsText(prop)) SetPropValue(group, prop, Variant(prefix + prop->Name));
    if (prop->Kind() == tkClass) MarkTexts(GetPropValue(group, prop, false).AsObject(), prefix);
  }
}

// Walks both objects in parallel using the property list of the first, so the second must publish
// the same properties. Each differing text adds 1, and sub-objects add their own totals.
int CountMismatches(const TObject* a, const TObject* b) {
  int mismatches = 0;
  for (const TPropInfo* prop : GetPropList(a)) {
    if (IsText(prop))
      mismatches += GetPropValue(a, prop).AsString() != GetPropValue(b, prop).AsString();
    if (prop->Kind() == tkClass)
      mismatches += CountMismatches(GetPropValue(a, prop, false).AsObject(),
                                    GetPropValue(b, prop, false).AsObject());
  }
  return mismatches;
}

TEST_F(FoundationIntl, ConnectingCopiesEveryText) {
  TdcIntl local;
  MarkTexts(&local, QStringLiteral("x"));
  // MarkTexts touches strings only, so a few options of other types, some in sub-objects, are
  // changed by hand to follow them through the copy as well.
  local.ADO()->UseLocateWhenFindingValue = false;
  local.RichEdit()->TabDialog()->HelpContext = 7;
  local.SetDefaultEpochYear(1930);
  local.SetFilterMemoSize(100);
  local.SetBtnOKCaption(QStringLiteral("确定"));
  // Guards the check after connecting: if marking had changed nothing, zero mismatches there would
  // prove nothing. The groups counted in the size test hold 228 texts between them, hence a bound
  // of 200.
  ASSERT_GT(CountMismatches(&local, GlobalIntl()), 200);
  // Connecting is the step that copies. Up to here the local object has left the global one alone.
  local.SetConnected(true);
  EXPECT_EQ(CountMismatches(&local, GlobalIntl()), 0);
  EXPECT_FALSE(GlobalIntl()->ADO()->UseLocateWhenFindingValue);
  EXPECT_EQ(GlobalIntl()->RichEdit()->TabDialog()->HelpContext, 7);
  EXPECT_EQ(GlobalIntl()->DefaultEpochYear(), 1930);
  EXPECT_EQ(GlobalIntl()->FilterMemoSize(), 100);
  EXPECT_EQ(GlobalIntl()->BtnOKCaption(), QStringLiteral("确定"));
}

// The extension is appended without looking for an existing one, so "grids.ini" becomes
// "grids.ini.ini". A bare ".ini" and an empty name both give an empty global name.
TEST_F(FoundationIntl, IniFileNameAlwaysGetsTheExtension) {
  struct Case {
    const char* given;
    const char* global;
  } cases[] = {{"grids", "grids.ini"}, {"grids.ini", "grids.ini.ini"}, {".ini", ""}, {"", ""}};
  // Uses a new object for each case, while the global name carries over from one case to the next.
  // The ".ini" case therefore also shows that the longer name set just before it is cleared.
  for (const Case& c : cases) {
    TdcIntl local;
    local.SetIniFileName(QString::fromUtf8(c.given));
    local.SetConnected(true);
    EXPECT_EQ(GlobalIntl()->IniFileName(), QString::fromUtf8(c.global)) << c.given;
  }
}

TEST_F(FoundationIntl, OnlyConnectedInstancesPassGridStylesOn) {
  TdcIntl local;
  // Before connecting, a style set on the local object stays there, and SetConnected then carries
  // it over.
  local.SetGridPaintStyle(gpsBitmapCanvas);
  EXPECT_EQ(GlobalIntl()->GridPaintStyle(), gpsDynamicDeviceContext);
  local.SetConnected(true);
  EXPECT_EQ(GlobalIntl()->GridPaintStyle(), gpsBitmapCanvas);
  // Once connected, the two grid style setters reach the global instance at once, with no second
  // SetConnected.
  local.SetGridPaintStyle(gpsDynamicDeviceContext);
  local.SetCheckBoxInGridStyle(cbStyleXmark);
  EXPECT_EQ(GlobalIntl()->GridPaintStyle(), gpsDynamicDeviceContext);
  EXPECT_EQ(GlobalIntl()->CheckBoxInGridStyle(), cbStyleXmark);
  local.SetDefaultEpochYear(1920);  // other options wait for the next apply
  EXPECT_EQ(GlobalIntl()->DefaultEpochYear(), 1950);

  GlobalIntl()->SetBtnOKCaption(QStringLiteral("OK!"));
  GlobalIntl()->SetConnected(true);  // the global instance copies nothing onto itself
  EXPECT_EQ(GlobalIntl()->BtnOKCaption(), QStringLiteral("OK!"));
  // The global instance is shared by the tests, so its connected state is switched back here.
  GlobalIntl()->SetConnected(false);
}

// Makes three calls: with no hook, with a hook that changes the message, and with a hook that
// turns the default action off. Both object arguments may be null.
TEST_F(FoundationIntl, MaskErrorBeepsAndRaisesUnlessSuppressed) {
  try {
    GlobalIntl()->DoValidationErrorUsingMask(nullptr, nullptr);
    // FAIL returns from the test, so the checks below are reached only when the exception was
    // raised.
    FAIL() << "expected EInvalidOperation";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
  }
  EXPECT_EQ(beeps_, 1);

  // This hook leaves its last argument alone and the exception is still expected, so that flag
  // must arrive as true.
  GlobalIntl()->OnValidationErrorUsingMask = [](TObject*, TField*, QString& msg, bool&) {
    msg = QStringLiteral("编码格式不对");
  };
  try {
    GlobalIntl()->DoValidationErrorUsingMask(nullptr, nullptr);
    FAIL() << "expected EInvalidOperation";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("编码格式不对"));
  }
  GlobalIntl()->OnValidationErrorUsingMask = [](TObject*, TField*, QString&, bool& doDefault) {
    doDefault = false;
  };
  EXPECT_NO_THROW(GlobalIntl()->DoValidationErrorUsingMask(nullptr, nullptr));
  // Two beeps after three calls: the suppressed call neither raises nor adds to the count.
  EXPECT_EQ(beeps_, 2);
  // The global instance outlives the test, so the hook is removed from it here.
  GlobalIntl()->OnValidationErrorUsingMask = nullptr;
}

// Compares with an empty list instead of testing for emptiness, so that a failure prints the
// entries that differ.
TEST(PublishedDefaults, EveryDeclaredDefaultIsTheConstructedValue) {
  EXPECT_EQ(DefaultsDifferingFromConstruction(), QStringList());
}

}  // namespace
