// The data navigator and its button list: the data link that keeps the
// buttons' states in step with the data set, the bookmarks, the layout of
// the buttons in rows or columns, and the three ways of sizing.
#include "controls/dialogs/db_navigator.h"

#include "controls/dialogs/filter_dialog.h"
#include "controls/foundation/dataset_properties.h"
#include "controls/lookup/locate_dialog.h"
#include "platform/data/data_link.h"
#include "platform/data/data_source.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/image_list.h"

#include <algorithm>
#include <cstdlib>

// Hands the data link's three events to private methods of the navigator, which names this class a
// friend. The plain back pointer cannot dangle, as the navigator owns the link and destroys it
// with its other members.
class TdcNavDataLink : public TDataLink {
public:
  explicit TdcNavDataLink(TdcDBNavigator* navigator) : navigator_(navigator) {}

protected:
  void EditingChanged() override { navigator_->EditingChanged(); }
  void DataSetChanged() override { navigator_->DataSetChanged(); }
  void ActiveChanged() override { navigator_->ActiveChanged(); }

private:
  TdcDBNavigator* navigator_;
};

// A null source or one of another class fails the cast and goes to the base class, which decides
// what happens then.
void TdcNavRepeatInterval::Assign(TPersistent* source) {
  const auto* from = dynamic_cast<const TdcNavRepeatInterval*>(source);
  if (!from) return TPersistent::Assign(source);
  InitialDelay = from->InitialDelay;
  Interval = from->Interval;
}

// --- TdcNavButtons ---

TdcNavButtons::TdcNavButtons(TdcDBNavigator* navigator) : navigator_(navigator) {}

TdcNavButton* TdcNavButtons::Items(int index) const {
  if (index < 0 || index >= Count()) throw EInvalidOperation(QStringLiteral("Index of Buttons[] out of range"));
  return buttons_[index];
}

// While designing, hidden buttons count as well. VisibleItems applies the same test, so an index
// below this count finds a button there.
int TdcNavButtons::VisibleCount() const {
  const bool designing = navigator_->IsDesigning();
  return static_cast<int>(std::count_if(buttons_.begin(), buttons_.end(),
                                        [designing](const TdcNavButton* b) { return designing || b->Visible(); }));
}

// The index is counted down only on buttons that pass the test. For A, hidden B, C and D, index 2
// falls to 1 at A, to 0 at C and returns D. A negative index never meets 0 and ends in the
// exception. Each call walks the list from the start.
TdcNavButton* TdcNavButtons::VisibleItems(int index) const {
  const bool designing = navigator_->IsDesigning();
  for (TdcNavButton* button : buttons_)
    if ((designing || button->Visible()) && index-- == 0) return button;
  throw EInvalidOperation(QStringLiteral("Index of VisibleButtons[] out of range"));
}

// Returns -1 for a button that is not in the list.
int TdcNavButtons::IndexOf(const TdcNavButton* button) const {
  const auto it = std::find(buttons_.begin(), buttons_.end(), button);
  return it == buttons_.end() ? -1 : static_cast<int>(it - buttons_.begin());
}

// Called from Dispatch when a button becomes a child of the navigator, so the list follows the
// parent relation. A new button goes last; Move gives it another place.
void TdcNavButtons::Inserted(TdcNavButton* button) { buttons_.push_back(button); }

// Does nothing for a button no longer in the list, which lets Clear take a button out before
// deleting it.
void TdcNavButtons::Removed(TdcNavButton* button) { std::erase(buttons_, button); }

// The button is taken out before the index is clamped, so index is its final position. With 14
// buttons, index 20 is clamped to 13, the last place. Only the list changes: the caller has to
// arrange the buttons afterwards.
void TdcNavButtons::Move(TdcNavButton* button, int index) {
  std::erase(buttons_, button);
  index = std::clamp(index, 0, Count());
  buttons_.insert(buttons_.begin() + index, button);
}

