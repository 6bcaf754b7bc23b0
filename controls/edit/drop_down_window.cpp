// Shared pop-up handling of the drop-down editors (date/time picker, combo box).
#include "controls/edit/drop_down_window.h"

#include "controls/edit/combo_button.h"
#include "controls/foundation/edit_frame.h"
#include "controls/foundation/key_helpers.h"
#include "platform/ui/core/control.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/bitmap.h"

#include <QtCore/QEvent>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

void LoadDropDownGlyph(TBitmap* glyph) {
  QImage image(10, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int row = 0; row < 4; ++row)
    for (int x = 1 + row; x < 8 - row; ++x) image.setPixel(x, 2 + row, qRgb(0, 0, 0));
  glyph->SetImage(image);
}

bool DrawDropDownButtonFace(TCanvas* canvas, const TRect& rect, const TdcDropDownButtonFace& face) {
  const bool hasGlyph = !face.button->Glyph()->Empty();
  if (hasGlyph && !face.hot && !face.editFocused && !face.inFamilyGrid) return false;
  if (face.effects->Transparent() && face.style == cbsDownArrow) return false;
  if (face.style == cbsCustom) return false;
  const TButtonState state = face.button->ButtonState();
  const bool down = state == bsDown || state == bsExclusive;
  if (face.style == cbsDownArrow) {
    DrawComboArrowButton(canvas, rect, down, face.enabled, face.editState);
  } else {
    const bool flatLook = face.effects->Flat() && !face.hot && !face.editFocused;
    DrawEllipsisButton(canvas, rect, down ? dcButtonDown : 0, flatLook, false, face.editState, face.enabled);
  }
  return true;
}

void ShowDropDownWindow(TWinControl* popup, const TRect& bounds) {
  popup->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  QWidget* window = popup->Handle();
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->setWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  window->setFocusPolicy(Qt::NoFocus);
  popup->SetVisible(true);
  // Moving a top-level window places its frame: the pop-up's own area goes
  // right under the editor.
  window->setGeometry(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  window->raise();
}

bool WindowContains(TWinControl* control, const QPoint& global) {
  if (!control || !control->HandleAllocated()) return false;
  QWidget* widget = control->Handle();
  return widget->isVisible() && QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(global);
}

TdcOutsideClickFilter::TdcOutsideClickFilter(TWinControl* editor, std::function<bool(const QPoint&)> closesAt)
    : editor_(editor), closesAt_(std::move(closesAt)) {}

TdcOutsideClickFilter::~TdcOutsideClickFilter() { Remove(); }

void TdcOutsideClickFilter::Install() {
  if (installed_) return;
  qApp->installEventFilter(this);
  installed_ = true;
}

void TdcOutsideClickFilter::Remove() {
  if (!installed_) return;
  qApp->removeEventFilter(this);
  installed_ = false;
}

bool TdcOutsideClickFilter::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() == Qt::LeftButton && closesAt_(mouse->globalPosition().toPoint()))
    PostMessage(editor_, WM_CANCELMODE);
  return false;
}
