// The combo box's drop-down list window.
#include "controls/edit/combo_popup_list.h"

#include "controls/edit/combo_box.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

// Shows the combo box's rows in a pop-up window and reports a left click back as an accepting
// CloseUp. Painting asks the combo box for its style, column width and piece mapping, so the list
// itself keeps little beyond the rows, the count of recent rows and the text typed for searching.
TdcPopupListbox::TdcPopupListbox(TdcDBCustomComboBox* combo) : TCustomListBox(combo), combo_(combo) {
  SetControlStyle(ControlStyle() | csReplicatable);
  SetVisible(false);
  SetShowHint(false);
}

void TdcPopupListbox::CreateParams(TCreateParams& params) {
  TCustomListBox::CreateParams(params);
  params.Style |= WS_BORDER;
  params.ExStyle = WS_EX_TOOLWINDOW;
}

int TdcPopupListbox::RowCount() const { return Items()->Count(); }
QString TdcPopupListbox::Row(int index) const { return Items()->Get(index); }

// OnDrawItem draws the rows of an owner-draw style; otherwise two columns
// show a row's text and its other piece. A line in clBtnShadow separates the
// most-recently-used rows from the rest.
void TdcPopupListbox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  TCanvas* canvas = Canvas();
  const bool ownerDrawn = combo_->IsOwnerDrawStyle() && combo_->OnDrawItem;
  // Resets the colours for each unselected row, so that what a handler set for one row does not
  // carry over to the next.
  if (ownerDrawn && !(state & odSelected)) {
    canvas->Brush()->SetColor(Color());
    canvas->Font()->SetColor(Font()->Color());
  }
  canvas->FillRect(rect);
  const QString text = Row(index);
  if (ownerDrawn) {
    try {
      combo_->OnDrawItem(combo_, index, rect, state);
    } catch (...) {
      return;  // a failing handler ends the row
    }
  } else if (combo_->TwoColumnDisplay()) {
    const int firstWidth = combo_->Column1Width() != 0 ? combo_->Column1Width() : Width() / 2;
    TRect first = rect;
    first.Right = rect.Left + firstWidth;
    canvas->TextRect(first, first.Left + 1, first.Top + 1, text);
    TRect second = rect;
    second.Left = first.Right;
    // The row holds the display piece under MapList and the stored piece otherwise, so the lookup
    // runs in the opposite direction each time.
    const QString other = combo_->MapList() ? combo_->DisplayToStored(text) : combo_->StoredToDisplay(text);
    canvas->TextRect(second, second.Left + 1, second.Top + 1, other);
  } else {
    canvas->TextOut(rect.Left + 2, rect.Top, text);
  }
  if (mruRows_ == 0 || (index != mruRows_ - 1 && index != mruRows_)) return;
  TPen* pen = canvas->Pen();
  pen->SetColor(clBtnShadow);
  // The rows on both sides of the border each draw a line: with 3 recent rows, row 2 near its
  // bottom and row 3 near its top.
  const int y = index == mruRows_ - 1 ? rect.Bottom - 1 : rect.Top + 1;
  canvas->MoveTo(0, y);
  canvas->LineTo(Width(), y);
}

void TdcPopupListbox::SearchKey(QChar key) {
  constexpr double kPauseDays = 1500.0 / (24 * 60 * 60 * 1000);
  const TDateTime now = Now();
  // Times are in days, so a pause of more than 1.5 seconds starts a new search text.
  if (now - lastSearchKey_ > kPauseDays) searchText_.clear();
  lastSearchKey_ = now;
  if (key == u'\b')
    searchText_.chop(1);
  else
    searchText_ += key;
  const int count = RowCount();
  int found = -1;
  for (int n = 0; n < count && found < 0 && !searchText_.isEmpty(); ++n) {
    const int row = (mruRows_ + n) % count;
    if (Row(row).startsWith(searchText_.left(255), Qt::CaseInsensitive)) found = row;
  }
  // Selects nothing when no row matches or Backspace has emptied the search text.
  SetItemIndex(found);
}

void TdcPopupListbox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomListBox::MouseUp(button, shift, x, y);
  if (button == mbLeft) combo_->CloseUp(true);
}