// Makes, parents and sets up a button inside an update bracket, so that no setter arranges a
// half-made one. Nothing here adds it to the list: that happens in Dispatch, through Inserted,
// once SetParent makes it a child.
TdcNavButton* TdcNavButtons::AddButton(TdcNavButtonStyle style, TdcCustomDialog* dialog) {
  // A navigator without an owner owns its buttons itself, so that they still have an owner.
  TComponent* owner = navigator_->Owner() ? navigator_->Owner() : navigator_;
  BeginUpdate();
  TdcNavButton* button = nullptr;
  try {
    button = new TdcNavButton(owner);
    button->SetParent(navigator_);
    button->SetStyle(style);
    button->SetFlat(navigator_->Flat());
    // A dialog passed along with a style that runs none is ignored.
    if (dialog && IsDialogStyle(style)) button->SetDialog(dialog);
    button->SetHint(button->GetDefaultHint());
    if (navigator_->IsDesigning()) button->SetName(button->MakeDefaultName());
  } catch (...) {
    // The bracket has to be closed on failure too, or Arrange would stay blocked for good.
    // Deleting is harmless if the constructor itself threw, since button is then still null.
    EndUpdate();
    delete button;
    throw;
  }
  EndUpdate();
  // Must come after EndUpdate, because Arrange returns at once while a bracket is open. The bounds
  // read next are the place it gave the button.
  Arrange();
  const TRect place = button->BoundsRect();
  if (place.Right > navigator_->Width() || place.Bottom > navigator_->Height()) navigator_->TakeInButton(button);
  return button;
}

// The order here is the one on screen and differs from the enum's, where the page styles come
// after nbsRefresh.
void TdcNavButtons::CreateDefaultButtons() {
  for (TdcNavButtonStyle style : {nbsFirst, nbsPriorPage, nbsPrior, nbsNext, nbsNextPage, nbsLast, nbsInsert,
                                  nbsDelete, nbsEdit, nbsPost, nbsCancel, nbsRefresh, nbsSaveBookmark,
                                  nbsRestoreBookmark})
    AddButton(style);
}

void TdcNavButtons::AddDialogButtons() {
  for (TdcNavButtonStyle style : {nbsFilterDialog, nbsRecordViewDialog, nbsLocateDialog, nbsSearchDialog})
    AddButton(style);
  // AddButton arranges after each button but takes in only one that falls outside; this fits the
  // whole navigator once all four are there.
  Relayout();
}

void TdcNavButtons::Clear() {
  // A navigator being destroyed hears no removal: take each out first.
  while (!buttons_.empty()) {
    // Popping before the delete makes the loop end whether or not the button's removal is reported
    // back to Removed.
    TdcNavButton* button = buttons_.back();
    buttons_.pop_back();
    delete button;
  }
}

// Several buttons may share a style, so the loop does not stop at the first match.
void TdcNavButtons::ShowButton(TdcNavButtonStyle style) {
  for (TdcNavButton* button : buttons_)
    if (button->Style() == style) button->SetVisible(true);
}

void TdcNavButtons::HideButton(TdcNavButtonStyle style) {
  for (TdcNavButton* button : buttons_)
    if (button->Style() == style) button->SetVisible(false);
}

// True as well when the navigator has no button of the style at all.
bool TdcNavButtons::IsHiddenButton(TdcNavButtonStyle style) const {
  return std::none_of(buttons_.begin(), buttons_.end(),
                      [style](const TdcNavButton* b) { return b->Style() == style && b->Visible(); });
}

// Compares bottom edges, not tops, and keeps the earlier button on a tie. It reads the current
// bounds, so the buttons must have been arranged first.
TdcNavButton* TdcNavButtons::LowestButton() const {
  TdcNavButton* lowest = nullptr;
  for (TdcNavButton* button : buttons_)
    if (button->Visible() && (!lowest || button->Top() + button->Height() > lowest->Top() + lowest->Height()))
      lowest = button;
  return lowest;
}

TdcNavButton* TdcNavButtons::RightmostButton() const {
  TdcNavButton* rightmost = nullptr;
  for (TdcNavButton* button : buttons_)
    if (button->Visible() &&
        (!rightmost || button->Left() + button->Width() > rightmost->Left() + rightmost->Width()))
      rightmost = button;
  return rightmost;
}

