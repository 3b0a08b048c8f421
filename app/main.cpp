#include <QApplication>

#include "MainWindow.h"
#include "text/Paths.h"

// The program takes no arguments of its own; Qt's (such as -platform) work as
// they do for every Qt program.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  qm::SetUpApplication();
  qm::TfrmMain window(qm::ExecutableFolder());
  window.show();
  return QApplication::exec();
}
