// The field-bound rich edit: the link's events, loading the field (whole,
// as a preview, or into a copy for painting), the edit-state switch, the
// keys inside a grid and the non-focus colour. Rules by number: db_rich_edit.h.
#include "controls/richedit/db_rich_edit.h"

#include "controls/foundation/control_routines.h"
#include "controls/foundation/controller.h"
#include "controls/foundation/edit_frame.h"
#include "controls/richedit/stream_in.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/code_pages.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/beep.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QTextBlockFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

namespace {

// Memo fields hold text, blob fields bytes; the control moves 8-bit content.
QByteArray StoredBytes(const TField* field) {
  // Every type other than ftMemo is cast to TBlobField unchecked, so a caller must pass a memo or
  // blob field. Memo text becomes GBK bytes, which StoreBytes decodes again on the way back.
  if (field->DataType() == ftMemo) return GbkEncode(field->AsString());
  return static_cast<const TBlobField*>(field)->AsBytes();
}

void StoreBytes(TField* field, const QByteArray& bytes) {
  if (field->DataType() == ftMemo) return field->SetAsString(GbkDecode(bytes));
  static_cast<TBlobField*>(field)->SetAsBytes(bytes);
}

// The hourglass while a field loads.
class HourGlass {
public:
  // The destructor puts back the cursor found here, also when a load throws.
  HourGlass() : saved_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
  ~HourGlass() { Screen->SetCursor(saved_); }
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;

private:
  TCursor saved_;
};

}  // namespace

TdcDBRichEdit::TdcDBRichEdit(TComponent* owner)
    : TdcCustomRichEdit(owner),
      link_(std::make_unique<TFieldDataLink>()),
      frame_(std::make_unique<TdcEditFrame>(this)) {
  link_->SetControl(this);
  // The callbacks capture this; that holds because the control owns the link.
  link_->OnDataChange = [this](TObject*) { DataChange(); };
  link_->OnEditingChange = [this](TObject*) { EditingChange(); };
  link_->OnUpdateData = [this](TObject*) { UpdateField(); };
  SetMSVersion(3);
  SetOleOptions(reoAdjustPopupMenu);
  SetGutterWidth(3);
}

// With null, SetController detaches and returns before it touches the frame.
TdcDBRichEdit::~TdcDBRichEdit() { SetController(nullptr); }

TDataSource* TdcDBRichEdit::DataSource() const { return link_->DataSource(); }

void TdcDBRichEdit::SetDataSource(TDataSource* value) {
  // Leaving early for the same source keeps its free notification in place; Notification relies on
  // it to clear the link when the source goes away.
  if (value == link_->DataSource()) return;
  if (link_->DataSource()) link_->DataSource()->RemoveFreeNotification(this);
  link_->SetDataSource(value);
  if (value) value->FreeNotification(this);
}

QString TdcDBRichEdit::DataField() const { return link_->FieldName(); }

void TdcDBRichEdit::SetDataField(const QString& value) {
  // A newly named field starts with the window locked. EditingChange lifts the lock once the field
  // is loaded and the link is editing.
  if (!value.isEmpty() && value != link_->FieldName()) TdcCustomRichEdit::SetReadOnly(true);
  link_->SetFieldName(value);
  if (value.isEmpty()) TdcCustomRichEdit::SetReadOnly(IsReadOnly());
}

void TdcDBRichEdit::SetAutoDisplay(bool value) {
  // Without a bound field the value is dropped, so bind the field before setting this. Switching
  // it off leaves content already loaded on show.
  if (!GetField() || value == autoDisplay_) return;
  autoDisplay_ = value;
  if (value) LoadFromField();
}

void TdcDBRichEdit::SetReadOnly(bool value) {
  // With a field bound, the window's own lock belongs to EditingChange, so just the link's flag
  // changes here.
  if (!GetField()) TdcCustomRichEdit::SetReadOnly(value);
  link_->SetReadOnly(value);
}

void TdcDBRichEdit::SetController(TdcController* value) {
  ::SetController(controller_, value, this);
  if (!value) return;
  frame_->Assign(value->Frame());
  if (HandleAllocated()) RecreateWnd();
}

