// The side bar's model: construction, published properties, the header
// list, the update bracket, the active header and the view style.
#include "navbar/side_bar.h"

#include "navbar/side_bar_private.h"
#include "platform/ui/graphics/image_list.h"

#include <QtWidgets/QWidget>
#include <map>

namespace {

// Bars by their drag identity, so that a drop can find its source bar.
std::map<std::uint32_t, TnbSideBar*>& BarsById() {
  // Built on the first call, so a bar created during static initialisation still finds a ready
  // map.
  static std::map<std::uint32_t, TnbSideBar*> bars;
  return bars;
}

// Counts from 1 and does not reuse the number of a destroyed bar, so an old identity finds no bar
// instead of a newer one. Only after 4294967295 does the counter wrap to 0.
std::uint32_t NextDragId() {
  static std::uint32_t last = 0;
  return ++last;
}

}  // namespace

// --- Access for the headers, buttons and the drag manager ---

void TnbSideBarAccess::HeaderDestroying(TnbSideBar* bar, TnbHeader* header) {
  bar->HeaderDestroying(header);
}

// Drops the bar's pointers to a button about to go. The button must still be usable at this point,
// because AlertButton calls SetAlert on it.
void TnbSideBarAccess::ButtonDestroying(TnbSideBar* bar, TnbButton* button) {
  TnbSideBar::Private& d = *bar->d_;
  if (d.hotButton == button) d.hotButton = nullptr;
  if (d.dropTarget == button) d.dropTarget = nullptr;
  if (d.dragSource == button) d.dragSource = nullptr;
  if (d.alerted == button) bar->AlertButton(nullptr);
  // The editor is already gone when the bar's destructor clears the headers, hence the test.
  if (d.inplaceEditor) d.inplaceEditor->ForgetTarget(button);
}

bool TnbSideBarAccess::FinishedLoading(const TnbSideBar* bar) { return bar->HasFinishedLoading(); }

// --- Construction ---

TnbSideBar::TnbSideBar(TComponent* owner) : TCustomControl(owner), d_(std::make_unique<Private>()) {
  // csOpaque says that the bar fills its whole rectangle itself, so painting must leave no part
  // uncovered.
  SetControlStyle(TControlStyle(csOpaque) | csCaptureMouse | csClickEvents);
  SetAlign(alLeft);
  SetColor(clBtnFace);
  SetTabStop(true);
  SetWidth(120);
  d_->dragId = NextDragId();
  BarsById()[d_->dragId] = this;

  // The handler captures this and is handed to four look objects; the destructor takes it back
  // before they are destroyed.
  const TNotifyEvent changed = [this](TObject* sender) { ParameterChanged(sender); };
  d_->headers = std::make_unique<TnbHeaders>(this);
  d_->background = std::make_unique<TnbBackground>();
  d_->background->SetOnChangeParameter(changed);
  d_->settings = std::make_unique<TnbBarSettings>();
  d_->settings->SetOnChangeParameter(changed);
  d_->headerImages = std::make_unique<TnbHeaderImages>(this);
  d_->headerImages->SetOnChangeParameter(changed);
  d_->border = std::make_unique<TnbBorder>();
  d_->border->SetOnChangeParameter(changed);
  d_->closeButton = std::make_unique<TnbCloseButton>(this);
  d_->inplaceEditor = std::make_unique<TnbInplaceEditor>(this);
  // The position comes relative to the edit and is passed on relative to the bar: (5, 3) in an
  // edit placed at (20, 40) becomes (25, 43). Without a handler, handled stays untouched.
  d_->inplaceEditor->SetOnContextPopup([this](TObject* sender, TPoint pos, bool& handled) {
    if (!OnEditorContextPopup) return;
    const TRect place = d_->inplaceEditor->EditBounds();
    OnEditorContextPopup(sender, Point(pos.X + place.Left, pos.Y + place.Top), handled);
  });
}

