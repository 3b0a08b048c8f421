// The help project operations: new, open, save, and opening a listed file.
#include <optional>
#include <string>

#include "driver/ProjectFiles.h"
#include "driver/ProjectMerge.h"
#include "text/FileStream.h"
#include "text/Paths.h"
#include "text/StringList.h"
#include "window/Session.h"

namespace qm {

bool TWindowSession::ChooseNewProject() {
  std::optional<std::string> path = FWindow.ProjectFileDialog();
  if (!path) return false;
  NewProject(*path);
  return true;
}

void TWindowSession::NewProject(const std::string& path) {
  FWindow.ListClear();
  FProjectFile = path;
  FSymbols = {};  // another project's declarations are no jump targets here
  FOpenedList.reset();
  FProjectVersion.reset();
  FProjectTodaysSyntax.reset();
  FWindow.SetActionEnabled(TAppAction::ScanUnit, true);
  FWindow.SetActionEnabled(TAppAction::SaveProject, true);
  FWindow.SetStatusText(FProjectFile);
}

bool TWindowSession::ChooseProjectToOpen() {
  std::optional<std::string> path = FWindow.ProjectFileDialog();
  if (!path) return false;
  OpenProject(*path);
  return true;
}

void TWindowSession::OpenProject(const std::string& path) {
  // Read first: a file that cannot be read, or is no help project, leaves
  // the open project as it was.
  TProjectContents project = ReadProject(path);
  FProjectFile = path;
  FSymbols = {};
  FWindow.ListClear();
  for (const std::string& file : project.Files) FWindow.ListAppend(file);
  FOpenedList = std::move(project.Files);
  FProjectVersion = project.Version;
  FProjectTodaysSyntax.reset();
  if (FProjectVersion) FProjectTodaysSyntax = DelphiModeOf(*FProjectVersion).TodaysSyntax;
  FWindow.SetActionEnabled(TAppAction::SaveProject, true);
  FWindow.SetActionEnabled(TAppAction::ScanUnit, true);
  // The bar shows which project is open, whichever way it was opened.
  FWindow.SetStatusText(FProjectFile);
  // The project's units were written in its version: scans go on in it. A
  // list that fails to load is reported with the project open.
  if (FProjectVersion && *FProjectVersion != FMode.Version) SelectDelphiVersion(*FProjectVersion);
}

std::string TWindowSession::ComposeProjectFile() {
  // Named relative to the project's folder, so the project can be moved and
  // compiled on another machine.
  return ComposeProjectText(FWindow.ListText(), ChangeFileExt(ExtractFileName(FProjectFile), ".hlp"));
}

void TWindowSession::SaveProject() {
  // Written beside the project and renamed over it when complete, so a
  // failed save never leaves a truncated project behind.
  // An existing project keeps all but its file list; the save takes its
  // turn with other programs saving there and keeps what they added.
  // The version is recorded once one other than the first is used, or the
  // project had one: a classic project keeps its bytes.
  std::optional<int> version;
  if (FProjectVersion || FMode.Version != 5) version = FMode.Version;
  SaveProjectFile(FProjectFile, SplitLines(FWindow.ListText()), FOpenedList ? &*FOpenedList : nullptr, &Output(),
                  version);
  FWindow.ListClear();
  FWindow.SetActionEnabled(TAppAction::ScanUnit, false);
  FWindow.SetActionEnabled(TAppAction::SaveProject, false);
  FWindow.SetStatusText("");
  FWindow.ShellOpen(FProjectFile);
}

void TWindowSession::OpenSelectedFile() {
  std::optional<std::string> entry = FWindow.ListSelected();
  if (!entry) return;
  FWindow.ShellOpen(IncludeTrailingPathDelimiter(ExtractFilePath(FProjectFile)) + *entry);
}

}  // namespace qm
