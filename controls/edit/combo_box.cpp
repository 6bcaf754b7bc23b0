// The combo box: mapping between display and stored texts, the field link,
// dropping down and closing up its list, typing and keys, and the history.
#include "controls/edit/combo_box.h"

#include "controls/edit/combo_popup_list.h"
#include "controls/edit/history_list.h"
#include "controls/foundation/control_routines.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/key_helpers.h"
#include "controls/foundation/published_access.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/core/drop_down.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QPoint>
#include <algorithm>

namespace {

// Keeps the edit text, the pop-up rows and a data field in step. An item holds a display and a
// stored piece in one string while a pop-up row holds a single piece, so values are mapped by
// StoredToDisplay on the way in and DisplayToStored on the way out. Field changes arrive through
// ComboDataChange and ShowFieldValue; choices by key or list end in SetText and MarkModified. The
// pop-up is created by the first FillPopupList, so code using list_ must fill or refresh it first,
// or test it for null. itemsChanged_ marks its rows as stale.
QString DisplayPiece(const QString& item) { return item.section(u'\t', 0, 0); }
QString StoredPiece(const QString& item) {
  const qsizetype tab = item.indexOf(u'\t');
  return tab < 0 ? QString() : item.mid(tab + 1);
}
bool IsTypedChar(QChar key) { return key.unicode() >= 32 && key.unicode() <= 254; }
constexpr QChar kBackspace = u'\b';
constexpr QChar kCtrlX = QChar(24);
constexpr QChar kReturn = u'\r';

}  // namespace

TdcDBCustomComboBox::TdcDBCustomComboBox(TComponent* owner)
    : TdcDBCustomCombo(owner),
      items_(std::make_unique<TStringList>()),
      historyList_(std::make_unique<TdcHistoryList>(this)) {
  items_->SetOnChange([this](TObject*) { itemsChanged_ = true; });
  SetButtonStyle(cbsDownArrow);
  // The edit base's own handling runs only when the combo box leaves it to it.
  TFieldDataLink* link = DataLink();
  // The capture takes the base's handler before the assignment replaces it, so the combo box sees
  // each notification first and a true result passes it on.
  link->OnDataChange = [this, base = link->OnDataChange](TObject* sender) {
    if (ComboDataChange()) base(sender);
  };
}

TdcDBCustomComboBox::~TdcDBCustomComboBox() {
  // The handler captures this, so it is detached before any member goes. dropDown_ was given
  // list_, a child component, and is therefore released before the base destructor frees the
  // children.
  DataLink()->OnDataChange = nullptr;
  dropDown_.reset();
  historyList_.reset();  // saves a loaded history
}

// --- Items and mapping ---

TStrings* TdcDBCustomComboBox::Items() const { return items_.get(); }
void TdcDBCustomComboBox::SetItems(TStrings* value) { items_->Assign(value); }

bool TdcDBCustomComboBox::Sorted() const { return items_->Sorted(); }
void TdcDBCustomComboBox::SetSorted(bool value) { items_->SetSorted(value); }

void TdcDBCustomComboBox::SetMapList(bool value) {
  mapList_ = value;
  // MapList decides which piece of an item becomes its row, so rows built under the old setting
  // are stale.
  itemsChanged_ = true;
}

QString TdcDBCustomComboBox::StoredToDisplay(const QString& value) const {
  if (!mapList_ && !twoColumnDisplay_) return value;
  for (int i = 0; i < items_->Count(); ++i)
    if (StoredPiece(items_->Get(i)) == value) return DisplayPiece(items_->Get(i));
  return QString();
}

QString TdcDBCustomComboBox::DisplayToStored(const QString& text) const {
  if (!mapList_ && !twoColumnDisplay_) return text;
  for (int i = 0; i < items_->Count(); ++i)
    if (AnsiSameText(DisplayPiece(items_->Get(i)), text)) return StoredPiece(items_->Get(i));
  return mapList_ ? QString() : text;
}

