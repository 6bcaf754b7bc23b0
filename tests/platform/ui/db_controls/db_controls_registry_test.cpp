// The data-aware controls in the class registry: made by name, bound and
// read back through their published properties.
#include "db_controls_fixture.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/db_controls/db_navigator.h"
#include "tests/support/published_defaults.h"
#include "tests/support/qstring_printer.h"

namespace {

using DBControlsRegistry = DBControlsFixture;

// Each control is reached only as a TComponent, so its properties can be set and read by name
// alone. The form is passed as owner and frees the controls with itself.
TEST_F(DBControlsRegistry, ControlsAreMadeAndBoundByName) {
  const char* const names[] = {"TDBEdit", "TDBText", "TDBMemo", "TDBCheckBox", "TDBComboBox", "TDBImage",
                               "TDBRadioGroup"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TComponent* control = FindClass(QLatin1String(name))->Create(form);
    // The cast hands Variant the base pointer, the same type AsObject is compared by below.
    SetPropValue(control, QStringLiteral("DataSource"), Variant(static_cast<TObject*>(&source)));
    // One text column serves every class, even the image and the check box, since only the
    // property is read back and not what the control shows.
    SetPropValue(control, QStringLiteral("DataField"), Variant(QStringLiteral("zg_xm")));
    EXPECT_EQ(GetPropValue(control, QStringLiteral("DataField")).AsString(), QStringLiteral("zg_xm"));
    EXPECT_EQ(GetPropValue(control, QStringLiteral("DataSource")).AsObject(), &source);
  }
  // Here the typed getter is read, which shows that setting by name reached the object's real
  // state.
  auto* edit = dynamic_cast<TDBEdit*>(FindClass(QStringLiteral("TDBEdit"))->Create(form));
  SetPropValue(edit, QStringLiteral("ReadOnly"), Variant(true));
  EXPECT_TRUE(edit->ReadOnly());
  auto* navigator = dynamic_cast<TDBNavigator*>(FindClass(QStringLiteral("TDBNavigator"))->Create(form));
  SetPropValue(navigator, QStringLiteral("VisibleButtons"), Variant(NavButtonBit(nbNext)));
  EXPECT_EQ(navigator->VisibleButtons(), NavButtonBit(nbNext));
}

// Comparing the list itself, and not its length, lets a failure show which entries differ.
TEST(PublishedDefaults, EveryDeclaredDefaultIsTheConstructedValue) {
  EXPECT_EQ(DefaultsDifferingFromConstruction(), QStringList());
}

}  // namespace
