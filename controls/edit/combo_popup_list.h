// TdcPopupListbox: the combo box's drop-down list, a drop-down window that draws
// two columns and the line under the most-recently-used rows; a release in
// it closes the drop-down accepting.
#pragma once

#include "platform/rtl/date_time.h"
#include "platform/ui/controls/list_box.h"

#include <QtCore/QChar>
#include <QtCore/QString>

class TdcDBCustomComboBox;

class TdcPopupListbox : public TCustomListBox {
public:
  explicit TdcPopupListbox(TdcDBCustomComboBox* combo);

  // Rows at the top that repeat the newest history entries.
  int MRURows() const { return mruRows_; }
  void SetMRURows(int value) { mruRows_ = value; }
  int RowCount() const;
  QString Row(int index) const;
  // A character typed into an owner-drawn list, or Backspace: the search
  // text takes it (a pause of more than 1500 ms starts it afresh) and the
  // first row beginning with it (case-blind) after the MRU rows, wrapping,
  // is selected; none when no row does.
  void SearchKey(QChar key);
  void ResetSearch() { searchText_.clear(); }

protected:
  void CreateParams(TCreateParams& params) override;
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  TdcDBCustomComboBox* combo_;
  int mruRows_ = 0;
  QString searchText_;
  TDateTime lastSearchKey_ = 0;
};
