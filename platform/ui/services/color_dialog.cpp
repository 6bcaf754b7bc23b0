// The colour dialog over Qt's colour widget. Qt keeps one set of custom
// colours for the process; the dialog loads its own into it before showing
// and reads them back after OK.
#include "platform/ui/services/color_dialog.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/services/dialog_texts.h"
#include "platform/ui/services/embedded_dialog.h"

#include <QtGui/QColor>
#include <QtWidgets/QColorDialog>

namespace {

// Index 0 gives "ColorA" and index 15 "ColorP"; Execute and CanAccept both use it, so the names
// read match the names written.
QString CustomColorName(int index) { return QStringLiteral("Color") + QChar(u'A' + index); }

}  // namespace

TColorDialog::TColorDialog(TComponent* owner)
    : TCommonDialog(owner), customColors_(std::make_unique<TStringList>()) {}

TColorDialog::~TColorDialog() = default;

TStrings* TColorDialog::CustomColors() const { return customColors_.get(); }

bool TColorDialog::Execute() {
  // Colours the list does not name are white.
  for (int i = 0; i < QColorDialog::customCount(); ++i) {
    bool ok = false;
    // A missing or malformed value fails to parse and leaves ok false, which selects white.
    // "ColorA=0000FF" parses to 0x0000FF, pure red, as red is the low byte.
    const TColor color = customColors_->Values(CustomColorName(i)).toInt(&ok, 16);
    QColorDialog::setCustomColor(i, ColorToQColor(ok ? color : clWhite));
  }
  TColorDialogForm form(this);
  form.SetCaption(DialogTexts::Color.toString());
  return RunForm(form);
}

TColorDialogForm::TColorDialogForm(TColorDialog* dialog) : dialog_(dialog) {}

// Null while the form has no window, which CanAccept treats as a refusal.
QColorDialog* TColorDialogForm::ColorWidget() const { return qobject_cast<QColorDialog*>(Body()); }

QDialog* TColorDialogForm::CreateBody(QWidget* parent) {
  auto* colors = new TEmbeddedDialog<QColorDialog>(this, parent);
  // A native dialog would open as a window of the platform's own and leave no Qt widget to show
  // inside the form.
  colors->setOption(QColorDialog::DontUseNativeDialog);
  colors->setCurrentColor(ColorToQColor(dialog_->Color()));
  return colors;
}

// The only place where the user's choices reach the TColorDialog, so cancelling leaves its colour
// and list as they were. Custom colours changed before a cancel may stay in Qt's shared set, but
// the next Execute overwrites each slot.
bool TColorDialogForm::CanAccept() {
  QColorDialog* colors = ColorWidget();
  if (!colors) return false;
  dialog_->color_ = QColorToColor(colors->currentColor());
  TStrings* custom = dialog_->customColors_.get();
  custom->BeginUpdate();
  custom->Clear();
  for (int i = 0; i < QColorDialog::customCount(); ++i) {
    const TColor color = QColorToColor(QColorDialog::customColor(i));
    // Padding keeps the leading zeros that the number loses: 0x00FF00 prints as "FF00" and is
    // stored as "00FF00".
    custom->Add(CustomColorName(i) + u'=' + QString::number(color, 16).toUpper().rightJustified(6, u'0'));
  }
  custom->EndUpdate();
  return true;
}

// --- Published properties ---

namespace {

// The initialiser runs the registration during static initialisation. The enum type comes first
// because the set type is built from it.
const bool color_dialog_registered = [] {
  const TTypeInfo* optionType = RegisterEnumType(
      QStringLiteral("TColorDialogOption"),
      {QStringLiteral("cdFullOpen"), QStringLiteral("cdPreventFullOpen"), QStringLiteral("cdShowHelp"),
       QStringLiteral("cdSolidColor"), QStringLiteral("cdAnyColor")});
  const TTypeInfo* optionsType = RegisterSetType(QStringLiteral("TColorDialogOptions"), optionType);
  RegisterClassInfo<TColorDialog, TCommonDialog>(QStringLiteral("TColorDialog"))
      .Property(QStringLiteral("Color"), TColorTypeInfo(), &TColorDialog::Color, &TColorDialog::SetColor, clBlack)
      .Property(QStringLiteral("CustomColors"), &TColorDialog::CustomColors, nullptr)
      .Property(QStringLiteral("Options"), optionsType, &TColorDialog::Options, &TColorDialog::SetOptions,
                TColorDialogOptions());
  return true;
}();

}  // namespace
