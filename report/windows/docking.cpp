// The docking kit: dock layout by rows, toolbar moves inside and between
// docks, floating in a tool window with a rubber-band outline, and the
// toolbar items' alignment.
#include "report/windows/docking.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/core/control.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QRubberBand>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

const bool docking_registered = [] {
  RegisterClassInfo<TbrDock, TPanel>(QStringLiteral("TbrDock"))
      .Property(QStringLiteral("RowSize"), &TbrDock::RowSize, &TbrDock::SetRowSize, 26)
      .Property(QStringLiteral("BevelOuter"), BevelCutType(), &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, bvNone);
  const TTypeInfo* orientationType =
      RegisterEnumType(QStringLiteral("TbrOrientation"), {QStringLiteral("toAny"), QStringLiteral("toVertOnly"),
                                                          QStringLiteral("toHorzOnly")});
  RegisterClassInfo<TbrToolBar, TPanel>(QStringLiteral("TbrToolBar"))
      .Property(QStringLiteral("CanFloat"), &TbrToolBar::CanFloat, &TbrToolBar::SetCanFloat, true)
      .Property(QStringLiteral("Orientation"), orientationType, &TbrToolBar::Orientation, &TbrToolBar::SetOrientation, toAny)
      .Property(QStringLiteral("BevelOuter"), BevelCutType(), &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, bvNone)
      .Property(QStringLiteral("BorderWidth"), &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, 1);
  RegisterClassInfo<TbrTBButton, TbrSpeedButton>(QStringLiteral("TbrTBButton"))
      .Property(QStringLiteral("Flat"), &TSpeedButton::Flat, &TSpeedButton::SetFlat, true);
  RegisterClassInfo<TbrTBSeparator, TGraphicControl>(QStringLiteral("TbrTBSeparator"))
      .Property(QStringLiteral("DrawBevel"), &TbrTBSeparator::DrawBevel, &TbrTBSeparator::SetDrawBevel, true);
  RegisterClassInfo<TbrTBPanel, TPanel>(QStringLiteral("TbrTBPanel"));
  return true;
}();

constexpr int kGripSize = 11;
// Posted to a toolbar that leaves its dock during a mouse event: its window
// changes, which must wait until that event is done.
constexpr unsigned CM_FLOAT_AT_CURSOR = WM_USER + 0x132;
// A docked toolbar dragged this far before its row's start floats.
constexpr int kFloatDistance = 20;
// A float window's own frame and caption.
constexpr int kFloatFrame = 1;
constexpr int kFloatCaptionHeight = 15;

std::vector<TControl*> VisibleChildren(const TWinControl* parent) {
  std::vector<TControl*> children;
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (parent->Controls(i)->Visible()) children.push_back(parent->Controls(i));
  return children;
}

// Items re-align when they are put into a toolbar (a panel) of a dock.
void AlignToToolBar(TControl* item, TWinControl* parent) {
  if (item->IsDestroying() || !dynamic_cast<TCustomPanel*>(parent)) return;
  if (TWinControl* dock = parent->Parent()) item->SetAlign(ChildAlignFor(dock->Align()));
}

// Every toolbar of a form may float at once, each in a window of its own,
// and a window being released still holds its name: the first is
// "brFloatWindow", the next free of "brFloatWindow_1", "brFloatWindow_2"...
QString FreeFloatWindowName(const TComponent* owner) {
  const QString base = QStringLiteral("brFloatWindow");
  QString name = base;
  for (int n = 1; owner && owner->FindComponent(name); ++n) name = base + u'_' + QString::number(n);
  return name;
}

// Where an item stands along its toolbar: by its alignment's axis; an item
// not aligned yet (a combo box the code placed in a row) by its left, so
// that it never lands on the grip.
int PlaceAlong(const TControl* item) {
  return item->Align() == alTop || item->Align() == alBottom ? item->Top() : item->Left();
}

}  // namespace

TAlign ChildAlignFor(TAlign dockAlign) { return dockAlign == alLeft || dockAlign == alRight ? alTop : alLeft; }

// --- Dock ---

TbrDock::TbrDock(TComponent* owner) : TPanel(owner) {
  SetBevelOuter(bvNone);
  SetCaption(QString());
}

void TbrDock::Loaded() {
  TPanel::Loaded();
  AdjustBounds();
}

