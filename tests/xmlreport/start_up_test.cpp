/*
 * Starts the report engine, then checks that its cursors and texts can be reached through the
 * global Screen and the shared table, and stops it again.
 */
#include "platform/ui/core/screen.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/common/start_up.h"

#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <gtest/gtest.h>

namespace {

TEST(XmlReportStartUpTest, TheEngineRegistersItsCursorsAndTextTable) {
  StartXmlReportEngine();
  EXPECT_EQ(Screen->Cursors(crHand).shape(), Qt::PointingHandCursor);
  for (const TCursor cursor : {crZoom, crFormat}) {
    // The transparent corner and black outline pixel show that shape and mask were both drawn.
    const QImage picture = Screen->Cursors(cursor).pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(picture.pixel(11, 4)).lightness(), 0) << "the drawn outline is black";
  }
  EXPECT_EQ(GetReportResources().Get("mbInfo"), "Information");
  StopXmlReportEngine();
}

}  // namespace
