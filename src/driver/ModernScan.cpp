#include <utility>

#include "driver/ProjectMerge.h"
#include "driver/Scan.h"
#include "modern/ModernReader.h"
#include "modern/UnitUnicode.h"
#include "rtf/ModernIds.h"
#include "rtf/ModernTopics.h"
#include "text/Ascii.h"
#include "text/Errors.h"
#include "text/Paths.h"

namespace qm {

std::string ModernUnitName(const std::string& unitPath) {
  std::string name = ExtractFileName(unitPath);
  if (name.size() > 4 && AsciiEndsWithText(name, ".pas")) name.resize(name.size() - 4);
  return name;
}

void AddModernUnitSymbols(TProjectSymbols& symbols, const std::string& unitPath, std::string_view unitBytes) {
  const std::string text = modern::DecodeUnitBytes(unitBytes).Utf8;
  const modern::TUnitModel model = modern::ReadUnitModel(text);
  const std::string unitName = ModernUnitName(unitPath);
  symbols.AddUnit(unitName, model, PlanModernIds(unitName, model));
}

TScanResult ScanModernUnit(const std::string& unitPath, std::string unitBytes, const TScanOptions& options,
                           IOutputSink& sink, const TScanHooks& hooks) {
  TScanResult result;
  result.RtfFile = RtfFileFor(options.ProjectFile, unitPath);
  // A name the project cannot list safely is refused before anything is written.
  CheckProjectEntry(ExtractFileName(result.RtfFile));
  TTopicFileUpdate update(result.RtfFile, options.Fresh, sink);
  if (hooks.Started) hooks.Started(result.RtfFile);

  const std::string text = modern::DecodeUnitBytes(unitBytes).Utf8;
  std::string().swap(unitBytes);
  const modern::TUnitModel model = modern::ReadUnitModel(text);
  const std::string unitName = ModernUnitName(unitPath);
  const TModernIds ids = PlanModernIds(unitName, model);

  TModernInput input;
  input.UnitName = unitName;
  input.Text = text;
  input.Model = &model;
  input.Ids = &ids;
  // Asked at every member, so a list changed while the scan waits applies at once.
  input.Standard = [&options](const std::string& name) {
    return options.Standard ? options.Standard->Lookup(name) : std::string();
  };
  input.Symbols = options.Symbols;
  input.HelpFileName = ChangeFileExt(ExtractFileName(options.ProjectFile), ".hlp");
  input.Hooks = WriteHooksOf(unitPath, hooks);

  TModernOutput output;
  {
    std::unique_ptr<TWriteStream> out = sink.Create(result.RtfFile);
    input.Hooks.Carried = update.Hook();
    output = WriteModernTopicFile(input, *out);
    result.Kept = update.Keep();
    out->Close();
  }
  if (hooks.Completed) hooks.Completed(result.RtfFile);

  result.Report = std::move(output.Report);
  if (options.Template && !output.Template.empty()) {
    result.TemplateFile = ChangeFileExt(result.RtfFile, ".txt");
    sink.WriteWhole(result.TemplateFile, output.Template);
  }
  return result;
}

}  // namespace qm