// The point is in the navigator's coordinates, like the buttons' bounds. PtInRect leaves out the
// right and bottom edges, so a point on the seam between two neighbours belongs to just one.
TdcNavButton* TdcNavButtons::ButtonAt(const TdcNavButton* except, int x, int y) const {
  for (TdcNavButton* button : buttons_)
    if (button != except && button->Visible() && PtInRect(button->BoundsRect(), TPoint{x, y})) return button;
  return nullptr;
}

// Walks the list with a running corner, keeping each button's size and changing only its place. In
// a horizontal navigator 60 wide without bevels, buttons 25 wide go to x = 0 and 25; the third
// would end at 75, so it starts a new row at x = 0.
void TdcNavButtons::Arrange() {
  // Buttons go one by one during destruction, and arranging the rest would be wasted on a
  // navigator about to vanish.
  if (navigator_->IsDestroying() || updateCount_ > 0) return;
  const int border = navigator_->BevelCount();
  const bool horizontal = navigator_->Layout() == nlHorizontal;
  int x = border;
  int y = border;
  const TdcNavButton* previous = nullptr;
  for (TdcNavButton* button : buttons_) {
    if (!button->Visible()) continue;
    const int width = button->Width();
    const int height = button->Height();
    // Testing previous keeps the first visible button at the border even if it is too wide or has
    // LineBreak set. The next row starts below the last button of the row before, whose height
    // stands for the whole row.
    if (previous && horizontal && (x + width > navigator_->Width() || button->LineBreak())) {
      x = border;
      y += previous->Height();
    } else if (previous && !horizontal && (y + height > navigator_->Height() || button->LineBreak())) {
      y = border;
      x += previous->Width();
    }
    button->SetBounds(x, y, width, height);
    (horizontal ? x : y) += horizontal ? width : height;
    previous = button;
  }
}

// Sharing out the navigator's area changes the buttons' sizes, which Arrange needs to place them.
// Fitting the navigator works the other way: it reads the buttons' places, so they must be
// arranged first.
void TdcNavButtons::Relayout() {
  if (navigator_->AutosizeStyle() == asSizeNavButtons) {
    navigator_->AutoSize();
    Arrange();
  } else {
    Arrange();
    navigator_->AutoSize();
  }
}

void TdcNavButtons::UpdateStates(TdcUpdateCause cause) {
  // Iterates over a copy, since an OnUpdateState handler may add or remove buttons and so
  // invalidate iterators of the real list.
  const std::vector<TdcNavButton*> buttons = buttons_;
  for (TdcNavButton* button : buttons) button->UpdateState(cause);
}

// --- TdcDBNavigator ---

TdcDBNavigator::TdcDBNavigator(TComponent* owner)
    : TdcCustomTransparentPanel(owner), buttons_(std::make_unique<TdcNavButtons>(this)),
      dataLink_(std::make_unique<TdcNavDataLink>(this)), repeatInterval_(std::make_unique<TdcNavRepeatInterval>()) {
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  // A width of 1 marks a navigator nobody has sized yet; the first Paint looks for it and widens
  // the navigator to its buttons.
  SetBounds(Left(), Top(), 1, 25);
}

// Destroying comes first so that Arrange does nothing while Clear frees the buttons. The link lets
// go of its source while the button list still exists, because an event it raises on the way would
// reach UpdateStates.
TdcDBNavigator::~TdcDBNavigator() {
  Destroying();
  buttons_->Clear();
  dataLink_->SetDataSource(nullptr);
}

TDataSource* TdcDBNavigator::DataSource() const { return dataLink_->DataSource(); }

// The free notification lets Notification unlink a source that is destroyed before the navigator.
// The refresh runs for null too, so the buttons react to losing their data.
void TdcDBNavigator::SetDataSource(TDataSource* value) {
  if (DataSource()) DataSource()->RemoveFreeNotification(this);
  dataLink_->SetDataSource(value);
  if (value) value->FreeNotification(this);
  RefreshButtons();
}

bool TdcDBNavigator::LinkActive() const { return dataLink_->Active(); }
bool TdcDBNavigator::LinkEditing() const { return dataLink_->Editing(); }

