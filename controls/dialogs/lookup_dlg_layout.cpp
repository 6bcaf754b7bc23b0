// Placing the lookup form's controls: the grid as wide as its columns need
// within the screen's limits and never narrower than the buttons below it
// (rule 2 of lookup_dlg.h), the controls stacked under it, and the form
// centred on the work area.
#include "controls/dialogs/incremental_search.h"
#include "controls/dialogs/lookup_dlg.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "controls/foundation/key_helpers.h"
#include "controls/grid/db_grid.h"
#include "platform/data/data_set.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/screen.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <algorithm>

namespace {

// Works out the form's size and the places of its controls from the column widths, the options and
// the user buttons' captions. ArrangeControls fixes the width first, because the controls under
// the grid take theirs from it, then goes down the form with a running bottom edge: grid, status
// line, the sort combo when it is stacked, buttons. Later steps read positions that earlier ones
// have set, so their order matters. The client height comes last, from the lowest control shown.
constexpr int kFormBottomMargin = 9;  // below the last control

int BottomOf(const TControl* control) { return control->Top() + control->Height(); }
int RightOf(const TControl* control) { return control->Left() + control->Width(); }

}  // namespace

// Writes the limits back into the fields, so a second call on the same screen changes nothing. The
// 40 and 200 pixels taken off are the same allowance CenteredLeft and CenteredTop add around the
// grid. On a screen 1080 high a MaxHeight of 0 becomes 880, while 209 stays 209.
void TdcLookupDlg::LimitToScreen() {
  const int screenWidth = Screen->Width() - 40;
  const int screenHeight = Screen->Height() - 200;
  MaxWidth = MaxWidth == 0 ? screenWidth : std::min(MaxWidth, screenWidth);
  MaxHeight = MaxHeight == 0 ? screenHeight : std::min(MaxHeight, screenHeight);
}

// Uses MaxHeight as it stands, so LimitToScreen must have replaced a 0 before. A work area from 0
// to 1040 with MaxHeight 360 gives (1040 - 360 - 200) / 2 = 240; a negative result becomes 0.
int TdcLookupDlg::CenteredTop() const {
  TRect work;
  GetDesktopWorkArea(work);
  return std::max(0, (work.Top + work.Bottom - MaxHeight - 200) / 2);
}

// Adding both edges centres correctly even when the work area does not start at 0: from 60 to 1920
// with MaxWidth 800 gives (1980 - 840) / 2 = 570.
int TdcLookupDlg::CenteredLeft() const {
  TRect work;
  GetDesktopWorkArea(work);
  return (work.Left + work.Right - MaxWidth - 40) / 2;
}

bool TdcLookupDlg::HasUserButton() const {
  return !UserButton1->Caption().isEmpty() || !UserButton2->Caption().isEmpty();
}

int TdcLookupDlg::MinimumWidth() const {
  const bool caption1 = !UserButton1->Caption().isEmpty();
  const bool caption2 = !UserButton2->Caption().isEmpty();
  int minimum = RightOf(SortByLabel) + 3;
  // With OK and Cancel the button widths replace the label's minimum: two buttons 75 wide need 75
  // + 75 + 18 = 168, and a captioned user button of that width adds 105.
  if (Options & opShowOKCancel) {
    minimum = OKBtn->Width() + CancelBtn->Width() + 18;
    if (caption1) minimum += UserButton1->Width() + 30;
    if (caption2) minimum += UserButton2->Width() + 30;
  } else if (caption1 && caption2) {
    minimum = std::max(minimum, UserButton1->Width() + UserButton2->Width() + 35);
  } else if (caption1 || caption2) {
    minimum = std::max(minimum, (caption1 ? UserButton1 : UserButton2)->Width() + 35);
  }
  if (Options & opShowStatusBar) minimum = std::max(minimum, StatusHeader->Width());
  return minimum;
}

// The vertical scroll bar, the border and every column with its line.
int TdcLookupDlg::NeededGridWidth() const {
  int width = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
  // A negative column width counts as 0, but the column's grid line is still added.
  for (int col = 0; col < dcDBGrid1->ColCount(); ++col)
    width += std::max(dcDBGrid1->ColWidths(col), 0) + dcDBGrid1->GridLineWidth();
  return width;
}

