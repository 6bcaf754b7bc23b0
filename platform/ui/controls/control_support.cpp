// Helpers shared by the standard controls.
#include "platform/ui/controls/control_support.h"

#include "platform/ui/controls/actions.h"
#include "platform/ui/core/control.h"
#include "platform/ui/graphics/image_list.h"

#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

// Stateless helpers that turn image list entries into icons, choose disabled colours, find
// accelerator keys in captions and copy an action's properties to a control. Bad input gives a
// neutral result: an empty icon for a missing list or index, and no change for an action that is
// no TCustomAction.
QIcon ImageListIcon(TImageList* images, int index, bool enabled) {
  if (!images || index < 0 || index >= images->Count()) return {};
  QIcon icon(QPixmap::fromImage(images->GetImage(index)));
  if (!enabled) return QIcon(icon.pixmap(images->Width(), images->Height(), QIcon::Disabled));
  return icon;
}

void UseDisabledEditColors(QWidget* widget, TColor color) {
  const QPalette standard = QApplication::palette(widget);
  QPalette palette = widget->palette();
  for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, standard.color(QPalette::Disabled, role));
  const QColor background = DisabledEditBackground(widget, color);
  for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
    palette.setColor(QPalette::Disabled, role, background);
  widget->setPalette(palette);
}

QColor DisabledEditBackground(const QWidget* widget, TColor color) {
  // Resolved colours are compared, so an explicit colour equal to the current window colour also
  // gets the palette's disabled background.
  if (ColorToRGB(color) != ColorToRGB(clWindow)) return ColorToQColor(color);
  return QApplication::palette(widget).color(QPalette::Disabled, QPalette::Base);
}

bool IsAccel(QChar key, const QString& text) {
  // The first single ampersand decides, and a doubled one is skipped as literal text: "A&&B&C"
  // answers to C only. The bound leaves a trailing ampersand unread.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return text[i + 1].toUpper() == key.toUpper();
  }
  return false;
}

void ApplyActionToControl(TControl* control, TBasicAction* action) {
  auto* custom = dynamic_cast<TCustomAction*>(action);
  if (!custom) return;
  control->SetCaption(custom->Caption());
  control->SetEnabled(custom->Enabled());
  control->SetHint(custom->Hint());
  control->SetVisible(custom->Visible());
}