// Without raise, a missing source and a source without a data set both give null; with raise, each
// has its own message.
TDataSet* TdcDBNavigator::GetDataSet(bool raise) const {
  TDataSource* source = DataSource();
  if (!source) {
    if (raise) throw EInvalidOperation(QStringLiteral("Error, DataSource not assigned"));
    return nullptr;
  }
  if (!source->DataSet() && raise)
    throw EInvalidOperation(QStringLiteral("DataSource '%1' has no DataSet").arg(source->Name()));
  return source->DataSet();
}

// When component yields no source, the current one stays, unless force is set: then the navigator
// is left without any.
void TdcDBNavigator::SetDataSourceFromComponent(TComponent* component, bool force) {
  TDataSource* source = GetComponentDataSource(component);
  if (source || force) SetDataSource(source);
}

void TdcDBNavigator::SetLayout(TdcNavigatorLayout value) {
  if (layout_ == value) return;
  layout_ = value;
  buttons_->Relayout();
}

void TdcDBNavigator::SetAutosizeStyle(TdcAutosizeStyle value) {
  if (autosizeStyle_ == value) return;
  autosizeStyle_ = value;
  buttons_->Relayout();
}

// There is no early return for an unchanged value, because Loaded passes the current one again to
// bring it to the buttons.
void TdcDBNavigator::SetFlat(bool value) {
  flat_ = value;
  for (int i = 0; i < buttons_->Count(); ++i) buttons_->Items(i)->SetFlat(value);
}

void TdcDBNavigator::SetImageList(TImageList* value) {
  if (imageList_) imageList_->RemoveFreeNotification(this);
  imageList_ = value;
  if (value) value->FreeNotification(this);
  for (int i = 0; i < buttons_->Count(); ++i) {
    TdcNavButton* button = buttons_->Items(i);
    // Index -1 means the button shows the navigator's own glyph, which does not come from this
    // list.
    if (button->GetImageIndex() != -1) button->SetImages(value);
  }
}

// The page buttons are collected before moveBy_ changes, as their hints can be compared with the
// standard text only while it still holds the old count. A hint set by hand does not match and is
// kept.
void TdcDBNavigator::SetMoveBy(int value) {
  // A page hint that is still the texts object's follows the new count.
  std::vector<TdcNavButton*> followers;
  for (int i = 0; i < buttons_->Count(); ++i) {
    TdcNavButton* button = buttons_->Items(i);
    if ((button->Style() == nbsPriorPage || button->Style() == nbsNextPage) &&
        button->Hint() == button->InternationalHint())
      followers.push_back(button);
  }
  moveBy_ = value;
  for (TdcNavButton* button : followers) button->SetHint(button->InternationalHint());
}

void TdcDBNavigator::SetOptions(TdcNavigatorOptions value) { options_ = value; }

// A button must be visible to count, and dialog and custom styles are left out. With just First
// and Next showing, the result is 1 | 4 = 5.
TdcNavButtonSet TdcDBNavigator::VisibleButtons() const {
  TdcNavButtonSet set = 0;
  for (int i = 0; i < buttons_->Count(); ++i) {
    const TdcNavButton* button = buttons_->Items(i);
    if (button->Style() <= nbsRestoreBookmark && button->Visible()) set |= NavButtonBit(button->Style());
  }
  return set;
}

void TdcDBNavigator::SetVisibleButtons(TdcNavButtonSet value) {
  // An empty navigator gets the default set in its usual order, and the loop then hides what is
  // not wanted. Left to the loop alone, the buttons would be placed by ordinal, with the page
  // buttons after Refresh.
  if (buttons_->Count() == 0 && !IsLoading()) buttons_->CreateDefaultButtons();
  buttons_->BeginUpdate();
  for (int s = nbsFirst; s <= nbsRestoreBookmark; ++s) {
    const auto style = TdcNavButtonStyle(s);
    const bool wanted = value & NavButtonBit(style);
    bool found = false;
    for (int i = 0; i < buttons_->Count(); ++i)
      found = found || buttons_->Items(i)->Style() == style;
    if (wanted && !found) {
      // AddButton has to arrange the new button to see whether it fits, which an open bracket
      // would prevent. So the bracket is closed around it and reopened for the remaining styles.
      buttons_->EndUpdate();
      buttons_->Move(buttons_->AddButton(style), s);
      buttons_->BeginUpdate();
    }
    wanted ? buttons_->ShowButton(style) : buttons_->HideButton(style);
  }
  buttons_->EndUpdate();
  buttons_->Relayout();
}

