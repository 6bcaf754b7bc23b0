// TControl: placement, look, mouse messages and the message path shared by
// windowed and graphic controls. The numbered invariants are those of control.h.
#include "platform/ui/core/control.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/control_private.h"
#include "platform/ui/core/control_types.h"
#include "platform/ui/core/drag.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <memory>

namespace {

// Initialising this constant runs the registration during static initialisation, before main;
// nothing needs its value, which only gives the lambda a place to be called from.
const bool control_registered = [] {
  RegisterClassInfo<TControl, TComponent>(QStringLiteral("TControl"))
      .Property(QStringLiteral("Left"), &TControl::Left, &TControl::SetLeft)
      .Property(QStringLiteral("Top"), &TControl::Top, &TControl::SetTop)
      .Property(QStringLiteral("Width"), &TControl::Width, &TControl::SetWidth)
      .Property(QStringLiteral("Height"), &TControl::Height, &TControl::SetHeight)
      .Property(QStringLiteral("Cursor"), CursorType(), &TControl::Cursor, &TControl::SetCursor,
                crDefault)
      .Property(QStringLiteral("Hint"), &TControl::Hint, &TControl::SetHint)
      // For by-name access (scripts); forms are built in code, so never streamed.
      .Property(QStringLiteral("Parent"), &TControl::Parent, &TControl::SetParent)
      .Stored(false);
  return true;
}();

// The one control of the program that holds the mouse capture, or null. It does not own the
// control, so the destructor of TControl clears it when the holder goes.
TControl* captureControl = nullptr;
// Counts up only. Press handlers compare two readings of it, so just the difference matters, not
// the value.
unsigned popupsShown = 0;

// A Qt pop-up (a drop-down list, a calendar, a menu) takes the mouse until it
// closes: the window holding the capture never gets its button release, so
// the capture ends when one opens, as when another window takes it.
class PopupWatch : public QObject {
public:
  using QObject::QObject;

protected:
  // Installed on the application, it sees the events of every object, so the event type and
  // isWidgetType are checked before the cast to QWidget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->windowType() == Qt::Popup) {
      // Clearing the capture is not enough on its own: a press handler takes the capture after its
      // default handling and would take it back from a pop-up that opened meanwhile. The count
      // lets it notice.
      ++popupsShown;
      captureControl = nullptr;
    }
    // False lets the event go on to its receiver; the watch only observes.
    return false;
  }
};

// The pop-ups shown so far; the first call starts watching the application.
unsigned PopupsShown() {
  // QPointer turns null when the application deletes the watch, so a later application object gets
  // a new one instead of a dangling pointer.
  static QPointer<PopupWatch> watch;
  QCoreApplication* app = QCoreApplication::instance();
  // Before the application exists nothing is installed and the count is returned as it stands.
  // Pop-ups shown before the watch is installed are not counted.
  if (!watch && app) {
    watch = new PopupWatch(app);  // freed with the application
    app->installEventFilter(watch);
  }
  return popupsShown;
}

// A static inside the function is built on first use, so a presenter can be installed from another
// file's static initialiser whatever the order.
TPopupMenuPresenter& PopupPresenter() {
  static TPopupMenuPresenter presenter;
  return presenter;
}

// The delta of one whole wheel notch. DoMouseWheel gathers smaller deltas up to it: 40, 40 and 40
// make one step, at the third message.
constexpr int kWheelDelta = 120;

// The WM_CONTEXTMENU point of a menu key press.
bool IsKeyboardPoint(const TPoint& p) { return p.X == -1 && p.Y == -1; }

}  // namespace

// --- Free functions ---

TAnchors AnchorAlign(TAlign align) {
  // An aligned control is anchored to the edges it touches: alTop holds left, top and right, so it
  // stretches in width and keeps its height. Values without a case get the plain left and top
  // anchors.
  switch (align) {
    case alTop: return akLeft | akTop | akRight;
    case alBottom: return akLeft | akRight | akBottom;
    case alLeft: return akLeft | akTop | akBottom;
    case alRight: return akRight | akTop | akBottom;
    case alClient: return akLeft | akTop | akRight | akBottom;
    default: return akLeft | akTop;
  }
}

// An empty presenter turns pop-up menus off: ShowPopupMenu then returns false and the context menu
// message goes to the default handling.
void SetPopupMenuPresenter(TPopupMenuPresenter presenter) { PopupPresenter() = std::move(presenter); }

TCustomForm* GetParentForm(const TControl* control) {
  if (!control) return nullptr;
  while (control->Parent()) control = control->Parent();
  // Only the topmost control counts. A form placed inside another parent is passed over for the
  // outer root, and a root that is not a form gives null.
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(control));
}

// For callers that cannot go on without a form: it throws where GetParentForm returns null. A null
// control throws too, with an empty name in the text.
TCustomForm* ValidParentForm(const TControl* control) {
  TCustomForm* form = GetParentForm(control);
  if (!form)
    throw EInvalidOperation(
        QStringLiteral("Control '%1' has no parent window").arg(control ? control->Name() : QString()));
  return form;
}

TControl* GetCaptureControl() { return captureControl; }

// Only moves the pointer: the control that held the capture before gets no message from here.
void SetCaptureControl(TControl* control) { captureControl = control; }

TWinControl* FindWindowControl(const TPoint& screenPos) {
  return ControlOfWidget(QApplication::widgetAt(screenPos.X, screenPos.Y));
}