QString TdcDBCustomComboBox::GetStoredText() const {
  // In an editable box empty text means no value. Without this test an item such as TAB plus "N",
  // whose display piece is empty, would match and store "N"; the other styles do allow that match.
  if (style_ == csDropDown && Text().isEmpty()) return QString();
  return DisplayToStored(Text());
}

bool TdcDBCustomComboBox::GetMappedDisplayText(const QString& value, QString& text) const {
  if (!mapList_) return false;
  text = StoredToDisplay(value);
  // True even when no item stores the value: the caller then gets an empty text, not the raw
  // stored value.
  return true;
}

// --- Style ---

bool TdcDBCustomComboBox::IsOwnerDrawStyle() const {
  return style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable;
}

bool TdcDBCustomComboBox::IsTextEditable() const {
  // A list-only box counts as editable once ShowMatchText is on, because typing then completes
  // inside its text; AcceptsTextClicks still refuses it.
  return !IsOwnerDrawStyle() && !(style_ == csDropDownList && !showMatchText_);
}

bool TdcDBCustomComboBox::AcceptsTextClicks() const { return !IsOwnerDrawStyle() && style_ != csDropDownList; }

void TdcDBCustomComboBox::SetStyle(TComboBoxStyle value) {
  if (value == style_) return;
  if (style_ == csSimple) SetShowButton(true);
  style_ = value;
  if (value == csSimple) SetShowButton(false);
  Invalidate();
}

// An owner-draw box lets OnDrawItem paint its value as the focused row.
void TdcDBCustomComboBox::PaintText(TCanvas* canvas, const TRect& rect, int x, int y, const QString& text) {
  if (!IsOwnerDrawStyle() || !OnDrawItem) return TdcDBCustomCombo::PaintText(canvas, rect, x, y, text);
  TBrush* brush = canvas->Brush();
  brush->SetColor(Color());
  canvas->FillRect(rect);
  try {
    OnDrawItem(this, ItemIndex(), rect, odFocused);
  } catch (...) {
    // a failing handler leaves the cleared area
  }
}

// --- The list ---

void TdcDBCustomComboBox::FillPopupList() {
  // Created on first need. The drop-down's callback sends WM_CANCELMODE to the combo box, and
  // WMCancelMode turns that into an accepting CloseUp.
  if (!list_) {
    list_ = new TdcPopupListbox(this);
    dropDown_ = std::make_unique<TDropDown>(this, list_, [this] { Perform(WM_CANCELMODE); });
  }
  TStringList rows;
  for (int i = 0; i < items_->Count(); ++i) {
    const QString item = items_->Get(i);
    const QString stored = StoredPiece(item);
    // For "Red", TAB, "R" the row is "Red" with MapList and "R" without it; an item with no TAB
    // gives its whole text either way.
    rows.Add(mapList_ || stored.isEmpty() ? DisplayPiece(item) : stored);
  }
  if (historyList_->Enabled()) historyList_->MergeInto(&rows);
  const int mruRows = historyList_->MRUCount();
  if (mruRows > 0) {
    // The newest entries go on top, newest first, repeating rows below.
    if (items_->Sorted()) rows.Sort();
    TStringList* history = historyList_->History();
    // Walks from the oldest of the recent entries to the newest, each going in at row 0. With
    // history a, b, c and two recent rows, b is inserted and then c, so the list starts c, b.
    for (int i = history->Count() - mruRows; i < history->Count(); ++i) rows.Insert(0, history->Get(i));
  }
  // Sorting is done above, before the recent rows go in; a list that sorted itself would scatter
  // them.
  list_->SetSorted(false);
  list_->SetMRURows(mruRows);
  list_->SetItems(&rows);
  itemsChanged_ = false;
}

void TdcDBCustomComboBox::RefreshList() {
  if (!list_ || list_->RowCount() == 0 || itemsChanged_) FillPopupList();
}

int TdcDBCustomComboBox::FindListItem(const QString& text, int start) const {
  if (!list_ || list_->RowCount() == 0) {
    for (int i = 0; i < items_->Count(); ++i)
      if (AnsiSameText(items_->Get(i), text)) return i;
    return -1;
  }
  const int count = list_->RowCount();
  for (int n = 0; n < count; ++n) {
    // Begins at start and wraps round: with 5 rows and start 3 the order is 3, 4, 0, 1, 2.
    const int row = (start + n) % count;
    if (AnsiSameText(list_->Row(row), text)) return row;
  }
  return -1;
}

int TdcDBCustomComboBox::ItemIndex() const {
  // Once the list has a window its own selection counts; until then the remembered index stands in
  // for it.
  return list_ && list_->HandleAllocated() ? list_->ItemIndex() : storedItemIndex_;
}

void TdcDBCustomComboBox::SetItemIndex(int value) {
  storedItemIndex_ = value;
  // The text is taken from the list's rows, not from Items, so they must be current before the row
  // is selected and read.
  if (!list_ || list_->RowCount() == 0 || itemsChanged_) FillPopupList();
  list_->SetItemIndex(value);
  if (value >= 0 && value < list_->RowCount())
    SetText(list_->Row(value));
  else if (value == -1)
    SetText(QString());
}

// --- Drop-down and close-up ---

bool TdcDBCustomComboBox::IsDroppedDown() const { return listOpen_; }

void TdcDBCustomComboBox::SetDroppedDown(bool value) {
  if (value == listOpen_) return;
  if (value)
    DropDown();
  else
    CloseUp(true);
}

void TdcDBCustomComboBox::DropDown() {
  if (listOpen_ || style_ == csSimple) return;
  Invalidate();
  // Filled before OnDropDown so that the handler finds the rows in place, and again after it
  // because the handler may change Items. With DisableDropDownList the method leaves before
  // listOpen_ is set, so a later CloseUp has no open list to close.
  FillPopupList();
  if (OnDropDown) {
    OnDropDown(this);
    if (disableDropDownList_) return;
    FillPopupList();
  } else if (disableDropDownList_) {
    return;
  }
  list_->SetColor(Color());
  list_->SetFont(Font());
  // The list draws its rows itself so that they take the item height.
  list_->SetStyle(lbOwnerDrawFixed);
  list_->SetItemIndex(Text().isEmpty() ? -1 : FindListItem(Text(), 0));
  list_->ResetSearch();
  PlaceList();
  listOpen_ = true;
  beginEditingPending_ = true;
  if (!Focused() && CanFocus()) SetFocus();
  // When a typed key opened the list, selecting everything would let that key's character replace
  // the whole text.
  if (!openedByTyping_ && IsTextEditable()) SelectAll();
  savedShowHint_ = ShowHint();
  SetShowHint(false);
  Invalidate();
  // The text at opening is what CloseUp compares the choice with to decide whether anything
  // changed.
  dropDownText_ = Text();
}

void TdcDBCustomComboBox::PlaceList() {
  TCanvas* canvas = list_->Canvas();
  canvas->SetFont(Font());
  const int rowHeight = itemHeight_ > 0 ? itemHeight_ : canvas->TextHeight(QStringLiteral("A")) + 2;
  list_->SetItemHeight(rowHeight);
  // At least one row's height is allowed for even if DropDownCount is 0 or less. With 20 rows, a
  // count of 8 and 16-pixel rows the height is 8 * 16 + 4 = 132.
  const int height = std::min(list_->RowCount(), std::max(dropDownCount_, 1)) * rowHeight + 4;
  int width = Width();
  if (dropDownWidth_ > 0)
    width = dropDownWidth_;
  else if (column1Width_ != 0)
    width = column1Width_ * 3 / 2;
  const TPoint corner = ClientToScreen({0, 0});
  // A bordered box's list covers its bottom border line.
  const TRect editor = Bounds(corner.X, corner.Y, Width(), Height() - (BorderStyle() == bsNone ? 0 : 1));
  dropDown_->ShowAt(editor, corner.X, Size(width, height));
}