void TdcLookupDlg::ArrangeControls(bool widthOnly) {
  const int minimum = MinimumWidth();
  int needed = NeededGridWidth();
  if (needed < minimum) {
    // The last column takes the whole difference: with 220 needed and a minimum of 273 it grows by
    // 53.
    const int last = dcDBGrid1->ColCount() - 1;
    dcDBGrid1->SetColWidths(last, dcDBGrid1->ColWidths(last) + minimum - needed);
    needed = NeededGridWidth();
  }
  if (widthOnly) return;

  LimitToScreen();
  dcDBGrid1->SetHeight(MaxHeight);
  const int oldWidth = dcDBGrid1->Width();
  // The minimum outranks MaxWidth: needed 500, limit 400 and minimum 250 give 400, but a minimum
  // of 450 gives 450.
  dcDBGrid1->SetWidth(std::max(std::min(needed, MaxWidth), minimum));
  if (dcDBGrid1->Width() >= needed) dcDBGrid1->SetShowHorzScrollBar(false);
  dcDBGrid1->ShrinkHeightToRows();
  // The form changes by as much as the grid did, which keeps the side margins; oldWidth is
  // therefore read before SetWidth. The left edge follows afterwards because centring needs the
  // final width.
  SetClientWidth(ClientWidth() + dcDBGrid1->Width() - oldWidth);
  SetLeft(rememberedLeft_ ? *rememberedLeft_ : (Screen->Width() - Width()) / 2);

  SearchCharacterLabel->SetTop(8);
  // Leaves room for the label's text at the screen's resolution: 13 pixels at 96 dpi, 19 at 144.
  dcIncrementalSearch1->SetTop(Screen->PixelsPerInch() * 13 / 96 + SearchCharacterLabel->Top() + 3);
  dcDBGrid1->SetTop(BottomOf(dcIncrementalSearch1) + 8);
  int bottom = BottomOf(dcDBGrid1);

  StatusHeader->SetVisible((Options & opShowStatusBar) && DataSet && DataSet->IsSequenced());
  if (StatusHeader->Visible()) {
    const bool buttonsBelow = (Options & opShowOKCancel) || HasUserButton();
    StatusHeader->SetBounds(dcDBGrid1->Left(), buttonsBelow ? bottom - 1 : bottom + 10, dcDBGrid1->Width(),
                            StatusHeader->Height());
    bottom = BottomOf(StatusHeader);
  }
  PlaceSearchControls(bottom);
  PlaceButtons(bottom);

  if ((Options & opShowSearchBy) && (Options & opGroupControls) &&
      dcIncrementalSearch1->Width() < SearchCharacterLabel->Width())
    SearchCharacterLabel->SetCaption(GlobalIntl()->SearchDialog()->SearchCharShortLabel);
}

// Lowers bottom only when the combo is stacked under the grid. Side by side with the search edit
// it sits above the grid, and the buttons keep the edge they were given.
void TdcLookupDlg::PlaceSearchControls(int& bottom) {
  const int gridWidth = dcDBGrid1->Width();
  dcIncrementalSearch1->SetLeft(dcDBGrid1->Left());
  if (!(Options & opShowSearchBy)) {
    dcIncrementalSearch1->SetWidth(gridWidth);
  } else if (Options & opGroupControls) {
    // A grid 400 wide gives two halves of 190 with 20 between them, so the combo ends flush with
    // the grid.
    const int half = (gridWidth - 20) / 2;
    dcIncrementalSearch1->SetWidth(half);
    const int left = RightOf(dcIncrementalSearch1) + 20;
    SortByLabel->SetBounds(left, SearchCharacterLabel->Top(), SortByLabel->Width(), SortByLabel->Height());
    dcKeyCombo1->SetBounds(left, dcIncrementalSearch1->Top(), half, dcKeyCombo1->Height());
    dcKeyCombo1->SetTabOrder(1);
  } else {
    dcIncrementalSearch1->SetWidth(gridWidth);
    SortByLabel->SetBounds(SearchCharacterLabel->Left(), bottom + 8, SortByLabel->Width(), SortByLabel->Height());
    dcKeyCombo1->SetBounds(dcDBGrid1->Left(), BottomOf(SortByLabel) + 3, gridWidth, dcKeyCombo1->Height());
    bottom = BottomOf(dcKeyCombo1);
  }
  SortByLabel->SetVisible(Options & opShowSearchBy);
  dcKeyCombo1->SetVisible(Options & opShowSearchBy);
}

void TdcLookupDlg::PlaceButtons(int bottom) {
  const bool caption1 = !UserButton1->Caption().isEmpty();
  const bool caption2 = !UserButton2->Caption().isEmpty();
  UserButtonPanel->SetVisible(caption1 || caption2);
  if (UserButtonPanel->Visible()) {
    UserButton1->SetVisible(caption1);
    UserButton2->SetVisible(caption2);
    UserButton1->SetLeft(10);
    // Without a first caption the second button moves into the first one's place.
    UserButton2->SetLeft(caption1 ? RightOf(UserButton1) + 15 : 15);
    const TButton* last = caption2 ? UserButton2 : UserButton1;
    UserButtonPanel->SetBounds(dcDBGrid1->Left(), bottom + 5,
                               (Options & opShowOKCancel) ? RightOf(last) + 10 : dcDBGrid1->Width(),
                               UserButton1->Height());
  }
  OKBtn->SetVisible(Options & opShowOKCancel);
  CancelBtn->SetVisible(Options & opShowOKCancel);
  if (Options & opShowOKCancel) {
    OKBtn->SetTabStop(true);
    CancelBtn->SetTabStop(true);
    const int nudge = dcDBGrid1->Width() == MinimumWidth() ? 5 : 0;
    // With a client width of 400 and buttons 75 wide, OK spans 214 to 289 and Cancel 302 to 377.
    // At the minimum grid width both move 5 pixels right, away from the user buttons.
    OKBtn->SetBounds(ClientWidth() - 2 * OKBtn->Width() - 36 + nudge, bottom + 13, OKBtn->Width(), OKBtn->Height());
    CancelBtn->SetBounds(ClientWidth() - OKBtn->Width() - 23 + nudge, bottom + 13, CancelBtn->Width(),
                         CancelBtn->Height());
    SetClientHeight(BottomOf(OKBtn) + kFormBottomMargin);
  } else {
    SetClientHeight((UserButtonPanel->Visible() ? BottomOf(UserButtonPanel) : bottom) + kFormBottomMargin);
  }
}
