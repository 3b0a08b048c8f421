// Draws the pictures that go with the program: the screenshots of the main
// window after scanning the bundled examples, of a batch of units (its
// progress, the messages and the summary), of the folder excludes and of the
// about box, and the desktop icon.
// Usage: quillmark-pictures SCREENSHOT_FOLDER ICON_FILE
// Needs a display; under Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" ...
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <cstdio>

#include "AboutBox.h"
#include "DialogSeam.h"
#include "Icons.h"
#include "MainWindow.h"
#include "ScanStatus.h"

namespace {

// The bundled example units and the standard list they are scanned with.
bool CopyInto(const QDir& folder, const QString& source) {
  return QFile::copy(source, folder.filePath(QFileInfo(source).fileName()));
}

bool Save(QWidget& widget, const QString& path) {
  widget.show();
  widget.raise();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  if (!widget.grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// Four units dropped at once into a wider window: halfway through the batch,
// the summary box as it is shown, and the messages left (a stray bracket, a
// file that is no unit).
bool BatchPictures(const QDir& demo, const QString& shots) {
  QFile gauges(demo.filePath("Gauges.pas"));
  QFile notes(demo.filePath("ReadMe.pas"));
  if (!gauges.open(QIODevice::WriteOnly) || !notes.open(QIODevice::WriteOnly)) return false;
  gauges.write("unit Gauges;\r\ninterface\r\nconst Limit = 10);\r\ntype\r\n"
               "  { A round gauge. }\r\n  TGauge = class(TGraphicControl)\r\n  published\r\n"
               "    { The value shown. }\r\n    property Value: Integer read FValue write SetValue;\r\n"
               "  end;\r\nimplementation\r\nend.\r\n");
  notes.write("Notes for the release, not a unit.\r\n");
  gauges.close();
  notes.close();

  qm::TfrmMain window(qm::FromQt(demo.path()));
  window.resize(560, 420);
  qm::TDialogSeam::setNextFileName(qm::FromQt(demo.filePath("Library.hpj")));
  window.actNewProject->trigger();
  bool progress = false;
  window.OnProcessMessages = [&] {
    if (progress || !window.ScanStatus->Label->text().contains(QStringLiteral("ShapeKit.pas: 3/"))) return;
    progress = true;
    progress = Save(window, shots + "/batch-progress.png");
  };
  bool summary = false;
  qm::TDialogSeam::QueueAnswer([&](QDialog& box) {
    summary = Save(box, shots + "/batch-summary.png");
    box.hide();
    return int(QMessageBox::Ok);
  });
  std::vector<std::string> units;
  for (const char* name : {"Blinkers.pas", "Gauges.pas", "ReadMe.pas", "ShapeKit.pas"})
    units.push_back(qm::FromQt(demo.filePath(QString::fromLatin1(name))));
  window.ScanUnitsExecute(units);
  window.OnProcessMessages = nullptr;
  if (!progress || !summary) {
    std::fprintf(stderr, "no picture of the batch or its summary\n");
    return false;
  }
  if (!Save(window, shots + "/batch-messages.png")) return false;

  // The patterns a folder's scan leaves out, as the window edits them.
  window.SetScanExcludes({"demos", "*Test.pas", "Obsolete"});
  bool excludes = false;
  qm::TDialogSeam::QueueAnswer([&](QDialog& dialog) {
    excludes = Save(dialog, shots + "/folder-excludes.png");
    dialog.hide();
    return int(QDialog::Rejected);
  });
  window.actExcludes->trigger();
  return excludes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SCREENSHOT_FOLDER ICON_FILE\n", argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  qm::SetUpApplication();
  const QString shots = QString::fromLocal8Bit(argv[1]);
  const QString iconFile = QString::fromLocal8Bit(argv[2]);

  // A project folder of its own with the examples and the Delphi 5 list.
  // A fixed name, so the status bar in the picture does not change each time.
  QDir demo(QDir::tempPath() + "/quillmark-example");
  demo.removeRecursively();
  const QString source = QStringLiteral(QM_SOURCE_DIR);
  if (!QDir().mkpath(demo.path()) || !CopyInto(demo, source + "/data/standard5.txt") ||
      !CopyInto(demo, source + "/examples/Blinkers.pas") || !CopyInto(demo, source + "/examples/ShapeKit.pas")) {
    std::fprintf(stderr, "cannot prepare %s\n", qPrintable(demo.path()));
    return 1;
  }

  // The window's kept settings go to the picture's folder, not the user's.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, demo.filePath("settings"));

  qm::TDialogSeam::SetScripted(true);
  qm::TDialogSeam::SetShellHook([](const std::string&) {});
  qm::TfrmMain window(qm::FromQt(demo.path()));
  qm::TDialogSeam::setNextFileName(qm::FromQt(demo.filePath("Example.hpj")));
  window.actNewProject->trigger();
  qm::TDialogSeam::setNextFileName(qm::FromQt(demo.filePath("Blinkers.pas")));
  window.actScanUnit->trigger();
  // The second scan is pictured halfway, with its progress and Cancel.
  bool scanning = false;
  window.OnProcessMessages = [&] {
    if (scanning || !window.ScanStatus->Label->text().contains(QStringLiteral(": 3/"))) return;
    scanning = true;
    window.show();
    scanning = Save(window, shots + "/main-window-scanning.png");
  };
  qm::TDialogSeam::setNextFileName(qm::FromQt(demo.filePath("ShapeKit.pas")));
  window.actScanUnit->trigger();
  window.OnProcessMessages = nullptr;
  if (!scanning) {
    std::fprintf(stderr, "no picture of the scan\n");
    return 1;
  }
  for (const auto& box : qm::TDialogSeam::Boxes()) {
    if (box.Text != "Finished") {
      std::fprintf(stderr, "unexpected message: %s\n", box.Text.c_str());
      return 1;
    }
  }
  window.FList->setCurrentRow(0);
  window.actProduceTemplate->setChecked(true);

  bool ok = Save(window, shots + "/main-window.png");
  window.hide();
  ok = BatchPictures(demo, shots) && ok;
  qm::TAboutBox about;
  ok = Save(about, shots + "/about-box.png") && ok;
  ok = qm::ProgramIcon().pixmap(64, 64).save(iconFile) && ok;
  demo.removeRecursively();
  return ok ? 0 : 1;
}
