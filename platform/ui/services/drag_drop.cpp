// Drag and drop over QDrag and Qt's drag events. A drop target is an event
// filter object living on the control's window widget, so it goes with it.
#include "platform/ui/services/drag_drop.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/core/win_control.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QWidget>

namespace {

// Joins Qt's drag and drop to the program's own drag data and drop targets, in both directions.
// Outgoing, DoDragDrop hands a copy of the data to a QDrag and waits for the effect performed.
// Incoming, a TDropFilter on the control's widget turns each Qt event into a TDropTarget call and
// the effect left there into Qt's answer. Effects and Qt drop actions share their bits, so they
// are cast and masked but not mapped. The filter's object name is the only record of a
// registration, and RevokeDragDrop finds it by that name.
const QString kFilterName = QStringLiteral("velmora-drop-target");

// QDrag takes ownership of its data while the caller's TDragData keeps its own, so the two cannot
// share one object.
std::unique_ptr<QMimeData> CopyMimeData(const QMimeData& source) {
  auto copy = std::make_unique<QMimeData>();
  for (const QString& format : source.formats()) copy->setData(format, source.data(format));
  // setData stores bytes only; the image is handed over as an object as well, so hasImage holds
  // for the copy too.
  if (source.hasImage()) copy->setImageData(source.imageData());
  return copy;
}

// The keys come from the modifiers; each button flag is then set or cleared from the event's own
// button state.
TShiftState ShiftOf(const QDropEvent& event) {
  TShiftState shift = ShiftStateFromQtModifiers(static_cast<int>(event.modifiers()));
  const Qt::MouseButtons buttons = event.buttons();
  shift.setFlag(ssLeft, buttons.testFlag(Qt::LeftButton));
  shift.setFlag(ssRight, buttons.testFlag(Qt::RightButton));
  shift.setFlag(ssMiddle, buttons.testFlag(Qt::MiddleButton));
  return shift;
}

// The one Qt action for the effects a target chose: the proposed one when
// chosen, else move, copy, link in that order.
Qt::DropAction ActionOf(int effect, Qt::DropAction proposed) {
  // With copy and move chosen (3), a proposed copy (1) is taken as it is, while a proposed link
  // (4) is not among them and the loop below picks move (2).
  if (effect & static_cast<int>(proposed)) return proposed;
  for (Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction, Qt::LinkAction})
    if (effect & static_cast<int>(action)) return action;
  return Qt::IgnoreAction;
}

// Being a child of the widget, the filter is deleted with it. It only points to the target and
// never frees it.
class TDropFilter : public QObject {
public:
  TDropFilter(TDropTarget* target, QWidget* widget) : QObject(widget), target_(target) {
    setObjectName(kFilterName);
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent()) return false;
    switch (event->type()) {
      case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        // This wrapper lives for the one call, so a target must not keep a reference to it.
        // DragOver gets no data at all: what it needs has to be noted in DragEnter.
        const TDragData data(enter->mimeData());
        // Goes in as the set of effects the source allows and comes back as the target's choice.
        int effect = static_cast<int>(enter->possibleActions());
        target_->DragEnter(data, ShiftOf(*enter), Point(*enter), effect);
        // Accepted even when refused here, so that moves keep coming: the
        // target may accept at another point, as it could before.
        Answer(*enter, effect);
        enter->accept();
        return true;
      }
      case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        int effect = static_cast<int>(move->possibleActions());
        target_->DragOver(ShiftOf(*move), Point(*move), effect);
        Answer(*move, effect);
        return true;
      }
      case QEvent::DragLeave:
        target_->DragLeave();
        return true;
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const TDragData data(drop->mimeData());
        int effect = static_cast<int>(drop->possibleActions());
        target_->Drop(data, ShiftOf(*drop), Point(*drop), effect);
        Answer(*drop, effect);
        return true;
      }
      default:
        return false;
    }
  }

private:
  // Qt gives a fractional position relative to the widget; it is rounded to whole pixels.
  static TPoint Point(const QDropEvent& event) {
    const QPoint point = event.position().toPoint();
    return {point.x(), point.y()};
  }

  // A choice the source does not allow counts as a refusal: move (2) against a source offering
  // only copy (1) masks to 0, which becomes IgnoreAction and leaves the event unaccepted.
  static void Answer(QDropEvent& event, int effect) {
    const Qt::DropAction action = ActionOf(effect & static_cast<int>(event.possibleActions()),
                                           event.proposedAction());
    event.setDropAction(action);
    event.setAccepted(action != Qt::IgnoreAction);
  }

  TDropTarget* target_;
};

QWidget* DropWidget(TWinControl* control) { return control->ContainerWidget(); }

}  // namespace

// --- TDragData ---

TDragData::TDragData() : own_(std::make_unique<QMimeData>()), mime_(own_.get()) {}
// Leaves own_ null, which is how SetData recognises a drop's data. Nothing is copied, so the
// wrapper must not outlive the object passed in.
TDragData::TDragData(const QMimeData* dropped) : mime_(dropped) {}
TDragData::~TDragData() = default;

bool TDragData::HasFormat(TClipFormat format) const { return Formats().contains(format); }
QList<TClipFormat> TDragData::Formats() const { return MimeDataFormats(mime_); }
QByteArray TDragData::GetData(TClipFormat format) const { return MimeDataFormatData(mime_, format); }

void TDragData::SetData(TClipFormat format, const QByteArray& data) {
  if (!own_) throw EInvalidOperation(QStringLiteral("The data of a drop cannot be changed"));
  SetMimeDataFormatData(*own_, format, data);
}

const QMimeData* TDragData::MimeData() const { return mime_; }

// --- Dragging ---

int DoDragDrop(TWinControl* source, const TDragData& data, int allowedEffects) {
  // QDrag owns the data it carries and frees it after the loop.
  auto* drag = new QDrag(source->Handle());
  drag->setMimeData(CopyMimeData(*data.MimeData()).release());
  const Qt::DropActions allowed = Qt::DropActions::fromInt(allowedEffects & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK));
  // Blocks in an event loop of its own until the drag ends, so other events are handled meanwhile.
  const Qt::DropAction performed = drag->exec(allowed);
  drag->deleteLater();
  // Qt may answer TargetMoveAction (0x8002); the mask reduces it to plain DROPEFFECT_MOVE (2).
  return static_cast<int>(performed) & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
}

// --- Drop targets ---

TDropTarget::~TDropTarget() = default;

void RegisterDragDrop(TWinControl* control, TDropTarget* target) {
  // Removing the former filter first keeps one filter per widget; with two, a single event could
  // reach both targets.
  RevokeDragDrop(control);
  new TDropFilter(target, DropWidget(control));  // the widget owns it
}

void RevokeDragDrop(TWinControl* control) {
  // The filter lives on the window's widget, so without a window there is none to remove.
  if (!control->HandleAllocated()) return;
  QWidget* widget = DropWidget(control);
  // Only direct children are searched, so the filter of a control nested inside this one stays.
  // Deleting the filter also uninstalls it, and deleting null does nothing.
  delete widget->findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly);
  widget->setAcceptDrops(false);
}
