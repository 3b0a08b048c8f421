// The help project operations: new, open, save, and opening a listed file.
#include <optional>
#include <string>

#include "EmbeddedResources.h"
#include "driver/HelpGenerator.h"
#include "driver/ProjectFiles.h"
#include "driver/ProjectMerge.h"
#include "settings/IniStore.h"
#include "text/FileStream.h"
#include "text/Locale.h"
#include "text/Paths.h"

namespace qm {

std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view pattern, std::string_view with) {
  if (pattern.empty()) return std::string(text);
  const std::string upperText = AnsiUpperCase(text);
  const std::string upperPattern = AnsiUpperCase(pattern);
  std::string out;
  size_t from = 0;
  for (size_t at = upperText.find(upperPattern); at != std::string::npos;
       at = upperText.find(upperPattern, from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + pattern.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string ComposeProjectText(std::string_view projectTemplate, std::string_view listText,
                               std::string_view helpFile) {
  return FillProjectTemplate(projectTemplate, listText, helpFile);
}

void THelpGenerator::actNewProjectExecute() {
  std::optional<std::string> path = Window().ProjectFileDialog();
  if (!path) return;
  Window().ListClear();
  FProjectFileName = *path;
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
  return ComposeProjectText(resources::PrjFile(), Window().ListText(),
                            ChangeFileExt(ExtractFileName(FProjectFileName), ".hlp"));
}

void THelpGenerator::actSaveProjectExecute() {
  // Written beside the project and renamed over it when complete, so a
  // failed save never leaves a truncated project behind.
  WriteFileAtomically(FProjectFileName, ComposeProjectFile());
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