// "Save|Saves the file" gives "Save". A hint without a bar serves as both the short and the long
// one.
QString GetShortHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  return bar < 0 ? hint : hint.left(bar);
}

// Splits at the first bar only: "Save|Saves the file" gives "Saves the file", and "a|b|c" gives
// "b|c".
QString GetLongHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  return bar < 0 ? hint : hint.mid(bar + 1);
}

// --- TSizeConstraints ---

TSizeConstraints::TSizeConstraints(TControl* control) : control_(control) {}

// Copies the fields directly instead of calling the setters, so the pairs arrive unadjusted and
// Change runs once for all four, not after each with a half-copied set. The control and OnChange
// stay those of the target.
void TSizeConstraints::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TSizeConstraints*>(source)) {
    minWidth_ = other->minWidth_;
    minHeight_ = other->minHeight_;
    maxWidth_ = other->maxWidth_;
    maxHeight_ = other->maxHeight_;
    Change();
    return;
  }
  TPersistent::Assign(source);
}

// Negative values are stored as 0. A minimum above a set maximum pulls the maximum up: with a
// maximum of 100, setting 150 makes both 150. A maximum of 0 means no limit and stays 0.
void TSizeConstraints::SetMinWidth(int value) {
  if (value == minWidth_) return;
  minWidth_ = std::max(0, value);
  if (maxWidth_ > 0 && minWidth_ > maxWidth_) maxWidth_ = minWidth_;
  Change();
}

void TSizeConstraints::SetMinHeight(int value) {
  if (value == minHeight_) return;
  minHeight_ = std::max(0, value);
  if (maxHeight_ > 0 && minHeight_ > maxHeight_) maxHeight_ = minHeight_;
  Change();
}

// The mirror of SetMinWidth, where the value set last wins: with a minimum of 80, setting 50 makes
// both 50. Setting 0 lifts the limit and leaves the minimum alone.
void TSizeConstraints::SetMaxWidth(int value) {
  if (value == maxWidth_) return;
  maxWidth_ = std::max(0, value);
  if (maxWidth_ > 0 && minWidth_ > maxWidth_) minWidth_ = maxWidth_;
  Change();
}

void TSizeConstraints::SetMaxHeight(int value) {
  if (value == maxHeight_) return;
  maxHeight_ = std::max(0, value);
  if (maxHeight_ > 0 && minHeight_ > maxHeight_) minHeight_ = maxHeight_;
  Change();
}

// The maximum is applied first and the minimum second, so the minimum would win if they ever
// crossed. With limits 20 and 100, a width of 130 becomes 100 and 5 becomes 20. A minimum of 0
// still raises a negative size to 0.
void TSizeConstraints::Apply(int& width, int& height) const {
  if (maxWidth_ > 0 && width > maxWidth_) width = maxWidth_;
  if (width < minWidth_) width = minWidth_;
  if (maxHeight_ > 0 && height > maxHeight_) height = maxHeight_;
  if (height < minHeight_) height = minHeight_;
}

// The handler that TControl's constructor installs sets the current bounds again, so a new limit
// takes effect at once.
void TSizeConstraints::Change() {
  if (OnChange) OnChange(control_);
}

// --- TControl: construction ---

TControl::TControl(TComponent* owner) : TComponent(owner), d_(std::make_unique<Private>()) {
  d_->font = std::make_unique<TFont>();
  // Every change of the font object reaches the control through this hook, whether it comes from
  // SetFont or from code that edits Font() directly. The control owns the font, so the captured
  // pointer does not outlive it.
  d_->font->OnChange = [this](TObject*) { FontChanged(); };
  d_->constraints = std::make_unique<TSizeConstraints>(this);
  // SetBounds with the present values does the clamping; when the size already fits the limits it
  // returns early and nothing is repainted or realigned.
  d_->constraints->OnChange = [this](TObject*) {
    SetBounds(d_->left, d_->top, d_->width, d_->height);
  };
}

// The derived parts are already destroyed here, so virtual calls made from this body reach the
// versions of TControl, not the overrides of subclasses.
TControl::~TControl() {
  Destroying();  // no event reaches the control while it goes
  TControlAccess::ForgetControl(this);
  ForgetDragControl(this);
  if (captureControl == this) captureControl = nullptr;
  // Undoes the registration made by AssignPopupMenu; otherwise the menu, freed later, would notify
  // a control that no longer exists.
  if (d_->popupMenuComponent) d_->popupMenuComponent->RemoveFreeNotification(this);
  if (d_->parent) d_->parent->RemoveControl(this);
}

// --- Parent and placement ---

TWinControl* TControl::Parent() const { return d_->parent; }

void TControl::SetParent(TWinControl* parent) {
  if (parent == d_->parent) return;
  if (parent == this)
    throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
  // The control leaves the old parent before it enters the new one, so it is never in two control
  // lists. A null parent just detaches it.
  if (d_->parent) d_->parent->RemoveControl(this);
  if (parent) {
    parent->InsertControl(this);
    // Runs after the insertion because the rules record the client size of the new parent.
    UpdateAnchorRules();
  }
}

TCustomForm* TControl::ParentForm() const { return GetParentForm(this); }

int TControl::Left() const { return d_->left; }
void TControl::SetLeft(int value) { SetBounds(value, d_->top, d_->width, d_->height); }
int TControl::Top() const { return d_->top; }
void TControl::SetTop(int value) { SetBounds(d_->left, value, d_->width, d_->height); }
int TControl::Width() const { return d_->width; }
void TControl::SetWidth(int value) { SetBounds(d_->left, d_->top, value, d_->height); }
int TControl::Height() const { return d_->height; }
void TControl::SetHeight(int value) { SetBounds(d_->left, d_->top, d_->width, value); }

// All placement goes through here: the single setters, client sizes, auto-sizing and changed
// constraints. The steps run in a fixed order: CanResize, auto-size, constraints, then a floor of
// 0, so limits win over the automatic size.
void TControl::SetBounds(int left, int top, int width, int height) {
  // A refusal keeps the old size, but the new left and top still apply. CanResize gets the size by
  // reference and may change it instead of refusing.
  if (!CanResize(width, height)) {
    width = d_->width;
    height = d_->height;
  }
  // The return value is not used: CanAutoSize delivers its size through the references, and
  // leaving them alone keeps the requested one.
  if (d_->autoSize) CanAutoSize(width, height);
  d_->constraints->Apply(width, height);
  width = std::max(0, width);
  height = std::max(0, height);
  // Compared after all corrections, so a request the limits turn back into the present bounds does
  // nothing at all. This also makes the repeated calls from AdjustSize and the constraints cheap.
  if (left == d_->left && top == d_->top && width == d_->width && height == d_->height) return;
  const bool sized = width != d_->width || height != d_->height;
  // Must run before the fields change, because Invalidate takes its area from the current bounds.
  // The second call below covers the new place.
  if (d_->parent && d_->visible) Invalidate();  // the place it leaves
  d_->left = left;
  d_->top = top;
  d_->width = width;
  d_->height = height;
  // A move made by code becomes the new basis for anchoring. A move made by the anchoring itself
  // has anchorMove set and leaves the rules as they were.
  UpdateAnchorRules();
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    self->UpdateHandleBounds();
    if (sized) self->Realign();
  }
  Invalidate();
  RequestAlign();
  if (sized && !IsLoading()) Resize();
}

TRect TControl::BoundsRect() const {
  return Bounds(d_->left, d_->top, d_->width, d_->height);
}

void TControl::SetBoundsRect(const TRect& rect) {
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
}

int TControl::ClientWidth() const { return ClientRect().Width(); }
void TControl::SetClientWidth(int value) { SetClientSize(value, ClientHeight()); }
int TControl::ClientHeight() const { return ClientRect().Height(); }
void TControl::SetClientHeight(int value) { SetClientSize(ClientWidth(), value); }

// Keeps the difference between outer and client size. With a width of 200 and a client width of
// 190, asking for 300 sets the outer width to 200 - 190 + 300 = 310.
void TControl::SetClientSize(int width, int height) {
  const TRect client = ClientRect();
  SetBounds(d_->left, d_->top, d_->width - client.Right + width, d_->height - client.Bottom + height);
}

TRect TControl::GetClientRect() const { return Rect(0, 0, d_->width, d_->height); }

// Adds up positions along the parent chain. With the parent's client origin at (100, 50), a
// control at (10, 20) has its origin at (110, 70). Without a parent its own Left and Top count as
// screen coordinates.
TPoint TControl::GetClientOrigin() const {
  if (!d_->parent) return {d_->left, d_->top};
  const TPoint origin = d_->parent->ClientOrigin();
  return {origin.X + d_->left, origin.Y + d_->top};
}

