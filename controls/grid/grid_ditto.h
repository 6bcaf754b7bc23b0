// TdcDittoAttributes: the grid's ditto shortcuts, which copy the value of
// the current field (or of every field) from the record above. Both are 0
// at construction, so ditto is off until the application sets one.
#pragma once

#include "platform/rtl/persistent.h"
#include "platform/ui/controls/shortcut.h"

#include <QtCore/QFlags>

class TdcDittoAttributes : public TPersistent {
public:
  enum Option : unsigned {
    SkipBlobFields = 0x1,
    SkipReadOnlyFields = 0x2,
    GridFieldsOnly = 0x4,  // the record shortcut copies the grid's columns, not every field
  };
  using TOptions = QFlags<Option>;

  TShortCut ShortCutDittoField() const { return fieldShortCut_; }
  void SetShortCutDittoField(TShortCut value) { fieldShortCut_ = value; }
  TShortCut ShortCutDittoRecord() const { return recordShortCut_; }
  void SetShortCutDittoRecord(TShortCut value) { recordShortCut_ = value; }
  TOptions Options() const { return options_; }
  void SetOptions(TOptions value) { options_ = value; }

private:
  TShortCut fieldShortCut_ = 0;
  TShortCut recordShortCut_ = 0;
  TOptions options_;
};
