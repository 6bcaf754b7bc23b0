// The designer toolbar's combo boxes: TbrComboBox (font sizes, frame widths;
// ReadOnly refuses typing) and TbrFontComboBox (installed font names, headed
// by up to five recently used ones that the settings store keeps per user).
//
// The recently used section is items 0 .. MRUCount (MRUCount -1 when empty);
// its names are stored as "Font0".."Font4" with "FontType0".."FontType4"
// (4 for a scalable face) under MRURegKey, slot 0 the most recent.
#pragma once

#include "platform/ui/controls/combo_box.h"

#include <QtCore/QString>

class TbrComboBox : public TCustomComboBox {
public:
  explicit TbrComboBox(TComponent* owner);
  bool ReadOnly() const { return Style() == csDropDownList; }
  void SetReadOnly(bool value) { SetStyle(value ? csDropDownList : csDropDown); }
};

class TbrFontComboBox : public TbrComboBox {
public:
  explicit TbrFontComboBox(TComponent* owner);

  bool ShowMRU() const { return showMRU_; }
  void SetShowMRU(bool value) { showMRU_ = value; }
  QString MRURegKey() const { return mruRegKey_; }
  // Empty restores the default key.
  void SetMRURegKey(const QString& value);
  int MRUCount() const { return mruCount_; }

  // The installed families and the names the font table maps, sorted,
  // after the recently used ones still among them.
  virtual void PopulateFonts();
  // The user chose the item: it heads the recently used section.
  void ChooseFont(int index);

  TNotifyEvent OnFontClick;

protected:
  void Select() override;

private:
  void WriteRecentFonts();

  bool showMRU_ = true;
  QString mruRegKey_;
  int mruCount_ = -1;
  bool filling_ = false;
};