// Rows are examined from the dock's start (its top, its left, or the far
// edge of a bottom or right dock); an empty row is closed up.
void TbrDock::AdjustBounds() {
  const TAlign side = Align();
  const bool horizontal = Horizontal();
  if (ControlCount() == 0) {
    if (horizontal) SetHeight(1);
    else SetWidth(1);
    return;
  }
  const int R = rowSize_;
  int rows = Depth() / R;
  int need = R * rows + 1;
  const bool fromFar = side == alBottom || side == alRight;
  int p = fromFar ? Depth() : 0;
  const int step = fromFar ? -R : R;
  // The extent of a child across the rows.
  auto first = [horizontal](const TControl* c) { return horizontal ? c->Top() : c->Left(); };
  auto last = [horizontal](const TControl* c) { return horizontal ? c->Top() + c->Height() : c->Left() + c->Width(); };
  int kept = 0;
  while (kept < rows) {
    int inRow = 0;
    for (TControl* child : VisibleChildren(this)) {
      const int edge = fromFar ? last(child) : first(child);
      if (edge == p || (first(child) < p && p < last(child))) ++inRow;
    }
    if (inRow > 0) {
      ++kept;
      p += step;
      continue;
    }
    for (TControl* child : VisibleChildren(this)) {
      const int edge = fromFar ? last(child) : first(child);
      if (edge <= p) continue;
      if (horizontal) child->SetTop(child->Top() - R);
      else child->SetLeft(child->Left() - R);
    }
    need -= R;
    --rows;
    if (fromFar) p += step;
  }
  int shift = 0;
  for (TControl* child : VisibleChildren(this)) {
    if (fromFar && first(child) < 0) {
      shift = 1 - first(child);
      need += shift;
      break;
    }
    if (!fromFar && last(child) > need) {
      need = last(child) + 1;
      break;
    }
  }
  if (fromFar) {
    for (TControl* child : VisibleChildren(this)) {
      if (shift != 0) {
        if (horizontal) child->SetTop(child->Top() + shift);
        else child->SetLeft(child->Left() + shift);
      }
      need = std::max(need, last(child));
    }
  }
  if (horizontal) SetHeight(need);
  else SetWidth(need);
}

void TbrDock::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(ClientRect());
  if (IsDesigning()) {
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FrameRect(ClientRect());
  }
}

// --- Grip ---

TbrDragBox::TbrDragBox(TbrToolBar* toolBar) : TGraphicControl(toolBar), toolBar_(toolBar) {
  SetParent(toolBar);
  SetBounds(0, 0, kGripSize, kGripSize);
}

void TbrDragBox::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(ClientRect());
  if (toolBar_->Floating()) return;
  const bool across = toolBar_->DockOrientation() == 3;
  for (int at : {2, 5}) {
    TRect line = across ? Rect(0, at, Width(), at + 3) : Rect(at, 0, at + 3, Height());
    Frame3D(canvas, line, clBtnHighlight, clBtnShadow, 1);
  }
}

void TbrDragBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button == mbLeft) toolBar_->StartMove(ClientToScreen(TPoint{x, y}));
}

void TbrDragBox::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  toolBar_->TrackMove(ClientToScreen(TPoint{x, y}));
}

void TbrDragBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  toolBar_->TrackMove(ClientToScreen(TPoint{x, y}));
  toolBar_->EndMove();
}

// --- Following a drag ---

// Follows a drag whose moves and release may reach any window of ours (the
// one pressed keeps the pointer while the toolbar changes windows): each
// mouse event is read at the window it reaches first, at its own place,
// where the pointer was when it happened, also when a busy program handles
// it late. A release handled where no window took it shows only in the
// button state, checked each tick.
class TbrPointerFollower : public QObject {
public:
  TbrPointerFollower(std::function<void(const TPoint&)> moved, std::function<void()> released)
      : moved_(std::move(moved)), released_(std::move(released)) {
    timer_.setInterval(15);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) Release();
    });
  }
  ~TbrPointerFollower() override { Stop(); }

  // Follows only a drag the left button holds now.
  void Start() {
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) || timer_.isActive()) return;
    QCoreApplication::instance()->installEventFilter(this);
    timer_.start();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool move = event->type() == QEvent::MouseMove;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    // A window passes each event on to its widgets: read once, at the window.
    if (!watched->isWindowType() || !(move || release)) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (release && mouse->button() != Qt::LeftButton) return false;
    const QPoint at = mouse->globalPosition().toPoint();
    moved_(TPoint{at.x(), at.y()});
    if (release) Release();
    return false;
  }

