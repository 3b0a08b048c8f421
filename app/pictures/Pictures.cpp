// Draws the pictures that go with the program: the screenshots of the main
// window after two scans and of the about box, and the desktop icon.
// Usage: quillmark-pictures SCREENSHOT_FOLDER ICON_FILE
// Needs a display; under Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" ...
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "AboutBox.h"
#include "DialogSeam.h"
#include "Icons.h"
#include "MainWindow.h"

namespace {

const char* const kGaugesUnit =
    "unit Gauges;\n\ninterface\n\nuses Classes, Controls;\n\ntype\n"
    "  { A bar that shows how far a task has come. }\n"
    "  TGaugeBar = class(TGraphicControl)\n"
    "  private\n    FPosition: Integer;\n"
    "  public\n    { Moves the bar by Delta. }\n    procedure StepBy(Delta: Integer);\n"
    "  published\n    { Where the bar stands, 0 to 100. }\n"
    "    property Position: Integer read FPosition write FPosition;\n"
    "    property OnChange: TNotifyEvent read FOnChange write FOnChange;\n"
    "  end;\n\nimplementation\n\nend.\n";

const char* const kDialsUnit =
    "unit Dials;\n\ninterface\n\nuses Classes, Controls;\n\ntype\n"
    "  TDial = class(TCustomControl)\n"
    "  public\n    procedure Reset;\n"
    "  published\n    property Angle: Integer read FAngle write SetAngle;\n"
    "  end;\n\nimplementation\n\nend.\n";

bool WriteText(const QString& path, const char* text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(text) == static_cast<qint64>(qstrlen(text));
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

  // A project folder of its own, with a standard list so the start is clean.
  QTemporaryDir folder(QDir::tempPath() + "/qm-XXXXXX");
  const QDir demo(folder.path());
  if (!folder.isValid() ||
      !WriteText(demo.filePath("standard5.txt"), "Name=Name_Property\n") ||
      !WriteText(demo.filePath("Gauges.pas"), kGaugesUnit) ||
      !WriteText(demo.filePath("Dials.pas"), kDialsUnit)) {
    std::fprintf(stderr, "cannot prepare %s\n", qPrintable(demo.path()));
    return 1;
  }

  qm::TDialogSeam::SetScripted(true);
  qm::TDialogSeam::SetShellHook([](const std::string&) {});
  qm::TfrmMain window(qm::FromQt(demo.path()));
  qm::TDialogSeam::setNextFileName(qm::FromQt(demo.filePath("Components.hpj")));
  window.actNewProject->trigger();
  qm::TDialogSeam::setNextFileName(qm::FromQt(demo.filePath("Gauges.pas")));
  window.actScanUnit->trigger();
  qm::TDialogSeam::setNextFileName(qm::FromQt(demo.filePath("Dials.pas")));
  window.actScanUnit->trigger();
  for (const auto& box : qm::TDialogSeam::Boxes()) {
    if (box.Text != "Finished") {
      std::fprintf(stderr, "unexpected message: %s\n", box.Text.c_str());
      return 1;
    }
  }
  window.FList->setCurrentRow(0);
  window.actProduceTemplate->setChecked(true);

  bool ok = Save(window, shots + "/main-window.png");
  qm::TAboutBox about;
  ok = Save(about, shots + "/about-box.png") && ok;
  ok = qm::ProgramIcon().pixmap(64, 64).save(iconFile) && ok;
  return ok ? 0 : 1;
}
