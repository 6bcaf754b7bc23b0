// TColorDialog: choosing a colour over Qt's colour widget, with the old
// dialog's custom colours kept as "ColorA=BBGGRR" lines.
#pragma once

#include "platform/ui/graphics/color.h"
#include "platform/ui/services/common_dialog.h"

#include <QtCore/QFlags>
#include <memory>

class QColorDialog;
class TStrings;

enum TColorDialogOption : unsigned {
  cdFullOpen = 1u << 0,
  cdPreventFullOpen = 1u << 1,
  cdShowHelp = 1u << 2,
  cdSolidColor = 1u << 3,
  cdAnyColor = 1u << 4,
};
Q_DECLARE_FLAGS(TColorDialogOptions, TColorDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TColorDialogOptions)

class TColorDialog : public TCommonDialog {
public:
  explicit TColorDialog(TComponent* owner);
  ~TColorDialog() override;

  TColor Color() const { return color_; }
  void SetColor(TColor value) { color_ = value; }
  // Up to sixteen lines "ColorA=FFFFFF" .. "ColorP=..." (hex 0xBBGGRR);
  // after OK they hold the custom colours as the user left them.
  TStrings* CustomColors() const;
  TColorDialogOptions Options() const { return options_; }
  void SetOptions(TColorDialogOptions value) { options_ = value; }

  bool Execute() override;

private:
  friend class TColorDialogForm;
  TColor color_ = clBlack;
  std::unique_ptr<TStrings> customColors_;
  TColorDialogOptions options_;
};

// The colour dialog's window.
class TColorDialogForm : public TCommonDialogForm {
public:
  explicit TColorDialogForm(TColorDialog* dialog);

  // Qt's colour widget inside (setCurrentColor acts as the user would).
  QColorDialog* ColorWidget() const;

protected:
  QDialog* CreateBody(QWidget* parent) override;
  bool CanAccept() override;

private:
  TColorDialog* dialog_;
};