// The order matters. Destroying comes first, so InvalidateBar and the header events fall silent.
// The pointers are cleared and the editor is freed before the headers go, while the rest of d_
// still exists for HeaderDestroying and ButtonDestroying to use. With alerted already null, a
// dying button does not start AlertButton.
TnbSideBar::~TnbSideBar() {
  Destroying();
  BarsById().erase(d_->dragId);
  d_->active = nullptr;
  d_->hotHeader = nullptr;
  d_->pointerHeader = nullptr;
  d_->alerted = nullptr;
  d_->inplaceEditor.reset();
  d_->closeButton.reset();
  d_->headers->Clear();
  // From here on a change in a look object no longer calls back into the bar.
  for (TnbLookObject* look : std::initializer_list<TnbLookObject*>{
           d_->background.get(), d_->settings.get(), d_->headerImages.get(), d_->border.get()})
    look->SetOnChangeParameter(nullptr);
  d_->dragDrop.reset();
}

// --- Published properties ---

TnbHeader* TnbSideBar::ActiveHeader() const { return d_->active; }
TColor TnbSideBar::AlertColor() const { return d_->alertColor; }

void TnbSideBar::SetAlertColor(TColor value) {
  if (d_->alertColor == value) return;
  d_->alertColor = value;
  InvalidateBar();
}

unsigned TnbSideBar::AlertInterval() const { return d_->alertInterval; }

void TnbSideBar::SetAlertInterval(unsigned value) {
  if (d_->alertInterval == value) return;
  d_->alertInterval = value;
  // Restarts a running alert with the new interval. With no alerted button, the value waits for
  // the next AlertButton.
  if (d_->alerted) SetTimer(nbTimerAlert, static_cast<int>(value));
}

unsigned TnbSideBar::AutoButtonScrollDelay() const { return d_->autoButtonScrollDelay; }
// The delays are only stored; they change nothing on screen, so no repaint is asked for.
void TnbSideBar::SetAutoButtonScrollDelay(unsigned value) { d_->autoButtonScrollDelay = value; }
unsigned TnbSideBar::AutoChangeDelay() const { return d_->autoChangeDelay; }
void TnbSideBar::SetAutoChangeDelay(unsigned value) { d_->autoChangeDelay = value; }
unsigned TnbSideBar::AutoScrollDelay() const { return d_->autoScrollDelay; }
void TnbSideBar::SetAutoScrollDelay(unsigned value) { d_->autoScrollDelay = value; }
TnbBackground* TnbSideBar::Background() const { return d_->background.get(); }
// Copies into the bar's own object, as the other object-valued setters here do. The caller keeps
// its object, and pointers handed out by Background stay valid.
void TnbSideBar::SetBackground(TnbBackground* value) { d_->background->Assign(value); }
TBevelCut TnbSideBar::BevelInner() const { return d_->bevelInner; }

void TnbSideBar::SetBevelInner(TBevelCut value) {
  if (d_->bevelInner == value) return;
  d_->bevelInner = value;
  InvalidateBar();
}

TBevelCut TnbSideBar::BevelOuter() const { return d_->bevelOuter; }

void TnbSideBar::SetBevelOuter(TBevelCut value) {
  if (d_->bevelOuter == value) return;
  d_->bevelOuter = value;
  InvalidateBar();
}

int TnbSideBar::BevelWidth() const { return d_->bevelWidth; }

// One width serves both bevels: with inner and outer shown, a width of 2 takes 4 from each side in
// AdjustClientRect.
void TnbSideBar::SetBevelWidth(int value) {
  if (d_->bevelWidth == value) return;
  d_->bevelWidth = value;
  InvalidateBar();
}

TnbBorder* TnbSideBar::Border() const { return d_->border.get(); }
void TnbSideBar::SetBorder(TnbBorder* value) { d_->border->Assign(value); }
TBorderStyle TnbSideBar::BorderStyle() const { return d_->borderStyle; }

void TnbSideBar::SetBorderStyle(TBorderStyle value) {
  if (d_->borderStyle == value) return;
  d_->borderStyle = value;
  // CreateParams turns the style into a window style, which is read only when a window is made.
  // Without a handle, the later creation picks it up.
  if (HandleAllocated()) RecreateWnd();
  InvalidateBar();
}