void TdcDBRichEdit::Notification(TComponent* component, TOperation operation) {
  TdcCustomRichEdit::Notification(component, operation);
  // Both pointers are dropped when their component is removed, since neither is owned here and
  // would otherwise dangle.
  if (operation != opRemove) return;
  if (component == link_->DataSource()) link_->SetDataSource(nullptr);
  if (component == controller_) controller_ = nullptr;
}

TField* TdcDBRichEdit::GetField() const { return link_->Field(); }

bool TdcDBRichEdit::IsReadOnly() const {
  TField* field = GetField();
  // The order of these tests matters. With no field and no field name the window's own flag
  // answers. A name that has not yet resolved to a field gives false, unless the link is
  // read-only.
  if (!field && link_->FieldName().isEmpty()) return TdcCustomRichEdit::ReadOnly();
  if (link_->ReadOnly()) return true;
  if (IsDesigning() || !field || !field->DataSet()) return false;
  if (!field->DataSet()->CanModify()) return true;
  return field->ReadOnly();
}

// --- Loading ---

void TdcDBRichEdit::LoadFromBlobField(TField* field) {
  // The bytes are fetched before anything is cleared, so a failed read leaves the old text
  // standing. Any read error becomes EOutOfResources, the one type LoadFromField catches.
  QByteArray bytes;
  try {
    bytes = StoredBytes(field);
  } catch (const Exception&) {
    throw EOutOfResources(QStringLiteral("Failed to Load Stream"));
  }
  // While this scope lives, Change does not take the new text for a user's edit and leaves the
  // record's state alone.
  InternalChangeScope internal(this);
  Lines()->Clear();
  TBytesStream stream(bytes);
  StreamIn(stream, false, 0);
}

void TdcDBRichEdit::LoadFieldPreview(TField* field, int chunks) {
  InternalChangeScope internal(this);
  TBytesStream stored(StoredBytes(field));
  // Plain text can be cut while streaming, so the chunk limit goes to StreamIn. For RTF the limit
  // is applied to the raw bytes first, and what remains is then read without a limit (0).
  if (PlainText()) {
    StreamIn(stored, false, chunks);
  } else {
    // The beginning of the field is read as it is, then read as RTF.
    TBytesStream start(NormaliseLineEnds(ReadStreamChunks(stored, chunks)));
    Lines()->Clear();
    StreamIn(start, true, 0);
  }
  // The window may hold just part of the field now; UpdateField refuses to write while this is
  // false.
  loaded_ = false;
}

void TdcDBRichEdit::LoadFromField() {
  TField* field = GetField();
  // The loaded_ test makes repeated calls cheap, which matters because BeforePaint calls this on
  // painting.
  if (!field || !field->IsBlob() || loaded_) return;
  {
    InternalChangeScope internal(this);
    HourGlass hourGlass;
    // Set before the load, so a call that arrives while it runs returns at the test above.
    loaded_ = true;
    try {
      LoadFromBlobField(field);
      // Empty content brings no paragraph format with it, so left alignment and no bullets are set
      // explicitly.
      if (Lines()->Count() == 0 && !(ControlState() & csPaintCopy)) {
        QTextCursor cursor(Document());
        QTextBlockFormat format;
        format.setAlignment(Qt::AlignLeft);
        cursor.setBlockFormat(format);
        ToggleBullets(false);
      }
    } catch (const EOutOfResources& error) {
      loaded_ = false;  // rule 4
      Document()->setPlainText(QStringLiteral("(%1)").arg(error.Message()));
    }
  }
  // Must follow the load, because it reads the final loaded_: a failed load keeps the window
  // locked. The modified flag is cleared last, so loading alone never causes a write in
  // UpdateField.
  EditingChange();
  Document()->setModified(false);
}

void TdcDBRichEdit::ShowInternalText(const QString& text) {
  InternalChangeScope internal(this);
  SetText(text);
  Document()->setModified(false);
}

TdcCustomRichEdit* TdcDBRichEdit::NewEditor(TComponent* owner) const { return new TdcDBRichEdit(owner); }

