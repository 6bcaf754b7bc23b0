// TInplaceEdit and TInplaceEditList: the editor over a grid's current cell.
// The grid stays the form's focused control while the editor holds the Qt
// focus, so leaving the editor for another control is leaving the grid.
#include "platform/ui/grids/inplace_edit.h"

#include "platform/rtl/string_list.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/grids/custom_grid_private.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <algorithm>

// Runs the editor laid over a grid's current cell and the variant with a button and a drop-down
// list. UpdateContents loads a cell from the grid, InternalMove places and shows the window, and
// Change reports edits back through UpdateText. Keys pass through KeyDown and then KeyPress, where
// the grid gets its say before the edit acts on them. In the list variant, the button or a
// shortcut key leads to DropDown, and CloseUp writes the chosen value back. Much of the code
// assumes that SetGrid has been called; only some paths, such as focus and Change, check for a
// missing grid.
TInplaceEdit::TInplaceEdit(TComponent* owner) : TCustomMaskEdit(owner) {
  SetTabStop(false);
  SetBorderStyle(bsNone);
  SetAutoSize(false);
  SetVisible(false);
}

TInplaceEdit::~TInplaceEdit() = default;

void TInplaceEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  Handle()->setAutoFillBackground(true);
}

// --- Placing ---

void TInplaceEdit::InternalMove(const TRect& loc, bool redraw) {
  if (IsRectEmpty(loc)) {
    Hide();
    return;
  }
  // The window has to exist first: Hide and SetFocus do nothing without a handle, and a list
  // editor could not place its button in BoundsChanged.
  HandleNeeded();
  SetBounds(loc.Left, loc.Top, loc.Width(), loc.Height());
  SetVisible(true);
  BringToFront();
  BoundsChanged();
  if (redraw) Invalidate();
  // Focus is taken only from a grid that has it, so moving the editor in an unfocused grid does
  // not pull the focus out of another control.
  if (grid_ && grid_->Focused()) SetFocus();
}

void TInplaceEdit::Move(const TRect& loc) { InternalMove(loc, true); }

void TInplaceEdit::UpdateLoc(const TRect& loc) { InternalMove(loc, false); }

void TInplaceEdit::Hide() {
  if (!HandleAllocated() || !Visible()) return;
  // The focus goes back to the grid before the editor is hidden, because Qt moves the focus on by
  // itself when a focused widget disappears. The flag is set ahead of setFocus, as the focus
  // change can be handled inside that call.
  if (Focused() && grid_ && grid_->HandleAllocated()) {
    grid_->g_->focusFromEditor = true;
    grid_->Handle()->setFocus(Qt::OtherFocusReason);
  }
  SetVisible(false);
}

bool TInplaceEdit::PosEqual(const TRect& rect) const { return BoundsRect() == rect; }

void TInplaceEdit::Deselect() { SetSelStart(EditText().size()); }

