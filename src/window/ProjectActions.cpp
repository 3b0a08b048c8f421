// The help project operations: new, open, save, and opening a listed file.
#include <optional>
#include <string>

#include "driver/ProjectFiles.h"
#include "driver/ProjectMerge.h"
#include "text/FileStream.h"
#include "text/Paths.h"
#include "text/StringList.h"
#include "window/HelpGenerator.h"

namespace qm {

void THelpGenerator::actNewProjectExecute() {
  std::optional<std::string> path = Window().ProjectFileDialog();
  if (!path) return;
  NewProject(*path);
}

void THelpGenerator::NewProject(const std::string& path) {
  Window().ListClear();
  FProjectFileName = path;
  FSymbols = {};  // another project's declarations are no jump targets here
  FOpenedList.reset();
  Window().SetActionEnabled(TAppAction::ScanUnit, true);
  Window().SetActionEnabled(TAppAction::SaveProject, true);
  Window().SetStatusText(FProjectFileName);
}

void THelpGenerator::actOpenProjectExecute() {
  std::optional<std::string> path = Window().ProjectFileDialog();
  if (!path) return;
  OpenProject(*path);
}

void THelpGenerator::OpenProject(const std::string& path) {
  // Read first: a file that cannot be read, or is no help project, leaves
  // the open project as it was.
  std::vector<std::string> files = ReadProjectList(path);
  FProjectFileName = path;
  FSymbols = {};
  Window().ListClear();
  for (const std::string& file : files) Window().ListAppend(file);
  FOpenedList = std::move(files);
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
  // An existing project keeps all but its file list; the save takes its
  // turn with other programs saving there and keeps what they added.
  SaveProjectFile(FProjectFileName, SplitLines(Window().ListText()), FOpenedList ? &*FOpenedList : nullptr,
                  &Output());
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
