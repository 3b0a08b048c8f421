#include <QApplication>
#include <QFileInfo>

#include "DialogSeam.h"
#include "MainWindow.h"
#include "text/Paths.h"

// quillmark [FILE.hpj]: the project named opens with the window (as the
// desktop entry's %f passes it). Qt's own options (such as -platform) work as
// they do for every Qt program.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  qm::SetUpApplication();
  qm::TfrmMain window(qm::ExecutableFolder());
  window.show();
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) window.OpenProjectArgument(qm::FromQt(QFileInfo(arguments.at(1)).absoluteFilePath()));
  return QApplication::exec();
}
