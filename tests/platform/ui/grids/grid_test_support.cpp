// Helpers of the grid tests (see grid_test_support.h).
#include "grid_test_support.h"

#include "platform/data/ado_query.h"
#include "platform/data/fields.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/color.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// Feeds synthetic mouse and keyboard input to a shown grid, reads back its painted pixels, and
// builds a small SQLite table for data tests. SendMouse hands one event straight to the widget, so
// it has been handled when the call returns, and Drag strings such events into a gesture.
// TGoodsDatabase creates and fills its table through one connection, which the queries of
// OpenGoods and Value then share.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

void ClickCell(TCustomGrid* grid, int col, int row, Qt::KeyboardModifiers modifiers) {
  const TRect cell = grid->CellRect(col, row);
  Click(grid->ContainerWidget(), (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2, Qt::LeftButton,
        modifiers);
}

void Drag(TCustomGrid* grid, const TPoint& from, const TPoint& to) {
  QWidget* port = grid->ContainerWidget();
  // A move with no button held puts the pointer at the start before the press, as a real mouse
  // would.
  SendMouse(port, QEvent::MouseMove, {from.X, from.Y}, Qt::NoButton, Qt::NoButton);
  SendMouse(port, QEvent::MouseButtonPress, {from.X, from.Y}, Qt::LeftButton, Qt::LeftButton);
  constexpr int steps = 4;
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last step land exactly on the target: from 10 to 40
    // the moves go to 17, 25, 32 and 40.
    const QPoint at(from.X + (to.X - from.X) * i / steps, from.Y + (to.Y - from.Y) * i / steps);
    SendMouse(port, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
  }
  SendMouse(port, QEvent::MouseButtonRelease, {to.X, to.Y}, Qt::LeftButton, Qt::NoButton);
}

void TypeText(const QString& text) {
  for (const QChar ch : text) KeyClick(Qt::Key_unknown, Qt::NoModifier, QString(ch));
}

QImage GrabClient(TCustomGrid* grid) { return grid->ContainerWidget()->grab().toImage(); }

QColor Rgb(TColor color) { return ColorToQColor(color); }

TGoodsDatabase::TGoodsDatabase(int rows) {
  const QString file = dir_.filePath(QStringLiteral("goods.db"));
  SqliteDatabase::CreateDatabase(file, QString());
  connection.SetConnectionString(QStringLiteral("Data Source=") + file);
  connection.Open();
  connection.Execute(QStringLiteral(
      "create table hpzl (hpid INTEGER PRIMARY KEY, hplbmc TEXT(10) COLLATE NOCASE, "
      "hpgg TEXT(12) COLLATE NOCASE, jldw TEXT(4) COLLATE NOCASE, xkcl REAL)"));
  static const char16_t* const kNames[] = {u"签字笔", u"订书机", u"复印纸", u"文件夹", u"胶水",
                                           u"便签纸", u"计算器", u"剪刀", u"回形针", u"档案盒"};
  static const char16_t* const kCategories[] = {u"书写工具", u"装订用品", u"纸张", u"文件管理", u"粘合用品"};
  for (int i = 0; i < rows; ++i) {
    // The ten names repeat, so from the eleventh row on the index is appended to keep them
    // distinct.
    const QString name = QString::fromUtf16(kNames[i % 10]) + (i >= 10 ? QString::number(i) : QString());
    // For i = 6 this inserts hpid 7, the second category, the seventh name and a stock of 70.
    connection.Execute(QStringLiteral("insert into hpzl values (%1, '%2', '%3', '%4', %5)")
                           .arg(i + 1)
                           .arg(QString::fromUtf16(kCategories[i % 5]), name, QStringLiteral("个"))
                           .arg((i + 1) * 10));
  }
}

std::unique_ptr<TADOQuery> TGoodsDatabase::OpenGoods() {
  auto query = std::make_unique<TADOQuery>();
  // The query works on this object's own connection, so it must not outlive the TGoodsDatabase.
  query->SetConnection(&connection);
  query->SQL()->SetText(QStringLiteral("select hpid, hplbmc, hpgg, jldw, xkcl from hpzl order by hpid"));
  query->Open();
  return query;
}

QString TGoodsDatabase::Value(const QString& sql) {
  TADOQuery query;
  query.SetConnection(&connection);
  query.SQL()->SetText(sql);
  query.Open();
  // A result without rows gives a null string, which compares equal to an empty one.
  return query.IsEmpty() ? QString() : query.Fields()->Fields(0)->AsString();
}