int TnbSideBar::BorderWidth() const { return d_->borderWidth; }

void TnbSideBar::SetBorderWidth(int value) {
  if (d_->borderWidth == value) return;
  d_->borderWidth = value;
  if (HandleAllocated()) RecreateWnd();
  InvalidateBar();
}

TnbCloseButton* TnbSideBar::CloseButton() const { return d_->closeButton.get(); }
void TnbSideBar::SetCloseButton(TnbCloseButton* value) { d_->closeButton->Assign(value); }
bool TnbSideBar::CommonStyle() const { return d_->commonStyle; }

void TnbSideBar::SetCommonStyle(bool value) {
  if (d_->commonStyle == value) return;
  d_->commonStyle = value;
  InvalidateBar();
}

TColor TnbSideBar::DropMarkColor() const { return d_->dropMarkColor; }
void TnbSideBar::SetDropMarkColor(TColor value) { d_->dropMarkColor = value; }
bool TnbSideBar::EachHeaderSelection() const { return d_->eachHeaderSelection; }

void TnbSideBar::SetEachHeaderSelection(bool value) {
  if (d_->eachHeaderSelection == value) return;
  d_->eachHeaderSelection = value;
  // Selections made under the other mode are dropped in every header, so the new mode starts with
  // none.
  ResetSelections(nullptr);
  InvalidateBar();
}

TnbExplorerMethod TnbSideBar::ExplorerMethod() const { return d_->explorerMethod; }

void TnbSideBar::SetExplorerMethod(TnbExplorerMethod value) {
  if (d_->explorerMethod == value) return;
  d_->explorerMethod = value;
  for (int i = 0; i < GetHeaderCount(); ++i) d_->headers->Items(i)->SetTopIndex(0);
  // The new method is already stored, so SetActiveHeader acts by it; it can still refuse the first
  // header, for example when that is hidden. During loading, Loaded sets the active header
  // instead.
  if (!IsLoading() && GetHeaderCount() > 0) SetActiveHeader(d_->headers->Items(0));
  InvalidateBar();
}

bool TnbSideBar::Flat() const { return d_->flat; }

void TnbSideBar::SetFlat(bool value) {
  if (d_->flat == value) return;
  d_->flat = value;
  InvalidateBar();
}

TnbHeaderImages* TnbSideBar::HeaderImages() const { return d_->headerImages.get(); }
void TnbSideBar::SetHeaderImages(TnbHeaderImages* value) { d_->headerImages->Assign(value); }
TnbHeaders* TnbSideBar::Headers() const { return d_->headers.get(); }
void TnbSideBar::SetHeaders(TnbHeaders* value) { d_->headers->Assign(value); }
std::uint8_t TnbSideBar::HeaderScrollAcceleration() const { return d_->headerScrollAcceleration; }

void TnbSideBar::SetHeaderScrollAcceleration(std::uint8_t value) {
  d_->headerScrollAcceleration = value == 0 ? 1 : value;
}

TnbHeaderScrollType TnbSideBar::HeaderScrollType() const { return d_->headerScrollType; }
void TnbSideBar::SetHeaderScrollType(TnbHeaderScrollType value) { d_->headerScrollType = value; }
std::uint8_t TnbSideBar::HeaderScrollValue() const { return d_->headerScrollValue; }
// A zero is raised to 1. SetActiveHeader skips the slide at 0, so stNone is the way to switch it
// off.
void TnbSideBar::SetHeaderScrollValue(std::uint8_t value) { d_->headerScrollValue = value == 0 ? 1 : value; }
TnbInplaceEditor* TnbSideBar::InplaceEditor() const { return d_->inplaceEditor.get(); }
void TnbSideBar::SetInplaceEditor(TnbInplaceEditor* value) { d_->inplaceEditor->Assign(value); }
TnbBarOptions TnbSideBar::Options() const { return d_->options; }

void TnbSideBar::SetOptions(TnbBarOptions value) {
  if (d_->options == value) return;
  // UpdateDragRegistration runs once the new set is stored and is given the old one to compare
  // with.
  const TnbBarOptions old = d_->options;
  d_->options = value;
  UpdateDragRegistration(old);
  InvalidateBar();
}