void TdcDBCustomComboBox::CloseUp(bool accept) {
  if (listOpen_) {
    const int selected = list_->ItemIndex();
    // The selected row wins over the typed text. Typing "Re" into an open csDropDown list selects
    // "Red" through SelectRowMatchingText, so accepting yields "Red"; typing "Xy" with no matching
    // row leaves the selection at -1 and "Xy" is kept.
    QString chosen;
    if (accept && !ReadOnly() && selected >= 0 && list_->RowCount() > 0)
      chosen = list_->Row(selected);
    else if (style_ == csDropDown || (style_ == csDropDownList && selected < 0))
      chosen = Text();
    dropDown_->Hide();
    listOpen_ = false;
    if (accept && (Field() || !ReadOnly())) {
      auto& closing = StateFlags()[1];
      // While this flag is set ComboDataChange ignores the field, so a notification raised by
      // entering edit mode cannot overwrite the choice. It must be cleared on an exception too, or
      // the box would stop following its field.
      closing = true;
      try {
        // Picking the value that was already there neither starts an edit nor marks the box
        // modified.
        if (chosen != dropDownText_ && EditCanModify()) {
          if (!chosen.isEmpty() || style_ == csDropDownList || mapList_) SetText(chosen);
          storedItemIndex_ = selected;
          MarkModified(true);
          if (historyList_->Enabled() && Modified()) {
            AddToHistory(Text(), true);
            historyList_->SaveHistory();
          }
        }
      } catch (...) {
        closing = false;
        throw;
      }
      closing = false;
    }
    Invalidate();
    if (IsTextEditable()) SelectAll();
    if (OnCloseUp && dynamic_cast<TdcDBComboBox*>(this)) OnCloseUp(this, accept);
    SetShowHint(savedShowHint_);
  } else if (accept && !mapList_ && Text().isEmpty()) {
    storedItemIndex_ = -1;
  }
}

void TdcDBCustomComboBox::WMCancelMode(TMessage& message) {
  TdcDBCustomCombo::WMCancelMode(message);
  if (listOpen_) CloseUp(true);
}

// --- Field link ---

bool TdcDBCustomComboBox::ComboDataChange() {
  if (StateFlags()[1] || (ComponentState() & csDestroying)) return false;
  if (mapList_ || historyList_->Enabled()) RefreshList();
  TField* field = Field();
  if (mapList_) {
    if (field)
      ShowFieldValue(field->AsString());
    else
      SetText(IsDesigning() ? Name() : QString());
    // The mapped text is already set, so the base's handler is kept from running after it.
    return false;
  }
  if (field) {
    ShowFieldValue(field->DisplayText());
    if (IsOwnerDrawStyle()) {
      storedItemIndex_ = FindListItem(field->Text(), 0);
      Invalidate();
    }
  }
  return true;
}

void TdcDBCustomComboBox::ShowFieldValue(const QString& value) {
  // Nothing to do if the text already stands for the value. An empty value under MapList is
  // excepted: an unknown text such as "Blue" also maps to empty, and would wrongly look up to date
  // instead of being cleared.
  if (DisplayToStored(Text()) == value && !(value.isEmpty() && mapList_)) return;
  if (style_ != csDropDown || mapList_) {
    int index = -1;
    if (mapList_) {
      const QString display = StoredToDisplay(value);
      SetText(display);
      if (!display.isEmpty()) index = FindListItem(display, 0);
    } else if (!value.isEmpty()) {
      index = FindListItem(value, 0);
    }
    if (list_ && list_->HandleAllocated())
      SetItemIndex(index);
    else
      storedItemIndex_ = index;
    if (index < 0 && ItemIndex() < 0) SetText(QString());
    return;
  }
  SetText(value);
  storedItemIndex_ = FindListItem(value, 0);
}

// --- Typing ---

bool TdcDBCustomComboBox::MayChoose() const { return Field() || !ReadOnly(); }

