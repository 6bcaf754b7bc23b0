// Owner-drawn items of combo boxes and list boxes: the drawing event,
// and the Qt delegate that calls it with the control's canvas.
#pragma once

#include "platform/ui/graphics/geometry.h"

#include <QtCore/QFlags>
#include <functional>

class QAbstractItemDelegate;
class QObject;
class TCanvas;
class TFont;
class TWinControl;

enum TOwnerDrawStateItem : unsigned {
  odSelected = 0x0001,
  odGrayed = 0x0002,
  odDisabled = 0x0004,
  odChecked = 0x0008,
  odFocused = 0x0010,
  odDefault = 0x0020,
  odComboBoxEdit = 0x1000,
};
Q_DECLARE_FLAGS(TOwnerDrawState, TOwnerDrawStateItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOwnerDrawState)

using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

// Draws item index in rect on canvas (attached to the item painter, its
// brush and font set for the state); the control's DrawItem.
using TDrawItemProc = std::function<void(int index, const TRect& rect, TOwnerDrawState state)>;

// A delegate whose items of height itemHeight are painted by draw on
// canvas, which it attaches to Qt's painter for the time of each item with
// font and the colours of the item's state.
QAbstractItemDelegate* CreateOwnerDrawDelegate(QObject* parent, TCanvas* canvas, const TFont* font,
                                               int itemHeight, TDrawItemProc draw);
// Whether delegate came from CreateOwnerDrawDelegate.
bool IsOwnerDrawDelegate(const QAbstractItemDelegate* delegate);