void TInplaceEdit::SetFocus() {
  if (Visible() && HandleAllocated()) Handle()->setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::BoundsChanged() {}

void TInplaceEdit::UpdateContents() {
  const int col = grid_->Col();
  const int row = grid_->Row();
  // The old text is removed before the mask changes, so the previous cell's text is never held
  // against the new cell's mask. The new text follows once its mask is in place.
  SetText(QString());
  SetEditMask(grid_->GetEditMask(col, row));
  SetText(grid_->GetEditText(col, row));
  SetMaxLength(grid_->GetEditLimit());
}

// --- Asking the grid ---

bool TInplaceEdit::EditCanModify() { return grid_->CanEditModify(); }

void TInplaceEdit::Change() {
  TCustomMaskEdit::Change();
  if (grid_) grid_->UpdateText();
}

// Sorts each key into one of three ways: handed to the grid, dropped, or left to the edit. Setting
// key to 0 marks it as used up, and what is left passes the grid's OnKeyDown handler before the
// inherited edit sees it.
void TInplaceEdit::KeyDown(Word& key, TShiftState shift) {
  const auto sendToGrid = [&] {
    grid_->KeyDown(key, shift);
    key = 0;
  };
  const auto gridEvent = [&] {
    if (grid_->OnKeyDown) grid_->OnKeyDown(grid_, key, shift);
  };
  // Only with goAlwaysShowEditor do Left, Right, Home and End leave the cell; otherwise they just
  // move the caret.
  const bool forward = grid_->Options() & goAlwaysShowEditor;
  const bool ctrl = shift & ssCtrl;
  const int length = static_cast<int>(EditText().size());
  const int start = SelStart();
  const int end = start + SelLength();
  // With the text "abc", a caret at 0 is atLeft, a caret at 3 is atRight, and a full selection (0
  // to 3) is both. A part selection such as 0 to 2 is neither, so the arrow first acts inside the
  // text. An empty text is both.
  const bool atLeft = start == 0 && (end == 0 || end == length);
  const bool atRight = (start == 0 || end == start) && end == length;
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
      sendToGrid();
      break;
    case VK_INSERT:
      // Plain Insert belongs to the grid. Shift+Insert pastes, so it is dropped when the cell may
      // not change; Ctrl+Insert changes nothing and passes.
      if (!shift)
        sendToGrid();
      else if (shift == TShiftState(ssShift) && !grid_->CanEditModify())
        key = 0;
      break;
    case VK_LEFT:
    case VK_HOME:
      if (forward && (ctrl || atLeft)) sendToGrid();
      break;
    case VK_RIGHT:
    case VK_END:
      if (forward && (ctrl || atRight)) sendToGrid();
      break;
    case VK_F2:
      // The handler is asked first and can cancel F2 by changing the key. The early return keeps
      // it from being called a second time below.
      gridEvent();
      if (key == VK_F2) {
        Deselect();
        return;
      }
      break;
    case VK_TAB:
      if (!(shift & ssAlt)) sendToGrid();
      break;
    case VK_DELETE:
      if (ctrl)
        sendToGrid();
      else if (!grid_->CanEditModify())
        key = 0;
      break;
    case 'V':
    case 'X':
      if (ctrl && !grid_->CanEditModify()) key = 0;
      break;
    default:
      break;
  }
  if (key == 0) return;
  gridEvent();
  if (key != 0) TCustomMaskEdit::KeyDown(key, shift);
}

// The grid sees the character first and may replace or clear it, which is why code is read only
// after that call. Printable characters must then pass CanEditAcceptKey, and anything that alters
// the text needs CanEditModify.
void TInplaceEdit::KeyPress(QChar& key) {
  grid_->KeyPress(key);
  const char16_t code = key.unicode();
  if (code >= 32 && !grid_->CanEditAcceptKey(key)) {
    key = QChar();
    QApplication::beep();
    return;
  }
  switch (code) {
    case 0: return;
    case 9:
    case 27:
      key = QChar();
      return;
    case 13:
      // Enter toggles between the whole text selected and the caret at its end; it never reaches
      // the edit as a character.
      if (SelStart() == 0 && SelLength() == EditText().size())
        Deselect();
      else
        SelectAll();
      key = QChar();
      return;
    case 8:
    case 0x16:  // Ctrl+V
    case 0x18:  // Ctrl+X
      if (!grid_->CanEditModify()) key = QChar();
      break;
    default:
      if (code >= 32 && !grid_->CanEditModify()) key = QChar();
      break;
  }
  if (!key.isNull()) TCustomMaskEdit::KeyPress(key);
}

void TInplaceEdit::KeyUp(Word& key, TShiftState shift) { grid_->KeyUp(key, shift); }

void TInplaceEdit::DblClick() { grid_->DblClick(); }

bool TInplaceEdit::DoMouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos) {
  return grid_->DoMouseWheel(shift, wheelDelta, mousePos);
}

// --- Messages ---

void TInplaceEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_WANTSPECIALKEY:
      // The editor's keys are the grid's: the grid decides what it keeps.
      message.Result = grid_ ? grid_->Perform(CM_WANTSPECIALKEY, message.WParam) : 0;
      return;
    case WM_SETFOCUS:
      // The grid, not the editor, is the form's focused control.
      if (TCustomForm* form = GetParentForm(this); form && grid_ && !form->SetFocusedControl(grid_)) return;
      TControl::WndProc(message);
      return;
    case WM_LBUTTONDOWN:
      // The first press of a double click landed on the grid and started clickTime_, so the second
      // arrives here as a single press. With an interval of 400 ms, a press after 250 ms is turned
      // into a double click. The timer is cleared either way, so a third press counts as a plain
      // one.
      if (clickTime_.isValid() && clickTime_.elapsed() < QApplication::doubleClickInterval())
        message.Msg = WM_LBUTTONDBLCLK;
      clickTime_.invalidate();
      break;
    default:
      break;
  }
  TCustomMaskEdit::WndProc(message);
}