bool TdcDBCustomComboBox::BeginChoice() {
  TField* field = Field();
  if (!field) return true;
  if (IsCalcOrLookupField(field)) return EditCanModify();
  return DataLink()->Edit() && DataLink()->Editing();
}

void TdcDBCustomComboBox::ChooseRow(int row, bool selectRest, int typedLength) {
  if (!BeginChoice()) return;
  SetItemIndex(row);
  MarkModified(true);
  // Selects the completed part so that the next character replaces it: after typing "re" for "Red"
  // the selection starts at 2 and is 1 long.
  if (selectRest && (!DataSource() || DataLink()->Editing())) {
    SetSelStart(typedLength);
    SetSelLength(static_cast<int>(Text().size()) - typedLength);
  }
}

bool TdcDBCustomComboBox::CompleteTyping(const QString& candidate) {
  // Completes only when the key lands at the end of the text. With "R" before the caret and "ed"
  // selected, typing e gives "Re" and passes (1 >= 1); an x typed after the R of an unselected
  // "Red" gives "Rxed" and fails (1 < 3).
  if (SelStart() < candidate.size() - 1) return false;
  const int count = list_->RowCount();
  const int first = historyList_->MRUCount();
  for (int n = 0; n < count; ++n) {
    // Ordinary rows are tried first and the recent rows on top last.
    const int row = (first + n) % count;
    if (list_->Row(row).startsWith(candidate, Qt::CaseInsensitive)) {
      ChooseRow(row, true, static_cast<int>(candidate.size()));
      // True even if ChooseRow was refused by BeginChoice, so KeyPress swallows the character in
      // that case as well.
      return true;
    }
  }
  return false;
}

bool TdcDBCustomComboBox::JumpToLetter(QChar key) {
  const int count = list_->RowCount();
  for (int n = 1; n <= count; ++n) {
    // Starts just below the current row and comes back to it last, so repeating a letter cycles
    // through its items. With 5 rows, index -1 starts at (-1 + 1 + 5) % 5 = 0, and index 4 also
    // starts at 0.
    const int row = (std::max(ItemIndex(), -1) + n + count) % count;
    const QString text = list_->Row(row);
    if (!text.isEmpty() && AnsiSameText(text.left(1), QString(key))) {
      ChooseRow(row, false, 0);
      return true;
    }
  }
  return false;
}

// The open list follows what was typed into an editable combo box.
void TdcDBCustomComboBox::SelectRowMatchingText() {
  const QString text = Text();
  if (text.isEmpty()) {
    list_->SetItemIndex(-1);
    return;
  }
  for (int row = historyList_->MRUCount(); row < list_->RowCount(); ++row)
    if (list_->Row(row).startsWith(text, Qt::CaseInsensitive)) {
      list_->SetItemIndex(row);
      return;
    }
  list_->SetItemIndex(-1);
}

void TdcDBCustomComboBox::KeyPress(QChar& key) {
  // Also creates the list on the first key; CompleteTyping and JumpToLetter use list_ without a
  // null test.
  RefreshList();
  // The open list of an owner-drawn box searches what is typed into it.
  if (listOpen_ && IsOwnerDrawStyle() && (key == kBackspace || (key.unicode() >= 32 && key.unicode() <= 255))) {
    list_->SearchKey(key);
    key = QChar();
    return;
  }
  const QString text = Text();
  // The text as it would read once the key had replaced the selection.
  const QString candidate = text.left(SelStart()) + key + text.mid(SelStart() + SelLength());
  if (key == kBackspace || key == kCtrlX) {
    // A list-only text is not edited by these (Delete may clear it, see KeyUp).
    if (!IsTextEditable()) {
      key = QChar();
      return;
    }
  } else if (showMatchText_ && IsTypedChar(key) && candidate != text) {
    const bool found = CompleteTyping(candidate);
    // A list-only box drops a character that completes nothing, so its text stays one of the rows;
    // an editable box lets it through to the base.
    if (found || style_ == csDropDownList) {
      key = QChar();
      return;
    }
  } else if (!IsTextEditable() && IsTypedChar(key)) {
    JumpToLetter(key);
    key = QChar();
    return;
  }
  if (key == kReturn) {
    key = QChar();
    return;
  }
  const bool savedAutoFill = AutoFillDate();
  if (mapList_) SetAutoFillDate(false);
  TdcDBCustomCombo::KeyPress(key);
  SetAutoFillDate(savedAutoFill);
}

