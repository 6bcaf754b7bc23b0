// TdcRichEditStrings: the Lines of a rich edit, one line per paragraph of
// its document. A text ending in a line break has no empty last line.
#pragma once

#include "platform/rtl/string_list.h"

class TdcCustomRichEdit;
class TStream;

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

  // RTF, or GBK text while the control's PlainText is set; a load of RTF
  // the reader refuses shows it as text.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName) const;

protected:
  // The window stops repainting while the lines update; at the end it
  // repaints and reports the change.
  void SetUpdateState(bool updating) override;

private:
  TdcCustomRichEdit* richEdit_;
};
