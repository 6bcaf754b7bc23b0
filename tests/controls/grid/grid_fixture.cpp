// GridFixture (see grid_fixture.h).
#include "grid_fixture.h"

#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

GridFixture::GridFixture(int rows) {
  const QString file = dir.filePath(QStringLiteral("goods.db"));
  SqliteDatabase::CreateDatabase(file, QString());
  connection.SetConnectionString(QStringLiteral("Data Source=") + file);
  connection.Open();
  connection.Execute(QStringLiteral("create table hpzl (hpid INTEGER PRIMARY KEY, hplbmc TEXT(10), hpgg TEXT(12), "
                                    "jldw TEXT(4), xkcl REAL, sfjz TEXT(5))"));
  static const char16_t* const kCategories[] = {u"书写工具", u"纸张", u"装订用品"};
  for (int i = 0; i < rows; ++i)
    connection.Execute(QStringLiteral("insert into hpzl values (%1, '%2', '%3', '个', %4, '%5')")
                           .arg(i + 1)
                           .arg(QString::fromUtf16(kCategories[(i / 3) % 3]), QStringLiteral("物品%1").arg(i + 1))
                           .arg((i + 1) * 10)
                           .arg(i % 2 == 0 ? QStringLiteral("True") : QStringLiteral("false")));
  query = std::make_unique<TADOQuery>();
  query->SetConnection(&connection);
  source = std::make_unique<TDataSource>();
  source->SetDataSet(query.get());
  form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 440, 300);
}

GridFixture::~GridFixture() {
  form.reset();
  source.reset();
  query.reset();
}

TTestGrid* GridFixture::MakeGrid(const QString& select) {
  query->SQL()->SetText(select.isEmpty() ? QStringLiteral("select hpid, hplbmc, hpgg, jldw, xkcl, sfjz from hpzl "
                                                          "order by hpid")
                                         : select);
  query->Open();
  grid = new TTestGrid(form.get());
  grid->SetParent(form.get());
  grid->SetBounds(0, 0, 400, 240);
  grid->SetDataSource(source.get());
  form->Show();
  QApplication::processEvents();
  return grid;
}

QImage GridFixture::Grab() {
  QApplication::processEvents();
  return grid->ContainerWidget()->grab().toImage();
}

QImage GridFixture::Shown() {
  QApplication::processEvents();
  QWidget* port = grid->ContainerWidget();
  const QPoint at = port->mapTo(port->window(), QPoint(0, 0));
  return port->screen()->grabWindow(port->window()->winId(), at.x(), at.y(), port->width(), port->height()).toImage();
}

int GridFixture::CharWidth() {
  TBitmap bitmap(1, 1);
  bitmap.Canvas()->SetFont(grid->Font());
  return bitmap.Canvas()->TextWidth(QStringLiteral("0"));
}