bool TdcDBRichEdit::CopyFieldContentTo(TdcCustomRichEdit* dest) const {
  TField* field = GetField();
  // False means nothing was copied, which includes the case where this control already holds the
  // content and the caller can take it from here.
  if (!field || !field->IsBlob() || loaded_) return false;
  TBytesStream stream(StoredBytes(field));
  dest->StreamIn(stream, false, 0);
  return true;
}

void TdcDBRichEdit::StoreInField(const QByteArray& content) {
  // Outside edit state the content is dropped without an error, so the caller has to start editing
  // first.
  if (TField* field = GetField(); field && field->IsBlob() && link_->Editing()) StoreBytes(field, content);
}

// --- Link events ---

void TdcDBRichEdit::DataChange() {
  TField* field = GetField();
  if (!field) {
    loaded_ = false;
    ShowInternalText(IsDesigning() ? Name() : QString());
    return;
  }
  if (!field->IsBlob()) {
    loaded_ = false;
    // CMEnter and CMExit change focused_ before they reset the link, so this choice between edit
    // text and display text sees the new state.
    ShowInternalText(focused_ && link_->CanModify() ? field->Text() : field->DisplayText());
    loaded_ = true;
    return;
  }
  if (autoDisplay_ || (link_->Editing() && loaded_)) {
    // Rule 2: the switch into edit state keeps what the user sees.
    if (rememberedText_ && field->AsString() == *rememberedText_) return;
    loaded_ = false;
    // A hidden control stays not loaded, and BeforePaint fetches the content when it is next
    // painted.
    if (Visible()) LoadFromField();
    return;
  }
  loaded_ = false;
  ShowInternalText(QStringLiteral("(%1)").arg(field->DisplayLabel()));
}

void TdcDBRichEdit::EditingChange() {
  if (GetField()) TdcCustomRichEdit::SetReadOnly(!(link_->Editing() && loaded_));
}

void TdcDBRichEdit::StartEditing() {
  TField* field = GetField();
  if (field && !link_->Editing()) {
    // Lets DataChange recognise the data change caused by Edit itself. If the field held "abc" and
    // still does, the reload is skipped and the caret stays; if an event handler made it "abcd",
    // the field is loaded again.
    if (field->IsBlob()) rememberedText_ = field->AsString();
    try {
      TDataSource* source = link_->DataSource();
      if (source && source->AutoEdit() && source->State() == dsBrowse) link_->Edit();
    } catch (...) {
      // A text left behind would make DataChange skip a later, genuine reload that happens to
      // carry the same content.
      rememberedText_.reset();
      throw;
    }
    rememberedText_.reset();
  }
  if (ParentIsGrid(this) && !IsReadOnly() && link_->Editing()) link_->Modified();
}

void TdcDBRichEdit::UpdateField() {
  TField* field = GetField();
  // Placeholders, previews and untouched content all stop here. Blob and memo fields then take the
  // control's bytes, other fields its text.
  if (!field || !Document()->isModified() || !loaded_) return;
  if (field->IsBlob()) return StoreBytes(field, ContentBytes());
  field->SetAsString(GetText());
}

// --- Keys ---

bool TdcDBRichEdit::RoutesKeyToGrid(Word key, TShiftState shift) const {
  // Page Up and Page Down go to the grid in every case, Home and End just with Ctrl: Ctrl+Home
  // leaves the control, while Home alone moves the caret. Escape stays here once there are changes
  // to undo.
  switch (key) {
    case VK_ESCAPE: return !Document()->isModified();
    case VK_PRIOR: case VK_NEXT: return true;
    case VK_UP: case VK_DOWN: return !(shift & ssAlt) && !WantNavigationKeys();
    case VK_HOME: case VK_END: return shift & ssCtrl;
    default: return false;
  }
}

