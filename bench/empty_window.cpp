// The trivial program start-up is measured against: Qt shows an empty window
// and the program says so on its standard output.
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(362, 272);
  window.show();
  QCoreApplication::processEvents();
  std::fputs("shown\n", stdout);
  std::fflush(stdout);
  std::_Exit(0);
}
