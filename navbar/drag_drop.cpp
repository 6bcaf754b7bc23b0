// Drag and drop of side-bar buttons: the two clipboard formats and their
// payloads, the format list and its enumerator, the manager's data-object,
// drop-source and drop-target roles over the platform's drag-and-drop
// service, and the bar's own steps (arming, starting, hovering, dropping,
// the internal move or copy).
#include "navbar/drag_drop.h"

#include "navbar/side_bar_private.h"
#include "platform/rtl/stream.h"
#include "platform/ui/core/drag.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/services/clipboard_formats.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <cstring>

namespace {

// Registered at start-up, before any window exists.
const std::uint16_t kResourceFormat =
    static_cast<std::uint16_t>(RegisterClipboardFormat(QStringLiteral("nbSideBar Resource")));
const std::uint16_t kReferenceFormat =
    static_cast<std::uint16_t>(RegisterClipboardFormat(QStringLiteral("nbSideBar Reference")));

// Holds the current drag runner in a function-local static, built on first use. The reference lets
// SetNbDragLoop replace it in place.
TnbDragLoop& DragLoop() {
  static TnbDragLoop loop = DoDragDrop;
  return loop;
}

// Opens a record with an 8-byte header, tag then length. The caller notes the stream position
// beforehand and passes it to PatchRecordLength once the body is written.
void WriteRecordHeader(TStream& stream, std::int32_t tag) {
  stream.WriteInt32(tag);
  stream.WriteInt32(0);  // the length, patched when the record is complete
}

// Patches the length of the record that starts at start to its end.
void PatchRecordLength(TStream& stream, std::int64_t start) {
  const std::int64_t end = stream.Position();
  // The length sits 4 bytes into the record and leaves out the 8 header bytes: a record from 8 to
  // 24 stores 8. The stream then returns to its end, so an enclosing record can go on and be
  // patched later.
  stream.Seek(start + 4, soBeginning);
  stream.WriteInt32(static_cast<std::int32_t>(end - start - 8));
  stream.Seek(0, soEnd);
}

// Header and button index of the Resource payload; false when malformed.
bool ReadResource(const QByteArray& payload, int& headerIndex, int& buttonIndex) {
  // Six 32-bit numbers are needed: bar tag 1, its length, button tag 2, its length, header index,
  // button index. Header 0, button 3 reads as 1, 16, 2, 8, 0, 3. The tags are checked, the two
  // lengths are not, and bytes past the 24th are ignored.
  if (payload.size() < 24) return false;
  std::int32_t v[6];
  std::memcpy(v, payload.constData(), sizeof v);
  if (v[0] != 1 || v[2] != 2) return false;
  headerIndex = v[4];
  buttonIndex = v[5];
  return true;
}

}  // namespace

// --- Formats and payloads ---

std::uint16_t NbResourceFormat() { return kResourceFormat; }
std::uint16_t NbReferenceFormat() { return kReferenceFormat; }

QByteArray NbWrapPayload(const QByteArray& payload) {
  TMemoryStream stream;
  stream.WriteUInt32(static_cast<std::uint32_t>(payload.size()));
  stream.WriteBuffer(payload.constData(), payload.size());
  return stream.Bytes();
}

QByteArray NbUnwrapPayload(const QByteArray& block) {
  if (block.size() < 4) return {};
  std::uint32_t n = 0;
  std::memcpy(&n, block.constData(), 4);
  // The size test above keeps the subtraction from going below zero. A block may be longer than
  // its payload: 30 bytes with n = 24 yield the 24 payload bytes, while n = 27 exceeds the 26
  // available and yields an empty result.
  if (n > static_cast<std::uint32_t>(block.size() - 4)) return {};
  return block.mid(4, static_cast<qsizetype>(n));
}

QByteArray NbReferencePayload(const TnbSideBar* bar) {
  TMemoryStream stream;
  stream.WriteUInt32(static_cast<std::uint32_t>(QCoreApplication::applicationPid()));
  stream.WriteUInt32(bar->DragId());
  return stream.Bytes();
}

// Null covers several cases alike: no data, no Reference format, a malformed block or a drag from
// another process. Callers treat them all as a foreign source, which decides the option checked in
// DragEnter and the default effect.
TnbSideBar* NbSourceBarOf(const TDragData* data) {
  if (!data || !data->HasFormat(kReferenceFormat)) return nullptr;
  const QByteArray payload = NbUnwrapPayload(data->GetData(kReferenceFormat));
  if (payload.size() != 8) return nullptr;
  std::uint32_t pid = 0;
  std::uint32_t id = 0;
  std::memcpy(&pid, payload.constData(), 4);
  std::memcpy(&id, payload.constData() + 4, 4);
  // The id means something only within its own process, since another process may use the same
  // number for a bar of its own.
  if (pid != static_cast<std::uint32_t>(QCoreApplication::applicationPid())) return nullptr;
  return TnbSideBar::FindByDragId(id);
}

// Opens the outer record before the button record and patches it afterwards, so its length takes
// in the nested record, as ReadResource expects.
void BuildDragResource(TnbSideBar* bar, TStream& stream, TnbButton* button) {
  const std::int64_t start = stream.Position();
  WriteRecordHeader(stream, 1);
  TnbSideBarAccess::WriteButtonRecord(bar, stream, button);
  PatchRecordLength(stream, start);
}

// Hands back the old runner so that a caller can restore it later. An empty function puts the
// platform's drag loop back.
TnbDragLoop SetNbDragLoop(TnbDragLoop loop) {
  TnbDragLoop previous = DragLoop();
  DragLoop() = loop ? std::move(loop) : TnbDragLoop(DoDragDrop);
  return previous;
}

// --- TnbFormatEtcList ---

void TnbFormatEtcList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EListError(QStringLiteral("FormatEtcList: Invalid item index."));
}

// The reference points into the list's storage, so it must not be kept across Add or Clear.
const TnbFormatEtc& TnbFormatEtcList::Items(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)];
}

void TnbFormatEtcList::SetItems(int index, const TnbFormatEtc& value) {
  CheckIndex(index);
  items_[static_cast<std::size_t>(index)] = value;
}

int TnbFormatEtcList::Add(const TnbFormatEtc& item) {
  items_.push_back(item);
  return Count() - 1;
}

std::unique_ptr<TnbFormatEtcList> TnbFormatEtcList::Clone() const {
  auto copy = std::make_unique<TnbFormatEtcList>();
  copy->items_ = items_;
  return copy;
}

// --- TnbEnumFormatEtc ---

TnbEnumFormatEtc::TnbEnumFormatEtc(std::unique_ptr<TnbFormatEtcList> list, int position)
    : list_(std::move(list)), position_(position) {}

// Appends to out without clearing it and moves the position on. S_OK does not mean that count was
// reached: with two formats and a count of 5, the first call copies 2 and returns S_OK, the next
// copies 0 and returns S_FALSE. Callers that need the exact number read fetched.
HRESULT TnbEnumFormatEtc::Next(int count, std::vector<TnbFormatEtc>& out, int* fetched) {
  int copied = 0;
  while (copied < count && position_ < list_->Count()) {
    out.push_back(list_->Items(position_++));
    ++copied;
  }
  if (fetched) *fetched = copied;
  return copied > 0 ? S_OK : S_FALSE;
}

HRESULT TnbEnumFormatEtc::Skip(int count) {
  // Landing exactly on the end is allowed: from position 1 of 2, a skip of 1 succeeds and a skip
  // of 2 fails.
  if (position_ + count > list_->Count()) return S_FALSE;
  position_ += count;
  return S_OK;
}

HRESULT TnbEnumFormatEtc::Reset() {
  position_ = 0;
  return S_OK;
}

// Clones the list too, so both enumerators start at the same position and then walk independently.
HRESULT TnbEnumFormatEtc::Clone(std::unique_ptr<TnbEnumFormatEtc>& out) const {
  out = std::make_unique<TnbEnumFormatEtc>(list_->Clone(), position_);
  return S_OK;
}

