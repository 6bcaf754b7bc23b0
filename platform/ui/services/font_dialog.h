// TFontDialog: choosing a font (face, style, size, effects and colour) over
// Qt's font widget, with the options callers set.
#pragma once

#include "platform/ui/services/common_dialog.h"

#include <QtCore/QFlags>
#include <QtGui/QFont>
#include <memory>

class QComboBox;
class QFontDialog;
class QListWidget;
class TFont;

enum TFontDialogOption : unsigned {
  fdAnsiOnly = 1u << 0,
  fdTrueTypeOnly = 1u << 1,
  fdEffects = 1u << 2,
  fdFixedPitchOnly = 1u << 3,
  fdForceFontExist = 1u << 4,
  fdNoFaceSel = 1u << 5,
  fdNoOEMFonts = 1u << 6,
  fdNoSimulations = 1u << 7,
  fdNoSizeSel = 1u << 8,
  fdNoStyleSel = 1u << 9,
  fdNoVectorFonts = 1u << 10,
  fdShowHelp = 1u << 11,
  fdWysiwyg = 1u << 12,
  fdLimitSize = 1u << 13,
  fdScalableOnly = 1u << 14,
  fdApplyButton = 1u << 15,
};
Q_DECLARE_FLAGS(TFontDialogOptions, TFontDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontDialogOptions)

enum TFontDialogDevice { fdScreen, fdPrinter, fdBoth };

class TFontDialog : public TCommonDialog {
public:
  explicit TFontDialog(TComponent* owner);
  ~TFontDialog() override;

  // The font shown at the start and chosen after OK.
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* value);  // copies
  TFontDialogDevice Device() const { return device_; }
  void SetDevice(TFontDialogDevice value) { device_ = value; }
  // Sizes in points, checked with fdLimitSize (0: no limit).
  int MinFontSize() const { return minFontSize_; }
  void SetMinFontSize(int value) { minFontSize_ = value; }
  int MaxFontSize() const { return maxFontSize_; }
  void SetMaxFontSize(int value) { maxFontSize_ = value; }
  TFontDialogOptions Options() const { return options_; }
  void SetOptions(TFontDialogOptions value) { options_ = value; }

  bool Execute() override;

private:
  std::unique_ptr<TFont> font_;
  TFontDialogDevice device_ = fdScreen;
  int minFontSize_ = 0;
  int maxFontSize_ = 0;
  TFontDialogOptions options_ = fdEffects;
};

// The font dialog's window.
class TFontDialogForm : public TCommonDialogForm {
public:
  explicit TFontDialogForm(TFontDialog* dialog);

  // Qt's font widget inside (setCurrentFont acts as the user would).
  QFontDialog* FontWidget() const;
  // The colour list of fdEffects, null without it.
  QComboBox* ColorBox() const;
  // The face names, as every font list offers them (宋体, 黑体, installed
  // families, never a derived face's own name), in place of Qt's family list.
  QListWidget* FaceNames() const;

protected:
  QDialog* CreateBody(QWidget* parent) override;
  bool CanAccept() override;

private:
  void OfferFaceNames(QFontDialog* fonts);

  TFontDialog* dialog_;
  // The weight and slant last chosen, kept apart from the style shown: a
  // face that lacks them shows its nearest, and the next face the chosen.
  QFont chosenStyle_;
};
