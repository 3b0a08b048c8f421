#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driver/Scan.h"
#include "model/StandardList.h"
#include "services/WindowServices.h"

namespace qm {

// What the main window's actions do, without the widgets: the open project,
// the Delphi version and its standard member list, and the scan of a unit as
// the window runs it (actions locked, busy cursor, "Finished" or the error,
// events handled during the scan). It reaches the window only through IWindowServices, so
// the tests run it with a window of their own. Handlers raise EAppError; the
// window shows it.
class THelpGenerator {
 public:
  // StandardFolder: where the standard member lists are (the executable's folder).
  THelpGenerator(IWindowServices& window, std::string standardFolder);
  THelpGenerator(const THelpGenerator&) = delete;
  THelpGenerator& operator=(const THelpGenerator&) = delete;

  // Standard member list. FormCreate selects version 5 and loads its list.
  void FormCreate();
  void SelectDelphiVersion(int tag);
  void LoadStandardList();
  // The target of the first line whose name matches, untrimmed; empty when none.
  std::string StandardValue(const std::string& memberName) const;

  // Help project files.
  void actNewProjectExecute();
  void actOpenProjectExecute();
  void actSaveProjectExecute();
  void FListDblClick();
  // The text of the project file for the current list and project path.
  std::string ComposeProjectFile();

  // The scan of one unit chosen in the unit dialog.
  void actScanUnitExecute();

  IWindowServices& Window() { return FWindow; }

  std::int32_t FDelphiVersion = 5;
  std::string FProjectFileName;
  TStandardList FStandardList;
  std::string FStandardFolder;
  // The last scan's topic file (kept after the scan), and whether it wrote
  // its link template.
  std::string FRtfFileName;
  bool FTemplateWritten = false;
  // Every topic of the last scan that completed.
  TScanReport LastReport;
  // Delphi 12: the declarations of the units scanned so far, so that a
  // <see cref> into one of them becomes a jump.
  TProjectSymbols FSymbols;
  // The file list the project had when it was opened (not for a new
  // project): entries another program added to the file since are kept.
  std::optional<std::vector<std::string>> FOpenedList;
  // Where the scan's files go; the program's files unless a test sets another.
  IOutputSink* Sink = nullptr;
  // Told once a unit is chosen (0 of 0 classes) and after each of its classes.
  std::function<void(const TScanProgress&)> OnProgress;
  // Asked before each class; true stops the scan there. A stopped scan is no
  // error: it ends with "Finished", its topic file and template unwritten.
  std::function<bool()> CancelRequested;
  // Whether the last scan was stopped so (it added nothing to the list).
  bool LastScanCancelled = false;

 private:
  IOutputSink& Output();
  // Appends a completed topic file to the list unless it is there already.
  void ListOnce(const std::string& topicFile);

  IWindowServices& FWindow;
};

}  // namespace qm
