#pragma once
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
  // Units read in a classic mode that use today's syntax.
  int Hints = 0;
  // "Scanned 3 of 4 units: 25 topics, 19 described (76.0%). 1 failure, listed under Messages."
  std::string Text() const;
};

// What the window asks of one scan or batch, passed with each call: its
// options and how it reports while it runs. Every hook may be left empty.
struct TSessionScan {
  // From the units alone, not carrying over the descriptions written into
  // their topic files.
  bool Fresh = false;
  // Shell patterns of files and folders a folder's scan leaves out.
  std::vector<std::string> Excludes;
  // Told once a unit is chosen (0 of 0 classes) and after each of its classes.
  std::function<void(const TScanProgress&)> Progress;
  // Asked before each class and between units; true stops there. A stopped
  // scan is no error: its topic file and template stay unwritten.
  std::function<bool()> Cancelled;
  // Told before each unit of a batch: its 0-based place and the batch's size.
  std::function<void(int index, int units, const std::string& unit)> BatchUnit;
  // How a unit's bytes are read; the file layer when empty (a fuzzer gives
  // its input here and needs no file on disk).
  std::function<std::string(const std::string& unit)> ReadUnit;
};

// What the last scan or batch came to.
struct TScanOutcome {
  // The last unit's topic file (named as soon as the unit was read), and
  // whether its link template was written.
  std::string RtfFile;
  bool TemplateWritten = false;
  // Every topic of the last unit that completed.
  TScanReport Report;
  // What the last unit kept of the topic file it replaced.
  TKeptText Kept;
  // Each topic file that kept descriptions, with what it kept
  // ("Lamps.rtf", "2 descriptions carried over, 1 orphaned").
  std::vector<std::pair<std::string, std::string>> KeptNotes;
  bool Cancelled = false;
  // For each unit read in a classic mode that uses today's syntax, the line
  // saying so ("Lib.pas uses generics; Delphi12 reads it fully").
  std::vector<std::string> Hints;
  // The batch's summary; empty after a scan of one unit.
  std::optional<TBatchSummary> Batch;
};

// The window's work on one help project, without the widgets: the open
// project, the Delphi version and its standard member list, and scans as
// the window runs them (actions locked, busy cursor, "Finished" or the error,
// events handled during the scan). It reaches the window only through
// IWindowServices, so the tests run it with a window of their own. Errors are
// EAppError; the window shows them.
class TWindowSession {
 public:
  // StandardFolder: where the standard member lists are (the executable's
  // folder). Sink: where the scans' and saves' files go; the program's files
  // when null.
  TWindowSession(IWindowServices& window, std::string standardFolder, IOutputSink* sink = nullptr);
  TWindowSession(const TWindowSession&) = delete;
  TWindowSession& operator=(const TWindowSession&) = delete;

  // Version 5 and its standard list, as the window starts.
  void Start();
  // The list is emptied first, so a failed load leaves none of the previous
  // version's behind while the version is already the new one.
  void SelectDelphiVersion(int version);
  int DelphiVersion() const { return FMode.Version; }
  // In place of the list the version loaded: the lines of a list the caller made.
  void UseStandardList(const TStringList& list) { FStandardList.Assign(list); }
  const TStandardList& StandardList() const { return FStandardList; }
  // The target of the first line whose name matches, untrimmed; empty when none.
  std::string StandardValue(const std::string& memberName) const { return FStandardList.Lookup(memberName); }

  // The help project: "" before one is chosen.
  const std::string& ProjectFile() const { return FProjectFile; }
  // The project dialog, then NewProject or OpenProject; false when cancelled.
  bool ChooseNewProject();
  bool ChooseProjectToOpen();
  void NewProject(const std::string& path);
  // Reads the project first: one that cannot be read leaves the open project
  // as it was. A Delphi version the project records is selected.
  void OpenProject(const std::string& path);
  // The version the open project records (saved with it); none for a project
  // that never chose one.
  std::optional<int> ProjectVersion() const { return FProjectVersion; }
  // Writes the project and ends the work on it: the list emptied, the bar
  // cleared, the project shown by the system's program for it.
  void SaveProject();
  // Opens the selected line's file with the system's program for it.
  void OpenSelectedFile();
  // The text of the project file for the current list and project path.
  std::string ComposeProjectFile();

  // The units the unit dialog gives: one unit as ever (ends with
  // "Finished"), several as a batch (LastScan().Batch tells what it came to).
  void ScanChosenUnits(const TSessionScan& scan = {});
  // Scans Units one after the other under one lock of the actions; a unit
  // that fails is listed in the summary and the batch goes on; a cancel
  // stops it. A folder stands for its *.pas files and its subfolders',
  // less those the Excludes name.
  TBatchSummary ScanUnits(const std::vector<std::string>& units, const TSessionScan& scan = {});
  const TScanOutcome& LastScan() const { return FLast; }

  // What a scan kept, in words; empty when it kept nothing.
  static std::string KeptSummary(const TKeptText& kept);

 private:
  IOutputSink& Output();
  static std::string ReadUnitBytes(const std::string& unit, const TSessionScan& scan);
  void LoadStandardList();
  // Around every scan: the actions locked and the busy cursor, restored
  // whatever Work does; the outcome of an earlier scan forgotten first.
  void Locked(const std::function<void()>& work);
  // The warning that this scan would mix the project's topic id schemes.
  void WarnOfMixedModes();
  // Scans one unit, already read, into the project; its topics.
  TScanReport ScanOne(const std::string& unit, std::string bytes, const TSessionScan& scan);
  TBatchSummary RunBatch(const std::vector<std::string>& given, const TSessionScan& scan);
  // Appends a completed topic file to the list unless it is there already.
  void ListOnce(const std::string& topicFile);

  IWindowServices& FWindow;
  std::string FStandardFolder;
  IOutputSink* FSink;
  TDelphiMode FMode = DelphiModeOf(5);
  TStandardList FStandardList;
  std::string FProjectFile;
  // The version the project recorded when it was opened.
  std::optional<int> FProjectVersion;
  // Whether the project's topic files were written in today's mode: from
  // the version it records, else from its first scan here; none before.
  std::optional<bool> FProjectTodaysSyntax;
  // The file list the project had when it was opened (not for a new
  // project): entries another program added to the file since are kept.
  std::optional<std::vector<std::string>> FOpenedList;
  // Delphi 12: the declarations of the units scanned so far, so that a
  // <see cref> into one of them becomes a jump.
  TProjectSymbols FSymbols;
  TScanOutcome FLast;
};

}  // namespace qm
