// TCustomListBox and TCheckListBox over a QListWidget. Items are mirrored
// from TItemStrings; code-made selection changes run with the widget's
// signals blocked so that only the user's fire OnClick.
#include "platform/ui/controls/list_box.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/graphics/canvas.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyledItemDelegate>

namespace {

// Keeps a QListWidget in step with the control's own strings, and remembers the selection itself
// while there is no widget. Item changes arrive through the Sink methods, which either update the
// widget or shift selected_ and itemIndex_. CreateWnd fills a new widget from the strings and the
// saved selection and connects its signals last; DestroyWnd saves the selection and cuts the
// signals first. The check list box adds a vector of states parallel to the items, which must be
// up to date before the base class inserts or refills, since that leads to PrepareItem.
const bool list_box_registered = [] {
  RegisterClassInfo<TCustomListBox, TWinControl>(QStringLiteral("TCustomListBox"))
      .Property(QStringLiteral("BorderStyle"), BorderStyleType(), &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle, bsSingle)
      .Property(QStringLiteral("ItemHeight"), &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight, 16)
      .Property(QStringLiteral("ItemIndex"), &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex, -1)
      .Property(QStringLiteral("Items"), &TCustomListBox::Items, &TCustomListBox::SetItems)
      .Property(QStringLiteral("MultiSelect"), &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect, false)
      .Property(QStringLiteral("Sorted"), &TCustomListBox::Sorted, &TCustomListBox::SetSorted, false)
      .Property(QStringLiteral("Style"), ListBoxStyleType(), &TCustomListBox::Style, &TCustomListBox::SetStyle, lbStandard);
  RegisterClassInfo<TListBox, TCustomListBox>(QStringLiteral("TListBox"));
  RegisterClassInfo<TCheckListBox, TCustomListBox>(QStringLiteral("TCheckListBox"))
      .Property(QStringLiteral("AllowGrayed"), &TCheckListBox::AllowGrayed, &TCheckListBox::SetAllowGrayed, false);
  return true;
}();

}  // namespace

TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner),
      items_(std::make_unique<TItemStrings>(static_cast<TItemStrings::Sink*>(this))),
      canvas_(std::make_unique<TCanvas>()) {
  // This replaces the inherited style flags instead of adding to them.
  SetControlStyle(TControlStyle(csCaptureMouse | csDoubleClicks | csOpaque));
  SetBounds(Left(), Top(), 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

// Defined here because the header only forward-declares QObject and TCanvas, and the unique_ptr
// members need the complete types to delete them.
TCustomListBox::~TCustomListBox() = default;

QListWidget* TCustomListBox::ListWidget() const {
  // Handle() makes the widget when there is none, so code that must not create one tests
  // HandleAllocated() first. The cast relies on CreateWindowHandle returning a QListWidget.
  return static_cast<QListWidget*>(const_cast<TCustomListBox*>(this)->Handle());
}

TStrings* TCustomListBox::Items() const {
  return items_.get();
}

void TCustomListBox::SetItems(TStrings* value) {
  items_->Assign(value);
}

int TCustomListBox::ItemIndex() const {
  // Without a widget the saved index answers, so reading ItemIndex does not create one.
  return const_cast<TCustomListBox*>(this)->HandleAllocated() ? ListWidget()->currentRow() : itemIndex_;
}

// Selection is the widget's: asking for it makes the widget, as it did before.
void TCustomListBox::SetItemIndex(int value) {
  // Anything out of range means no item: with three items, 3 becomes -1.
  if (value < -1 || value >= items_->Count()) value = -1;
  QListWidget* list = ListWidget();
  const QSignalBlocker blocker(list);
  if (value < 0) {
    list->clearSelection();
    list->setCurrentRow(-1);
    return;
  }
  // With multiple selection the row only becomes the current one and the selected items stay as
  // they are; with single selection it replaces the selected item.
  list->setCurrentRow(value, multiSelect_ ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
}

void TCustomListBox::SetMultiSelect(bool value) {
  if (value == multiSelect_) return;
  multiSelect_ = value;
  // Without a widget storing the value is enough, because CreateWnd calls ApplyStyle.
  if (HandleAllocated()) ApplyStyle();
}

bool TCustomListBox::Selected(int index) const {
  // The last valid index is Count() - 1. The check comes before item(index) is used, which is null
  // for a row that does not exist.
  CheckListIndex(index, items_->Count() - 1);
  return ListWidget()->item(index)->isSelected();
}

void TCustomListBox::SetSelected(int index, bool value) {
  CheckListIndex(index, items_->Count() - 1);
  QListWidget* list = ListWidget();
  const QSignalBlocker blocker(list);
  // In single selection the current row has to move too, or ItemIndex would differ from the
  // selected item.
  if (!multiSelect_ && value) list->setCurrentRow(index);
  list->item(index)->setSelected(value);
}

int TCustomListBox::SelCount() const {
  // A count has a meaning only with multiple selection; -1 tells the caller that it is off.
  if (!multiSelect_) return -1;
  return static_cast<int>(ListWidget()->selectedItems().size());
}

bool TCustomListBox::Sorted() const {
  return items_->Sorted();
}

void TCustomListBox::SetSorted(bool value) {
  // When the strings are reordered, the change comes back through ItemsReset, which refills the
  // widget and drops the selection.
  items_->SetSorted(value);
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
  if (value == style_) return;
  style_ = value;
  if (HandleAllocated()) ApplyStyle();
}

void TCustomListBox::SetItemHeight(int value) {
  // Zero and negative heights are ignored and the old height stays.
  if (value <= 0 || value == itemHeight_) return;
  itemHeight_ = value;
  if (HandleAllocated()) ApplyStyle();
}

int TCustomListBox::TopIndex() const {
  // Looks up the item at the viewport's top left corner; an empty list gives 0.
  const QListWidgetItem* item = ListWidget()->itemAt(0, 0);
  return item ? ListWidget()->row(item) : 0;
}

void TCustomListBox::SetTopIndex(int value) {
  // item() returns null for an index out of range, so such a value leaves the scroll position
  // alone.
  if (QListWidgetItem* item = ListWidget()->item(value))
    ListWidget()->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void TCustomListBox::SetBorderStyle(TBorderStyle value) {
  borderStyle_ = value;
  if (HandleAllocated()) ListWidget()->setFrameShape(value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

int TCustomListBox::ItemAtPos(const TPoint& pos, bool existing) const {
  QListWidget* list = ListWidget();
  // itemAt expects viewport coordinates, while pos counts from the widget's corner. With a frame
  // one pixel wide, point (5, 5) becomes (4, 4).
  const QPoint point = list->viewport()->mapFrom(list, pos.ToQPoint());
  const QListWidgetItem* item = list->itemAt(point);
  if (item) return list->row(item);
  return existing ? -1 : items_->Count();
}

TRect TCustomListBox::ItemRect(int index) const {
  QListWidget* list = ListWidget();
  const QListWidgetItem* item = list->item(index);
  if (!item) return {};
  QRect rect = list->visualItemRect(item);
  // visualItemRect answers in viewport coordinates, so the rectangle is moved back to those of the
  // widget, the reverse of ItemAtPos.
  rect.moveTopLeft(list->viewport()->mapTo(list, rect.topLeft()));
  return TRect::FromQRect(rect);
}

void TCustomListBox::Clear() {
  items_->Clear();
}

void TCustomListBox::SelectAll() {
  if (!multiSelect_) return;
  QListWidget* list = ListWidget();
  const QSignalBlocker blocker(list);
  list->selectAll();
}

void TCustomListBox::ClearSelection() {
  QListWidget* list = ListWidget();
  const QSignalBlocker blocker(list);
  list->clearSelection();
}

void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  canvas_->FillRect(rect);
  // An index outside the items still gets its background, but no text.
  if (index >= 0 && index < items_->Count()) canvas_->TextOut(rect.Left + 2, rect.Top, items_->Get(index));
}

QWidget* TCustomListBox::CreateWindowHandle(const TCreateParams& params) {
  return new TControlWidget<QListWidget>(this, params.WndParent);
}

// The order matters: the signal receiver must exist before anything connects to it, ApplyStyle
// sets the selection mode before the selection is restored, and the click handler is connected
// last so that filling the list does not fire Click.
void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  QListWidget* list = ListWidget();
  signals_ = std::make_unique<QObject>();
  AddInputWidget(list->viewport());
  list->setFrameShape(borderStyle_ == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
  ApplyStyle();
  {
    const QSignalBlocker blocker(list);
    for (int i = 0; i < items_->Count(); ++i) {
      list->addItem(items_->Get(i));
      PrepareItem(i);
      // selected_ may be shorter than the list, for example after ItemsReset; items beyond its end
      // count as not selected.
      if (i < static_cast<int>(selected_.size()) && selected_[static_cast<size_t>(i)])
        list->item(i)->setSelected(true);
    }
  }
  SetItemIndex(itemIndex_);
  QObject::connect(list, &QListWidget::itemSelectionChanged, signals_.get(),
                   [this] { CallGuarded(this, [this] { Click(); }); });
}

void TCustomListBox::ApplyStyle() {
  QListWidget* list = ListWidget();
  list->setSelectionMode(multiSelect_ ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
  if (style_ != lbStandard) {
    // The delegate is made anew on each call, which is how a changed itemHeight_ reaches a widget
    // that already exists.
    list->setItemDelegate(CreateOwnerDrawDelegate(
        list, canvas_.get(), Font(), itemHeight_,
        [this](int i, const TRect& r, TOwnerDrawState s) { DrawItem(i, r, s); }));
  } else if (IsOwnerDrawDelegate(list->itemDelegate())) {
    // Only an owner-draw delegate is replaced, so a list that was standard all along keeps the one
    // it has.
    list->setItemDelegate(new QStyledItemDelegate(list));
  }
}

// selected_ gets one entry per string and is then filled by widget row, so the widget must not
// have more rows than there are strings.
void TCustomListBox::SaveSelection() {
  selected_.assign(static_cast<size_t>(items_->Count()), false);
  QListWidget* list = ListWidget();
  for (int i = 0; i < list->count(); ++i) selected_[static_cast<size_t>(i)] = list->item(i)->isSelected();
  itemIndex_ = list->currentRow();
}

void TCustomListBox::DestroyWnd() {
  // The selection has to be read while the widget is still there. Freeing signals_ next
  // disconnects the handlers, so tearing down the widget cannot call into the control.
  SaveSelection();
  signals_.reset();
  TWinControl::DestroyWnd();
}

void TCustomListBox::WMGetDlgCode(TMessage& message) {
  message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void TCustomListBox::ItemInserted(int index, const QString& text) {
  if (!HandleAllocated()) {
    // Without a widget the saved selection shifts with the items: with itemIndex_ 2, an insertion
    // at 1 makes it 3. An index of -1 stays, as it is below any position. Where selected_ is too
    // short to reach the position, nothing is inserted, and a missing entry means not selected.
    if (index <= static_cast<int>(selected_.size()))
      selected_.insert(selected_.begin() + index, false);
    if (itemIndex_ >= index) ++itemIndex_;
    return;
  }
  QListWidget* list = ListWidget();
  const QSignalBlocker blocker(list);
  list->insertItem(index, text);
  PrepareItem(index);
}

void TCustomListBox::ItemDeleted(int index) {
  if (!HandleAllocated()) {
    // With itemIndex_ 3, deleting item 1 makes it 2, and deleting item 3 itself leaves -1, no
    // item.
    if (index < static_cast<int>(selected_.size())) selected_.erase(selected_.begin() + index);
    if (itemIndex_ == index) itemIndex_ = -1;
    else if (itemIndex_ > index) --itemIndex_;
    return;
  }
  QListWidget* list = ListWidget();
  const QSignalBlocker blocker(list);
  // takeItem hands the item over to the caller, so it must be deleted here.
  delete list->takeItem(index);
}

void TCustomListBox::ItemChanged(int index, const QString& text) {
  // Without a widget nothing needs doing, since CreateWnd reads the text from the strings. Signals
  // are not blocked here; the check list box's itemChanged handler returns because the tick has
  // not changed.
  if (HandleAllocated()) ListWidget()->item(index)->setText(text);
}

void TCustomListBox::ItemsReset() {
  // The old positions no longer match the items, so the saved selection goes even when there is no
  // widget.
  selected_.clear();
  itemIndex_ = -1;
  if (!HandleAllocated()) return;
  QListWidget* list = ListWidget();
  const QSignalBlocker blocker(list);
  list->clear();
  for (int i = 0; i < items_->Count(); ++i) {
    list->addItem(items_->Get(i));
    PrepareItem(i);
  }
}

void TCustomListBox::ItemsUpdating(bool updating) {
  // Painting is off during a batch of changes and comes back on when the batch ends.
  if (HandleAllocated()) ListWidget()->setUpdatesEnabled(!updating);
}

void TCustomListBox::PrepareItem(int) {}

TListBox::TListBox(TComponent* owner) : TCustomListBox(owner) {}

// --- TCheckListBox ---

TCheckListBox::TCheckListBox(TComponent* owner) : TCustomListBox(owner) {}

void TCheckListBox::CheckItemIndex(int index) const {
  // Checked against states_ and not the strings, because states_ is the vector about to be
  // indexed.
  CheckListIndex(index, static_cast<int>(states_.size()) - 1);
}

bool TCheckListBox::Checked(int index) const {
  return State(index) == cbChecked;
}

void TCheckListBox::SetChecked(int index, bool value) {
  SetState(index, value ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckListBox::State(int index) const {
  CheckItemIndex(index);
  return states_[static_cast<size_t>(index)].state;
}

void TCheckListBox::SetState(int index, TCheckBoxState value) {
  CheckItemIndex(index);
  states_[static_cast<size_t>(index)].state = value;
  ShowItemState(index);
}

bool TCheckListBox::ItemEnabled(int index) const {
  CheckItemIndex(index);
  return states_[static_cast<size_t>(index)].enabled;
}

void TCheckListBox::SetItemEnabled(int index, bool value) {
  CheckItemIndex(index);
  states_[static_cast<size_t>(index)].enabled = value;
  ShowItemState(index);
}

void TCheckListBox::SetAllowGrayed(bool value) {
  allowGrayed_ = value;
  // The stored states stay as they are; each item is shown again so that its tristate flag follows
  // the new setting.
  for (int i = 0; i < static_cast<int>(states_.size()); ++i) ShowItemState(i);
}

void TCheckListBox::ShowItemState(int index) {
  // PrepareItem asks for the widget and would create it; without one the state waits in states_
  // until CreateWnd.
  if (!HandleAllocated()) return;
  settingState_ = true;
  PrepareItem(index);
  settingState_ = false;
}

void TCheckListBox::PrepareItem(int index) {
  QListWidgetItem* item = ListWidget()->item(index);
  if (!item || index >= static_cast<int>(states_.size())) return;
  const ItemState& state = states_[static_cast<size_t>(index)];
  Qt::ItemFlags flags = item->flags() | Qt::ItemIsUserCheckable;
  flags.setFlag(Qt::ItemIsUserTristate, allowGrayed_);
  flags.setFlag(Qt::ItemIsEnabled, state.enabled);
  // ShowItemState may have set the flag already, so the earlier value is put back instead of
  // false. While it is set, the itemChanged handler takes the changes below as the code's own.
  const bool was = settingState_;
  settingState_ = true;
  item->setFlags(flags);
  // Indexed by the TCheckBoxState value, so the order has to match that enum.
  static const Qt::CheckState kStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
  item->setCheckState(kStates[state.state]);
  settingState_ = was;
}

void TCheckListBox::CreateWnd() {
  // Must come first: it creates the receiver used in the connection below.
  TCustomListBox::CreateWnd();
  QListWidget* list = ListWidget();
  QObject::connect(list, &QListWidget::itemChanged, SignalReceiver(), [this, list](QListWidgetItem* item) {
    if (settingState_) return;
    const int index = list->row(item);
    if (index < 0 || index >= static_cast<int>(states_.size())) return;
    const Qt::CheckState checked = item->checkState();
    const TCheckBoxState state =
        checked == Qt::Checked ? cbChecked : checked == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
    // itemChanged also comes for changes of text or flags, so an unchanged tick ends here. A real
    // change is stored before OnClickCheck runs, so the handler already reads the new state.
    if (state == states_[static_cast<size_t>(index)].state) return;
    states_[static_cast<size_t>(index)].state = state;
    CallGuarded(this, [this] {
      if (OnClickCheck) OnClickCheck(this);
    });
  });
}

void TCheckListBox::ItemInserted(int index, const QString& text) {
  // The state goes in before the base call, which reaches PrepareItem for this index; the other
  // way round, the item would be shown with its neighbour's state or with no box.
  states_.insert(states_.begin() + index, ItemState{});
  TCustomListBox::ItemInserted(index, text);
}

void TCheckListBox::ItemDeleted(int index) {
  states_.erase(states_.begin() + index);
  TCustomListBox::ItemDeleted(index);
}

void TCheckListBox::ItemsReset() {
  // Sized to the new count first, because the refill in the base class prepares each item from
  // states_. All items start again unticked and enabled.
  states_.assign(static_cast<size_t>(Items()->Count()), ItemState{});
  TCustomListBox::ItemsReset();
}