// --- Bookmarks ---

void TdcDBNavigator::StoreBookmark(TDataSet* dataSet) {
  const auto it = std::find_if(bookmarks_.begin(), bookmarks_.end(),
                               [dataSet](const NavBookmark& b) { return b.dataSet == dataSet; });
  if (it != bookmarks_.end()) {
    // The old bookmark is given back to its data set before the entry is overwritten, so that each
    // data set keeps a single one.
    dataSet->FreeBookmark(it->bookmark);
    it->bookmark = dataSet->GetBookmark();
  } else {
    bookmarks_.push_back({dataSet, dataSet->GetBookmark()});
    // Lets Notification drop the entry when the data set is destroyed; otherwise a dead pointer
    // would stay in the list.
    dataSet->FreeNotification(this);
  }
  // A restore button may depend on whether a bookmark is stored, so the states are worked out
  // again.
  RefreshButtons();
}

// The pointer leads into the bookmark list, so use it before anything is stored or dropped.
// Validity is asked only of an open data set.
const TBookmark* TdcDBNavigator::StoredBookmark(TDataSet* dataSet) const {
  for (const NavBookmark& entry : bookmarks_)
    if (entry.dataSet == dataSet)
      return dataSet->Active() && dataSet->BookmarkValid(entry.bookmark) ? &entry.bookmark : nullptr;
  return nullptr;
}

void TdcDBNavigator::DropBookmarks(TDataSet* dataSet) {
  std::erase_if(bookmarks_, [dataSet](const NavBookmark& b) { return b.dataSet == dataSet; });
}

// --- Data link ---

void TdcDBNavigator::DataSetChanged() { buttons_->UpdateStates(ucDataSetChange); }

void TdcDBNavigator::EditingChanged() { buttons_->UpdateStates(ucEditingChange); }

void TdcDBNavigator::ActiveChanged() {
  // An inactive link that still has a data set means the data set is closed, and its bookmark goes
  // before the buttons are updated. When the link has no data set, the stored bookmarks stay.
  if (!dataLink_->Active() && dataLink_->DataSet()) DropBookmarks(dataLink_->DataSet());
  buttons_->UpdateStates(ucActiveChange);
}

// --- Size and layout ---

int TdcDBNavigator::BevelCount() const { return (BevelInner() != bvNone) + (BevelOuter() != bvNone); }

// The width of all buttons in a single row, whatever their line breaks; Paint uses it for the
// first size.
int TdcDBNavigator::ButtonsWidth() const {
  int width = 0;
  for (int i = 0; i < buttons_->VisibleCount(); ++i) width += buttons_->VisibleItems(i)->Width();
  return width;
}

// With asNone neither branch applies and all sizes stay.
void TdcDBNavigator::AutoSize() {
  if (autosizeStyle_ == asSizeNavigator) SizeNavigatorAroundButtons();
  if (autosizeStyle_ == asSizeNavButtons) ShareClientAmongButtons();
}

// The buttons' places already include the left and top border, so only the far one is added: with
// one bevel, a rightmost button at 26 and 25 wide gives 26 + 25 + 1 = 52. Without a visible button
// the size is kept.
void TdcDBNavigator::SizeNavigatorAroundButtons() {
  const TdcNavButton* rightmost = buttons_->RightmostButton();
  const TdcNavButton* lowest = buttons_->LowestButton();
  if (!rightmost || !lowest) return;
  const int border = BevelCount();
  SetBounds(Left(), Top(), rightmost->Left() + rightmost->Width() + border, lowest->Top() + lowest->Height() + border);
}

namespace {

// Size i of count parts sharing total: the first parts one pixel more each
// until the remainder is used up.
int SharedPart(int total, int count, int i) { return total / count + (i < total % count ? 1 : 0); }

}  // namespace