// --- TnbDragDropManager: data object ---

TnbDragDropManager::TnbDragDropManager(TnbSideBar* bar)
    : bar_(bar), formats_(std::make_unique<TnbFormatEtcList>()) {
  ResetFormats();
}

// Withdraws the registration so that the service is not left with a pointer to a destroyed
// manager. The bar must still exist at this point.
TnbDragDropManager::~TnbDragDropManager() { SetRegistered(false); }

// Restores the two built-in formats and drops descriptors added through SetData. The descriptor
// defaults supply content aspect, index -1 and global memory.
void TnbDragDropManager::ResetFormats() {
  formats_->Clear();
  for (std::uint16_t format : {kReferenceFormat, kResourceFormat}) {
    TnbFormatEtc item;
    item.cfFormat = format;
    formats_->Add(item);
  }
}

HRESULT TnbDragDropManager::GetData(const TnbFormatEtc& request, QByteArray& medium) {
  for (int i = 0; i < formats_->Count(); ++i) {
    const TnbFormatEtc& offered = formats_->Items(i);
    // The storage medium is a bit mask, so one shared bit is enough, while index, aspect and
    // format must be equal. The first match settles the request, even if rendering it fails.
    if ((offered.tymed & request.tymed) && offered.lindex == request.lindex &&
        offered.dwAspect == request.dwAspect && offered.cfFormat == request.cfFormat) {
      try {
        return RenderData(offered, medium);
      } catch (const Exception&) {
        // Leaves no half-built block behind when rendering throws.
        medium.clear();
        return E_FAIL;
      }
    }
  }
  return DV_E_FORMATETC;
}

// The Resource format needs the bar's drag source, which StartDrag sets before it fills the drag
// data, so a request without one fails. The Reference format needs just the bar. A format known to
// neither branch leaves the payload empty and ends in E_FAIL; an override can render more.
HRESULT TnbDragDropManager::RenderData(const TnbFormatEtc& format, QByteArray& medium) {
  QByteArray payload;
  if (format.cfFormat == kResourceFormat) {
    TnbButton* source = TnbSideBarAccess::State(bar_).dragSource;
    if (!source) return E_FAIL;
    TMemoryStream stream;
    BuildDragResource(bar_, stream, source);
    payload = stream.Bytes();
  } else if (format.cfFormat == kReferenceFormat) {
    payload = NbReferencePayload(bar_);
  }
  if (payload.isEmpty()) return E_FAIL;
  medium = NbWrapPayload(payload);
  return S_OK;
}

// Answers without rendering. When the format number is offered but something else differs, the
// result names the first difference in the order medium, aspect, index. With several such entries
// the last one's reason is returned, unless one of them matches fully.
HRESULT TnbDragDropManager::QueryGetData(const TnbFormatEtc& request) const {
  HRESULT result = DV_E_FORMATETC;
  for (int i = 0; i < formats_->Count(); ++i) {
    const TnbFormatEtc& offered = formats_->Items(i);
    if (offered.cfFormat != request.cfFormat) continue;
    if (!(offered.tymed & request.tymed))
      result = DV_E_TYMED;
    else if (offered.dwAspect != request.dwAspect)
      result = DV_E_DVASPECT;
    else if (offered.lindex != request.lindex)
      result = DV_E_LINDEX;
    else
      return S_OK;
  }
  return result;
}

HRESULT TnbDragDropManager::EnumFormatEtc(int direction, std::unique_ptr<TnbEnumFormatEtc>& out) const {
  if (direction != DATADIR_GET) {
    out.reset();
    return OLE_S_USEREG;
  }
  // The enumerator gets its own copy, so later changes to the offered formats do not disturb a
  // walk in progress.
  out = std::make_unique<TnbEnumFormatEtc>(formats_->Clone());
  return S_OK;
}

// Takes no data, which is why the answer is E_FAIL on both paths. With release false the
// descriptor still enters the list, replacing entries with the same format number; with release
// true the list stays untouched.
HRESULT TnbDragDropManager::SetData(const TnbFormatEtc& format, bool release) {
  if (release) return E_FAIL;
  bool replaced = false;
  for (int i = 0; i < formats_->Count(); ++i)
    if (formats_->Items(i).cfFormat == format.cfFormat) {
      formats_->SetItems(i, format);
      replaced = true;
    }
  if (!replaced) formats_->Add(format);
  return E_FAIL;
}

// Renders up front, before the drag loop starts, so the target reads finished blocks. Formats that
// fail to render are left out and do not stop the drag.
void TnbDragDropManager::FillDragData(TDragData& data) {
  for (int i = 0; i < formats_->Count(); ++i) {
    QByteArray medium;
    if (GetData(formats_->Items(i), medium) == S_OK) data.SetData(formats_->Items(i).cfFormat, medium);
  }
}

// --- Drop source ---

HRESULT TnbDragDropManager::QueryContinueDrag(bool escapePressed, bool leftDown, bool rightDown) const {
  // Cancelling is tested first, so Escape wins even when the buttons have just been released. One
  // button held down keeps the drag going.
  if (escapePressed || (leftDown && rightDown)) return DRAGDROP_S_CANCEL;
  if (!leftDown && !rightDown) return DRAGDROP_S_DROP;
  return S_OK;
}

// --- Drop target ---

template <class Step>
void TnbDragDropManager::Guarded(int& effect, Step step) {
  // Starts from success, which the step may overwrite, as Drop does with its own answer.
  // Exceptions of every type stop here, so none passes into the drag service that called.
  lastResult_ = S_OK;
  try {
    step();
  } catch (...) {
    effect = DROPEFFECT_NONE;
    lastResult_ = E_UNEXPECTED;
  }
}

void TnbDragDropManager::DragEnter(const TDragData& data, TShiftState shift, const TPoint& point, int& effect) {
  // Remembered for DragOver, which receives no data from which to find the source.
  sourceBar_ = NbSourceBarOf(&data);
  // A bar of this process, this one or another, needs boInternalDrop; other sources need
  // boAcceptOLEDrop. The decision stands for the whole drag until DragLeave or Drop resets it.
  refused_ = !bar_->Options().testFlag(sourceBar_ ? boInternalDrop : boAcceptOLEDrop);
  if (refused_) {
    effect = DROPEFFECT_NONE;
    lastResult_ = E_ABORT;
    return;
  }
  Guarded(effect, [&] { bar_->DragEnter(&data, shift, point, effect); });
}

void TnbDragDropManager::DragOver(TShiftState shift, const TPoint& point, int& effect) {
  if (refused_) {
    effect = DROPEFFECT_NONE;
    return;
  }
  Guarded(effect, [&] { bar_->DragOver(sourceBar_, shift, effect, point, nbDragMove); });
}

void TnbDragDropManager::DragLeave() {
  int effect = DROPEFFECT_NONE;
  if (!refused_) Guarded(effect, [&] { bar_->DragLeave(); });
  sourceBar_ = nullptr;
  refused_ = false;
}

// Ends the drag as DragLeave does, by forgetting the source and the refusal, so the next DragEnter
// decides afresh.
void TnbDragDropManager::Drop(const TDragData& data, TShiftState shift, const TPoint& point, int& effect) {
  if (refused_) {
    effect = DROPEFFECT_NONE;
  } else {
    Guarded(effect, [&] { lastResult_ = bar_->Drop(&data, shift, effect, point) ? S_OK : E_FAIL; });
  }
  sourceBar_ = nullptr;
  refused_ = false;
}

void TnbDragDropManager::SetRegistered(bool registered) {
  if (registered == registered_) return;
  registered_ = registered;
  // Without a window there is nothing to register, so the flag alone changes.
  if (!bar_->HandleAllocated()) return;
  if (registered)
    RegisterDragDrop(bar_, this);
  else
    RevokeDragDrop(bar_);
}