void TdcDBCustomComboBox::Change() {
  TdcDBCustomCombo::Change();
  // listNavigation_ is set while an arrow key writes the row's text. Matching again then could
  // move the selection from a recent row to its repeat further down.
  if (listOpen_ && !listNavigation_ && IsTextEditable() && style_ != csDropDownList) SelectRowMatchingText();
}

void TdcDBCustomComboBox::MoveInList(int step) {
  const int count = list_->RowCount();
  if (count == 0) return;
  // Stops at both ends instead of wrapping; with nothing selected, either arrow goes to row 0.
  const int row = std::clamp(list_->ItemIndex() + step, 0, count - 1);
  list_->SetItemIndex(row);
  ListSelectionChanged();
}

void TdcDBCustomComboBox::ListSelectionChanged() {
  // Until the record is being edited the arrows move only the highlight; CloseUp makes the change
  // when the list is accepted.
  if (DataSource() && !DataLink()->Editing()) return;
  if (!MayChoose()) return;
  const int row = list_->ItemIndex();
  if (row < 0) return;
  listNavigation_ = true;
  SetText(list_->Row(row));
  listNavigation_ = false;
  if (IsTextEditable()) SelectAll();
}

void TdcDBCustomComboBox::KeyDown(Word& key, TShiftState shift) {
  if (key == VK_RETURN && historyList_->Enabled()) AddToHistory(Text(), true);
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  const bool alt = shift & ssAlt;
  if (!listOpen_ && autoDropDown_ && !alt && IsTextEditingKey(key) && key != VK_BACK && key != VK_DELETE) {
    openedByTyping_ = true;
    DropDown();
    openedByTyping_ = false;
  }
  const bool clearKey = key == VK_DELETE || key == VK_BACK || (key == 'X' && (shift & ssCtrl));
  if (showMatchText_ && style_ == csDropDownList && clearKey) {
    // The whole text must be selected, which empty text satisfies (0 == 0) without starting an
    // edit. The key is consumed below even when nothing was cleared.
    if (allowClearKey_ && SelLength() == Text().size() && MayChoose() && (Text().isEmpty() || BeginChoice())) {
      SetItemIndex(-1);
      MarkModified(true);
    }
    key = 0;
    return;
  }
  if ((key == VK_DOWN || key == VK_UP) && !alt) {
    if (listOpen_) {
      MoveInList(key == VK_DOWN ? 1 : -1);
      key = 0;
      return;
    }
    if (!ParentIsGrid(this)) {
      // Read before RefreshList, since a refill replaces the rows the selection refers to. Up from
      // row 0 gives -1 and is refused below, so the arrows cannot clear the value.
      const int row = ItemIndex() + (key == VK_DOWN ? 1 : -1);
      RefreshList();
      if (MayChoose() && row >= 0 && row < list_->RowCount() && BeginChoice()) {
        SetItemIndex(row);
        MarkModified(true);
        if (IsTextEditable()) SelectAll();
      }
      // The base's KeyDown is skipped on this path, so the event is fired here.
      if (OnKeyDown) OnKeyDown(this, key, shift);
      key = 0;
      return;
    }
  }
  if (listOpen_ && (key == VK_PRIOR || key == VK_NEXT)) {
    // A page is one row less than the list shows: 7 rows for a DropDownCount of 8.
    MoveInList((key == VK_NEXT ? 1 : -1) * std::max(dropDownCount_ - 1, 1));
    key = 0;
    return;
  }
  // Enters edit mode once per opening, on the first editing key; DropDown sets the pending flag
  // again.
  if (listOpen_ && (style_ != csDropDown || autoDropDown_) && beginEditingPending_ && IsTextEditingKey(key)) {
    EnterEditMode();
    beginEditingPending_ = false;
  }
  TdcDBCustomCombo::KeyDown(key, shift);
}