TnbPreSet TnbSideBar::PreSet() const { return d_->preset; }

void TnbSideBar::SetPreSet(TnbPreSet value) {
  // A stream holds the look the preset made and what was changed after it;
  // applying the preset while loading would overwrite that.
  if (IsLoading()) {
    d_->preset = value;
    return;
  }
  // There is no test for an equal value: setting the same preset again puts its look back over
  // changes made by hand. The event fires after the bracket is closed, and not while loading.
  BeginUpdate();
  d_->preset = value;
  ApplyPreset(value);
  EndUpdate();
  if (OnAfterChangeStyle) OnAfterChangeStyle(this, value);
}

std::uint16_t TnbSideBar::ScrollBoxSize() const { return d_->scrollBoxSize; }

void TnbSideBar::SetScrollBoxSize(std::uint16_t value) {
  if (d_->scrollBoxSize == value) return;
  d_->scrollBoxSize = value;
  InvalidateBar();
}

std::uint16_t TnbSideBar::ScrollChange() const { return d_->scrollChange; }
void TnbSideBar::SetScrollChange(std::uint16_t value) { d_->scrollChange = value; }
TnbScrollView TnbSideBar::ScrollView() const { return d_->scrollView; }

void TnbSideBar::SetScrollView(TnbScrollView value) {
  if (d_->scrollView == value) return;
  d_->scrollView = value;
  InvalidateBar();
}

TnbBarSettings* TnbSideBar::Settings() const { return d_->settings.get(); }
void TnbSideBar::SetSettings(TnbBarSettings* value) { d_->settings->Assign(value); }

// Major and minor of the number 525.
QString TnbSideBar::Version() const { return QStringLiteral("%1.%2").arg(525 / 256).arg(525 % 256); }

TnbViewStyle TnbSideBar::ViewStyle() const { return d_->viewStyle; }

void TnbSideBar::SetViewStyle(TnbViewStyle value) {
  // The handler is asked only about a real change, and a refusal leaves everything as it was.
  if (d_->viewStyle == value || !DoChangeViewStyle(d_->viewStyle, value)) return;
  d_->scrollOffset = 0;
  d_->viewStyle = value;
  // The remembered rectangles belong to the old layout and would mislead anything that still
  // looked them up.
  for (int i = 0; i < GetHeaderCount(); ++i) d_->headers->Items(i)->ForgetRects();
  if (HandleAllocated()) RecreateWnd();
  InvalidateBar();
}

// --- Headers ---

void TnbSideBar::ClearHeaders() {
  BeginUpdate();
  // Runs backwards so that a deletion does not shift the headers still to come: with three headers
  // it deletes 2, 1, 0.
  for (int i = GetHeaderCount() - 1; i >= 0; --i) DeleteHeaderAt(i);
  EndUpdate();
}

int TnbSideBar::GetHeaderCount() const { return d_->headers->Count(); }

int TnbSideBar::GetVisibleHeaderCount() const {
  int count = 0;
  for (int i = 0; i < GetHeaderCount(); ++i)
    if (d_->headers->Items(i)->Visible()) ++count;
  return count;
}

// The preset look goes on inside the bracket, so the header is complete before the closing
// repaint.
TnbHeader* TnbSideBar::AddHeader() {
  BeginUpdate();
  TnbHeader* header = d_->headers->Add();
  ApplyPresetHeaderLook(header);
  EndUpdate();
  return header;
}

TnbHeader* TnbSideBar::GetHeader(int index) const {
  // Tests the upper bound only; a negative index goes on to Items.
  return index >= GetHeaderCount() ? nullptr : d_->headers->Items(index);
}

TnbHeader* TnbSideBar::HeaderByIndex(int index) const { return d_->headers->Find(index); }

void TnbSideBar::DeleteHeader(TnbHeader* header) {
  if (!header) return;
  // A header this bar does not hold gives a negative index and is left alone.
  const int index = d_->headers->IndexOf(header);
  if (index >= 0) d_->headers->Delete(index);
}

