// TEdit: the single-line text edit over a QLineEdit (a memo's TCustomEdit
// part works on its QPlainTextEdit alike), with the
// properties callers set (MaxLength, CharCase, PasswordChar, ReadOnly,
// selection, Modified, AutoSelect, BorderStyle) and OnChange.
#pragma once

#include "platform/ui/core/form.h"
#include "platform/ui/core/win_control.h"

#include <QtCore/QString>
#include <memory>

class QObject;


enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Edits, memos and panels share the form's bsNone and bsSingle.
using TBorderStyle = TFormBorderStyle;

class TCustomEdit : public TWinControl {
public:
  explicit TCustomEdit(TComponent* owner);
  ~TCustomEdit() override;

  // 0: no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value);
  TEditCharCase CharCase() const { return charCase_; }
  // Converts the present text too.
  void SetCharCase(TEditCharCase value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  // Null: the text shows; otherwise every character shows as this one.
  QChar PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(QChar value);
  // Entering the edit with the keyboard selects all of its text.
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool value) { autoSelect_ = value; }
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool value) { hideSelection_ = value; }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  // True once the user changed the text; setting Text clears it.
  bool Modified() const;
  void SetModified(bool value);

  // Selection: 0-based start and length in characters.
  int SelStart() const;
  void SetSelStart(int value);
  int SelLength() const;
  void SetSelLength(int value);
  QString SelText() const;
  // Replaces the selection.
  void SetSelText(const QString& value);
  void SelectAll();
  void ClearSelection();
  void Clear();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo();
  bool CanUndo() const;

  QString GetText() const override;
  void SetText(const QString& value) override;

  TNotifyEvent OnChange;

protected:
  // Fires OnChange; every change of the text comes here, typed or set.
  virtual void Change();
  // Programs the text into the widget (made on demand) with the caret at caret.
  void SetWidgetText(const QString& text, int caret);

  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  // Arrows and characters stay with the edit.
  void WMGetDlgCode(TMessage& message) override;
  void CMEnter(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  // Font.Color and Color leave the disabled look to the palette.
  void ApplyFontToHandle() override;
  void ApplyColorToHandle() override;

  QString CaseConverted(const QString& text) const;

private:
  void ApplyEchoMode();

  // The receiver of the widget's signals: freed with the control's own
  // part, before the base class frees the widget.
  std::unique_ptr<QObject> signals_;
  QString text_;  // the text while there is no widget
  int maxLength_ = 0;
  TEditCharCase charCase_ = ecNormal;
  bool readOnly_ = false;
  QChar passwordChar_;
  bool autoSelect_ = true;
  bool hideSelection_ = true;
  bool modified_ = false;
  TBorderStyle borderStyle_ = bsSingle;
};

class TEdit : public TCustomEdit {
public:
  explicit TEdit(TComponent* owner);
};