void TdcDBRichEdit::KeyDown(Word& key, TShiftState shift) {
  if (ParentIsGrid(this) && RoutesKeyToGrid(key, shift)) {
    TWinControl* grid = Parent();
    grid->SetFocus();
    // Moving the focus can fail, as when CMExit cannot store the content and takes the focus back.
    // The key is passed on only if the grid really got it, but is consumed either way.
    if (grid->Focused()) grid->Perform(WM_KEYDOWN, key, ShiftStateToKeyData(shift));
    key = 0;
    return;
  }
  // The base class gets the key by reference and may clear it, so the tests below work on what it
  // left.
  TdcCustomRichEdit::KeyDown(key, shift);
  // The shift state must match exactly: Ctrl+V counts as a paste, Ctrl+Shift+V does not.
  const bool paste = (key == VK_INSERT && shift == TShiftState(ssShift)) || (key == 'V' && shift == TShiftState(ssCtrl));
  if (key == VK_F2 && HasPopupOption(rpoPopupEdit)) {
    Execute();
    key = 0;
    return;
  }
  // Stopped before StartEditing, so a paste that cannot happen does not put the record into edit
  // state.
  if (paste && !CanPasteNow()) {
    key = 0;
    return;
  }
  if (!GetField() || !loaded_) return;
  const bool cut = key == 'X' && shift == TShiftState(ssCtrl);
  // These keys alter the text, so edit state comes first; EditingChange then unlocks the window.
  if (key == VK_DELETE || key == VK_BACK || paste || cut) {
    StartEditing();
  } else if (key == VK_RETURN) {
    if (WantReturns()) {
      StartEditing();
    } else {
      // An unwanted Enter moves the caret to the start and is swallowed, without starting an edit.
      SetSelStart(0);
      key = 0;
    }
  }
}

void TdcDBRichEdit::KeyPress(QChar& key) {
  if (key == u'\t' && !WantTabs()) {
    key = QChar();
    return;
  }
  TField* field = GetField();
  if (field && !loaded_) {
    // Rule 1: Enter loads, nothing typed reaches the placeholder.
    if (key == u'\r') LoadFromField();
    // Enter is cleared as well, so the key that loads the content does not also add a line to it.
    key = QChar();
    return;
  }
  if (field && key == QChar(0x1B)) {
    link_->Reset();
    return;
  }
  TdcCustomRichEdit::KeyPress(key);
}

void TdcDBRichEdit::Change() {
  // Lets through just a user's change to loaded content. Text set by a load or during a change of
  // parent must not start an edit.
  if (GetField() && loaded_ && !InternalChange() && !reparenting_ && !IsReadOnly()) {
    StartEditing();
    link_->Modified();
  }
  TdcCustomRichEdit::Change();
}

void TdcDBRichEdit::DblClick() {
  if (GetField() && !loaded_) return LoadFromField();
  TdcCustomRichEdit::DblClick();
}

// --- Focus and painting ---

void TdcDBRichEdit::ApplyNonFocusColor(bool focused) {
  if (!frame_->Enabled() || frame_->NonFocusColor() == clNone || IsDesigning()) return;
  if (IsEditTransparent(this) || (ControlState() & csPaintCopy)) return;
  // The remembered colour is given up once restored, so a colour set while focused is the one
  // saved at the next exit.
  if (focused && rememberedColor_) {
    SetColor(*rememberedColor_);
    rememberedColor_.reset();
  } else if (!focused) {
    // Saved once per exit: a second call without focus would otherwise remember the non-focus
    // colour as the control's own.
    if (!rememberedColor_) rememberedColor_ = Color();
    SetColor(frame_->NonFocusColor());
  }
}

void TdcDBRichEdit::CMEnter(TMessage& message) {
  focused_ = true;
  // Swaps the display text for the edit text. Blob fields are left out, since they show the same
  // content with or without focus.
  if (GetField() && !GetField()->IsBlob()) link_->Reset();
  TdcCustomRichEdit::CMEnter(message);
  ApplyNonFocusColor(true);
}

void TdcDBRichEdit::CMExit(TMessage& message) {
  if (GetField()) {
    try {
      link_->UpdateRecord();
    } catch (...) {
      // If the field rejects the content, the user is kept in the control, and focused_ stays true
      // because the lines below are skipped.
      SetFocus();
      throw;
    }
  }
  focused_ = false;
  if (GetField() && !GetField()->IsBlob()) link_->Reset();
  TdcCustomRichEdit::CMExit(message);
  ApplyNonFocusColor(false);
}