// Divides the area inside the border evenly, first among the lines and then among the buttons of
// each line. Only sizes are set; Relayout calls Arrange afterwards to place them.
void TdcDBNavigator::ShareClientAmongButtons() {
  const int count = buttons_->VisibleCount();
  // Also keeps SharedPart from dividing by zero, as from here on each line holds at least one
  // button.
  if (count == 0) return;
  const bool horizontal = layout_ == nlHorizontal;
  const int border = BevelCount();
  const int along = (horizontal ? Width() : Height()) - 2 * border;
  const int across = (horizontal ? Height() : Width()) - 2 * border;
  // Lines of buttons: a button with LineBreak (not the first) starts one.
  std::vector<std::vector<TdcNavButton*>> lines(1);
  for (int i = 0; i < count; ++i) {
    TdcNavButton* button = buttons_->VisibleItems(i);
    if (i > 0 && button->LineBreak()) lines.emplace_back();
    lines.back().push_back(button);
  }
  const int lineCount = static_cast<int>(lines.size());
  for (int l = 0; l < lineCount; ++l) {
    const int lineSize = SharedPart(across, lineCount, l);
    const int buttonCount = static_cast<int>(lines[l].size());
    for (int b = 0; b < buttonCount; ++b) {
      TdcNavButton* button = lines[l][b];
      // Three buttons sharing 100 pixels get 34, 33 and 33. The parts add up to the exact length,
      // so a line fills the navigator without running past its edge.
      const int length = SharedPart(along, buttonCount, b);
      button->SetBounds(button->Left(), button->Top(), horizontal ? length : lineSize,
                        horizontal ? lineSize : length);
    }
  }
}

// When the navigator follows its buttons, it grows only across the lines: downwards if horizontal,
// to the right if vertical. A new horizontal navigator thus keeps its width of 1 and is still
// recognised by Paint. Otherwise AutoSize shares the area out again, or does nothing for asNone.
void TdcDBNavigator::TakeInButton(TdcNavButton* button) {
  if (autosizeStyle_ != asSizeNavigator) {
    AutoSize();
    return;
  }
  if (layout_ == nlVertical)
    SetBounds(Left(), Top(), button->Left() + button->Width(), Height());
  else
    SetBounds(Left(), Top(), Width(), button->Top() + button->Height());
}

void TdcDBNavigator::Paint() {
  TdcCustomTransparentPanel::Paint();
  // The setup below runs once, at the first paint. Both flags are set before it, since resizing
  // may cause another paint. If the setup throws, painted_ stays set and later paints do not try
  // again.
  if (painting_ || painted_) return;
  painting_ = true;
  painted_ = true;
  try {
    if (buttons_->Count() == 0) buttons_->CreateDefaultButtons();
    // Still at the constructor's width: show one row as high as the first button. Fourteen buttons
    // 20 wide give a width of 280. Any other width was chosen on purpose and goes through the
    // normal layout.
    if (Width() == 1 && buttons_->VisibleCount() > 0) {
      SetBounds(Left(), Top(), ButtonsWidth(), buttons_->VisibleItems(0)->Height());
      buttons_->Arrange();
      if (Parent()) Parent()->Invalidate();
    } else {
      buttons_->Relayout();
    }
  } catch (...) {
    painting_ = false;
    throw;
  }
  painting_ = false;
}

void TdcDBNavigator::WMSize(TMessage& message) {
  TdcCustomTransparentPanel::WMSize(message);
  // Sharing the area out leaves the navigator's own size alone, so this does not cause another
  // size message. The other styles are left out; asSizeNavigator would resize the navigator from
  // within its own resize.
  if (autosizeStyle_ == asSizeNavButtons) buttons_->Relayout();
}

// --- Messages and component life ---

void TdcDBNavigator::SetEnabled(bool value) {
  TdcCustomTransparentPanel::SetEnabled(value);
  for (int i = 0; i < buttons_->Count(); ++i) buttons_->Items(i)->SetEnabled(value);
  // Enabling the navigator has just enabled all its buttons; the refresh lets each style's rule
  // disable those that do not apply now.
  RefreshButtons();
}

