/*
 * Sets up the report engine's shared objects and cursors at program start and releases the shared
 * objects at the end. StartXmlReportEngine builds the text table first and the script library only
 * if a script engine is running, then puts three cursors in Screen's slots, two of them painted
 * here. StopXmlReportEngine drops the script library first and the text table last.
 */
#include "xmlreport/common/start_up.h"

#include "platform/ui/core/screen.h"
#include "script/scope.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/design/registries.h"
#include "xmlreport/objects/dialog_control.h"
#include "xmlreport/objects/dot_matrix.h"
#include "xmlreport/printing/draw_text.h"
#include "xmlreport/printing/printers.h"
#include "xmlreport/script/report_classes_library.h"

#include <QtGui/QBitmap>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <memory>

namespace {

// A 32-pixel cursor drawn in black with a white outline, hot spot at (x, y).
template <typename Paint>
QCursor DrawnCursor(int x, int y, Paint paint) {
  QPixmap picture(32, 32);
  // A new pixmap has undefined content until it is filled.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The same shape is painted twice. A white stroke of 4 under a black one of 2 leaves a white rim
  // of 1 pixel on each side, so the cursor shows on dark and light ground.
  painter.setPen(QPen(Qt::white, 4));
  paint(painter);
  painter.setPen(QPen(Qt::black, 2));
  paint(painter);
  // Painting has to end before the pixmap is handed to the cursor.
  painter.end();
  return QCursor(picture, x, y);
}

QCursor MagnifierCursor() {
  // The hot spot is the centre of the lens: 4 + 14 / 2 = 11.
  return DrawnCursor(11, 11, [](QPainter& painter) {
    painter.drawEllipse(QRectF(4, 4, 14, 14));
    painter.drawLine(QPointF(16, 16), QPointF(26, 26));
  });
}

QCursor FormatPainterCursor() {
  return DrawnCursor(4, 4, [](QPainter& painter) {
    painter.drawRect(QRectF(4, 4, 16, 7));
    painter.drawLine(QPointF(12, 11), QPointF(12, 16));
    painter.drawLine(QPointF(12, 16), QPointF(12, 27));
  });
}

std::unique_ptr<TscReportClassesLibrary>& ReportClassesLibrary() {
  static std::unique_ptr<TscReportClassesLibrary> library;
  return library;
}

}  // namespace

void StartXmlReportEngine() {
  GetReportResources();
  xrPropertyEditors();
  RegisterDotMatrixObjects();
  GlobalDrawText();
  // Scripts meet the report classes only while the script engine runs.
  if (GlobalScript() && !ReportClassesLibrary()) ReportClassesLibrary() = std::make_unique<TscReportClassesLibrary>();
  Screen->SetCursors(crHand, QCursor(Qt::PointingHandCursor));
  Screen->SetCursors(crZoom, MagnifierCursor());
  Screen->SetCursors(crFormat, FormatPainterCursor());
}

void StopXmlReportEngine() {
  ReportClassesLibrary().reset();
  FreeParkingForm();
  FreeGlobalDrawText();
  SetPrinters(nullptr);
  FreeDesignRegistries();
  // Last, because a request for a text after this would create a whole new table.
  FreeReportResources();
}