private:
  void Stop() {
    timer_.stop();
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  }
  void Release() {
    Stop();
    released_();
  }

  std::function<void(const TPoint&)> moved_;
  std::function<void()> released_;
  QTimer timer_;
};

// --- Toolbar ---

TbrToolBar::TbrToolBar(TComponent* owner) : TPanel(owner) {
  SetBevelOuter(bvNone);
  SetBorderWidth(1);
  SetCaption(QString());
  SetHeight(26);
  grip_ = new TbrDragBox(this);
  ResetGrip();
}

TbrToolBar::~TbrToolBar() {
  if (floatWindow_) {
    floatWindow_->ToolBar = nullptr;
    floatWindow_->Hide();
    floatWindow_->Release();
  }
}

TbrDock* TbrToolBar::Dock() const { return dynamic_cast<TbrDock*>(Parent()); }

int TbrToolBar::DockOrientation() const {
  if (const TbrDock* dock = Dock()) return dock->Horizontal() ? 1 : 3;
  return Parent() && !floating_ ? static_cast<int>(Parent()->Align()) : 0;
}

void TbrToolBar::AddToDock(TbrDock* dock) {
  switch (dock->Align()) {
    case alBottom: DockTo(dock, 0, 1 - Height()); break;
    case alLeft: DockTo(dock, dock->Width() - 1, 0); break;
    case alRight: DockTo(dock, 1 - Width(), 0); break;
    default: DockTo(dock, 0, dock->Height() - 1); break;
  }
}

void TbrToolBar::DockTo(TbrDock* dock, int x, int y) {
  SetVisible(false);
  ReleaseFloatWindow();
  TbrDock* oldDock = Dock();
  SetParent(dock);
  if (oldDock && oldDock != dock) oldDock->AdjustBounds();
  floating_ = false;
  grip_->SetVisible(true);
  ResetGrip();
  ArrangeControls();
  AdjustBounds();
  SetLeft(x);
  SetTop(y);
  SetVisible(true);
  dock->AdjustBounds();
}

bool TbrToolBar::DockAtPoint(TWinControl* container, const TPoint& point) {
  TbrDock* dock = nullptr;
  for (int i = 0; i < container->ControlCount() && !dock; ++i) {
    auto* candidate = dynamic_cast<TbrDock*>(container->Controls(i));
    const TRect bounds = candidate ? candidate->BoundsRect() : TRect();
    if (candidate && point.X >= bounds.Left && point.X <= bounds.Right && point.Y >= bounds.Top &&
        point.Y <= bounds.Bottom)
      dock = candidate;
  }
  if (!dock) return false;
  const bool horizontal = dock->Horizontal();
  if ((orientation_ == toHorzOnly && !horizontal) || (orientation_ == toVertOnly && horizontal)) return false;
  // A toolbar is longer than deep whichever way it turns.
  const int length = std::max(Width(), Height());
  const int depth = std::min(Width(), Height());
  int x = 0, y = 0;
  if (horizontal) {
    x = std::max(std::min(point.X - dock->Left(), dock->Width() - length), 0);
    y = dock->Align() == alBottom ? 1 - depth : dock->Height() - 1;
  } else {
    x = dock->Align() == alRight ? 1 - depth : dock->Width() - 1;
    y = std::max(std::min(point.Y - dock->Top(), dock->Height() - length), 0);
  }
  DockTo(dock, x, y);
  SetMouseCapture(true);
  StartMove(container->ClientToScreen(point));
  if (!follower_)
    follower_ = std::make_unique<TbrPointerFollower>([this](const TPoint& cursor) { TrackMove(cursor); },
                                                     [this] {
                                                       EndMove();
                                                       SetMouseCapture(false);
                                                     });
  follower_->Start();
  return true;
}

