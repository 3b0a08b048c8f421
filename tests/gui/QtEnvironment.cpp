// One QApplication for the whole test program, on the offscreen platform, with
// every modal dialog scripted so that no test can wait for a person.
#include <QApplication>
#include <gtest/gtest.h>

#include "DialogSeam.h"
#include "MainWindow.h"

namespace {

class TQtEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    FApplication = new QApplication(FArgc, FArgv);
    qm::SetUpApplication();
    qm::TDialogSeam::SetScripted(true);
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
};

[[maybe_unused]] testing::Environment* const gQtEnvironment =
    testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace
