#pragma once
#include <QApplication>
#include <QSettings>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogSeam.h"
#include "MainWindow.h"
#include "support/TestSupport.h"

namespace qm::test {

// A main window over a folder of standard lists, with dialogs scripted and
// the shell's "open" recorded instead of run.
class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every test starts as on a first start: nothing kept from another.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "quillmark", "quillmark").clear();
    TDialogSeam::Reset();
    TDialogSeam::SetShellHook([this](const std::string& path) { FOpened.push_back(path); });
    for (int version : {5, 6, 7})
      WriteFile(FLists / ("standard" + std::to_string(version) + ".txt"),
                "Caption=Caption_Property@delphi" + std::to_string(version) + ".hlp\r\n");
  }
  void TearDown() override {
    FWindow.reset();
    TDialogSeam::Reset();
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  }

  TfrmMain& Window() {
    if (!FWindow) FWindow = std::make_unique<TfrmMain>(FLists.Path());
    return *FWindow;
  }

  // Enabled states in the columns of the table: New, Open, Save, Scan, Exit,
  // then the options and About together ("1" all on, "0" all off, "?" mixed).
  static std::string States(TfrmMain& w) {
    std::string states;
    for (QAction* a : {w.actNewProject, w.actOpenProject, w.actSaveProject, w.actScanUnit, w.actExit})
      states += a->isEnabled() ? '1' : '0';
    int on = 0;
    for (QAction* a : {w.actProduceTemplate, w.actDelphi5, w.actDelphi6, w.actDelphi7, w.actAbout})
      on += a->isEnabled() ? 1 : 0;
    states += on == 5 ? '1' : on == 0 ? '0' : '?';
    return states;
  }

  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : TDialogSeam::Boxes()) texts.push_back(box.Text);
    return texts;
  }

  // Each row of the messages pane as "unit|line|text".
  std::vector<std::string> MessageRows() {
    std::vector<std::string> rows;
    QTreeWidget& messages = *Window().Messages;
    for (int row = 0; row < messages.topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = messages.topLevelItem(row);
      rows.push_back(FromQt(item->text(0) + "|" + item->text(1) + "|" + item->text(2)));
    }
    return rows;
  }

  void NewProject(const std::string& path) {
    TDialogSeam::setNextFileName(path);
    Window().actNewProject->trigger();
  }

  void ScanUnit(const std::string& path) {
    TDialogSeam::setNextFileName(path);
    Window().actScanUnit->trigger();
  }

  // The fixture unit, copied into Folder.
  static std::string CopyUnit(const TTempDir& folder, const std::string& name = "Meters.pas") {
    const std::string path = folder / name;
    WriteFile(path, ReadFile(std::string(QM_TEST_DATA) + "/gui/Meters.pas"));
    return path;
  }

  TTempDir FLists;
  TTempDir FProject;
  std::vector<std::string> FOpened;
  std::unique_ptr<TfrmMain> FWindow;
};

}  // namespace qm::test