// --- The bar's drag steps ---

void TnbSideBar::CMDrag(TMessage& message) {
  const auto* drag = reinterpret_cast<const TDragRec*>(message.LParam);
  const TPoint pt = ScreenToClient(drag->Pos);
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  // Starts with copy and move both allowed; DropEffect then narrows this by source and keys.
  int effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  switch (message.WParam) {
    case dmDragEnter:
    case dmDragMove:
    case dmDragLeave: {
      const TnbDragState state = message.WParam == dmDragEnter  ? nbDragEnter
                                 : message.WParam == dmDragMove ? nbDragMove
                                                                : nbDragLeave;
      message.Result = DragOver(drag->Object, shift, effect, pt, state);
      // The DragOver call above looks up a drop target even for the leave step, so the mark has to
      // be removed after it.
      if (state == nbDragLeave && d_->dropTarget) {
        InvalidateDropMark();
        ClearDropTarget();
      }
      break;
    }
    case dmDragDrop:
      // The mark is repainted before the handler runs and again afterwards. The second call must
      // come before ClearDropTarget, because InvalidateDropMark does nothing without a target.
      InvalidateDropMark();
      if (OnDragDrop) OnDragDrop(this, drag->Object, nullptr, {}, shift, pt, effect, d_->dropMode);
      InvalidateDropMark();
      ClearDropTarget();
      break;
    default:
      TCustomControl::CMDrag(message);
      break;
  }
}

// Records the press on a button as a possible drag; CheckDragThreshold starts it once the mouse
// has moved far enough. Focus and press point are handled even when no drag is armed. Shift or
// Ctrl held at the press prevents arming.
void TnbSideBar::ArmDrag(const TPoint& pt, TShiftState shift) {
  if (d_->dragArmed || d_->dragging) return;
  int mark = 0;
  TnbButton* button = FindDropTarget(pt, mark);
  if (!IsDesigning() && !Focused() && CanFocus()) SetFocus();
  d_->pressPoint = pt;
  if (button && DoDragAllowed(button) && !(shift & (TShiftState(ssShift) | ssCtrl))) d_->dragArmed = true;
}

void TnbSideBar::CheckDragThreshold(const TPoint& pt) {
  if (!d_->dragArmed || d_->dragging) return;
  const int threshold = QApplication::startDragDistance();
  // The axes are tested separately: with a distance of 10, a move of 9 by 9 does not start a drag,
  // while 10 by 0 does.
  if (std::abs(pt.X - d_->pressPoint.X) >= threshold || std::abs(pt.Y - d_->pressPoint.Y) >= threshold)
    StartDrag();
}

// Carries a drag from start to finish. The drag loop returns when the drag is over, so a drop on
// this same bar runs InternalDrop inside that call, while dragSource is still set.
void TnbSideBar::StartDrag() {
  // Disarmed before the early return, so a press with no hot button does not retry on each further
  // mouse move.
  d_->dragArmed = false;
  TnbButton* source = d_->hotButton;
  if (!source || !d_->dragDrop) return;
  // Must be set before FillDragData, since RenderData takes the button for the Resource format
  // from here.
  d_->dragSource = source;
  source->SetVisualState(nbsNormal);
  source->SetHeld(false);
  d_->dropHeader = nullptr;
  d_->dragging = true;
  d_->dropMode = 1;
  d_->dragLoop = true;
  TDragData data;
  d_->dragDrop->FillDragData(data);
  const int effect = DragLoop()(this, data, DROPEFFECT_COPY | DROPEFFECT_MOVE);
  d_->dragLoop = false;
  // The source removes its button only when told it was moved. A reorder within one header reports
  // no effect, so the button survives. The source is tested again because other code has run
  // during the loop.
  if (effect == DROPEFFECT_MOVE && d_->dragSource) {
    BeginUpdate();
    if (TnbHeader* header = d_->dragSource->GetOwnerHeader()) header->DeleteButton(d_->dragSource);
    EndUpdate();
  }
  d_->dragging = false;
  d_->dragSource = nullptr;
  InvalidateBar();
}

