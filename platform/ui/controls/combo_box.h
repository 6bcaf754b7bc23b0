// TComboBox over a QComboBox: Items (kept by the control), ItemIndex, Text,
// the four styles (drop-down edit, simple, drop-down list, owner-drawn
// list), and the events: OnChange (typed text or a picked item),
// OnSelect, OnDropDown, OnCloseUp, OnDrawItem.
#pragma once

#include "platform/ui/controls/item_strings.h"
#include "platform/ui/controls/owner_draw.h"
#include "platform/ui/core/win_control.h"

#include <QtCore/QPointer>
#include <memory>

class QLineEdit;
class QObject;
class TCanvas;
class TStrings;

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TWinControl, private TItemStrings::Sink {
public:
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;

  TStrings* Items() const;
  void SetItems(TStrings* value);  // copies
  // The chosen item, -1 for none; setting it fires no event.
  int ItemIndex() const;
  void SetItemIndex(int value);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle value);
  bool Sorted() const;
  void SetSorted(bool value);
  // Items the open list shows without scrolling.
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int value);
  // Height of owner-drawn items.
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value);
  // 0: no limit (edit styles).
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value);
  bool DroppedDown() const;
  void SetDroppedDown(bool value);
  // The drawing surface of owner-drawn items, valid inside OnDrawItem.
  TCanvas* Canvas() const { return canvas_.get(); }

  void SelectAll();
  void Clear();

  // The edit text, or the chosen item's text for the list styles. Setting
  // it on a list style chooses the item with that text (or none).
  QString GetText() const override;
  void SetText(const QString& value) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

protected:
  virtual void Change();  // fires OnChange
  // A picked item: OnSelect, or OnChange when there is no OnSelect.
  virtual void Select();
  virtual void DropDown();  // fires OnDropDown
  virtual void CloseUp();   // fires OnCloseUp
  // OnDrawItem, or the item's text on the state's background.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  bool IsEditStyle() const { return style_ == csDropDown || style_ == csSimple; }

  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  void WMGetDlgCode(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  // Font.Color and Color leave the disabled look to the palette.
  void ApplyFontToHandle() override;
  void ApplyColorToHandle() override;

private:
  void ItemInserted(int index, const QString& text) override;
  void ItemDeleted(int index) override;
  void ItemChanged(int index, const QString& text) override;
  void ItemsReset() override;
  void ItemsUpdating(bool updating) override;
  void ApplyStyle();
  void TextEdited(const QString& text);

  std::unique_ptr<TItemStrings> items_;
  std::unique_ptr<TCanvas> canvas_;
  // The receiver of the widget's signals (see TCustomEdit).
  std::unique_ptr<QObject> signals_;
  QPointer<QLineEdit> connectedEdit_;  // the edit part whose typing is watched
  TComboBoxStyle style_ = csDropDown;
  int itemIndex_ = -1;  // while there is no widget
  QString text_;        // while there is no widget
  int dropDownCount_ = 8;
  int itemHeight_ = 16;
  int maxLength_ = 0;
};

class TComboBox : public TCustomComboBox {
public:
  explicit TComboBox(TComponent* owner);
};