void TbrToolBar::Float(int x, int y) {
  if (floatWindow_) {
    floating_ = true;
    floatWindow_->SetBounds(x, y, floatWindow_->Width(), floatWindow_->Height());
    return;
  }
  // The window is made before the toolbar leaves its dock: a window that
  // cannot be made leaves the toolbar docked and shown.
  std::unique_ptr<TbrFloatWindow> window;
  try {
    window = std::make_unique<TbrFloatWindow>(GetParentForm(this));
  } catch (...) {
    floating_ = false;
    throw;
  }
  window->SetLeft(x);
  window->SetTop(y);
  window->SetCaption(Caption());
  floating_ = true;
  TbrDock* oldDock = Dock();
  SetVisible(false);
  grip_->SetVisible(false);
  floatWindow_ = window.release();
  SetParent(floatWindow_);
  ArrangeControls();
  if (oldDock) oldDock->AdjustBounds();
  floatWindow_->Hold(this, Width() - kGripSize, Height());
  SetVisible(true);
}

void TbrToolBar::FloatAt(const TPoint& pointer) {
  floating_ = true;
  Float(pointer.X, pointer.Y);
  floatWindow_->StartOutlineDrag(pointer);
}

// Up to four passes settle the place: limits of the row, then the other
// toolbars of the same rows push it to their far side.
bool TbrToolBar::MoveTo(int x, int y) {
  TbrDock* dock = Dock();
  if (floating_ || !dock) return true;
  const bool horizontal = dock->Horizontal();
  int& along = horizontal ? x : y;
  const int& across = horizontal ? y : x;
  const int length = horizontal ? Width() : Height();
  const int depth = horizontal ? Height() : Width();
  const int room = horizontal ? dock->Width() : dock->Height();
  bool floatIt = false;
  int passes = 0;
  for (bool moved = true; moved && passes < 4 && !floatIt;) {
    ++passes;
    moved = false;
    if (along < -kFloatDistance) floatIt = true;
    if (along < 0) along = 0, moved = true;
    if (along + length > room) along = room - length, moved = true;
    if (floatIt) break;
    for (TControl* other : VisibleChildren(dock)) {
      if (other == this) continue;
      const int otherAcross = horizontal ? other->Top() : other->Left();
      const int otherDepth = horizontal ? other->Height() : other->Width();
      const bool sameRows = (otherAcross <= across && across < otherAcross + otherDepth) ||
                            (across <= otherAcross && otherAcross < across + depth);
      if (!sameRows) continue;
      const int start = horizontal ? other->Left() : other->Top();
      const int end = start + (horizontal ? other->Width() : other->Height());
      if (start <= along && along < end) along = end, moved = true;
      if (along < start && start < along + length) along = start - length, moved = true;
    }
  }
  // A drag whose steps came in jumps may land rows beyond the dock: past its
  // new row the toolbar leaves the dock, as a drag in even steps does.
  const int overshoot = std::max(-across, across + depth - dock->Depth());
  if (overshoot > dock->RowSize()) floatIt = true;
  if (!canFloat_) floatIt = false;
  if (floatIt) {
    FloatLater();
    return true;
  }
  if (passes >= 3) return false;
  const bool sticksOut = overshoot > 0;
  const int oldDepth = dock->Depth();
  SetLeft(x);
  SetTop(y);
  dock->AdjustBounds();
  if (sticksOut && canFloat_ && dock->Depth() == oldDepth) FloatLater();
  return true;
}

void TbrToolBar::SettleInRow() {
  TbrDock* dock = Dock();
  if (!dock || !Visible()) return;
  const bool horizontal = dock->Horizontal();
  const int across = horizontal ? Top() : Left();
  const int depth = horizontal ? Height() : Width();
  int along = horizontal ? Left() : Top();
  const int length = horizontal ? Width() : Height();
  // Pushed to the far side of each toolbar it lies on, a few passes at most.
  for (int pass = 0; pass < 4; ++pass) {
    bool moved = false;
    for (TControl* other : VisibleChildren(dock)) {
      if (other == this) continue;
      const int otherAcross = horizontal ? other->Top() : other->Left();
      const int otherDepth = horizontal ? other->Height() : other->Width();
      if (otherAcross + otherDepth <= across || across + depth <= otherAcross) continue;
      const int start = horizontal ? other->Left() : other->Top();
      const int end = start + (horizontal ? other->Width() : other->Height());
      if (along < end && start < along + length) along = end, moved = true;
    }
    if (!moved) break;
  }
  if (horizontal) SetLeft(along);
  else SetTop(along);
}

void TbrToolBar::FloatLater() {
  floating_ = true;
  moving_ = false;
  releasedBeforeFloat_ = false;
  PostMessage(this, CM_FLOAT_AT_CURSOR);
}

// A release that came before the window was made ends its drag at once.
void TbrToolBar::Dispatch(TMessage& message) {
  if (message.Msg == CM_FLOAT_AT_CURSOR) {
    if (floating_ && !floatWindow_) {
      FloatAt(pointer_);
      if (std::exchange(releasedBeforeFloat_, false)) floatWindow_->EndOutlineDrag();
    }
  } else {
    TPanel::Dispatch(message);
  }
}

void TbrToolBar::AdjustBounds() {
  ArrangeControls();
  const bool vertical = DockOrientation() == 3;
  int length = 4;
  for (TControl* child : VisibleChildren(this)) length += vertical ? child->Height() : child->Width();
  if (vertical) SetHeight(length);
  else SetWidth(length);
}

void TbrToolBar::ArrangeControls() {
  const bool vertical = DockOrientation() == 3;
  if (vertical ? Height() < Width() : Width() < Height()) SetBounds(Left(), Top(), Height(), Width());
  std::vector<TControl*> items = VisibleChildren(this);
  // Items keep their order along the toolbar when it turns.
  std::stable_sort(items.begin(), items.end(),
                   [](const TControl* a, const TControl* b) { return PlaceAlong(a) < PlaceAlong(b); });
  DisableAlign();
  for (TControl* item : items) {
    const TAlign align = item->Align();
    if (vertical && align != alTop && align != alBottom) {
      if (align == alRight) {
        item->SetAlign(alBottom);
      } else {
        item->SetTop(PlaceAlong(item));
        item->SetAlign(alTop);
      }
    } else if (!vertical && align != alLeft && align != alRight) {
      if (align == alBottom) {
        item->SetAlign(alRight);
      } else {
        item->SetLeft(PlaceAlong(item));
        item->SetAlign(alLeft);
      }
    }
  }
  EnableAlign();
}

bool TbrToolBar::IsVisible() const { return floating_ && floatWindow_ ? floatWindow_->Visible() : Visible(); }

void TbrToolBar::SetIsVisible(bool value) {
  if (floating_ && floatWindow_) {
    if (value) floatWindow_->Show();
    else floatWindow_->Hide();
    return;
  }
  SetVisible(value);
  if (TbrDock* dock = Dock()) dock->AdjustBounds();
}

void TbrToolBar::ResetGrip() {
  grip_->SetBounds(0, 0, kGripSize, kGripSize);
  grip_->SetAlign(DockOrientation() == 3 ? alTop : alLeft);
}

void TbrToolBar::StartMove(const TPoint& cursor) {
  start_ = cursor;
  pointer_ = cursor;
  moving_ = true;
}

// Across the rows the toolbar moves by whole rows, along a row by the pixel.
void TbrToolBar::TrackMove(const TPoint& cursor) {
  pointer_ = cursor;
  if (floating_) {
    moving_ = false;
    return;
  }
  TbrDock* dock = Dock();
  if (!moving_ || !dock) return;
  const int R = dock->RowSize();
  int dx = cursor.X - start_.X;
  int dy = cursor.Y - start_.Y;
  if (dock->Horizontal()) dy = dy / R * R;
  else dx = dx / R * R;
  if ((dx != 0 || dy != 0) && MoveTo(Left() + dx, Top() + dy)) {
    if (dx != 0) start_.X = cursor.X;
    if (dy != 0) start_.Y = cursor.Y;
  }
}

void TbrToolBar::EndMove() {
  moving_ = false;
  if (floating_ && !floatWindow_) releasedBeforeFloat_ = true;
}

void TbrToolBar::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(ClientRect());
  if (floating_) return;
  TRect frame = ClientRect();
  Frame3D(canvas, frame, clBtnHighlight, clBtnShadow, 1);
}

void TbrToolBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TPanel::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  const TPoint pressed = ClientToScreen(TPoint{x, y});
  if (floating_ && floatWindow_) floatWindow_->StartOutlineDrag(pressed);
  else StartMove(pressed);
}

void TbrToolBar::MouseMove(TShiftState shift, int x, int y) {
  TPanel::MouseMove(shift, x, y);
  TrackMove(ClientToScreen(TPoint{x, y}));
}

void TbrToolBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TPanel::MouseUp(button, shift, x, y);
  TrackMove(ClientToScreen(TPoint{x, y}));
  EndMove();
}

void TbrToolBar::WMSize(TMessage& message) {
  TPanel::WMSize(message);
  if (grip_) ResetGrip();
}

void TbrToolBar::ReleaseFloatWindow() {
  if (!floatWindow_) return;
  TbrFloatWindow* window = std::exchange(floatWindow_, nullptr);
  window->Hide();
  window->ToolBar = nullptr;
  window->Release();  // freed once the events being handled are done
}

// --- Float window ---

TbrFloatWindow::TbrFloatWindow(TComponent* owner) : TForm(owner) {
  SetName(FreeFloatWindowName(owner));
  SetBorderStyle(bsNone);
  SetBorderIcons(biSystemMenu);
  SetColor(clBtnFace);
  Font()->SetName(QStringLiteral("宋体"));
  // A frameless tool window belonging to the owner form's window, so that it
  // stays above it (also a maximised one) and draws its own caption.
  if (auto* ownerForm = dynamic_cast<TWinControl*>(owner))
    Handle()->setParent(ownerForm->Handle(), Qt::Tool | Qt::FramelessWindowHint);
  DoCreate();
}

TbrFloatWindow::~TbrFloatWindow() {
  if (ToolBar) ToolBar->floatWindow_ = nullptr;
}

// No events are handled here: a release arriving with the press (a tap)
// must find the drag begun, or nothing would end it.
void TbrFloatWindow::StartOutlineDrag(const TPoint& grabbed) {
  SetMouseCapture(true);
  outline_ = BoundsRect();
  grab_ = TPoint{grabbed.X - outline_.Left, grabbed.Y - outline_.Top};
  dragging_ = true;
  ShowOutline();
  if (!follower_)
    follower_ = std::make_unique<TbrPointerFollower>([this](const TPoint& cursor) { DragTo(cursor); },
                                                     [this] { EndOutlineDrag(); });
  follower_->Start();
}

void TbrFloatWindow::ShowOutline() {
  if (!band_) band_ = std::make_unique<QRubberBand>(QRubberBand::Rectangle);
  band_->setGeometry(outline_.Left, outline_.Top, outline_.Width(), outline_.Height());
  band_->show();
}

void TbrFloatWindow::PlaceOutline(const TPoint& cursor) {
  const int left = cursor.X - grab_.X, top = cursor.Y - grab_.Y;
  outline_ = Rect(left, top, left + outline_.Width(), top + outline_.Height());
}

void TbrFloatWindow::DragTo(const TPoint& cursor) {
  if (!dragging_) return;
  if (band_) band_->hide();
  PlaceOutline(cursor);
  auto* ownerForm = dynamic_cast<TWinControl*>(Owner());
  if (ToolBar && ownerForm && ToolBar->DockAtPoint(ownerForm, ownerForm->ScreenToClient(cursor))) {
    dragging_ = false;
    SetMouseCapture(false);
    return;
  }
  ShowOutline();
}

void TbrFloatWindow::EndOutlineDrag() {
  if (!dragging_) return;
  if (band_) band_->hide();
  SetMouseCapture(false);
  // A click that moved nothing leaves the window where it stands.
  if (outline_.Left != Left() || outline_.Top != Top()) SetBounds(outline_.Left, outline_.Top, Width(), Height());
  Show();
  dragging_ = false;
}

void TbrFloatWindow::Hold(TbrToolBar* toolBar, int width, int height) {
  SetClientWidth(width + 2 * kFloatFrame);
  SetClientHeight(height + kFloatCaptionHeight + 2 * kFloatFrame);
  ToolBar = toolBar;
  toolBar->SetLeft(kFloatFrame);
  toolBar->SetTop(kFloatFrame + kFloatCaptionHeight);
}

TRect TbrFloatWindow::CaptionRect() const {
  return Rect(kFloatFrame, kFloatFrame, ClientWidth() - kFloatFrame, kFloatFrame + kFloatCaptionHeight);
}

TRect TbrFloatWindow::CloseBox() const {
  const TRect caption = CaptionRect();
  const int side = caption.Height() - 4;
  return Rect(caption.Right - side - 2, caption.Top + 2, caption.Right - 2, caption.Bottom - 2);
}

