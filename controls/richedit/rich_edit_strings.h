// TdcRichEditStrings: the Lines of a rich edit, one line per paragraph of
// its document. A text ending in a line break has no empty last line.
#pragma once

#include "platform/rtl/string_list.h"

class TdcCustomRichEdit;

class TdcRichEditStrings : public TStrings {
public:
  explicit TdcRichEditStrings(TdcCustomRichEdit* richEdit) : richEdit_(richEdit) {}

  int Count() const override;
  QString Get(int index) const override;
  // Replaces the text of the line, keeping its paragraph.
  void Put(int index, const QString& s) override;
  // Before line index; past the end, after a last line that is not empty.
  void Insert(int index, const QString& s) override;
  void Delete(int index) override;
  void Clear() override;

private:
  TdcCustomRichEdit* richEdit_;
};
