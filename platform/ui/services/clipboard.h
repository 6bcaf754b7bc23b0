// TClipboard: the clipboard object callers use, over Qt's. Text, pictures
// and byte blocks of registered formats; Open and Close gather several
// formats into one clipboard entry.
#pragma once

#include "platform/rtl/persistent.h"
#include "platform/ui/services/clipboard_formats.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>

class QMimeData;

class TClipboard : public TPersistent {
public:
  TClipboard();
  ~TClipboard() override;

  // Calls nest. The first write after the outermost Open empties the
  // clipboard; the outermost Close publishes what was written. A write
  // outside Open opens and closes around itself.
  void Open();
  void Close();
  void Clear();

  bool HasFormat(TClipFormat format) const;
  // The formats on the clipboard, text and pictures first.
  int FormatCount() const;
  TClipFormat Formats(int index) const;  // EListError out of range

  QString AsText() const;
  void SetAsText(const QString& value);

  // The bytes of a format: CF_TEXT and CF_OEMTEXT as GBK, CF_UNICODETEXT as
  // UTF-16, a registered format as given. Empty when absent. Raises
  // EInvalidArgument for a format that travels in no byte form (pictures:
  // use Assign).
  QByteArray GetData(TClipFormat format) const;
  void SetData(TClipFormat format, const QByteArray& data);

  // Puts a picture (TGraphic or TPicture) on the clipboard; null clears it.
  void Assign(TPersistent* source) override;

protected:
  // Takes the clipboard's picture into a TGraphic or TPicture; an empty one
  // when the clipboard holds none.
  void AssignTo(TPersistent* dest) override;

private:
  struct Private;
  std::unique_ptr<Private> d_;
};

// The program's clipboard, made on first use.
TClipboard* Clipboard();
// Replaces the program's clipboard object; returns the previous one.
std::unique_ptr<TClipboard> SetClipboard(std::unique_ptr<TClipboard> clipboard);