// Default button names start with the navigator's name, so that prefix is exchanged: renaming Nav1
// to Main turns Nav1First into MainFirst. Names without the prefix are kept.
void TdcDBNavigator::SetName(const QString& newName) {
  const QString oldName = Name();
  TdcCustomTransparentPanel::SetName(newName);
  // Any name starts with an empty string, so without this check a first naming would put the new
  // name before every button's own.
  if (oldName.isEmpty()) return;
  for (int i = 0; i < buttons_->Count(); ++i) {
    TdcNavButton* button = buttons_->Items(i);
    if (button->Name().startsWith(oldName)) button->SetName(newName + button->Name().mid(oldName.size()));
  }
}

// The setters reach only the buttons present when they are called. Repeating them after loading
// covers buttons that were read later than these properties.
void TdcDBNavigator::Loaded() {
  TdcCustomTransparentPanel::Loaded();
  SetFlat(flat_);
  SetImageList(imageList_);
}

// Fields are cleared directly and not through the setters, which would call RemoveFreeNotification
// on the component that is going away.
void TdcDBNavigator::Notification(TComponent* component, TOperation operation) {
  TdcCustomTransparentPanel::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == DataSource()) dataLink_->SetDataSource(nullptr);
  if (component == imageList_) imageList_ = nullptr;
  if (auto* dataSet = dynamic_cast<TDataSet*>(component)) DropBookmarks(dataSet);
}

// Keeps the button list in step with the children: LParam is nonzero when a control is added and
// zero when it is removed. A foreign control is refused by throwing before the base class sees the
// message; its removal is simply passed on.
void TdcDBNavigator::Dispatch(TMessage& message) {
  if (message.Msg == CM_CONTROLLISTCHANGE) {
    auto* control = reinterpret_cast<TControl*>(message.WParam);
    auto* button = dynamic_cast<TdcNavButton*>(control);
    if (message.LParam && !button)
      throw EInvalidOperation(QStringLiteral("TdcDBNavigator only accepts controls derived from TdcNavButton"));
    if (button) message.LParam ? buttons_->Inserted(button) : buttons_->Removed(button);
  }
  TdcCustomTransparentPanel::Dispatch(message);
}

// The base class has first claim on the key. Then the first button in list order that matches and
// is enabled and visible is clicked; a disabled match is passed over, so a later one with the same
// letter can answer.
void TdcDBNavigator::CMDialogChar(TMessage& message) {
  TdcCustomTransparentPanel::CMDialogChar(message);
  if (message.Result) return;
  const QChar key(static_cast<char16_t>(message.WParam));
  for (int i = 0; i < buttons_->Count(); ++i) {
    TdcNavButton* button = buttons_->Items(i);
    if (IsAccel(key, button->Caption()) && button->Enabled() && button->Visible() && Showing()) {
      button->Click();
      message.Result = 1;
      // Leaves at once, because the click may have changed the button list.
      return;
    }
  }
}

