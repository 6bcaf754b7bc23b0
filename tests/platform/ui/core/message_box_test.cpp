// The program's own message boxes, shown for real: a box is wide enough for
// its caption in a title bar, and grows with its text.
#include "platform/ui/core/application.h"
#include "platform/ui/core/message_dialogs.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <gtest/gtest.h>

namespace {

const QString kProgramTitle = QStringLiteral("Velmora办公用品管理系统 V2.0");

// The width of the box showing text, answered once it is up.
int ShownWidth(const QString& text, const QString& pictureName) {
  int width = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    width = box->width();
    box->grab().save(QDir::temp().filePath(pictureName));
    box->reject();
  });
  Application->MessageBox(text, kProgramTitle, MB_OK | MB_ICONINFORMATION);
  return width;
}

TEST(MessageBoxLook, ABoxHoldsItsCaptionAndGrowsWithItsText) {
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  const int caption = QFontMetrics(titleFont).horizontalAdvance(kProgramTitle);

  const int brief = ShownWidth(QStringLiteral("数据保存成功"), QStringLiteral("velmora-message-brief.png"));
  EXPECT_GE(brief, caption + 100) << "room for the caption beside the title bar's icon and buttons";
  const int wordy = ShownWidth(QStringLiteral("该单据编号已被保存的单据使用，请重新输入。") + QString(20, u'数'),
                               QStringLiteral("velmora-message-wordy.png"));
  EXPECT_GT(wordy, brief);
}

}  // namespace
