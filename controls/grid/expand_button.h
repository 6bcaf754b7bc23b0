// TdcExpandButton: a button in a cell of the data grid that opens a child
// grid (or any windowed control) under the record, inside the grid. Checked
// means expanded. Expanding grows the record's row by the child's height and,
// when the child would reach past the grid's bottom, scrolls the rows up by
// setting the grid's row offset (so data row N shows record N + offset);
// collapsing undoes both. A record change, a scroll or a new layout of the
// grid collapses the button.
#pragma once

#include "controls/edit/check_box.h"
#include "platform/rtl/persistent.h"

#include <functional>
#include <memory>

class TDataSet;
class TdcCustomDBGrid;
class TdcExpandButton;

// AShowExpand is true on entry when the mark would show; the answer decides.
using TdcCheckVisibleButton = std::function<void(TdcExpandButton* Sender, TDataSet* DataSet, bool& AShowExpand)>;

// Offsets of the child grid from the button's left edge + 11 and bottom edge.
class TdcExpandGridIndents : public TPersistent {
public:
  int X() const { return x_; }
  void SetX(int value) { x_ = value; }
  int Y() const { return y_; }
  void SetY(int value) { y_ = value; }
  void Assign(TPersistent* source) override;

private:
  int x_ = 0;
  int y_ = 0;
};

class TdcExpandButton : public TdcDBCustomCheckBox {
public:
  explicit TdcExpandButton(TComponent* owner);
  ~TdcExpandButton() override;

  // The control shown under the record; setting it hides it.
  TWinControl* Grid() const { return grid_; }
  void SetGrid(TWinControl* value);
  TdcExpandGridIndents* GridIndents() const { return gridIndents_.get(); }
  // A child data grid is shrunk to its rows.
  bool AutoShrink() const { return autoShrink_; }
  void SetAutoShrink(bool value) { autoShrink_ = value; }
  // The mark shows only for a field that is not null and not "0".
  bool AutoHideExpand() const { return autoHideExpand_; }
  void SetAutoHideExpand(bool value);
  // The mark sits on a push-button face.
  bool ShowAsButton() const { return showAsButton_; }
  void SetShowAsButton(bool value);
  TAlignment ButtonAlignment() const { return buttonAlignment_; }
  void SetButtonAlignment(TAlignment value);

  using TdcCustomCheckBox::SetTextAlignment;
  using TdcCustomCheckBox::TextAlignment;

  bool GetExpanded() const { return Checked(); }
  void SetExpanded(bool value);
  // Expanding or collapsing is under way.
  bool Busy() const { return inClick_ || inToggle_; }

  TNotifyEvent OnBeforeExpand;
  TNotifyEvent OnBeforeCollapse;
  TNotifyEvent OnAfterExpand;
  TNotifyEvent OnAfterCollapse;
  TdcCheckVisibleButton OnCheckVisibleButton;

  void Toggle() override;
  void Click() override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  virtual void DoBeforeExpand();
  virtual void DoBeforeCollapse();
  virtual void DoAfterExpand();
  virtual void DoAfterCollapse();
  QString GetCaptionText() const override;
  int CheckOffset() const override { return 2; }
  bool FillsBackground() const override { return !Checked(); }
  TCheckBoxState GetDisplayState() const override;
  void DataChanged() override;
  TImageList* GetImages() const override;
  bool HideCheckMark() const override;
  int CheckPosition() const override;
  unsigned TextFormatFlags() const override;
  void PaintImageFrame(TCanvas* canvas, const TRect& mark, bool pushed) override;
  bool PressesAt(const TPoint& point) const override;
  void KeyDown(Word& key, TShiftState shift) override;

private:
  TdcCustomDBGrid* ParentGrid() const;
  void Expand(TdcCustomDBGrid* grid);
  void Collapse(TdcCustomDBGrid* grid);

  TWinControl* grid_ = nullptr;
  std::unique_ptr<TdcExpandGridIndents> gridIndents_;
  std::unique_ptr<TImageList> marks_;  // plus and bar, 7 x 7
  bool autoShrink_ = true;
  bool autoHideExpand_ = false;
  bool showAsButton_ = false;
  TAlignment buttonAlignment_ = taLeftJustify;
  bool inClick_ = false;
  bool inToggle_ = false;
  int childHeight_ = 0;   // the child's height before the first expansion
  int expandedRow_ = -1;  // the grid row grown to hold the child
};

// The open button of a data grid whose child holds control, or null.
TdcExpandButton* OpenExpandButtonHolding(TWinControl* control);
// Collapses the first expanded button among the grid's children, unless a
// button is expanding or collapsing; false when none was open.
bool CollapseExpandButtonOf(TdcCustomDBGrid* grid);