// Finds the button under or nearest the point and how the drop relates to it: 1 before the first
// visible button, 2 after a button, 3 after the last, 0 for no target.
TnbButton* TnbSideBar::FindDropTarget(const TPoint& pt, int& mark) const {
  mark = 0;
  const bool stacked = !d_->CloseUpView();
  for (int h = 0; h < GetHeaderCount(); ++h) {
    TnbHeader* header = d_->headers->Items(h);
    // In the stacked view just the active header counts; in the other view, headers that are open
    // and visible do.
    if (stacked ? header != d_->active : !header->Opened() || !header->Visible()) continue;
    TnbButton* first = header->FirstVisibleButton();
    TnbButton* last = header->LastVisibleButton();
    for (int i = 0; i < header->ButtonCount(); ++i) {
      TnbButton* button = header->GetButton(i);
      if (!button->Visible()) continue;
      TRect area = button->ButtonRect();
      // Widened sideways so that only the height of the point matters. In the stacked view the
      // first and last buttons also reach far up and down, so the empty space around them still
      // finds a target.
      area.Left = -1000;
      area.Right = 20000;
      if (stacked && button == first) area.Top = -10000;
      if (stacked && button == last) area.Bottom = 20000;
      if (!PtInRect(area, pt)) continue;
      const TRect& r = button->ButtonRect();
      // The unwidened rectangle sets the middle. For a first button with top 100 and height 40, y
      // = 119 gives mark 1, and y = 120 gives 2, or 3 if it is also the last.
      if (button == first && pt.Y < r.Top + r.Height() / 2)
        mark = 1;
      else
        mark = button == last ? 3 : 2;
      return button;
    }
  }
  return nullptr;
}

// Prefers a move within one bar and a copy from elsewhere, then lets the keys override: Ctrl
// copies, Shift moves, both together link. A key whose effect is not allowed changes nothing. With
// copy and move allowed, a drag from another bar gives a copy, or a move with Shift.
int TnbSideBar::DropEffect(TnbSideBar* sourceBar, TShiftState shift, int allowed) {
  int result = allowed;
  if (sourceBar == this && (allowed & DROPEFFECT_MOVE))
    result = DROPEFFECT_MOVE;
  else if (sourceBar != this && (allowed & DROPEFFECT_COPY))
    result = DROPEFFECT_COPY;
  const bool ctrl = shift.testFlag(ssCtrl);
  const bool shiftKey = shift.testFlag(ssShift);
  if (ctrl && shiftKey) {
    if (allowed & DROPEFFECT_LINK) result = DROPEFFECT_LINK;
  } else if (ctrl) {
    if (allowed & DROPEFFECT_COPY) result = DROPEFFECT_COPY;
  } else if (shiftKey) {
    if (allowed & DROPEFFECT_MOVE) result = DROPEFFECT_MOVE;
  }
  return result;
}

bool TnbSideBar::DragEnter(const TDragData* data, TShiftState shift, const TPoint& pt, int& effect) {
  bool accept = true;
  TnbSideBar* source = NbSourceBarOf(data);
  effect = DropEffect(source, shift, effect);
  // Both events share the same accept and effect variables, so OnDragOver can overrule what
  // OnDragEnter decided.
  if (OnDragEnter) OnDragEnter(this, data, source, shift, nbDragEnter, pt, d_->dropMode, effect, accept);
  if (OnDragOver) OnDragOver(this, source, shift, nbDragEnter, pt, d_->dropMode, effect, accept);
  d_->accepted = accept;
  if (!accept) effect = DROPEFFECT_NONE;
  return accept;
}

