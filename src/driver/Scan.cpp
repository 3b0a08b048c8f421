#include "driver/Scan.h"

#include <string_view>
#include <utility>

#include "driver/UnitText.h"
#include "parser/EParser.h"
#include "text/Paths.h"

namespace qm {

namespace {

// Whether a counted member also gets a link template line.
bool GetsTemplateLine(TMemberGroup group, std::string_view declaration) {
  if (group == TMemberGroup::Method) return declaration.find("override") == std::string_view::npos;
  return declaration.find(':') != std::string_view::npos;
}

const TStandardList& NoStandardMembers() {
  static const TStandardList empty;
  return empty;
}

}  // namespace

std::string RtfFileFor(const std::string& projectFile, const std::string& unitPath) {
  return IncludeTrailingPathDelimiter(ExtractFilePath(projectFile)) + ChangeFileExt(ExtractFileName(unitPath), ".rtf");
}

std::string LinkTemplate(const TUnitModel& unit, const std::string& helpFileName) {
  std::string text;
  for (const TClassDecl& cls : unit.Classes)
    for (TMemberGroup group : {TMemberGroup::Property, TMemberGroup::Method, TMemberGroup::Event})
      for (const TMember& member : cls.Members) {
        if (member.Group() != group || member.IsPrivate() || !GetsTemplateLine(group, member.Declaration)) continue;
        text.append(member.Name).append("=").append(cls.Name).append("_").append(member.Name);
        text.append("@").append(helpFileName).append("\r\n");
      }
  return text;
}

TScanResult ScanUnit(const std::string& unitPath, std::string unitBytes, const TScanOptions& options,
                     IOutputSink& sink, const TScanHooks& hooks) {
  if (options.DelphiVersion >= 12) return ScanModernUnit(unitPath, std::move(unitBytes), options, sink, hooks);
  TScanResult result;
  result.RtfFile = RtfFileFor(options.ProjectFile, unitPath);
  if (hooks.Started) hooks.Started(result.RtfFile);

  const TUnitModel unit = ParseUnit(unitPath, unitBytes, hooks.Messages);
  TDescriptionFinder finder(JoinLinesCrlf(std::move(unitBytes)), options.Search);
  {
    std::unique_ptr<TWriteStream> out = sink.Create(result.RtfFile);
    TWriteHooks writeHooks;
    writeHooks.Idle = hooks.Idle;
    writeHooks.Cancelled = hooks.Cancelled;
    if (hooks.Progress)
      writeHooks.Progress = [&](int done, int classes) { hooks.Progress(TScanProgress{unitPath, done, classes}); };
    result.Report = WriteTopicFile(unit, finder, options.Standard ? *options.Standard : NoStandardMembers(), *out,
                                   writeHooks);
    out->Close();
  }
  result.Lookups = finder.Stats();
  result.IndexBytes = finder.IndexBytes();

  // Read now, not at the start: the option may change while the scan runs.
  if (options.Template) {
    const std::string lines = LinkTemplate(unit, ChangeFileExt(ExtractFileName(options.ProjectFile), ".hlp"));
    if (!lines.empty()) {
      result.TemplateFile = ChangeFileExt(result.RtfFile, ".txt");
      sink.WriteWhole(result.TemplateFile, lines);
    }
  }
  return result;
}

}  // namespace qm
