// The help project operations: new, open, save, and opening a listed file.
#include <optional>
#include <string>

#include "driver/ProjectFiles.h"
#include "settings/IniStore.h"
#include "text/FileStream.h"
#include "text/Paths.h"
#include "window/HelpGenerator.h"

namespace qm {

void THelpGenerator::actNewProjectExecute() {
  std::optional<std::string> path = Window().ProjectFileDialog();
  if (!path) return;
  Window().ListClear();
  FProjectFileName = *path;
  FSymbols = {};  // another project's declarations are no jump targets here
  Window().SetActionEnabled(TAppAction::ScanUnit, true);
  Window().SetActionEnabled(TAppAction::SaveProject, true);
  Window().SetStatusText(FProjectFileName);
}

void THelpGenerator::actOpenProjectExecute() {
  std::optional<std::string> path = Window().ProjectFileDialog();
  if (!path) return;
  // Read first: a file that cannot be read leaves the open project as it was.
  TStringList files;
  {
    TMemIniStore store(*path);
    store.GetSectionLines("FILES", files);
  }
  FProjectFileName = *path;
  FSymbols = {};
  Window().ListClear();
  for (const std::string& file : files.Lines()) Window().ListAppend(file);
  Window().SetActionEnabled(TAppAction::SaveProject, true);
  Window().SetActionEnabled(TAppAction::ScanUnit, true);
  // The bar shows which project is open, whichever way it was opened.
  Window().SetStatusText(FProjectFileName);
}

std::string THelpGenerator::ComposeProjectFile() {
  // Named relative to the project's folder, so the project can be moved and
  // compiled on another machine.
  return ComposeProjectText(Window().ListText(), ChangeFileExt(ExtractFileName(FProjectFileName), ".hlp"));
}

void THelpGenerator::actSaveProjectExecute() {
  // Written beside the project and renamed over it when complete, so a
  // failed save never leaves a truncated project behind.
  Output().WriteWhole(FProjectFileName, ComposeProjectFile());
  Window().ListClear();
  Window().SetActionEnabled(TAppAction::ScanUnit, false);
  Window().SetActionEnabled(TAppAction::SaveProject, false);
  Window().SetStatusText("");
  Window().ShellOpen(FProjectFileName);
}

void THelpGenerator::FListDblClick() {
  std::optional<std::string> entry = Window().ListSelected();
  if (!entry) return;
  Window().ShellOpen(IncludeTrailingPathDelimiter(ExtractFilePath(FProjectFileName)) + *entry);
}

}  // namespace qm