void TnbSideBar::DeleteHeaderAt(int index) { DeleteHeader(HeaderByIndex(index)); }

int TnbSideBar::NextVisibleHeaderIndex(int index) const {
  // Passing -1 starts at the first header, and anything lower is raised to 0 too. The search does
  // not wrap: after the last visible header it gives -1.
  for (int i = std::max(index + 1, 0); i < GetHeaderCount(); ++i)
    if (d_->headers->Items(i)->Visible()) return i;
  return -1;
}

int TnbSideBar::GetActiveIndex() const { return d_->active ? d_->active->HeaderIndex() : -1; }

// --- Update bracket ---

void TnbSideBar::BeginUpdate() {
  // Brackets nest by counting. After two BeginUpdate calls the first EndUpdate leaves the count at
  // 1 and the bar still updating; the second reaches 0 and repaints. Every path out of a method
  // must close its own bracket.
  ++d_->updateCount;
  d_->updating = true;
}

void TnbSideBar::EndUpdate() {
  // A surplus EndUpdate is ignored, so the count cannot go below zero.
  if (!d_->updating) return;
  if (--d_->updateCount > 0) return;
  d_->updateCount = 0;
  d_->updating = false;
  InvalidateBar();
}

bool TnbSideBar::IsUpdating() const { return d_->updating; }

void TnbSideBar::InvalidateBar() {
  // Calls during loading are dropped because Loaded asks for one repaint at the end.
  if (IsDestroying() || IsLoading()) return;
  Invalidate();
}

void TnbSideBar::ParameterChanged(TObject*) { InvalidateBar(); }

bool TnbSideBar::HasFinishedLoading() const { return !IsLoading(); }

// --- The active header ---

void TnbSideBar::SetActiveHeader(TnbHeader* value) {
  // Null means no active header. At design time the visibility, enabled and OnCanChange tests are
  // skipped. A header that is already active is not turned away: with an explorer method other
  // than emStandard, a second call closes it again.
  const bool designing = IsDesigning();
  if (!designing && value && !value->Visible()) return;
  BeginUpdate();
  bool allow = designing || DoCanChange(value);
  // A disabled header passes only with boChangeToDisabled, even when the handler has agreed.
  if (value && allow && !designing) allow = value->IsEnabled() || d_->options.testFlag(boChangeToDisabled);
  if (allow) {
    TnbHeader* old = d_->active;
    const int oldIndex = GetActiveIndex();
    const int newIndex = value ? value->HeaderIndex() : -1;
    // Fires before active changes, so a handler reading ActiveHeader still sees the old header. An
    // index of -1 stands for none.
    if (!designing && OnChange && !IsDestroying()) DoChange(oldIndex, newIndex);
    if (d_->viewStyle == vsOutlook || d_->explorerMethod == emStandard) {
      // A slide needs two different headers; the first activation and a deactivation happen at
      // once.
      if (value && old && value != old && d_->headerScrollType != stNone && d_->headerScrollValue != 0) {
        AnimateHeaderSwitch(old, value);
        // The slide handles input between frames, which may free the header.
        if (d_->headers->IndexOf(value) < 0) {
          // The early way out must still close the bracket, or the bar would stay in the updating
          // state. The freed header is not touched again.
          EndUpdate();
          return;
        }
      }
    } else if (value) {
      value->SetOpened(!value->Opened());
    }
    if (!designing && value && value->OnChange) value->OnChange(value);
    d_->active = value;
    if (value) value->SetVisualState(nbsFocused);
  }
  EndUpdate();
}

void TnbSideBar::HeaderDestroying(TnbHeader* header) {
  // While loading, the headers read replace the old ones without events.
  if (d_->active == header && !IsDestroying() && !IsLoading()) SetActiveHeader(nullptr);
  // OnCanChange may have refused the deactivation above, so the pointer is cleared here in any
  // case.
  if (d_->active == header) d_->active = nullptr;
  if (d_->hotHeader == header) d_->hotHeader = nullptr;
  if (d_->pointerHeader == header) d_->pointerHeader = nullptr;
  if (d_->dropHeader == header) d_->dropHeader = nullptr;
  if (d_->inplaceEditor) d_->inplaceEditor->ForgetTarget(header);
}