void TdcDBCustomComboBox::KeyUp(Word& key, TShiftState shift) {
  if (allowClearKey_ && (key == VK_DELETE || key == VK_BACK)) {
    if (listOpen_) {
      if (Text().isEmpty()) SetItemIndex(-1);
    } else if (style_ == csDropDownList && !showMatchText_ && MayChoose() && BeginChoice()) {
      SetItemIndex(-1);
      MarkModified(true);
    }
  }
  TdcDBCustomCombo::KeyUp(key, shift);
}

// A list-only box takes no pasted text; with completion its text is cut or
// cleared only when AllowClearKey lets Delete clear it.
void TdcDBCustomComboBox::Dispatch(TMessage& message) {
  const bool listOnly = style_ == csDropDownList;
  if (listOnly && message.Msg == WM_PASTE) return;
  if (listOnly && showMatchText_ && !allowClearKey_ && (message.Msg == WM_CUT || message.Msg == WM_CLEAR)) return;
  TdcDBCustomCombo::Dispatch(message);
}

// --- Focus ---

void TdcDBCustomComboBox::CMEnter(TMessage& message) {
  TdcDBCustomCombo::CMEnter(message);
  // A full refill, because RefreshList watches Items and would not notice new history entries.
  if (historyList_->Enabled()) FillPopupList();
}

void TdcDBCustomComboBox::CMExit(TMessage& message) {
  // Closing comes first so that the accepted row's text is what goes into the history.
  if (listOpen_) CloseUp(true);
  RecordHistory();
  TdcDBCustomCombo::CMExit(message);
}

void TdcDBCustomComboBox::RecordHistory() {
  if (!historyList_->Enabled() || !Modified()) return;
  AddToHistory(Text(), true);
  historyList_->SaveHistory();
}

// --- History ---

void TdcDBCustomComboBox::AddToHistory(QString text, bool moveToEnd) {
  while (!text.isEmpty() && (text.endsWith(u'\t') || text.endsWith(u' '))) text.chop(1);
  if (text.isEmpty()) return;
  TStringList* history = historyList_->History();
  int index = -1;
  for (int i = 0; i < history->Count() && index < 0; ++i)
    if (AnsiSameText(history->Get(i), text)) index = i;
  // The handler is asked only about texts the history does not hold yet.
  if (index < 0 && OnAddHistoryItem) {
    bool accept = true;
    OnAddHistoryItem(this, text, accept);
    if (!accept) return;
  }
  if (moveToEnd) {
    // The end of the history is its newest place, from which FillPopupList takes the recent rows.
    // Re-adding also adopts the new spelling: "red" replaces "Red".
    if (index >= 0) history->Delete(index);
    history->Add(text);
  } else if (index < 0) {
    history->Add(text);
  }
  if (list_ && list_->HandleAllocated() && FindListItem(text, 0) < 0) list_->Items()->Add(text);
}

void TdcDBCustomComboBox::RemoveFromHistory(const QString& text, bool fromHistoryList) {
  if (fromHistoryList) {
    TStringList* history = historyList_->History();
    for (int i = history->Count() - 1; i >= 0; --i)
      if (AnsiSameText(history->Get(i), text)) history->Delete(i);
  }
  if (!list_ || !list_->HandleAllocated()) return;
  for (int row = list_->RowCount() - 1; row >= 0; --row)
    if (AnsiSameText(list_->Row(row), text)) list_->Items()->Delete(row);
}

void TdcDBCustomComboBox::ClearHistory() {
  // Rows already in the pop-up stay there until the next fill.
  historyList_->History()->Clear();
  historyList_->SaveHistory();
}
