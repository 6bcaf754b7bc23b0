// The designer toolbar's combo boxes: TbrComboBox (font sizes, frame widths;
// ReadOnly refuses typing) and TbrFontComboBox (installed font names, headed
// by up to five recently used ones that the settings store keeps per user;
// its list marks the scalable faces and, while open, a floating preview
// shows the name under the mouse in its own face; a press on its text opens
// the list once no second press makes it a double-click).
//
// Both are drawn flat: a plain frame and a flat button while the mouse is
// away, a sunken frame and a raised button while the mouse is over the box,
// its edit part has the focus or its list is open (the button then pressed).
//
// The recently used section is items 0 .. MRUCount (MRUCount -1 when empty);
// its names are stored as "Font0".."Font4" with "FontType0".."FontType4"
// (4 for a scalable face) under MRURegKey, slot 0 the most recent.
#pragma once

#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/owner_draw.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QString>
#include <memory>

class QStyle;
class QTimer;
class TBitmap;
class TCanvas;
class TPanel;

class TbrComboBox : public TCustomComboBox {
public:
  explicit TbrComboBox(TComponent* owner);
  ~TbrComboBox() override;
  bool ReadOnly() const { return !IsEditStyle(); }
  void SetReadOnly(bool value) { SetStyle(value ? csDropDownList : csDropDown); }

  // Room left of the edit part for a mark of the current text.
  virtual int Indent() const { return 0; }
  // Draws that mark into rect.
  virtual void DrawIndent(TCanvas* /*canvas*/, const TRect& /*rect*/) {}

protected:
  void CreateWnd() override;

private:
  std::unique_ptr<QStyle> flatLook_;
};

class TbrFontComboBox : public TbrComboBox {
public:
  explicit TbrFontComboBox(TComponent* owner);
  ~TbrFontComboBox() override;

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

  int Indent() const override { return 16; }
  // The scalable mark of the current text.
  void DrawIndent(TCanvas* canvas, const TRect& rect) override;

protected:
  void Select() override;
  void DropDown() override;
  void CloseUp() override;
  void DefaultHandler(TMessage& message) override;
  // The scalable mark, the name, and the line under the recently used section.
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;

private:
  void WriteRecentFonts();
  // At the combo's bottom-right corner, or left of the combo when the screen ends.
  void PlacePreview();

  bool showMRU_ = true;
  QString mruRegKey_;
  int mruCount_ = -1;
  bool filling_ = false;
  std::unique_ptr<TBitmap> scalableMark_;
  std::unique_ptr<TPanel> preview_;
  std::unique_ptr<QTimer> dropLater_;
};
