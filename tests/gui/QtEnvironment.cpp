// One QApplication for the whole test program, on the offscreen platform, with
// every modal dialog scripted so that no test can wait for a person.
#include <QApplication>
#include <QSettings>
#include <gtest/gtest.h>

#include "DialogSeam.h"
#include "MainWindow.h"
#include "support/TestSupport.h"

namespace {

class TQtEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    FApplication = new QApplication(FArgc, FArgv);
    qm::SetUpApplication();
    qm::TDialogSeam::SetScripted(true);
    // The window's settings in a folder of the test's own, never the user's.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(FSettings.Path()));
  }
  void TearDown() override {
    delete FApplication;
    FApplication = nullptr;
  }

 private:
  int FArgc = 1;
  char FName[9] = "test_gui";
  char* FArgv[2] = {FName, nullptr};
  QApplication* FApplication = nullptr;
  qm::test::TTempDir FSettings;
};

[[maybe_unused]] testing::Environment* const gQtEnvironment =
    testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace
