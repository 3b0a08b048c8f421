#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/Scan.h"
#include "model/StandardList.h"
#include "services/WindowServices.h"

namespace qm {

// A unit of a batch that was not scanned, and why.
struct TBatchFailure {
  std::string Unit;
  std::string Message;
};

// What a batch of units came to.
struct TBatchSummary {
  int Units = 0;      // in the batch, each named once
  int Scanned = 0;    // topic files written
  int Topics = 0;     // topics in them
  int Described = 0;  // of those, with a description
  std::vector<TBatchFailure> Failures;
  bool Cancelled = false;
  // "Scanned 3 of 4 units: 25 topics, 19 described (76.0%). 1 unit failed."
  std::string Text() const;
};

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
  // New Project once a path is chosen.
  void NewProject(const std::string& path);
  // Open Project once a path is chosen.
  void OpenProject(const std::string& path);
  void actSaveProjectExecute();
  void FListDblClick();
  // The text of the project file for the current list and project path.
  std::string ComposeProjectFile();

  // The scan of the units chosen in the unit dialog: one unit as ever (ends
  // with "Finished"), several as a batch (LastBatch tells what it came to).
  void actScanUnitExecute();
  // Scans Units one after the other under one lock of the actions; a unit
  // that fails is listed in the summary and the batch goes on; a cancel
  // stops it. A folder stands for its *.pas files and its subfolders',
  // less those the Excludes patterns name.
  TBatchSummary ScanUnits(const std::vector<std::string>& units);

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
  // What the last unit scanned kept of the topic file it replaced.
  TKeptText LastKept;
  // Of the last scan or batch, each topic file that kept descriptions with
  // what it kept ("Lamps.rtf", "2 descriptions carried over, 1 orphaned").
  std::vector<std::pair<std::string, std::string>> KeptNotes;
  // Scan from the unit alone, not carrying over the descriptions written
  // into its topic file (the window's option; read at each scan).
  bool Fresh = false;
  // What a scan kept, in words; empty when it kept nothing.
  static std::string KeptSummary(const TKeptText& kept);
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
  // Told before each unit of a batch: its 0-based place and the batch's size.
  std::function<void(int index, int units, const std::string& unit)> OnBatchUnit;
  // The last batch's summary; empty after a scan of one unit.
  std::optional<TBatchSummary> LastBatch;
  // Shell patterns of files and folders a folder's scan leaves out.
  std::vector<std::string> Excludes;

 private:
  IOutputSink& Output();
  // Scans one unit, already read, into the project; its topics.
  TScanReport ScanOne(const std::string& unit, std::string bytes);
  TBatchSummary RunBatch(const std::vector<std::string>& given);
  // Appends a completed topic file to the list unless it is there already.
  void ListOnce(const std::string& topicFile);

  IWindowServices& FWindow;
};

}  // namespace qm