void TnbSideBar::HeaderHidden(TnbHeader* header) {
  // Clears quietly: no OnChange fires and no other header takes over.
  if (d_->active == header) d_->active = nullptr;
}

void TnbSideBar::HeaderItemChanged(TnbHeader* header) {
  // Goes through SetActiveHeader, so the events run and a handler can refuse.
  if (header == d_->active) SetActiveHeader(nullptr);
  InvalidateBar();
}

// A null except resets every header.
void TnbSideBar::ResetSelections(const TnbHeader* except) {
  for (int i = 0; i < GetHeaderCount(); ++i) {
    TnbHeader* header = d_->headers->Items(i);
    if (header != except) header->ResetSelection();
  }
}

// --- Scrolling and alerts ---

int TnbSideBar::ScrollOffset() const { return d_->scrollOffset; }

void TnbSideBar::ScrollUp() {
  // Stops at the top: an offset of 10 with a step of 25 gives 0, not -15.
  d_->scrollOffset = std::max(d_->scrollOffset - d_->scrollChange, 0);
  InvalidateBar();
}

void TnbSideBar::ScrollDown() {
  d_->scrollOffset += d_->scrollChange;
  InvalidateBar();
}

void TnbSideBar::AlertButton(TnbButton* button) {
  // One button at most is alerted. The old one is switched off first, so alerting the same button
  // again restarts both its state and the timer. Null ends the alert and stops the timer.
  if (d_->alerted) d_->alerted->SetAlert(false, false);
  d_->alerted = button;
  if (button) {
    button->SetAlert(true, false);
    SetTimer(nbTimerAlert, static_cast<int>(d_->alertInterval));
  } else {
    KillTimer(nbTimerAlert);
  }
  InvalidateBar();
}

TnbButton* TnbSideBar::AlertedButton() const { return d_->alerted; }

// --- State of the last paint ---

TnbHeader* TnbSideBar::HotHeader() const { return d_->hotHeader; }
TnbButton* TnbSideBar::HotButton() const { return d_->hotButton; }
const TRect& TnbSideBar::CloseButtonRect() const { return d_->closeRect; }
const TRect& TnbSideBar::CloseBoxRect() const { return d_->closeBox; }
const TRect& TnbSideBar::ScrollUpRect() const { return d_->upRect; }
const TRect& TnbSideBar::ScrollDownRect() const { return d_->downRect; }
int TnbSideBar::ScrollUpState() const { return d_->upState; }
int TnbSideBar::ScrollDownState() const { return d_->downState; }
bool TnbSideBar::MoreBelow() const { return d_->moreBelow; }

// --- Drag identity ---

std::uint32_t TnbSideBar::DragId() const { return d_->dragId; }

// Gives null for the identity of a destroyed bar, as the destructor removes its entry; callers
// must test for it.
TnbSideBar* TnbSideBar::FindByDragId(std::uint32_t id) {
  const auto found = BarsById().find(id);
  return found == BarsById().end() ? nullptr : found->second;
}

TnbDragDropManager* TnbSideBar::DragDropManager() const { return d_->dragDrop.get(); }
TnbButton* TnbSideBar::DropTargetButton() const { return d_->dropTarget; }
int TnbSideBar::DropMarkKind() const { return d_->dropMark; }
TnbHeader* TnbSideBar::DropTargetHeader() const { return d_->dropHeader; }
bool TnbSideBar::DraggingButton() const { return d_->dragging; }

// --- Events ---

void TnbSideBar::DoChange(int oldIndex, int newIndex) {
  if (OnChange) OnChange(this, oldIndex, newIndex);
}

bool TnbSideBar::DoCanChange(TnbHeader* newHeader) {
  // Starts from true, so a bar without a handler allows the change and a handler has to set false
  // to stop it. The other two questions, on view style and dragging, work alike.
  bool allow = true;
  if (OnCanChange) OnCanChange(this, newHeader, allow);
  return allow;
}

