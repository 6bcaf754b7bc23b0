// TMaskEdit: an edit whose text follows an edit mask ("!99/99/0000;1;_"):
// typing fills the mask's positions and skips its literals, characters a
// position does not take are refused, and leaving an incomplete text raises
// "Invalid input value. Use escape key to abandon changes" (Escape restores
// the text the edit had when it was entered).
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/edit_mask.h"

class EDBEditError : public Exception {
public:
  using Exception::Exception;
};

class TCustomMaskEdit : public TCustomEdit {
public:
  explicit TCustomMaskEdit(TComponent* owner);

  const QString& EditMask() const { return mask_.EditMask(); }
  // Keeps the characters typed so far, laid into the new mask.
  void SetEditMask(const QString& value);
  bool IsMasked() const { return mask_.IsMasked(); }
  // The text as shown: literals and blank characters included.
  QString EditText() const;
  void SetEditText(const QString& value);

  // Text: the edit text without blanks, and without literals unless the
  // mask saves them (see TEditMask::TextFromEditText).
  QString GetText() const override;
  void SetText(const QString& value) override;

  // Raises through ValidateError, with the focus back in the edit, when a
  // modified masked text is incomplete.
  virtual void ValidateEdit();

protected:
  // Asked before every change the user makes; false refuses it.
  virtual bool EditCanModify();
  // Escape: the text of when the edit was entered, unmodified.
  virtual void Reset();
  // False with pos at the first incomplete position.
  virtual bool Validate(const QString& value, int& pos);
  // Beeps and raises EDBEditError.
  virtual void ValidateError();

  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void ImeCommit(const QString& text) override;
  void CMEnter(TMessage& message) override;
  void CMExit(TMessage& message) override;

private:
  // The edit text at the mask's length.
  QString CurrentEditText() const;
  // Puts ch at the first input position from the caret (replacing a
  // selection); false, with a beep, when the position refuses it.
  bool InputChar(QChar ch);
  void DeleteChars(bool backward);
  void PasteMasked();
  void CutMasked();
  // Blanks the input positions of [start, start + length).
  void BlankRange(QString& text, int start, int length) const;
  void ApplyUserEdit(const QString& text, int caret);

  TEditMask mask_;
  QString oldValue_;  // the edit text when the edit was entered
  bool reEnter_ = false;  // the focus comes back after a refused exit
};

class TMaskEdit : public TCustomMaskEdit {
public:
  explicit TMaskEdit(TComponent* owner);
};
