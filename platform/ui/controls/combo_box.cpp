// TCustomComboBox: Items live in TItemStrings and are mirrored into the
// QComboBox. Changes made by code are done with the widget's signals
// blocked, so that only the user's actions fire the control's events.
#include "platform/ui/controls/combo_box.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>

namespace {

// Registers the combo box properties and implements a control that works with or without its
// widget. Without one, itemIndex_ and text_ hold the choice and the text; CreateWnd loads them and
// the items into the new widget, which then answers for both, and DestroyWnd saves them back.
// Changes to Items arrive through the Sink methods, which also keep the chosen index on its item.
// A picked item comes in by currentIndexChanged and leads to Click and Select, typing comes in by
// textEdited and leads to TextEdited, and both run inside CallGuarded.
const bool combo_box_registered = [] {
  // The last arguments (8, 16, -1, 0, false, csDropDown) equal the initial values of the fields in
  // the header; keep the two in step.
  RegisterClassInfo<TCustomComboBox, TWinControl>(QStringLiteral("TCustomComboBox"))
      .Property(QStringLiteral("DropDownCount"), &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount, 8)
      .Property(QStringLiteral("DroppedDown"), &TCustomComboBox::DroppedDown, &TCustomComboBox::SetDroppedDown)
      .Property(QStringLiteral("ItemHeight"), &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight, 16)
      .Property(QStringLiteral("ItemIndex"), &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex, -1)
      .Property(QStringLiteral("Items"), &TCustomComboBox::Items, &TCustomComboBox::SetItems)
      .Property(QStringLiteral("MaxLength"), &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength, 0)
      .Property(QStringLiteral("Sorted"), &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted, false)
      .Property(QStringLiteral("Style"), ComboBoxStyleType(), &TCustomComboBox::Style, &TCustomComboBox::SetStyle, csDropDown)
      .Property(QStringLiteral("Text"), &TCustomComboBox::Text, &TCustomComboBox::SetText);
  RegisterClassInfo<TComboBox, TCustomComboBox>(QStringLiteral("TComboBox"));
  return true;
}();

}  // namespace

namespace {

// A QComboBox that reports its list opening and closing.
class TComboWidget : public QComboBox {
public:
  using QComboBox::QComboBox;

  std::function<void()> onDropDown;
  std::function<void()> onCloseUp;

  void showPopup() override {
    // Called before the list is shown, so a handler can still fill Items for this opening.
    if (onDropDown) onDropDown();
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (onCloseUp) onCloseUp();
  }
};

}  // namespace