bool TnbSideBar::DoChangeViewStyle(TnbViewStyle oldStyle, TnbViewStyle newStyle) {
  bool allow = true;
  if (OnChangeViewStyle) OnChangeViewStyle(this, oldStyle, newStyle, allow);
  return allow;
}

void TnbSideBar::DoDrawHeaderButtons(TCanvas* canvas, const TRect& rect, int activeIndex) {
  if (OnDrawHeaderButtons) OnDrawHeaderButtons(this, canvas, rect, activeIndex);
}

void TnbSideBar::DoAfterDrawHeaderButtons(TCanvas* canvas, const TRect& rect, int activeIndex) {
  if (OnAfterDrawHeaderButtons) OnAfterDrawHeaderButtons(this, canvas, rect, activeIndex);
}

void TnbSideBar::DoDrawCloseButton(TCanvas* canvas, const TRect& rect, TnbButtonState state) {
  if (OnDrawCloseButton) OnDrawCloseButton(this, canvas, rect, state);
}

void TnbSideBar::DoShow() {
  if (OnShow) OnShow(this);
}

void TnbSideBar::DoHide() {
  if (OnHide) OnHide(this);
}

void TnbSideBar::DoClose() {
  // The event belongs to the close button object, yet the sender passed is the bar.
  if (d_->closeButton->OnClose) d_->closeButton->OnClose(this);
}

bool TnbSideBar::DoDragAllowed(TnbButton* button) {
  bool allowed = true;
  if (OnDragAllowed) OnDragAllowed(this, button, allowed);
  return allowed;
}

// --- Component life ---

void TnbSideBar::Loaded() {
  TCustomControl::Loaded();
  // The index read from the stream can be resolved only now that the headers exist. Active is set
  // directly, without events or a slide; when no index was read it stays as it is.
  if (d_->activeIndexRead) d_->active = HeaderByIndex(d_->loadedActiveIndex);
  d_->activeIndexRead = false;
  InvalidateBar();
}

void TnbSideBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // Only removals matter: header images and headers may hold plain pointers to the component,
  // which would dangle once it is freed.
  if (operation != opRemove || !d_) return;
  d_->headerImages->ForgetList(component);
  for (int i = 0; i < GetHeaderCount(); ++i) d_->headers->Items(i)->ForgetComponent(component);
}

void TnbSideBar::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  // The insets add up on each side. A bsSingle border, a border width of 3 and two bevels of width
  // 1 take 2 + 3 + 1 + 1 = 7, so a 120 by 200 area shrinks to 106 by 186.
  if (d_->borderStyle == bsSingle) InflateRect(rect, -2, -2);
  InflateRect(rect, -d_->borderWidth, -d_->borderWidth);
  if (d_->bevelOuter != bvNone) InflateRect(rect, -d_->bevelWidth, -d_->bevelWidth);
  if (d_->bevelInner != bvNone) InflateRect(rect, -d_->bevelWidth, -d_->bevelWidth);
}

void TnbSideBar::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  if (d_->borderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TnbSideBar::CMVisibleChanged(TMessage& message) {
  // The base class handles the message first, so OnShow and OnHide run after it.
  TCustomControl::CMVisibleChanged(message);
  if (Visible())
    DoShow();
  else
    DoHide();
  InvalidateBar();
}

void TnbSideBar::CMEnabledChanged(TMessage& message) {
  TCustomControl::CMEnabledChanged(message);
  InvalidateBar();
}

void TnbSideBar::CMFontChanged(TMessage& message) {
  TCustomControl::CMFontChanged(message);
  InvalidateBar();
}

void TnbSideBar::CMTextChanged(TMessage& message) {
  TCustomControl::CMTextChanged(message);
  InvalidateBar();
}

void TnbSideBar::CMColorChanged(TMessage& message) {
  TCustomControl::CMColorChanged(message);
  InvalidateBar();
}

void TnbSideBar::WMSize(TMessage& message) {
  TCustomControl::WMSize(message);
  // Asks for the whole bar, not just the strip a resize uncovers, since edges and right-aligned
  // parts move with the size.
  InvalidateBar();
}
