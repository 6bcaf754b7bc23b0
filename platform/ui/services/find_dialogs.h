// TFindDialog and TReplaceDialog: the modeless find and replace windows. They
// search nothing themselves: each button tells the program through OnFind
// or OnReplace, with FindText, ReplaceText and Options set as the user left
// them.
#pragma once

#include "platform/ui/graphics/geometry.h"
#include "platform/ui/services/common_dialog.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <memory>
#include <optional>

enum TFindOption : unsigned {
  frDown = 1u << 0,
  frFindNext = 1u << 1,  // reported for Find Next
  frHideMatchCase = 1u << 2,
  frHideWholeWord = 1u << 3,
  frHideUpDown = 1u << 4,
  frMatchCase = 1u << 5,
  frDisableMatchCase = 1u << 6,
  frDisableUpDown = 1u << 7,
  frDisableWholeWord = 1u << 8,
  frReplace = 1u << 9,     // reported for Replace
  frReplaceAll = 1u << 10, // reported for Replace All
  frWholeWord = 1u << 11,
  frShowHelp = 1u << 12,
};
Q_DECLARE_FLAGS(TFindOptions, TFindOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFindOptions)

class TFindDialogForm;

class TFindDialog : public TCommonDialog {
public:
  explicit TFindDialog(TComponent* owner);
  ~TFindDialog() override;

  const QString& FindText() const { return findText_; }
  void SetFindText(const QString& value);
  // frDown, frMatchCase and frWholeWord set what the window shows and report
  // what the user chose; the frHide*/frDisable* options hide or disable
  // those choices; each button reports its own frFindNext, frReplace or
  // frReplaceAll (the others removed).
  TFindOptions Options() const { return options_; }
  void SetOptions(TFindOptions value) { options_ = value; }
  // The window's top-left on the screen; until set, the window is centred.
  TPoint Position() const;
  void SetPosition(const TPoint& value);

  // Shows the window (modeless: returns at once) and brings it to the front
  // when it is already showing. True.
  bool Execute() override;
  // Hides the window, as its Cancel button does (OnClose fires).
  void CloseDialog();
  // The window while it exists, for tests and positioning; null before Execute.
  TFindDialogForm* Form() const { return form_.get(); }

  TNotifyEvent OnFind;

protected:
  virtual bool IsReplaceDialog() const { return false; }
  // Replace and Replace All were pressed.
  virtual void DoReplace() {}
  // Shows a new replace text in the window.
  void ShowReplaceText();

  QString replaceText_;

private:
  friend class TFindDialogForm;
  // A button was pressed with the window's entries.
  void Report(TFindOption action, const QString& findText, const QString& replaceText, TFindOptions chosen);

  QString findText_;
  TFindOptions options_ = frDown;
  std::optional<TPoint> position_;
  std::unique_ptr<TFindDialogForm> form_;
};

class TReplaceDialog : public TFindDialog {
public:
  explicit TReplaceDialog(TComponent* owner);

  const QString& ReplaceText() const { return replaceText_; }
  void SetReplaceText(const QString& value);

  TNotifyEvent OnReplace;

protected:
  bool IsReplaceDialog() const override { return true; }
  void DoReplace() override;
};

// The find and replace window. Its entries are named for tests: findText,
// replaceText, wholeWord, matchCase, up, down; the buttons findNext,
// replace, replaceAll and cancel (click() them as the user would).
class TFindDialogForm : public TCommonDialogForm {
public:
  explicit TFindDialogForm(TFindDialog* dialog);

  // Shows the dialog's entries and options in the window.
  void LoadEntries();

protected:
  QDialog* CreateBody(QWidget* parent) override;

private:
  void Report(TFindOption action);
  TFindDialog* dialog_;
};
