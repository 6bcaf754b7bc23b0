// What Qt alone costs for the login window's contents: a dialog with the
// login's labels, combo, edit, check box and buttons in a CJK face, shown,
// with no database, splash or script engine. Start-up figures are read
// against it as well as against the empty window.
#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <cstdlib>

namespace {

template <class Widget>
Widget* Place(QDialog* dialog, Widget* widget, int left, int top, int width, int height) {
  widget->setParent(dialog);
  widget->setGeometry(left, top, width, height);
  return widget;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(12);
  QApplication::setFont(font);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("系统登录"));
  dialog.resize(300, 150);
  Place(&dialog, new QLabel(QStringLiteral("用户名")), 30, 24, 60, 14);
  Place(&dialog, new QComboBox, 96, 20, 170, 21)->addItem(QStringLiteral("admin"));
  Place(&dialog, new QLabel(QStringLiteral("密  码")), 30, 56, 60, 14);
  Place(&dialog, new QLineEdit, 96, 52, 170, 21)->setEchoMode(QLineEdit::Password);
  Place(&dialog, new QCheckBox(QStringLiteral("保存密码")), 96, 82, 100, 17);
  Place(&dialog, new QPushButton(QStringLiteral("确定")), 96, 112, 75, 25);
  Place(&dialog, new QPushButton(QStringLiteral("退出")), 190, 112, 75, 25);
  dialog.show();
  QCoreApplication::processEvents();
  std::fputs("shown\n", stdout);
  std::fflush(stdout);
  std::_Exit(0);
}