// A raised frame, the caption in the caption colours and a close box with its cross.
void TbrFloatWindow::Paint() {
  TCanvas* canvas = Canvas();
  TRect frame = ClientRect();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(frame);
  Frame3D(canvas, frame, clBtnHighlight, cl3DDkShadow, 1);
  const TRect caption = CaptionRect();
  canvas->Brush()->SetColor(clActiveCaption);
  canvas->FillRect(caption);
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(clCaptionText);
  canvas->Brush()->SetStyle(bsClear);
  const TRect box = CloseBox();
  const TRect textArea = Rect(caption.Left + 3, caption.Top, box.Left - 2, caption.Bottom);
  canvas->TextRect(textArea, textArea.Left, caption.Top + (caption.Height() - canvas->TextHeight(Caption())) / 2,
                   Caption());
  TRect button = box;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(button);
  Frame3D(canvas, button, clBtnHighlight, clBtnShadow, 1);
  canvas->Pen()->SetColor(clBtnText);
  canvas->Pen()->SetWidth(1);
  const int inset = 2;
  for (int shift : {0, 1}) {
    canvas->MoveTo(button.Left + inset + shift, button.Top + inset);
    canvas->LineTo(button.Right - inset + shift, button.Bottom - inset);
    canvas->MoveTo(button.Right - inset - 1 + shift, button.Top + inset);
    canvas->LineTo(button.Left + inset - 1 + shift, button.Bottom - inset);
  }
}

void TbrFloatWindow::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TForm::MouseDown(button, shift, x, y);
  // A press during a drag whose release was lost starts the drag anew.
  if (button != mbLeft) return;
  closePressed_ = PtInRect(CloseBox(), TPoint{x, y});
  if (!closePressed_) StartOutlineDrag(ClientToScreen(TPoint{x, y}));
}

// Moves and the release go by their own places: a drag the busy program
// handles late ends where the button went up, not where the pointer is now.
void TbrFloatWindow::MouseMove(TShiftState shift, int x, int y) {
  TForm::MouseMove(shift, x, y);
  DragTo(ClientToScreen(TPoint{x, y}));
}

void TbrFloatWindow::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TForm::MouseUp(button, shift, x, y);
  if (dragging_) PlaceOutline(ClientToScreen(TPoint{x, y}));
  EndOutlineDrag();
  if (std::exchange(closePressed_, false) && PtInRect(CloseBox(), TPoint{x, y})) Close();
}

// --- Items ---

TbrTBButton::TbrTBButton(TComponent* owner) : TbrSpeedButton(owner) {
  SetAlign(alLeft);
  SetFlat(true);
}

void TbrTBButton::SetParent(TWinControl* parent) {
  TbrSpeedButton::SetParent(parent);
  AlignToToolBar(this, parent);
}

TbrTBSeparator::TbrTBSeparator(TComponent* owner) : TGraphicControl(owner) {
  SetAlign(alLeft);
  SetBounds(Left(), Top(), 8, 8);
}

void TbrTBSeparator::SetDrawBevel(bool value) {
  drawBevel_ = value;
  Invalidate();
}

void TbrTBSeparator::SetParent(TWinControl* parent) {
  TGraphicControl::SetParent(parent);
  AlignToToolBar(this, parent);
}

void TbrTBSeparator::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(ClientRect());
  if (IsDesigning()) {
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->DrawFocusRect(ClientRect());
  }
  if (!drawBevel_) return;
  const bool acrossRow = Align() == alLeft || Align() == alRight;
  const int middle = (acrossRow ? Width() : Height()) / 2;
  const std::pair<int, TColor> lines[] = {{middle - 1, clBtnShadow}, {middle, clBtnHighlight}};
  for (const auto& [at, color] : lines) {
    canvas->Pen()->SetColor(color);
    if (acrossRow) {
      canvas->MoveTo(at, 2);
      canvas->LineTo(at, Height() - 2);
    } else {
      canvas->MoveTo(2, at);
      canvas->LineTo(Width() - 2, at);
    }
  }
}

TbrTBPanel::TbrTBPanel(TComponent* owner) : TPanel(owner) {
  SetAlign(alLeft);
  SetBounds(Left(), Top(), 8, 8);
}

void TbrTBPanel::SetParent(TWinControl* parent) {
  TPanel::SetParent(parent);
  AlignToToolBar(this, parent);
}