// Sink is a private base, so the conversion to it has to be written here, where it is accessible;
// std::make_unique could not do it.
TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TItemStrings>(static_cast<TItemStrings::Sink*>(this))), canvas_(std::make_unique<TCanvas>()) {
  SetControlStyle(TControlStyle(csCaptureMouse | csDoubleClicks | csFixedHeight));
  SetBounds(Left(), Top(), 145, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetAutoSize(true);
}

// Defined here because the header only declares TCanvas and QObject, and their unique_ptr members
// need the full types to delete them.
TCustomComboBox::~TCustomComboBox() = default;

namespace {

// The cast is unchecked, so CreateWindowHandle must go on returning a QComboBox.
QComboBox* Combo(TWinControl* control) {
  return static_cast<QComboBox*>(control->Handle());
}

}  // namespace

TStrings* TCustomComboBox::Items() const {
  return items_.get();
}

void TCustomComboBox::SetItems(TStrings* value) {
  items_->Assign(value);
}

int TCustomComboBox::ItemIndex() const {
  auto* self = const_cast<TCustomComboBox*>(this);
  // The widget is asked because a user's pick does not update itemIndex_, which may be out of date
  // while the widget exists.
  return self->HandleAllocated() ? Combo(self)->currentIndex() : itemIndex_;
}

void TCustomComboBox::SetItemIndex(int value) {
  // With three items 0 to 2 are accepted; 3 or -2 becomes -1, no item.
  if (value < -1 || value >= items_->Count()) value = -1;
  itemIndex_ = value;
  text_ = value >= 0 ? items_->Get(value) : QString();
  if (!HandleAllocated()) return;
  QComboBox* combo = Combo(this);
  const QSignalBlocker blocker(combo);
  combo->setCurrentIndex(value);
  // An edit style may hold typed text while the index is already -1, so the text is emptied
  // explicitly.
  if (value < 0 && combo->isEditable()) combo->setEditText(QString());
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
  if (value == style_) return;
  // Read before the switch, since making the widget editable or not replaces its edit part. Only
  // edit styles get the text back; list styles keep the chosen index through ApplyStyle.
  const QString text = GetText();
  style_ = value;
  if (HandleAllocated()) ApplyStyle();
  if (IsEditStyle()) SetText(text);
}

bool TCustomComboBox::Sorted() const {
  return items_->Sorted();
}

void TCustomComboBox::SetSorted(bool value) {
  items_->SetSorted(value);
}

void TCustomComboBox::SetDropDownCount(int value) {
  dropDownCount_ = std::max(value, 1);
  if (HandleAllocated()) Combo(this)->setMaxVisibleItems(dropDownCount_);
}

void TCustomComboBox::SetItemHeight(int value) {
  if (value <= 0 || value == itemHeight_) return;
  itemHeight_ = value;
  if (HandleAllocated()) ApplyStyle();
}

void TCustomComboBox::SetMaxLength(int value) {
  maxLength_ = std::max(value, 0);
  // Zero would let a QLineEdit hold no text at all, so "no limit" is passed as 32767, its own
  // default.
  if (HandleAllocated() && Combo(this)->lineEdit())
    Combo(this)->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

bool TCustomComboBox::DroppedDown() const {
  auto* self = const_cast<TCustomComboBox*>(this);
  return self->HandleAllocated() && Combo(self)->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool value) {
  // Opening by code runs through TComboWidget::showPopup and so fires OnDropDown like a user's
  // opening; this test keeps a repeated call from firing it again.
  if (value == DroppedDown() || style_ == csSimple) return;
  if (value) Combo(this)->showPopup();
  else Combo(this)->hidePopup();
}

void TCustomComboBox::SelectAll() {
  if (HandleAllocated() && Combo(this)->lineEdit()) Combo(this)->lineEdit()->selectAll();
}

void TCustomComboBox::Clear() {
  items_->Clear();
  SetText(QString());
}

QString TCustomComboBox::GetText() const {
  auto* self = const_cast<TCustomComboBox*>(this);
  if (!self->HandleAllocated()) return text_;
  return Combo(self)->currentText();
}

void TCustomComboBox::SetText(const QString& value) {
  if (!IsEditStyle()) {
    SetItemIndex(items_->IndexOf(value));
  } else {
    text_ = value;
    if (HandleAllocated()) {
      QComboBox* combo = Combo(this);
      const QSignalBlocker blocker(combo);
      // The whole text must match, case included. With items Red and Blue, "Blue" gives 1 and
      // "blue" gives -1. Choosing an index rewrites the edit part, so the text is set last and
      // "blue" stays as given.
      const int index = combo->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
      combo->setCurrentIndex(index);
      combo->setEditText(value);
    }
  }
  Perform(CM_TEXTCHANGED);
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  if (OnSelect) OnSelect(this);
  else Change();
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  canvas_->FillRect(rect);
  if (index >= 0 && index < items_->Count()) canvas_->TextOut(rect.Left + 2, rect.Top, items_->Get(index));
}

void TCustomComboBox::TextEdited(const QString& text) {
  // Typed text that is no item leaves no item chosen.
  QComboBox* combo = Combo(this);
  // With Blue chosen, typing Blues drops the choice to -1. That rewrites the edit part, so the
  // typed text is put back, and the cursor too, which would otherwise jump to the end during an
  // edit in the middle.
  if (combo->currentIndex() >= 0 && combo->itemText(combo->currentIndex()) != text) {
    const int cursor = combo->lineEdit()->cursorPosition();
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
    combo->lineEdit()->setCursorPosition(cursor);
  }
  Change();
}

QWidget* TCustomComboBox::CreateWindowHandle(const TCreateParams& params) {
  auto* combo = new TControlWidget<TComboWidget>(this, params.WndParent);
  combo->onDropDown = [this] { CallGuarded(this, [this] { DropDown(); }); };
  combo->onCloseUp = [this] { CallGuarded(this, [this] { CloseUp(); }); };
  return combo;
}

void TCustomComboBox::CreateWnd() {
  TWinControl::CreateWnd();
  QComboBox* combo = Combo(this);
  // Must exist before ApplyStyle, which uses it as the receiver of the edit part's signal.
  signals_ = std::make_unique<QObject>();
  {
    const QSignalBlocker blocker(combo);
    for (int i = 0; i < items_->Count(); ++i) combo->addItem(items_->Get(i));
  }
  combo->setMaxVisibleItems(dropDownCount_);
  combo->setInsertPolicy(QComboBox::NoInsert);
  ApplyStyle();
  // Choosing no item empties the text; a text given before the window keeps.
  const QString text = text_;
  SetItemIndex(itemIndex_);
  if (IsEditStyle() && itemIndex_ < 0) {
    text_ = text;
    const QSignalBlocker blocker(combo);
    combo->setEditText(text_);
  }
  QObject::connect(combo, &QComboBox::currentIndexChanged, signals_.get(), [this](int index) {
    CallGuarded(this, [this, index] {
      // Losing the choice is not a pick and fires nothing. Picking the item already chosen does
      // not get here either, as Qt reports only changes.
      if (index < 0) return;
      Click();
      Select();
    });
  });
}

void TCustomComboBox::ApplyStyle() {
  QComboBox* combo = Combo(this);
  const QSignalBlocker blocker(combo);
  const int index = combo->currentIndex();
  combo->setEditable(IsEditStyle());
  combo->setCurrentIndex(index);
  QLineEdit* edit = combo->lineEdit();
  if (edit) edit->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
  // Runs again for each change of style or item height. An edit part already watched is not
  // connected twice, which would fire OnChange twice per key; the QPointer turns null when Qt
  // deletes the old one, so a new one is always noticed.
  if (edit && edit != connectedEdit_) {
    connectedEdit_ = edit;
    QObject::connect(edit, &QLineEdit::textEdited, signals_.get(),
                     [this](const QString& text) { CallGuarded(this, [this, &text] { TextEdited(text); }); });
  }
  const bool ownerDraw = style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable;
  // A new delegate is made on each call, which is how a changed item height reaches the list.
  if (ownerDraw) {
    combo->setItemDelegate(CreateOwnerDrawDelegate(
        combo, canvas_.get(), Font(), itemHeight_,
        [this](int i, const TRect& r, TOwnerDrawState s) { DrawItem(i, r, s); }));
  } else if (IsOwnerDrawDelegate(combo->itemDelegate())) {
    combo->setItemDelegate(new QStyledItemDelegate(combo));
  }
}

void TCustomComboBox::DestroyWnd() {
  // Both values are read from the widget, so they must be saved before it goes. Dropping signals_
  // next cuts the connections, and signals sent during the teardown no longer reach the control.
  itemIndex_ = ItemIndex();
  text_ = GetText();
  signals_.reset();
  TWinControl::DestroyWnd();
}

bool TCustomComboBox::CanAutoSize(int&, int& newHeight) {
  const int pixelHeight = std::abs(Font()->Height());
  const int lineHeight = QFontMetrics(Font()->ToQFont()).height();
  // The font height may be negative, hence the absolute value above. A height of -13 with a line
  // of 16 gives max(21, 20) = 21; a line of 18 gives 22.
  newHeight = std::max(pixelHeight + 8, lineHeight + 4);
  return true;
}

void TCustomComboBox::WMGetDlgCode(TMessage& message) {
  message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (DroppedDown()) message.Result |= DLGC_WANTALLKEYS;
}

void TCustomComboBox::CMFontChanged(TMessage& message) {
  TWinControl::CMFontChanged(message);
  AdjustSize();
}

void TCustomComboBox::ApplyFontToHandle() {
  TWinControl::ApplyFontToHandle();
  if (HandleAllocated()) UseDisabledEditColors(Handle(), Color());
}

void TCustomComboBox::ApplyColorToHandle() {
  TWinControl::ApplyColorToHandle();
  if (HandleAllocated()) UseDisabledEditColors(Handle(), Color());
}

void TCustomComboBox::ItemInserted(int index, const QString& text) {
  if (!HandleAllocated()) {
    // With item 2 chosen, an insert at 1 or 2 moves the choice to 3 and one at 3 leaves it. No
    // choice, -1, is never moved.
    if (itemIndex_ >= index) ++itemIndex_;
    return;
  }
  QComboBox* combo = Combo(this);
  const QSignalBlocker blocker(combo);
  // Index and text are taken before the insert, because Qt may change both by itself.
  const int current = combo->currentIndex();
  const QString editText = combo->currentText();
  combo->insertItem(index, text);
  // Qt chooses the first item of a list that had none; ours keeps none chosen.
  combo->setCurrentIndex(current >= index ? current + 1 : current);
  if (combo->isEditable()) combo->setEditText(editText);
}

void TCustomComboBox::ItemDeleted(int index) {
  if (!HandleAllocated()) {
    // With item 2 chosen, deleting 2 leaves none chosen, deleting 0 gives 1 and deleting 3 changes
    // nothing.
    if (itemIndex_ == index) itemIndex_ = -1;
    else if (itemIndex_ > index) --itemIndex_;
    return;
  }
  QComboBox* combo = Combo(this);
  const QSignalBlocker blocker(combo);
  const int current = combo->currentIndex();
  // Kept so that an edit style still shows its text after the item it came from is deleted.
  const QString editText = combo->currentText();
  combo->removeItem(index);
  combo->setCurrentIndex(current == index ? -1 : current > index ? current - 1 : current);
  if (combo->isEditable()) combo->setEditText(editText);
}

void TCustomComboBox::ItemChanged(int index, const QString& text) {
  if (HandleAllocated()) Combo(this)->setItemText(index, text);
}

void TCustomComboBox::ItemsReset() {
  // Emptying the list empties the edit part too.
  itemIndex_ = -1;
  text_.clear();
  if (!HandleAllocated()) return;
  QComboBox* combo = Combo(this);
  const QSignalBlocker blocker(combo);
  combo->clear();
  for (int i = 0; i < items_->Count(); ++i) combo->addItem(items_->Get(i));
  combo->setCurrentIndex(-1);
  if (combo->isEditable()) combo->setEditText(QString());
}

void TCustomComboBox::ItemsUpdating(bool updating) {
  // Painting is held back during a batch of changes, not the changes themselves.
  if (HandleAllocated()) Combo(this)->setUpdatesEnabled(!updating);
}

TComboBox::TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