void TdcDBRichEdit::BeforePaint() {
  if (GetField() && !loaded_ && !(ControlState() & csPaintCopy)) LoadFromField();
}

void TdcDBRichEdit::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  // Changing the parent can disturb the window's text; the flag keeps Change from reading that as
  // typing. Clearing loaded_ afterwards makes a blob field load again at the next paint.
  reparenting_ = true;
  TdcCustomRichEdit::SetParent(parent);
  reparenting_ = false;
  loaded_ = false;
}

std::unique_ptr<QTextDocument> TdcDBRichEdit::ContentCopy() const {
  TField* field = GetField();
  // Other fields are drawn from what the window shows. A blob is read from the field itself, so
  // the copy is right even when this control has not loaded it.
  if (!field || !field->IsBlob()) return std::unique_ptr<QTextDocument>(Document()->clone());
  auto copy = std::make_unique<QTextDocument>();
  try {
    TBytesStream stream(StoredBytes(field));
    QTextCursor cursor(copy.get());
    StreamContentIn(cursor, stream, PlainText(), false, 0);
  } catch (const Exception& error) {
    // The error is drawn in place of the content, so one unreadable field does not break off the
    // painting.
    copy->setPlainText(QStringLiteral("(%1)").arg(error.Message()));
  }
  return copy;
}

void TdcDBRichEdit::PaintCopy(QPainter& painter, const QRect& rect) const {
  DrawCopy(*ContentCopy(), painter, rect, ColorToQColor(Font()->Color()));
}

void TdcDBRichEdit::PaintCopyOf(const TdcCustomRichEdit* content, QPainter& painter, const QRect& rect,
                                const QColor& textColor) const {
  // DrawCopy changes font, margin and width, so it works on a clone and the other control's
  // document stays as it was.
  const std::unique_ptr<QTextDocument> copy(content->Document()->clone());
  DrawCopy(*copy, painter, rect, textColor);
}

void TdcDBRichEdit::DrawCopy(QTextDocument& copy, QPainter& painter, const QRect& rect,
                             const QColor& textColor) const {
  copy.setDefaultFont(Font()->ToQFont());
  copy.setDocumentMargin(0);
  // With the constructor's gutter of 3, left is 2. In a rect 100 wide, wrapped text gets 100 - 2 -
  // 1 = 97; unwrapped text gets 150 and is clipped at the right edge.
  const int left = GutterWidth() - 1;
  copy.setTextWidth(WordWrap() ? rect.width() - left - 1 : rect.width() + 50);
  painter.save();
  // Intersecting keeps the clip the caller already set. It is applied before the translation, as
  // rect is in the painter's original coordinates; context.clip below starts at 0 because it is in
  // the document's.
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.translate(rect.left() + left, rect.top() + 1);
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(0, 0, rect.width(), rect.height());
  context.palette.setColor(QPalette::Text, textColor);
  copy.documentLayout()->draw(&painter, context);
  painter.restore();
}

namespace {

// The grid and the record view bind the control through these, by name.
const bool db_rich_edit_registered = [] {
  // Runs during static initialisation, before the derived class that names this one as its base.
  // The trailing true and false below match the initial AutoDisplay and ReadOnly values.
  RegisterClassInfo<TdcCustomRichEdit, TWinControl>(QStringLiteral("TdcCustomRichEdit"));
  RegisterClassInfo<TdcDBRichEdit, TdcCustomRichEdit>(QStringLiteral("TdcDBRichEdit"))
      .Property(QStringLiteral("DataField"), &TdcDBRichEdit::DataField, &TdcDBRichEdit::SetDataField)
      .Property(QStringLiteral("DataSource"), &TdcDBRichEdit::DataSource, &TdcDBRichEdit::SetDataSource)
      .Property(QStringLiteral("AutoDisplay"), &TdcDBRichEdit::AutoDisplay, &TdcDBRichEdit::SetAutoDisplay, true)
      .Property(QStringLiteral("ReadOnly"), &TdcDBRichEdit::ReadOnly, &TdcDBRichEdit::SetReadOnly, false);
  return true;
}();

}  // namespace