namespace {

// The names stand in the order of the enum, as a name's position is its ordinal; a new style needs
// its place in both. The local static registers the type once, at first use, so it is ready for
// whichever caller comes first.
const TTypeInfo* NavButtonStyleType() {
  static const TTypeInfo* const type = RegisterEnumType(
      QStringLiteral("TdcNavButtonStyle"),
      {QStringLiteral("nbsFirst"), QStringLiteral("nbsPrior"), QStringLiteral("nbsNext"), QStringLiteral("nbsLast"),
       QStringLiteral("nbsInsert"), QStringLiteral("nbsDelete"), QStringLiteral("nbsEdit"), QStringLiteral("nbsPost"),
       QStringLiteral("nbsCancel"), QStringLiteral("nbsRefresh"), QStringLiteral("nbsPriorPage"),
       QStringLiteral("nbsNextPage"), QStringLiteral("nbsSaveBookmark"), QStringLiteral("nbsRestoreBookmark"),
       QStringLiteral("nbsFilterDialog"), QStringLiteral("nbsRecordViewDialog"), QStringLiteral("nbsLocateDialog"),
       QStringLiteral("nbsSearchDialog"), QStringLiteral("nbsCustom")});
  return type;
}

// Runs during static initialisation; the constant exists only to make that happen.
const bool db_navigator_registered = [] {
  const TTypeInfo* style = NavButtonStyleType();
  using B = TdcNavButton;
  RegisterClassInfo<B, TdcSpeedButton>(QStringLiteral("TdcNavButton"))
      .Property(QStringLiteral("Style"), style, &B::Style, &B::SetStyle)
      .Property(QStringLiteral("LineBreak"), &B::LineBreak, &B::SetLineBreak, false)
      .Property(QStringLiteral("Dialog"), &B::Dialog, &B::SetDialog)
      .Property(QStringLiteral("Visible"), &B::Visible, &B::SetVisible, true);
  const TTypeInfo* layout =
      RegisterEnumType(QStringLiteral("TdcNavigatorLayout"), {QStringLiteral("nlHorizontal"), QStringLiteral("nlVertical")});
  const TTypeInfo* autosize = RegisterEnumType(
      QStringLiteral("TdcAutosizeStyle"),
      {QStringLiteral("asSizeNavigator"), QStringLiteral("asSizeNavButtons"), QStringLiteral("asNone")});
  // The positions of the names match the flag values: the first is bit 0 (0x1), the second bit 1
  // (0x2).
  const TTypeInfo* options = RegisterSetType(
      QStringLiteral("TdcNavigatorOptions"),
      RegisterEnumType(QStringLiteral("TdcNavigatorOption"),
                       {QStringLiteral("noConfirmDelete"), QStringLiteral("noUseInternationalText")}));
  using N = TdcDBNavigator;
  // The defaults given for the navigator's own properties repeat the field initialisers in the
  // header, such as 10 for MoveBy, and BevelOuter repeats the constructor's bvNone. Change both
  // places together.
  RegisterClassInfo<N, TdcCustomTransparentPanel>(QStringLiteral("TdcDBNavigator"))
      .Property(QStringLiteral("DataSource"), &N::DataSource, &N::SetDataSource)
      .Property(QStringLiteral("Layout"), layout, &N::Layout, &N::SetLayout, nlHorizontal)
      .Property(QStringLiteral("AutosizeStyle"), autosize, &N::AutosizeStyle, &N::SetAutosizeStyle, asSizeNavigator)
      .Property(QStringLiteral("Options"), options, &N::Options, &N::SetOptions,
                TdcNavigatorOptions(noConfirmDelete))
      .Property(QStringLiteral("Flat"), &N::Flat, &N::SetFlat, true)
      .Property(QStringLiteral("ImageList"), &N::ImageList, &N::SetImageList)
      .Property(QStringLiteral("MoveBy"), &N::MoveBy, &N::SetMoveBy, 10)
      .Property(QStringLiteral("TransparentClearsBackground"), &N::TransparentClearsBackground,
                &N::SetTransparentClearsBackground, false)
      .Property(QStringLiteral("DisableThemes"), &N::DisableThemes, &N::SetDisableThemes, false)
      .Redefault(QStringLiteral("BevelOuter"), bvNone);
  // The dialogs the navigator's buttons make by class name.
  RegisterClassInfo<TdcFilterDialog, TdcCustomDialog>(QStringLiteral("TdcFilterDialog"))
      .Property(QStringLiteral("DataSource"), &TdcFilterDialog::DataSource, &TdcFilterDialog::SetDataSource);
  RegisterClassInfo<TdcLocateDialog, TdcCustomDialog>(QStringLiteral("TdcLocateDialog"))
      .Property(QStringLiteral("DataSource"), &TdcLocateDialog::DataSource, &TdcLocateDialog::SetDataSource);
  return true;
}();

}  // namespace

// Built on the same enum type as the Style property, so that bit n of a set goes with the style
// NavButtonBit puts there.
const TTypeInfo* NavButtonSetType() {
  static const TTypeInfo* const type = RegisterSetType(QStringLiteral("TdcNavButtonSet"), NavButtonStyleType());
  return type;
}
