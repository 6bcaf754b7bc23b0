// GridFixture (see grid_fixture.h).
#include "grid_fixture.h"

#include "controls/edit/combo_box.h"
#include "controls/edit/radio_group.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

// Builds a goods table in a temporary SQLite file, shows a grid over it, then drives that grid
// with synthetic input and reads back its pixels and stored values. The constructor wires
// connection, query, source and form in that order. MakeGrid has to run before the helpers that
// measure, grab or click, since they go through the grid pointer it sets. Mouse helpers send
// events straight to the grid's container widget, while key helpers go to whichever widget has the
// focus, so FocusGrid comes before typing.
GridFixture::GridFixture(int rows) {
  const QString file = dir.filePath(QStringLiteral("goods.db"));
  SqliteDatabase::CreateDatabase(file, QString());
  connection.SetConnectionString(QStringLiteral("Data Source=") + file);
  connection.Open();
  connection.Execute(QStringLiteral("create table hpzl (hpid INTEGER PRIMARY KEY, hplbmc TEXT(10), hpgg TEXT(12), "
                                    "jldw TEXT(4), xkcl REAL, sfjz TEXT(5))"));
  static const char16_t* const kCategories[] = {u"书写工具", u"纸张", u"装订用品"};
  // The category changes after three rows: with 8 rows, ids 1 to 3, 4 to 6 and 7 to 8 form three
  // runs. For example i = 3 becomes id 4 with the second category, stock 40 and "false"; odd ids
  // get "True".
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

// Tears down in the reverse of the wiring order, so the form and its grid go while the source and
// query they refer to still exist. The connection and then the directory follow as members.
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

void GridFixture::MakeUnitComboAndKindGroup() {
  auto* units = MakeControl<TdcDBComboBox>(QStringLiteral("cbUnit"));
  // The tab separates the shown text from the stored code, which SetMapList turns on.
  for (const char* item : {"个\tG", "盒\tH"}) units->Items()->Add(QString::fromUtf8(item));
  units->SetMapList(true);
  units->SetStyle(csDropDownList);
  auto* kinds = MakeControl<TdcRadioGroup>(QStringLiteral("rgKind"));
  kinds->Items()->Add(QStringLiteral("文具"));
  kinds->Items()->Add(QStringLiteral("纸品"));
  kinds->Values()->Add(QStringLiteral("1"));
  kinds->Values()->Add(QStringLiteral("2"));
  kinds->SetColumns(2);
  kinds->SetShowGroupCaption(false);
}

QImage GridFixture::Grab() {
  QApplication::processEvents();
  return grid->ContainerWidget()->grab().toImage();
}

// Copies screen pixels from the top-level window at the container's offset. Grab renders the
// widget afresh, so a missed repaint can show up here but not there.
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

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, const QPointF& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

bool GridFixture::FocusGrid() {
  QWidget* window = form->Handle();
  window->activateWindow();
  // The window has to be active first, because Qt gives keyboard focus to widgets of the active
  // window.
  if (!WaitFor([window] { return window->isActiveWindow(); })) return false;
  grid->SetFocus();
  return WaitFor([this] { return grid->Focused(); });
}

void GridFixture::Key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QWidget* target = QApplication::focusWidget();
  if (!target) return;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  // The press may move the focus or destroy the first target, for instance when a cell editor
  // opens, so the release looks up the focused widget again.
  if (!(target = QApplication::focusWidget())) return;
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
  QApplication::processEvents();
}

void GridFixture::Type(const QString& text) {
  // The key code is 0, so the character travels in the event's text alone; code that tests key
  // codes sees no match.
  for (const QChar ch : text) Key(0, Qt::NoModifier, ch);
}

void GridFixture::ClickCell(int col, int row, Qt::KeyboardModifiers modifiers) {
  const TRect cell = grid->CellRect(col, row);
  const QPointF pos((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  QWidget* port = grid->ContainerWidget();
  SendMouse(port, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, modifiers);
  SendMouse(port, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, modifiers);
  // Qt reports the buttons still held after the event, so a release names the left button but
  // passes an empty button state.
  SendMouse(port, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, modifiers);
  QApplication::processEvents();
}

void GridFixture::Press(QPoint at) {
  SendMouse(grid->ContainerWidget(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::processEvents();
}

void GridFixture::MoveTo(QPoint at, Qt::MouseButtons buttons) {
  SendMouse(grid->ContainerWidget(), QEvent::MouseMove, at, Qt::NoButton, buttons, Qt::NoModifier);
  QApplication::processEvents();
}

void GridFixture::Release(QPoint at) {
  SendMouse(grid->ContainerWidget(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::processEvents();
}

QPoint GridFixture::CellCenter(int col, int row) {
  const TRect cell = grid->CellRect(col, row);
  return {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
}

QString GridFixture::FileValue(const QString& sql) {
  // A separate query leaves the grid's own dataset and its current record alone, and shows what
  // was stored, not what is still being edited.
  TADOQuery probe;
  probe.SetConnection(&connection);
  probe.SQL()->SetText(sql);
  probe.Open();
  return probe.Fields()->Fields(0)->AsString();
}

QString GridFixture::Stored(const QString& column, int id) {
  return FileValue(QStringLiteral("select %1 from hpzl where hpid = %2").arg(column).arg(id));
}

// Moves to the right only, so a start beyond col fails the assertion. The grid needs the focus
// first, because the arrow keys go to the focused widget.
void GridFixture::ToColumn(int col) {
  while (grid->Col() < col) Key(Qt::Key_Right);
  ASSERT_EQ(grid->Col(), col);
  QApplication::processEvents();
}