TPoint TControl::ClientToScreen(const TPoint& point) const {
  const TPoint origin = ClientOrigin();
  return {point.X + origin.X, point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(const TPoint& point) const {
  const TPoint origin = ClientOrigin();
  return {point.X - origin.X, point.Y - origin.Y};
}

// Adds the Left and Top of this control and of each parent below the ancestor; the ancestor's own
// position is left out. A null ancestor means the direct parent. A point (1, 1) in a control at
// (10, 20), inside a panel at (5, 5) on the ancestor, gives (16, 26).
TPoint TControl::ClientToParent(const TPoint& point, TWinControl* ancestor) const {
  if (!ancestor) ancestor = d_->parent;
  if (!ancestor) throw EInvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(Name()));
  TPoint result = point;
  const TControl* control = this;
  for (; control && control != ancestor; control = control->Parent()) {
    result.X += control->Left();
    result.Y += control->Top();
  }
  // The loop ran off the top of the chain without meeting the ancestor, so the sum has no meaning.
  if (control != ancestor)
    throw EInvalidArgument(QStringLiteral("'%1' is not a parent of '%2'").arg(ancestor->Name(), Name()));
  return result;
}

// Converts the control's own corner and subtracts it, so it throws in the same cases as
// ClientToParent.
TPoint TControl::ParentToClient(const TPoint& point, TWinControl* ancestor) const {
  const TPoint origin = ClientToParent(TPoint{0, 0}, ancestor);
  return {point.X - origin.X, point.Y - origin.Y};
}

TAlign TControl::Align() const { return d_->align; }

void TControl::SetAlign(TAlign value) {
  if (value == d_->align) return;
  const TAlign old = d_->align;
  d_->align = value;
  // Replaces whatever anchors were set before, so custom anchors have to be assigned after the
  // alignment.
  SetAnchors(AnchorAlign(value));
  // Example for the swap below: a top bar 400 wide and 30 high that becomes a left bar is set to
  // 30 wide and 400 high. While loading the swap is skipped, since the stored size already belongs
  // to the stored alignment.
  const auto vertical = [](TAlign a) { return a == alTop || a == alBottom; };
  const auto horizontal = [](TAlign a) { return a == alLeft || a == alRight; };
  // A bar turned from a top/bottom bar into a side bar keeps its thickness.
  if (!IsLoading() && ((vertical(old) && horizontal(value)) || (horizontal(old) && vertical(value))))
    SetBounds(d_->left, d_->top, d_->height, d_->width);
  // Still needed when no swap took place, because SetBounds was then not called and the parent has
  // not yet seen the new alignment.
  RequestAlign();
}

TAnchors TControl::Anchors() const { return d_->anchors; }

void TControl::SetAnchors(TAnchors value) {
  if (value == d_->anchors) return;
  d_->anchors = value;
  UpdateAnchorRules();
}

TSizeConstraints* TControl::Constraints() const { return d_->constraints.get(); }

bool TControl::AutoSize() const { return d_->autoSize; }

// Turning it off keeps the present size, as AdjustSize acts only while the flag is set.
void TControl::SetAutoSize(bool value) {
  if (value == d_->autoSize) return;
  d_->autoSize = value;
  AdjustSize();
}

bool TControl::CanAutoSize(int&, int&) { return false; }

bool TControl::CanResize(int&, int&) { return true; }

// Passes the current size on purpose: SetBounds lets CanAutoSize replace it with the wanted one.
void TControl::AdjustSize() {
  if (d_->autoSize) SetBounds(d_->left, d_->top, d_->width, d_->height);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::RequestAlign() {
  if (d_->parent) d_->parent->AlignControl(this);
}

void TControl::UpdateAnchorRules() {
  // A form records its controls' anchors once its constructor placed them all.
  if (d_->anchorMove || IsLoading() || TControlAccess::FormCreating(this)) return;
  const TAnchors anchors = d_->anchors;
  // Controls held at the top left need no correction when the parent is resized, so the recorded
  // parent size is emptied and no rule is kept.
  if (anchors == (akLeft | akTop)) {
    d_->originalParentSize = {};
    return;
  }
  // What is recorded depends on the anchors. For a control at 10 with a width of 100: left and
  // right record the width, 100; right alone records the left edge, 10; without right it is the
  // centre, 10 + 50 = 60. The vertical rule works the same way.
  if (anchors & akRight)
    d_->anchorRules.X = (anchors & akLeft) ? d_->width : d_->left;
  else
    d_->anchorRules.X = d_->left + d_->width / 2;
  if (anchors & akBottom)
    d_->anchorRules.Y = (anchors & akTop) ? d_->height : d_->top;
  else
    d_->anchorRules.Y = d_->top + d_->height / 2;
  // The parent's outer size, taken while it has no window, would make
  // anchored controls jump by the frame once it has one.
  if (d_->parent) d_->originalParentSize = d_->parent->ClientRect().BottomRight();
}

// Does not stop at the first form: with forms nested in one another, the active control of each
// one on the way up is told. The sender travels as a pointer in LParam and may be null, as it is
// from WMContextMenu.
void TControl::SendCancelMode(TControl* sender) {
  for (TControl* control = this; control; control = control->Parent())
    if (auto* form = dynamic_cast<TCustomForm*>(control)) {
      if (TWinControl* active = form->ActiveControl())
        active->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(sender));
    }
}

// --- Look ---

bool TControl::Visible() const { return d_->visible; }

void TControl::SetVisible(bool value) {
  if (value == d_->visible) return;
  if (!value && d_->parent) Invalidate();
  d_->visible = value;
  Perform(CM_VISIBLECHANGED, value ? 1 : 0);
  RequestAlign();
}

// The parent is told even when the control is visible already, since SetVisible alone would return
// early in that case.
void TControl::Show() {
  if (d_->parent) d_->parent->ShowControl(this);
  SetVisible(true);
}

void TControl::Hide() { SetVisible(false); }

bool TControl::Enabled() const { return d_->enabled; }

void TControl::SetEnabled(bool value) {
  if (value == d_->enabled) return;
  d_->enabled = value;
  Perform(CM_ENABLEDCHANGED);
}

TColor TControl::Color() const { return d_->color; }

// A colour set by code cuts the link to the parent's colour. Setting the colour the control
// already has returns first and leaves ParentColor as it is.
void TControl::SetColor(TColor value) {
  if (value == d_->color) return;
  d_->color = value;
  d_->parentColor = false;
  Perform(CM_COLORCHANGED);
}

bool TControl::ParentColor() const { return d_->parentColor; }

// Turning it on fetches the parent's colour through CM_PARENTCOLORCHANGED; without a parent only
// the flag is stored. Turning it off keeps the colour taken so far.
void TControl::SetParentColor(bool value) {
  if (value == d_->parentColor) return;
  d_->parentColor = value;
  if (value && d_->parent) Perform(CM_PARENTCOLORCHANGED);
}

TFont* TControl::Font() const { return d_->font.get(); }

// Copies the values into the control's own font object; the caller keeps its font, and the
// OnChange hook reports the change.
void TControl::SetFont(TFont* value) { d_->font->Assign(value); }

bool TControl::ParentFont() const { return d_->parentFont; }

void TControl::SetParentFont(bool value) {
  if (value == d_->parentFont) return;
  d_->parentFont = value;
  if (value && d_->parent) Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChanged() {
  // A font change counts as the control's own choice and ends ParentFont, except while
  // CMParentFontChanged is copying the parent's font.
  if (!d_->takingParentFont) d_->parentFont = false;
  Perform(CM_FONTCHANGED);
}

TCursor TControl::Cursor() const { return d_->cursor; }

void TControl::SetCursor(TCursor value) {
  if (value == d_->cursor) return;
  d_->cursor = value;
  Perform(CM_CURSORCHANGED);
}

const QString& TControl::Hint() const { return d_->hint; }

void TControl::SetHint(const QString& value) { d_->hint = value; }

bool TControl::ShowHint() const { return d_->showHint; }

void TControl::SetShowHint(bool value) {
  // Cleared before the comparison, so even setting the present value counts as a choice of the
  // control and ends the inheritance. SetBiDiMode does the same; SetColor does not.
  d_->parentShowHint = false;
  if (value == d_->showHint) return;
  d_->showHint = value;
  Perform(CM_SHOWHINTCHANGED);
}

bool TControl::ParentShowHint() const { return d_->parentShowHint; }

void TControl::SetParentShowHint(bool value) {
  if (value == d_->parentShowHint) return;
  d_->parentShowHint = value;
  if (value && d_->parent) Perform(CM_PARENTSHOWHINTCHANGED);
}

TBiDiMode TControl::BiDiMode() const { return d_->biDiMode; }

void TControl::SetBiDiMode(TBiDiMode value) {
  d_->parentBiDiMode = false;
  if (value == d_->biDiMode) return;
  d_->biDiMode = value;
  Perform(CM_BIDIMODECHANGED);
}

bool TControl::ParentBiDiMode() const { return d_->parentBiDiMode; }

void TControl::SetParentBiDiMode(bool value) {
  if (value == d_->parentBiDiMode) return;
  d_->parentBiDiMode = value;
  if (value && d_->parent) Perform(CM_PARENTBIDIMODECHANGED);
}

TCursor TControl::DragCursor() const { return d_->dragCursor; }

void TControl::SetDragCursor(TCursor value) { d_->dragCursor = value; }

TDragMode TControl::DragMode() const { return d_->dragMode; }

void TControl::SetDragMode(TDragMode value) { d_->dragMode = value; }

TPopupMenu* TControl::PopupMenu() const { return d_->popupMenu; }

// Both pointers stand for the same menu: one is handed to the presenter, the other is used for
// free notifications. The old registration goes first, so only the current menu reports its end.
void TControl::AssignPopupMenu(TPopupMenu* menu, TComponent* asComponent) {
  if (d_->popupMenuComponent) d_->popupMenuComponent->RemoveFreeNotification(this);
  d_->popupMenu = menu;
  d_->popupMenuComponent = asComponent;
  if (asComponent) asComponent->FreeNotification(this);
}

QString TControl::GetText() const { return d_->text; }

void TControl::SetText(const QString& value) {
  if (value == GetText()) return;
  d_->text = value;
  Perform(CM_TEXTCHANGED);
}

TControlState TControl::ControlState() const { return d_->state; }
void TControl::SetControlState(TControlState value) { d_->state = value; }
TControlStyle TControl::ControlStyle() const { return d_->style; }
void TControl::SetControlStyle(TControlStyle value) { d_->style = value; }

// --- Painting ---

void TControl::Invalidate() {
  // A control without a window of its own is painted on its parent's surface, so that surface is
  // marked over the control's bounds. Before the parent has a window there is nothing to mark.
  // QWidget::update only schedules the painting.
  TWinControl* parent = d_->parent;
  if (!parent || !parent->HandleAllocated()) return;
  if (QWidget* surface = parent->ContainerWidget())
    surface->update(BoundsRect().ToQRect());
}

void TControl::Update() {
  if (d_->parent) d_->parent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::SetZOrder(bool topMost) {
  if (!d_->parent) return;
  // Reorders the parent's own list of controls in place and repaints only when the position really
  // changed.
  if (MoveInZOrder(TControlAccess::Of(d_->parent).controls, this, topMost)) Invalidate();
}

// --- Mouse ---

bool TControl::MouseCapture() const { return captureControl == this; }

void TControl::SetMouseCapture(bool value) {
  // Also protects other holders: releasing a capture this control does not have returns here
  // instead of taking it from the control that has it.
  if (value == MouseCapture()) return;
  SetCaptureControl(value ? this : nullptr);
}

// --- Drag and drop ---

void TControl::BeginDrag(bool immediate, int threshold) { BeginControlDrag(this, immediate, threshold); }

void TControl::EndDrag(bool drop) { EndControlDrag(this, drop); }

bool TControl::Dragging() const { return ControlDragging(this); }

void TControl::BeginAutoDrag() { BeginDrag(false); }

void TControl::DoStartDrag(TDragObject*& dragObject) {
  if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
  if (OnEndDrag) OnEndDrag(this, target, x, y);
}

// Without a handler the control refuses every drag. With one, accept starts as true, so a handler
// that does not touch it accepts.
bool TControl::DragOver(TObject* source, int x, int y, TDragState state) {
  if (!OnDragOver) return false;
  bool accept = true;
  OnDragOver(this, source, x, y, state, accept);
  return accept;
}

void TControl::DragDrop(TObject* source, int x, int y) {
  if (OnDragDrop) OnDragDrop(this, source, x, y);
}

// LParam points to the drag record, whose position is in screen coordinates, and WParam names the
// step. Finding the target answers with the control's own pointer, entering, moving and leaving
// answer with whether the source is accepted, and a drop leaves Result alone.
void TControl::CMDrag(TMessage& message) {
  const auto* drag = reinterpret_cast<const TDragRec*>(message.LParam);
  const TPoint at = ScreenToClient(drag->Pos);
  switch (message.WParam) {
    case dmFindTarget: message.Result = reinterpret_cast<LRESULT>(this); break;
    case dmDragEnter: message.Result = DragOver(drag->Source, at.X, at.Y, dsDragEnter); break;
    case dmDragMove: message.Result = DragOver(drag->Source, at.X, at.Y, dsDragMove); break;
    case dmDragLeave: message.Result = DragOver(drag->Source, at.X, at.Y, dsDragLeave); break;
    case dmDragDrop: DragDrop(drag->Source, at.X, at.Y); break;
    default: break;
  }
}

// --- Messages ---

LRESULT TControl::Perform(unsigned msg, WPARAM wParam, LPARAM lParam) {
  // The message is handled before Perform returns, without any queue. Result starts at 0 and stays
  // so unless a handler sets it.
  TMessage message{msg, wParam, lParam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& message) {
  if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST) {
    // Without csDoubleClicks the second press is turned into a plain press, which reaches the
    // button-down handler and so can lead to a second Click. One subtraction serves all three
    // buttons, because each has the same distance between its press and double-click messages.
    if (!(d_->style & csDoubleClicks) &&
        (message.Msg == WM_LBUTTONDBLCLK || message.Msg == WM_RBUTTONDBLCLK ||
         message.Msg == WM_MBUTTONDBLCLK))
      message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK)
      d_->state |= csLButtonDown;
    else if (message.Msg == WM_LBUTTONUP)
      d_->state &= ~TControlState(csLButtonDown);
  }
  // Decided before the dispatch, since the handling may free the control or change its drag mode.
  const bool autoDrag = (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) &&
                        d_->dragMode == dmAutomatic && !IsDesigning();
  if (!autoDrag) {
    Dispatch(message);
    return;
  }
  // After the press's own handling, which may free the control.
  const std::weak_ptr<int> alive = d_->lifeToken;
  Dispatch(message);
  if (!alive.expired()) BeginAutoDrag();
}

// Messages without a case, CM_SHOWHINTCHANGED among them, end in DefaultHandler, which does
// nothing at this level.
void TControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(message); break;
    case WM_LBUTTONUP: WMLButtonUp(message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(message); break;
    case WM_RBUTTONDOWN: WMRButtonDown(message); break;
    case WM_RBUTTONUP: WMRButtonUp(message); break;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(message); break;
    case WM_MBUTTONDOWN: WMMButtonDown(message); break;
    case WM_MBUTTONUP: WMMButtonUp(message); break;
    case WM_MBUTTONDBLCLK: WMMButtonDblClk(message); break;
    case WM_MOUSEMOVE: WMMouseMove(message); break;
    case WM_MOUSEWHEEL: WMMouseWheel(message); break;
    case WM_CONTEXTMENU: WMContextMenu(message); break;
    case WM_CANCELMODE: WMCancelMode(message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(message); break;
    case CM_FONTCHANGED: CMFontChanged(message); break;
    case CM_COLORCHANGED: CMColorChanged(message); break;
    case CM_CURSORCHANGED: CMCursorChanged(message); break;
    case CM_TEXTCHANGED: CMTextChanged(message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(message); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(message); break;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(message); break;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(message); break;
    case CM_MOUSEENTER: CMMouseEnter(message); break;
    case CM_MOUSELEAVE: CMMouseLeave(message); break;
    case CM_HITTEST: CMHitTest(message); break;
    case CM_HINTSHOW: CMHintShow(message); break;
    case CM_DRAG: CMDrag(message); break;
    default: DefaultHandler(message); break;
  }
}

void TControl::DefaultHandler(TMessage&) {}

// When the menu is freed first, both pointers are dropped, so neither ShowPopupMenu nor the
// destructor touches it afterwards.
void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == d_->popupMenuComponent) {
    d_->popupMenu = nullptr;
    d_->popupMenuComponent = nullptr;
  }
}

void TControl::SetName(const QString& newName) {
  // Tested before the name changes. A caption still equal to the name "Button1" follows a renaming
  // to "Button2"; one already edited to "Save" stays.
  const bool followName = (d_->style & csSetCaption) && !IsLoading() && Name() == GetText();
  TComponent::SetName(newName);
  if (followName) SetText(newName);
}

// UpdateAnchorRules does nothing while the control loads, so the rules are recorded here once,
// from the final bounds, and then the parent is asked to align.
void TControl::Loaded() {
  TComponent::Loaded();
  UpdateAnchorRules();
  RequestAlign();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// --- Mouse steps ---

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  // A wheel message taken by OnMouseWheel is not added to the accumulator, so it causes no later
  // step.
  if (handled) return true;
  // Touchpads send small deltas: whole notches fire the up/down steps.
  d_->wheelAccumulator += wheelDelta;
  // Each turn takes one notch off and keeps the remainder. A stored 100 plus a delta of 150 gives
  // 250: two up steps, with 10 left for the next message. The result is that of the last step, and
  // false when no notch was completed.
  while (std::abs(d_->wheelAccumulator) >= kWheelDelta) {
    const bool down = d_->wheelAccumulator < 0;
    d_->wheelAccumulator += down ? kWheelDelta : -kWheelDelta;
    handled = down ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos);
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState shift, const TPoint& mousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState shift, const TPoint& mousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
  return handled;
}

void TControl::DoContextPopup(const TPoint& mousePos, bool& handled) {
  if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

bool TControl::ShowPopupMenu(const TPoint& screenPos) {
  if (!d_->popupMenu || !PopupPresenter()) return false;
  return PopupPresenter()(d_->popupMenu, this, screenPos);
}

// --- Mouse message handlers ---

void TControl::MouseButtonDown(TMessage& message, TMouseButton button, TShiftState extra) {
  // The style silences only the event; the callers have already done the default handling, the
  // capture and the click by then.
  if (d_->style & csNoStdEvents) return;
  const TPoint p = PointFromLParam(message.LParam);
  MouseDown(button, KeysToShiftState(message.WParamLo()) | extra, p.X, p.Y);
}

void TControl::MouseButtonUp(TMessage& message, TMouseButton button) {
  if (d_->style & csNoStdEvents) return;
  const TPoint p = PointFromLParam(message.LParam);
  MouseUp(button, KeysToShiftState(message.WParamLo()), p.X, p.Y);
}

void TControl::WMLButtonDown(TMessage& message) {
  SendCancelMode(this);
  // Read before DefaultHandler, both to have a value to compare with and because the first call
  // installs the watch that has to see a pop-up opened by this very press.
  const unsigned popupsBefore = PopupsShown();
  DefaultHandler(message);
  // A press whose own handling opened a pop-up leaves the mouse to it.
  if ((d_->style & csCaptureMouse) && PopupsShown() == popupsBefore) SetMouseCapture(true);
  // Marks that the press began on this control; WMLButtonUp fires Click only when it finds the
  // mark.
  if (d_->style & csClickEvents) d_->state |= csClicked;
  MouseButtonDown(message, mbLeft, {});
}

void TControl::WMLButtonDblClk(TMessage& message) {
  SendCancelMode(this);
  const unsigned popupsBefore = PopupsShown();
  DefaultHandler(message);
  if ((d_->style & csCaptureMouse) && PopupsShown() == popupsBefore) SetMouseCapture(true);
  // Fires DblClick at once and does not set csClicked, so the release that ends a double click
  // does not add another Click.
  if (d_->style & csClickEvents) DblClick();
  MouseButtonDown(message, mbLeft, ssDouble);
}

void TControl::WMLButtonUp(TMessage& message) {
  DefaultHandler(message);
  // The capture ends before Click runs, so a handler that opens a dialog does not leave the mouse
  // tied to this control.
  if (d_->style & csCaptureMouse) SetMouseCapture(false);
  if (d_->state & csClicked) {
    // Removed before Click, so a release handled from inside the click handler cannot fire it
    // again.
    d_->state &= ~TControlState(csClicked);
    // A press that is dragged off the control and released outside gives no Click, though
    // OnMouseUp still follows. On a proper click OnClick comes before OnMouseUp.
    if (PtInRect(ClientRect(), PointFromLParam(message.LParam))) Click();
  }
  MouseButtonUp(message, mbLeft);
}

// The right and middle buttons take no capture and set no click mark; their handlers only run the
// default handling and then the matching event.
void TControl::WMRButtonDown(TMessage& message) {
  DefaultHandler(message);
  MouseButtonDown(message, mbRight, {});
}

void TControl::WMRButtonUp(TMessage& message) {
  DefaultHandler(message);
  MouseButtonUp(message, mbRight);
}

void TControl::WMRButtonDblClk(TMessage& message) {
  DefaultHandler(message);
  // A second press arrives as OnMouseDown as well; ssDouble in the shift state is what tells it
  // from a first press.
  MouseButtonDown(message, mbRight, ssDouble);
}

void TControl::WMMButtonDown(TMessage& message) {
  DefaultHandler(message);
  MouseButtonDown(message, mbMiddle, {});
}

void TControl::WMMButtonUp(TMessage& message) {
  DefaultHandler(message);
  MouseButtonUp(message, mbMiddle);
}

void TControl::WMMButtonDblClk(TMessage& message) {
  DefaultHandler(message);
  MouseButtonDown(message, mbMiddle, ssDouble);
}

void TControl::WMMouseMove(TMessage& message) {
  DefaultHandler(message);
  if (d_->style & csNoStdEvents) return;
  const TPoint p = PointFromLParam(message.LParam);
  MouseMove(KeysToShiftState(message.WParamLo()), p.X, p.Y);
}

void TControl::WMMouseWheel(TMessage& message) {
  const TShiftState shift = KeysToShiftState(message.WParamLo());
  // The high word is unsigned, so the cast restores the sign: 0xFF88, which is 65416, becomes
  // -120, one notch down.
  const int delta = static_cast<std::int16_t>(message.WParamHi());
  // Three ways on: a handled wheel sets Result to 1; a windowed control leaves the rest to Qt; a
  // graphic control has no widget for Qt to pass it on from, so it performs the message on its
  // parent itself.
  if (DoMouseWheel(shift, delta, PointFromLParam(message.LParam)))
    message.Result = 1;
  else if (dynamic_cast<TWinControl*>(this))
    DefaultHandler(message);  // Qt hands an unhandled wheel to the parent widget
  else if (d_->parent)
    message.Result = d_->parent->Perform(WM_MOUSEWHEEL, message.WParam, message.LParam);
}

void TControl::WMContextMenu(TMessage& message) {
  // A Result other than 0 means that the request was answered before it came here.
  if (message.Result != 0 || IsDesigning()) return;
  TPoint screen = PointFromLParam(message.LParam);
  TPoint client = screen;
  // A request from the menu key carries (-1, -1) instead of a position. It skips the conversion
  // and the bounds test, and OnContextPopup receives it unchanged.
  if (!IsKeyboardPoint(screen)) {
    client = ScreenToClient(screen);
    if (!PtInRect(ClientRect(), client)) {
      DefaultHandler(message);
      return;
    }
  }
  // OnContextPopup comes before the menu and can replace it: setting handled ends the request
  // without showing the assigned menu.
  bool handled = false;
  DoContextPopup(client, handled);
  if (handled) {
    message.Result = 1;
    return;
  }
  if (d_->popupMenu) {
    SendCancelMode(nullptr);
    // With no mouse position to use, a menu opened by key appears at the top left corner of the
    // control's client area.
    if (IsKeyboardPoint(screen)) screen = ClientToScreen(TPoint{0, 0});
    if (ShowPopupMenu(screen)) message.Result = 1;
  }
  // Reached with 0 when there is no menu or the presenter did not show it, so the request can
  // still be answered elsewhere.
  if (message.Result == 0) DefaultHandler(message);
}

void TControl::WMCancelMode(TMessage& message) {
  if (MouseCapture()) SetMouseCapture(false);
  DefaultHandler(message);
}

// --- Notification handlers ---

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMVisibleChanged(TMessage&) { Invalidate(); }

// The wanted size can depend on the font, so an auto-sized control is measured again; for others
// AdjustSize does nothing. CMTextChanged does the same for the text.
void TControl::CMFontChanged(TMessage&) {
  Invalidate();
  AdjustSize();
}

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMCursorChanged(TMessage& message) { DefaultHandler(message); }

void TControl::CMTextChanged(TMessage&) {
  Invalidate();
  AdjustSize();
}

void TControl::CMParentFontChanged(TMessage& message) {
  if (!d_->parentFont || !d_->parent) return;
  // A sender may supply the font: with WParam set, LParam holds a pointer to it. Otherwise it is
  // read from the parent.
  TFont* source = message.WParam ? reinterpret_cast<TFont*>(message.LParam) : d_->parent->Font();
  // Assign fires the font's OnChange, which ends in FontChanged. The flag keeps that call from
  // clearing ParentFont, and it is reset on an exception too, or later changes by the control's
  // own code would pass as inherited.
  d_->takingParentFont = true;
  try {
    d_->font->Assign(source);
  } catch (...) {
    d_->takingParentFont = false;
    throw;
  }
  d_->takingParentFont = false;
}

void TControl::CMParentColorChanged(TMessage& message) {
  if (!d_->parentColor || !d_->parent) return;
  const TColor color = message.WParam ? static_cast<TColor>(message.LParam) : d_->parent->Color();
  if (color == d_->color) return;
  // Written to the field directly, because SetColor would switch ParentColor off and the control
  // would stop following its parent.
  d_->color = color;
  Perform(CM_COLORCHANGED);
}

void TControl::CMParentShowHintChanged(TMessage&) {
  // Acts only while the control follows its parent, and sets the field itself, since SetShowHint
  // would end the inheritance. CMParentBiDiModeChanged works the same way.
  if (!d_->parentShowHint || !d_->parent) return;
  const bool show = d_->parent->ShowHint();
  if (show == d_->showHint) return;
  d_->showHint = show;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::CMBiDiModeChanged(TMessage&) {}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!d_->parentBiDiMode || !d_->parent) return;
  const TBiDiMode mode = d_->parent->BiDiMode();
  if (mode == d_->biDiMode) return;
  d_->biDiMode = mode;
  Perform(CM_BIDIMODECHANGED);
}

void TControl::CMMouseEnter(TMessage& message) {
  // The event fires only for a message whose LParam is 0; any other value is passed over silently,
  // as in CMMouseLeave.
  if (message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& message) {
  if (message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
}

// At this level the control counts as hit at every point asked about.
void TControl::CMHitTest(TMessage& message) { message.Result = 1; }

void TControl::CMHintShow(TMessage& message) { DefaultHandler(message); }

// --- Sending and posting ---

LRESULT SendMessage(TControl* control, unsigned msg, WPARAM wParam, LPARAM lParam) {
  return control ? control->Perform(msg, wParam, lParam) : 0;
}

LRESULT SendMessage(QWidget* handle, unsigned msg, WPARAM wParam, LPARAM lParam) {
  return SendMessage(ControlOfWidget(handle), msg, wParam, lParam);
}

bool PostMessage(TControl* control, unsigned msg, WPARAM wParam, LPARAM lParam) {
  // False means that nothing was queued, because there is no control or no application to deliver
  // the message.
  if (!control || !QCoreApplication::instance()) return false;
  // The weak pointer does not keep the control alive; it only tells at delivery whether the
  // control still exists, since the raw pointer captured beside it cannot.
  std::weak_ptr<int> alive = TControlAccess::Of(control).lifeToken;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [alive, control, msg, wParam, lParam] {
        // The control was freed between posting and delivery, so the message is dropped.
        if (alive.expired()) return;
        GuardedCall(control, [&] { control->Perform(msg, wParam, lParam); });
      },
      Qt::QueuedConnection);
  // True says only that the message was queued. It is handled later from the event loop, and its
  // Result is discarded.
  return true;
}

bool PostMessage(QWidget* handle, unsigned msg, WPARAM wParam, LPARAM lParam) {
  return PostMessage(ControlOfWidget(handle), msg, wParam, lParam);
}
