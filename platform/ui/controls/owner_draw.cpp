// The owner-draw delegate: Qt paints the item view, the control's DrawItem
// paints each item through its canvas.
#include "platform/ui/controls/owner_draw.h"

#include "platform/ui/controls/control_support.h"
#include "platform/ui/graphics/canvas.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QStyle>

namespace {

// Carries Qt's item painting over to a control's draw callback. For each item the delegate
// translates the style flags into an owner-draw state, attaches the control's canvas to Qt's
// painter, presets font and colours, runs the callback and detaches again. The canvas and the font
// are plain pointers that the delegate does not free, so both must stay alive as long as it can
// paint.
class TOwnerDrawDelegate : public QAbstractItemDelegate {
public:
  TOwnerDrawDelegate(QObject* parent, TCanvas* canvas, const TFont* font, int itemHeight,
                     TDrawItemProc draw)
      : QAbstractItemDelegate(parent), canvas_(canvas), font_(font), itemHeight_(itemHeight),
        draw_(std::move(draw)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TOwnerDrawState state;
    if (option.state & QStyle::State_Selected) state |= odSelected;
    if (option.state & QStyle::State_HasFocus) state |= odFocused;
    if (!(option.state & QStyle::State_Enabled)) state |= odDisabled;
    // Paired with restore() below, so that clips, pens or transforms left by one item do not leak
    // into the next.
    painter->save();
    canvas_->Attach(painter);
    canvas_->SetFont(const_cast<TFont*>(font_));
    canvas_->Brush()->SetStyle(bsSolid);
    canvas_->Brush()->SetColor(state & odSelected ? clHighlight : clWindow);
    // Comes after SetFont, so that assigning the item font cannot replace the highlight colour.
    if (state & odSelected) canvas_->Font()->SetColor(clHighlightText);
    // Nothing may unwind through Qt's painting.
    CallGuarded(nullptr, [&] { draw_(index.row(), TRect::FromQRect(option.rect), state); });
    canvas_->Detach();
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The index is ignored: rows all share one height.
    return {option.rect.width(), itemHeight_};
  }

private:
  TCanvas* canvas_;
  const TFont* font_;
  int itemHeight_;
  TDrawItemProc draw_;
};

}  // namespace

QAbstractItemDelegate* CreateOwnerDrawDelegate(QObject* parent, TCanvas* canvas, const TFont* font,
                                               int itemHeight, TDrawItemProc draw) {
  return new TOwnerDrawDelegate(parent, canvas, font, itemHeight, std::move(draw));
}

bool IsOwnerDrawDelegate(const QAbstractItemDelegate* delegate) {
  return dynamic_cast<const TOwnerDrawDelegate*>(delegate) != nullptr;
}