bool TnbSideBar::DragOver(TObject* source, TShiftState shift, int& effect, const TPoint& pt,
                          TnbDragState state) {
  bool accept = true;
  int mark = 0;
  TnbButton* target = FindDropTarget(pt, mark);
  if (d_->options.testFlag(boAutoChangeHeader)) {
    for (int i = 0; i < GetHeaderCount(); ++i) {
      TnbHeader* header = d_->headers->Items(i);
      if (!PtInRect(header->HeaderRect(), pt) && !PtInRect(header->BodyRect(), pt)) continue;
      // The timer starts only when the pointer reaches a different header, so moving about inside
      // one header does not restart the delay. The remembered header also serves InternalDrop for
      // drops on an empty header.
      if (header != d_->dropHeader) {
        d_->dropHeader = header;
        SetTimer(nbTimerAutoChange, static_cast<int>(d_->autoChangeDelay));
      }
      break;
    }
  }
  if (d_->options.testFlag(boAutoScroll)) StartScrollTimers(pt);
  if (target != d_->dropTarget || mark != d_->dropMark) {
    if (d_->dropTarget) InvalidateBar();
    d_->dropTarget = target;
    d_->dropMark = mark;
  }
  d_->dropMode = target ? 1 : 0;
  if (target) InvalidateBar();
  // A source that is not a side bar becomes null here and so gets the copy preference in
  // DropEffect.
  auto* sourceBar = dynamic_cast<TnbSideBar*>(source);
  effect = DropEffect(sourceBar, shift, effect);
  if (OnDragOver) OnDragOver(this, source, shift, state, pt, d_->dropMode, effect, accept);
  d_->accepted = accept;
  if (!accept) effect = DROPEFFECT_NONE;
  return accept;
}

// The repaint has to be requested before the target is cleared, because InvalidateDropMark tests
// it. The event gets no source and a zero point.
void TnbSideBar::DragLeave() {
  InvalidateDropMark();
  ClearDropTarget();
  bool accept = true;
  int effect = DROPEFFECT_NONE;
  if (OnDragOver) OnDragOver(this, nullptr, TShiftState(), nbDragLeave, Point(0, 0), d_->dropMode, effect, accept);
  d_->accepted = accept;
}

bool TnbSideBar::Drop(const TDragData* data, TShiftState shift, int& effect, const TPoint& pt) {
  // Clears the drop mark on every way out, exceptions included, while the code below can still
  // read the target.
  struct ClearTarget {
    TnbSideBar* bar;
    ~ClearTarget() {
      bar->InvalidateDropMark();
      bar->ClearDropTarget();
    }
  } clear{this};
  if (effect == DROPEFFECT_NONE) return false;
  const QList<TClipFormat> formats = data ? data->Formats() : QList<TClipFormat>();
  TnbSideBar* source = NbSourceBarOf(data);
  effect = DropEffect(source, shift, effect);
  bool handled = false;
  if (d_->options.testFlag(boInternalDrop))
    handled = InternalDrop(data, d_->dropTarget, d_->dropTarget ? d_->dropMark : 1, effect);
  // False here does not mean failure: the bar did the work itself, and the effect tells the source
  // what to do.
  if (handled) return false;
  if (!OnDragDrop) {
    // Nobody took the data: a source told "moved" would delete its button.
    effect = DROPEFFECT_NONE;
    return false;
  }
  OnDragDrop(this, source, data, formats, shift, pt, effect, d_->dropMode);
  return true;
}

