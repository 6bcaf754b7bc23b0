// The picture-mask language of the data-aware controls: a picture names the
// character class of each position ("#" digit, "?" letter, "&" letter to upper
// case, "~" letter to lower case, "!" any to upper case, "@" any), literals,
// optional "[...]" and grouped "{...}" parts, "*n" repetitions and ","
// alternatives. The validator checks a text against a picture, converts case
// and can fill in the literals the picture expects next.
#pragma once

#include <QtCore/QString>

enum TdcPictureResult {
  picComplete = 0,
  picIncomplete = 1,
  picEmpty = 2,
  picError = 3,
  picSyntax = 4,
  // Only inside the matcher:
  picAmbiguous = 5,        // matched, but the picture could go on
  picIncompleteNoFill = 6  // incomplete after an ambiguous part
};

class TdcPictureValidator {
public:
  TdcPictureValidator(const QString& picture, bool autoFill);
  virtual ~TdcPictureValidator() = default;
  TdcPictureValidator(const TdcPictureValidator&) = delete;
  TdcPictureValidator& operator=(const TdcPictureValidator&) = delete;

  // 0 for a usable picture, 1 for a malformed or empty one.
  int Status() const { return status_; }
  // Bit 0: auto-fill; bit 2 is always set.
  int Options() const { return options_; }
  const QString& PictureText() const { return picture_; }

  // False only when the text fails (picError); may complete the text.
  virtual bool IsValidInput(QString& text, bool suppressFill);
  // True when the text matches the whole picture (or is empty).
  virtual bool IsValid(const QString& text);
  // Checks text, converting case and (with autoFill) appending the literals
  // the picture expects next. Answers picComplete..picSyntax.
  virtual TdcPictureResult Picture(QString& text, bool autoFill);

private:
  QString picture_;
  int status_ = 0;
  int options_ = 4;
};