void TInplaceEdit::WMGetDlgCode(TMessage& message) {
  message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
  if (grid_ && (grid_->Options() & goTabs)) message.Result |= DLGC_WANTTAB;
}

void TInplaceEdit::WMKillFocus(TMessage& message) {
  // Covers focus that moves to the grid without Hide, by a click for instance; focus going
  // elsewhere leaves the flag alone.
  if (grid_ && grid_->HandleAllocated() && QApplication::focusWidget() == grid_->Handle())
    grid_->g_->focusFromEditor = true;
  TCustomMaskEdit::WMKillFocus(message);
}

// ---------------------------------------------------------------------------
// TInplaceEditList

namespace {

// The drop-down of values; Enter or a click takes one, Escape takes none.
class TPickListPopup : public QListWidget {
public:
  explicit TPickListPopup(QWidget* parent) : QListWidget(parent) {
    setWindowFlags(Qt::Popup);
    setFocusPolicy(Qt::StrongFocus);
  }
  std::function<void(bool accept)> OnClose;

protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: Close(true); return;
      case Qt::Key_Escape: Close(false); return;
      default: QListWidget::keyPressEvent(event);
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The list finishes with the release before it may be hidden. A release on empty space below
    // the items finds no item and leaves the list open.
    QListWidget::mouseReleaseEvent(event);
    if (itemAt(event->position().toPoint())) Close(true);
  }

private:
  void Close(bool accept) {
    if (OnClose) OnClose(accept);
  }
};

}  // namespace

class TInplaceEditList::Button : public QWidget {
public:
  Button(TInplaceEditList* edit, QWidget* parent) : QWidget(parent), edit_(edit) {
    // As a child of the line edit the button would inherit its I-beam cursor, and without NoFocus
    // a click could take the focus from the text.
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    TCanvas canvas;
    canvas.Attach(&painter);
    TRect face = TRect::FromQRect(rect());
    const unsigned pushed = pressed_ ? DFCS_PUSHED : 0;
    if (edit_->EditStyle() == esPickList) {
      DrawFrameControl(&canvas, face, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | pushed);
    } else {
      DrawFrameControl(&canvas, face, DFC_BUTTON, DFCS_BUTTONPUSH | pushed);
      // Three dots: the ellipsis.
      canvas.Brush()->SetColor(clBtnText);
      const int offset = pressed_ ? 1 : 0;
      // The dots are 2 pixels wide and 3 apart, 8 in all. On a button 16 wide they start at 4, 7
      // and 10 and end at 12, leaving 4 on both sides; a pressed button shifts them by 1.
      const int y = height() / 2 - 1 + offset;
      const int x = width() / 2 - 4 + offset;
      for (int dot = 0; dot < 3; ++dot) canvas.FillRect(Bounds(x + dot * 3, y, 2, 2));
    }
    canvas.Detach();
  }
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    pressed_ = true;
    update();
    // A pick list opens on the press, while the ellipsis waits for a release inside the button, so
    // dragging off cancels it.
    if (edit_->EditStyle() == esPickList) CallGuarded(edit_, [this] { edit_->ButtonPressed(); });
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    const bool inside = rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    if (inside && edit_->EditStyle() == esEllipsis) CallGuarded(edit_, [this] { edit_->ButtonPressed(); });
  }

private:
  TInplaceEditList* edit_;
  bool pressed_ = false;
};

TInplaceEditList::TInplaceEditList(TComponent* owner)
    : TInplaceEdit(owner), pickList_(std::make_unique<TStringList>()) {}

TInplaceEditList::~TInplaceEditList() = default;

TStrings* TInplaceEditList::PickList() const { return pickList_.get(); }

bool TInplaceEditList::ListVisible() const { return list_ && list_->isVisible(); }

void TInplaceEditList::SetEditStyle(TEditStyle value) {
  if (value == editStyle_) return;
  editStyle_ = value;
  PlaceButton();
}

void TInplaceEditList::SetButtonWidth(int value) {
  if (value == buttonWidth_) return;
  buttonWidth_ = value;
  PlaceButton();
}

void TInplaceEditList::CreateWnd() {
  TInplaceEdit::CreateWnd();
  // Qt deletes the button along with its parent widget and the QPointer then reads null, so each
  // new window gets a new button.
  button_ = new Button(this, Handle());
  PlaceButton();
}

void TInplaceEditList::DestroyWnd() {
  CloseUp(false);
  TInplaceEdit::DestroyWnd();
}

void TInplaceEditList::PlaceButton() {
  if (!HandleAllocated() || !button_) return;
  auto* line = qobject_cast<QLineEdit*>(Handle());
  const bool shown = editStyle_ != esSimple;
  // The right margin keeps the text from running under the button. An edit 120 wide with a button
  // of 16 puts the button at 104.
  if (line) line->setTextMargins(0, 0, shown ? buttonWidth_ : 0, 0);
  button_->setGeometry(std::max(0, Width() - buttonWidth_), 0, buttonWidth_, Height());
  button_->setVisible(shown);
}

void TInplaceEditList::BoundsChanged() {
  TInplaceEdit::BoundsChanged();
  PlaceButton();
}

void TInplaceEditList::UpdateContents() {
  TInplaceEdit::UpdateContents();
  // The values belonged to the previous cell; DropDown asks for new ones when the list opens.
  pickList_->Clear();
  SetEditStyle(Grid()->GetEditStyle(Grid()->Col(), Grid()->Row()));
  // SetEditStyle returns early when the style is unchanged, so the button is placed here in any
  // case.
  PlaceButton();
}

void TInplaceEditList::ButtonPressed() {
  if (editStyle_ == esEllipsis) {
    DoEditButtonClick();
  } else if (editStyle_ == esPickList) {
    if (ListVisible())
      CloseUp(false);
    else
      DropDown();
  }
}

void TInplaceEditList::DoEditButtonClick() {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

void TInplaceEditList::DoGetPickListItems() {
  if (OnGetPickListItems) OnGetPickListItems(Grid()->Col(), pickList_.get());
}

void TInplaceEditList::DropDown() {
  if (editStyle_ != esPickList || ListVisible() || !HandleAllocated()) return;
  DoGetPickListItems();
  if (!list_) {
    auto* popup = new TPickListPopup(Handle());
    popup->OnClose = [this](bool accept) { CallGuarded(this, [&] { CloseUp(accept); }); };
    list_ = popup;
  }
  list_->clear();
  for (int i = 0; i < pickList_->Count(); ++i) list_->addItem(pickList_->Get(i));
  const int current = pickList_->IndexOf(Text());
  // A text that is not among the values gives -1, and the first line is selected instead.
  list_->setCurrentRow(std::max(current, 0));
  // An empty list has no row to measure, hence the floor of 1. With 20 values, 7 rows allowed,
  // rows 18 high and a frame of 1, the height is 7 * 18 + 2 = 128.
  const int rowHeight = std::max(1, list_->sizeHintForRow(0));
  const int rows = std::clamp(pickList_->Count(), 1, std::max(dropDownRows_, 1));
  const QPoint below = Handle()->mapToGlobal(QPoint(0, Height()));
  list_->setGeometry(below.x(), below.y(), Width(), rows * rowHeight + 2 * list_->frameWidth());
  list_->show();
  list_->setFocus(Qt::PopupFocusReason);
}

void TInplaceEditList::CloseUp(bool accept) {
  // Makes a second call harmless, such as the one from DestroyWnd when the list is already closed.
  if (!ListVisible()) return;
  const QListWidgetItem* item = list_->currentItem();
  const QString value = item ? item->text() : QString();
  list_->hide();
  // The grid is asked again at this point, so a read-only cell can show its list but keeps its
  // text.
  if (accept && item && EditCanModify()) {
    SetText(value);
    SelectAll();
  }
  if (HandleAllocated()) Handle()->setFocus(Qt::OtherFocusReason);
}

void TInplaceEditList::KeyDown(Word& key, TShiftState shift) {
  // These shortcuts are caught before the inherited KeyDown, which would hand Down to the grid and
  // move to another cell.
  if (editStyle_ == esPickList && ((key == VK_DOWN && (shift & ssAlt)) || (key == VK_F4 && !shift))) {
    DropDown();
    key = 0;
    return;
  }
  if (editStyle_ == esEllipsis && key == VK_RETURN && shift == TShiftState(ssCtrl)) {
    DoEditButtonClick();
    key = 0;
    return;
  }
  TInplaceEdit::KeyDown(key, shift);
}