bool TnbSideBar::InternalDrop(const TDragData* data, TnbButton* target, int mark, int& effect) {
  if (mark == 0) {
    effect = DROPEFFECT_NONE;
    return false;
  }
  TnbSideBar* source = NbSourceBarOf(data);
  if (!source) return false;
  // Handles the bar's own buttons only; a drag from another bar is left to the OnDragDrop handler.
  if (source != this || !data->HasFormat(kResourceFormat)) return false;
  int headerIndex = -1;
  int buttonIndex = -1;
  if (!ReadResource(NbUnwrapPayload(data->GetData(kResourceFormat)), headerIndex, buttonIndex)) return false;
  TnbHeader* sourceHeader = HeaderByIndex(headerIndex);
  TnbButton* s = sourceHeader ? sourceHeader->GetButton(buttonIndex) : nullptr;
  // Read before the effect is cleared. From here on the effect stays none unless a branch reports
  // a move, since StartDrag deletes the original on that answer.
  const bool move = effect & DROPEFFECT_MOVE;
  effect = DROPEFFECT_NONE;
  if (!s) return false;

  BeginUpdate();
  bool handled = false;
  try {
    if (target && target->GetOwnerHeader() != s->GetOwnerHeader()) {
      // For a target at index 2, mark 1 inserts at 2, and marks 2 and 3 insert at 3. A copy goes
      // in here, and reporting a move makes StartDrag delete the original from the other header.
      const int at = target->ButtonIndex() + (mark == 1 ? 0 : 1);
      target->GetOwnerHeader()->Buttons()->Insert(at)->Assign(s);
      if (move) effect = DROPEFFECT_MOVE;
      handled = true;
    } else if (target && move) {
      // Within one header the button itself changes place. The effect stays none, because a
      // reported move would delete the very button just moved.
      s->SetButtonIndex(target->ButtonIndex());
      handled = true;
    } else if (target) {
      const int at = target->ButtonIndex() + (mark == 1 ? 0 : 1);
      target->GetOwnerHeader()->Buttons()->Insert(at)->Assign(s);
      handled = true;
    } else if (d_->dropHeader && d_->dropHeader->ButtonCount() == 0) {
      // An empty header has no button to aim at, so the header noted by DragOver is used. That
      // needs boAutoChangeHeader.
      d_->dropHeader->AddButton()->Assign(s);
      if (move) effect = DROPEFFECT_MOVE;
      handled = true;
    }
  } catch (const Exception&) {
    // A failed insertion must not cost the source its button.
    effect = DROPEFFECT_NONE;
  }
  EndUpdate();
  return handled;
}

void TnbSideBar::ClearDropTarget() {
  d_->dropTarget = nullptr;
  d_->dropHeader = nullptr;
  d_->dropMark = 0;
}

void TnbSideBar::InvalidateDropMark() {
  if (!d_->updating && d_->dropTarget) InvalidateBar();
}

// Writes the inner 16-byte record: tag 2, length 8, header index, button index. The indexes are
// those at the start of the drag, and InternalDrop looks the button up by them.
void TnbSideBar::WriteButtonDragRecord(TStream& stream, TnbButton* button) {
  const std::int64_t start = stream.Position();
  WriteRecordHeader(stream, 2);
  TnbHeader* header = button->GetOwnerHeader();
  stream.WriteInt32(header ? header->HeaderIndex() : -1);
  stream.WriteInt32(button->ButtonIndex());
  PatchRecordLength(stream, start);
}

void TnbSideBar::UpdateDragRegistration(TnbBarOptions oldOptions) {
  if (!d_->dragDrop || IsDesigning()) return;
  const auto on = [](TnbBarOptions o) { return o.testFlag(boAcceptOLEDrop) || o.testFlag(boInternalDrop); };
  // Both options share one registration, so it changes only when the first is switched on or the
  // last off. Adding boInternalDrop to boAcceptOLEDrop leaves it alone, and DragEnter tells the
  // two apart.
  if (on(d_->options) != on(oldOptions)) d_->dragDrop->SetRegistered(on(d_->options));
}

void TnbSideBar::CreateWnd() {
  TCustomControl::CreateWnd();
  if (IsDesigning()) return;
  // Created after the base class has made the window, because registering reaches the service only
  // when a handle exists.
  d_->dragDrop = std::make_unique<TnbDragDropManager>(this);
  d_->dragDrop->ResetFormats();
  if (d_->options.testFlag(boAcceptOLEDrop) || d_->options.testFlag(boInternalDrop))
    d_->dragDrop->SetRegistered(true);
}

void TnbSideBar::DestroyWnd() {
  AlertButton(nullptr);
  // Destroyed before the base class removes the window, so the manager's destructor can still
  // revoke its registration.
  d_->dragDrop.reset();
  TCustomControl::DestroyWnd();
}
