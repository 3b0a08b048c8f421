#include "window/HelpGenerator.h"

#include <exception>
#include <optional>

#include "text/Errors.h"
#include "text/FileStream.h"
#include "text/Paths.h"
#include "text/StringList.h"

namespace qm {

namespace {

// The actions a scan switches off, in the order it switches them.
constexpr TAppAction kScanLocked[] = {TAppAction::ScanUnit, TAppAction::SaveProject, TAppAction::NewProject,
                                      TAppAction::Exit, TAppAction::OpenProject};

}  // namespace

void THelpGenerator::ListOnce(const std::string& topicFile) {
  // A unit scanned again keeps its one line: its topic file was replaced.
  for (const std::string& line : SplitLines(FWindow.ListText()))
    if (line == topicFile) return;
  FWindow.ListAppend(topicFile);
}

IOutputSink& THelpGenerator::Output() {
  static TFileSink program;
  return Sink ? *Sink : program;
}

THelpGenerator::THelpGenerator(IWindowServices& window, std::string standardFolder)
    : FStandardFolder(std::move(standardFolder)), FWindow(window) {}

void THelpGenerator::FormCreate() {
  FDelphiVersion = 5;
  FStandardList.Clear();
  LoadStandardList();
}

void THelpGenerator::SelectDelphiVersion(int tag) {
  FDelphiVersion = tag;
  // Emptied first, so a failed load leaves no list of the previous version behind.
  FStandardList.Clear();
  LoadStandardList();
}

void THelpGenerator::LoadStandardList() {
  FStandardList.LoadFromFile(IncludeTrailingPathDelimiter(FStandardFolder) + "standard" +
                             std::to_string(FDelphiVersion) + ".txt");
}

std::string THelpGenerator::StandardValue(const std::string& memberName) const {
  return FStandardList.Lookup(memberName);
}

void THelpGenerator::actScanUnitExecute() {
  for (TAppAction action : kScanLocked) FWindow.SetActionEnabled(action, false);
  FWindow.SetBusyCursor(true);

  std::exception_ptr failure;
  FTemplateWritten = false;
  LastScanCancelled = false;
  try {
    if (std::optional<std::string> unit = FWindow.UnitFileDialog()) {
      std::string bytes = ReadFileBytes(*unit);
      // The standard list is this generator's: a version chosen while the
      // scan runs applies from the next member on.
      TScanOptions options;
      options.ProjectFile = FProjectFileName;
      options.DelphiVersion = FDelphiVersion;
      options.Standard = &FStandardList;
      options.Template = FWindow.ProduceTemplateChecked();
      if (FDelphiVersion >= 12) {
        AddModernUnitSymbols(FSymbols, *unit, bytes);
        options.Symbols = &FSymbols;
      }
      TScanHooks hooks;
      hooks.Messages = &FWindow;
      hooks.Started = [&](const std::string& rtfFile) {
        FRtfFileName = rtfFile;
        if (OnProgress) OnProgress(TScanProgress{*unit, 0, 0});
      };
      // Listed once the topic file is complete: a failed or cancelled one is
      // not saved in the project.
      hooks.Completed = [&](const std::string& rtfFile) { ListOnce(ExtractFileName(rtfFile)); };
      hooks.Progress = OnProgress;
      hooks.Cancelled = CancelRequested;
      // Produce Template counts as it stands when the scan ends: it is read
      // again after every turn of the window's events.
      hooks.Idle = [&] {
        FWindow.ProcessMessages();
        options.Template = FWindow.ProduceTemplateChecked();
      };
      TScanResult result = ScanUnit(*unit, std::move(bytes), options, Output(), hooks);
      FTemplateWritten = !result.TemplateFile.empty();
      // A unit of today's syntax says which mode reads it fully.
      FWindow.SetStatusText(result.TodaysSyntax.empty()
                                ? FProjectFileName
                                : TodaysSyntaxHint(ExtractFileName(*unit), result.TodaysSyntax, "the option Delphi12"));
      LastReport = std::move(result.Report);
    }
  } catch (const EScanCancelled&) {
    LastScanCancelled = true;
  } catch (...) {
    failure = std::current_exception();
  }

  for (TAppAction action : kScanLocked) FWindow.SetActionEnabled(action, true);
  FWindow.SetBusyCursor(false);
  // A failed scan reports its error in place of "Finished", which would tell
  // the failure as a success.
  if (failure) std::rethrow_exception(failure);
  FWindow.ShowFinished("Finished");
}

}  // namespace qm
