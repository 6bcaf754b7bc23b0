// Every kind of control the windows are built from looks disabled when it
// is: no ink darker than the disabled grey inside it, and some of that grey.
#include "controls/edit/check_box.h"
#include "controls/edit/combo_box.h"
#include "controls/edit/combo_button.h"
#include "controls/edit/date_time_picker.h"
#include "controls/edit/month_calendar.h"
#include "controls/edit/radio_group.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/foundation/speed_button.h"
#include "controls/lookup/lookup_combo.h"
#include "extcontrols/combo_edit.h"
#include "extcontrols/currency_edit.h"
#include "extcontrols/speed_button.h"
#include "platform/ui/controls/bit_btn.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/date_time_picker.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/color.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtGui/QColor>
#include <QtGui/QRgb>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Paints each kind of control twice, enabled and then disabled, and compares the two pictures. A
// table row names the kind, the function that makes it on a form and, where the default does not
// fit, the action that disables it; the factory templates below return those functions. The test
// makes one control per row on a form of its own, shows it, grabs it, disables it and grabs it
// again. The second picture must differ from the first and hold no ink that is too dark, and edit
// fields must also have the greyed background. All pairs end up on one sheet in the temporary
// directory.
struct TControlKind {
  const char* name;
  std::function<TControl*(TForm*)> make;
  bool field = false;  // an edit field: greyed background too
  // What disables it (the control itself unless said otherwise).
  std::function<void(TControl*)> disable = [](TControl* control) { control->SetEnabled(false); };
};

// The form is both the constructor argument and the parent, and nothing here deletes the control.
// The position 0,0 is provisional: the test moves the control later and keeps only the size set
// here.
template <class T>
T* Place(TForm* form, int width = 120, int height = 23) {
  auto* control = new T(form);
  control->SetParent(form);
  control->SetBounds(0, 0, width, height);
  return control;
}

template <class T>
std::function<TControl*(TForm*)> WithText(int width = 120, int height = 23) {
  // The size is captured by value because the function runs long after WithText has returned.
  return [=](TForm* form) {
    T* control = Place<T>(form, width, height);
    control->SetText(QStringLiteral("文具 Ab 12"));
    return control;
  };
}

template <class T>
std::function<TControl*(TForm*)> Checked() {
  return [](TForm* form) {
    T* box = Place<T>(form);
    box->SetText(QStringLiteral("单据是否结账"));
    // The mark is set so that its ink is measured too, not just the caption's.
    box->SetChecked(true);
    return box;
  };
}

template <class T>
std::function<TControl*(TForm*)> Dated() {
  return [](TForm* form) {
    T* picker = Place<T>(form);
    // A fixed date gives both pictures the same text whatever the day of the run, so a difference
    // comes from disabling alone.
    picker->SetDate(45000);
    return picker;
  };
}

template <class T>
std::function<TControl*(TForm*)> Valued() {
  return [](TForm* form) {
    T* edit = Place<T>(form);
    edit->SetValue(1234.5);
    return edit;
  };
}

// A check list of one ticked item (the rights of a group).
std::function<TControl*(TForm*)> TickedList() {
  return [](TForm* form) {
    auto* list = Place<TCheckListBox>(form, 120, 40);
    list->Items()->Add(QStringLiteral("入库登记"));
    list->SetChecked(0, true);
    return list;
  };
}

// A radio group with its one item chosen.
template <class T>
std::function<TControl*(TForm*)> Chosen() {
  return [](TForm* form) {
    T* group = Place<T>(form, 120, 60);
    group->Items()->Add(QStringLiteral("在职"));
    group->SetItemIndex(0);
    return group;
  };
}

// A speed button with the "..." caption the windows put beside their edits.
template <class T>
std::function<T*(TForm*)> Dotted() {
  // The function returns T* and not TControl*, so the TdcSpeedButton row can call SetShowText
  // without a cast. It still fits the table, since a T* converts to TControl*.
  return [](TForm* form) {
    T* button = Place<T>(form, 23, 22);
    button->SetCaption(QStringLiteral("..."));
    return button;
  };
}

// Filling this table creates no control, only the functions that will; each control is made when
// the test calls make. The third value is true for kinds whose background must turn grey, and the
// fourth replaces the default way of disabling, as for the single item of a check list.
const TControlKind kControlKinds[] = {
    {"TButton", WithText<TButton>()},
    {"TBitBtn", WithText<TBitBtn>()},
    {"TCheckBox", Checked<TCheckBox>()},
    {"TRadioButton", Checked<TRadioButton>()},
    {"TEdit", WithText<TEdit>(), true},
    {"TMemo", WithText<TMemo>(120, 40), true},
    {"TComboBox", WithText<TComboBox>()},
    {"TLabel", WithText<TLabel>()},
    {"TGroupBox", WithText<TGroupBox>(120, 40)},
    {"TSpeedButton", Dotted<TSpeedButton>()},
    {"TDateTimePicker", Dated<TDateTimePicker>()},
    {"TListBox", [](TForm* form) {
       auto* list = Place<TListBox>(form, 120, 40);
       list->Items()->Add(QStringLiteral("文具 Ab"));
       return list;
     }},
    {"TCheckListBox", TickedList()},
    {"TCheckListBox item", TickedList(), false,
     [](TControl* list) { static_cast<TCheckListBox*>(list)->SetItemEnabled(0, false); }},
    {"TRadioGroup", Chosen<TRadioGroup>()},
    {"TTreeView", [](TForm* form) {
       auto* tree = Place<TTreeView>(form, 120, 40);
       tree->Items()->Add(nullptr, QStringLiteral("办公室"));
       return tree;
     }},
    {"TdcRadioGroup", Chosen<TdcRadioGroup>()},
    {"TdcMonthCalendar", [](TForm* form) { return Place<TdcMonthCalendar>(form, 200, 110); }},
    {"TdcDBEdit", WithText<TdcDBEdit>(), true},
    {"TdcDBDateTimePicker", Dated<TdcDBDateTimePicker>(), true},
    {"TdcDBComboBox", WithText<TdcDBComboBox>(), true},
    {"TdcDBLookupCombo", WithText<TdcDBLookupCombo>(), true},
    {"TdcDBLookupCombo ellipsis", [](TForm* form) {
       auto* combo = Place<TdcDBLookupCombo>(form);
       combo->SetText(QStringLiteral("华北文具"));
       combo->SetButtonStyle(cbsEllipsis);
       return combo;
     },
     true},
    {"TdcCheckBox", Checked<TdcCheckBox>()},
    {"TdcRadioButton", Checked<TdcRadioButton>()},
    {"TdcSpeedButton", [](TForm* form) {
       TdcSpeedButton* button = Dotted<TdcSpeedButton>()(form);
       button->SetShowText(true);
       return button;
     }},
    {"TdcComboButton", Dotted<TdcComboButton>()},
    {"TCustomComboEdit", WithText<TCustomComboEdit>(), true},
    {"TCurrencyEdit", Valued<TCurrencyEdit>(), true},
    {"TExSpeedButton", Dotted<TExSpeedButton>()},
};

// The control as the form paints it, without its outer three pixels (frames
// keep their shadows when disabled).
QImage Inside(TForm* form, TControl* control) {
  // Pending show, layout and paint events run first, so that the picture reflects the last change
  // of state.
  QApplication::processEvents();
  const QImage whole = form->Handle()->grab().toImage();
  // Three pixels go on each side, so a control of 120 by 23 gives a picture of 114 by 17.
  return whole.copy(control->Left() + 3, control->Top() + 3, control->Width() - 6, control->Height() - 6);
}

// Colours are weighed by qGray as (11r + 16g + 5b) / 32, so pure blue counts as 39, which is below
// the limit of 64, and pure red as 87, which is above it. An image without pixels gives 255.
int DarkestGrey(const QImage& image) {
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

// Text, ticks, dots and arrows of an enabled control are black; greyed ones
// are no darker than the grey text colour or the palette's disabled text,
// and the dark shadow of a box edge (64) is the darkest a disabled control
// shows.
constexpr int kDarkestDisabledInk = 64;

TEST(DisabledLook, EveryKindOfControlIsGreyedWhenDisabled) {
  std::vector<std::pair<QImage, QImage>> looks;  // enabled, disabled: for people to open
  for (const TControlKind& kind : kControlKinds) {
    TForm form(nullptr);
    // Roomy enough for the largest kind: 200 by 110 placed at 8,8 ends at 208,118.
    form.SetBounds(0, 0, 260, 160);
    TControl* control = kind.make(&form);
    control->SetBounds(8, 8, control->Width(), control->Height());
    form.Show();
    // This picture has to be taken before the disabling; both come from the same control in the
    // same place, so they can be compared pixel by pixel.
    const QImage enabled = Inside(&form, control);
    kind.disable(control);
    const QImage disabled = Inside(&form, control);
    looks.emplace_back(enabled, disabled);

    // Catches a control that ignores its disabled state. The ink limit alone would not, if the
    // enabled look happened to be light.
    EXPECT_TRUE(enabled != disabled) << kind.name;
    EXPECT_GE(DarkestGrey(disabled), kDarkestDisabledInk) << kind.name;
    if (kind.field) {
      // The background colour is asked for with the field's own widget, which needs a TWinControl.
      // A row wrongly marked as a field ends the whole test here, before the sheet is saved.
      auto* field = dynamic_cast<TWinControl*>(control);
      ASSERT_NE(field, nullptr) << kind.name;
      // The sample is the leftmost column at half height. For a field 23 high that is row 17 / 2 =
      // 8 of the picture, or the point 11,19 of the form.
      EXPECT_EQ(disabled.pixelColor(0, disabled.height() / 2), DisabledEditBackground(field->Handle(), clWindow))
          << kind.name;
    }
  }
  int height = 0;
  for (const auto& look : looks) height += look.first.height() + 6;
  // The widest picture is 200 - 6 = 194, so it ends before the right column starts at 210, and
  // that column ends at 404 of 420.
  QImage sheet(420, height, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  int top = 0;
  for (const auto& [enabled, disabled] : looks) {
    painter.drawImage(0, top, enabled);
    painter.drawImage(210, top, disabled);
    top += enabled.height() + 6;
  }
  // The expectations above do not stop the test, so the sheet is written for failed looks too.
  // Each run overwrites the previous one.
  sheet.save(QDir::temp().filePath(QStringLiteral("velmora-disabled-controls.png")));
}

}  // namespace
