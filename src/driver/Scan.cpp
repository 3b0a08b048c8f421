#include "driver/Scan.h"

#include <string_view>
#include <utility>

#include "driver/ProjectMerge.h"
#include "driver/UnitText.h"
#include "modern/UnitUnicode.h"
#include "parser/EParser.h"
#include "rtf/RtfEscape.h"
#include "rtf/TopicId.h"
#include "text/Errors.h"
#include "text/FileStream.h"
#include "text/Paths.h"

namespace qm {

namespace {

const TStandardList& NoStandardMembers() {
  static const TStandardList empty;
  return empty;
}

}  // namespace

std::string RtfFileFor(const std::string& projectFile, const std::string& unitPath) {
  return IncludeTrailingPathDelimiter(ExtractFilePath(projectFile)) + ChangeFileExt(ExtractFileName(unitPath), ".rtf");
}

TWriteHooks WriteHooksOf(const std::string& unitPath, const TScanHooks& hooks) {
  TWriteHooks writeHooks;
  writeHooks.Idle = hooks.Idle;
  writeHooks.Cancelled = hooks.Cancelled;
  if (hooks.Progress)
    writeHooks.Progress = [&unitPath, &hooks](int done, int classes) {
      hooks.Progress(TScanProgress{unitPath, done, classes});
    };
  return writeHooks;
}

std::string LinkTemplate(const TUnitModel& unit, const std::string& helpFileName) {
  std::string text, name;
  for (const TClassDecl& cls : unit.Classes)
    for (TMemberKind group : {TMemberKind::Property, TMemberKind::Method, TMemberKind::Event})
      for (const TMember& member : cls.Members) {
        // An inherited member is documented where it was declared first.
        if (member.Kind != group || member.IsPrivate() || member.IsInherited()) continue;
        // The ids of the topic file, so that each entry stays one line and
        // finds its topic, whatever the names hold.
        name.clear();
        AppendTopicId(name, member.Name);
        AppendLinkLine(text, name, TopicId(cls.Name) + "_" + name, helpFileName);
      }
  return text;
}

TDelphiMode DelphiModeOf(int version) {
  TDelphiMode mode;
  mode.Version = version;
  mode.TodaysSyntax = version >= 12;
  mode.StandardListFile = "standard" + std::to_string(version) + ".txt";
  return mode;
}

void AddProjectSymbols(TProjectSymbols& symbols, const std::vector<std::string>& units) {
  for (const std::string& unit : units) {
    try {
      AddModernUnitSymbols(symbols, unit, ReadFileBytes(unit));
    } catch (const std::exception&) {
      // Reported by its scan.
    }
  }
}

std::string TodaysSyntaxHint(const std::string& unit, std::string_view syntax, std::string_view mode) {
  std::string line = unit;
  line.append(" uses ").append(syntax).append("; ").append(mode).append(" reads it fully");
  return line;
}

TScanResult ScanUnit(const std::string& unitPath, std::string unitBytes, const TScanOptions& options,
                     IOutputSink& sink, const TScanHooks& hooks) {
  if (DelphiModeOf(options.DelphiVersion).TodaysSyntax) return ScanModernUnit(unitPath, std::move(unitBytes), options, sink, hooks);
  TScanResult result;
  result.RtfFile = RtfFileFor(options.ProjectFile, unitPath);
  // Refused before anything is written: a name the project cannot list
  // safely, and a unit this reader would see as almost empty.
  CheckProjectEntry(ExtractFileName(result.RtfFile));
  if (IsUnmarkedUtf16(unitBytes)) throw EAppError(Utf16UnitError(unitPath));
  // A Unicode unit is read as its characters, not its bytes; its topic file
  // still holds Windows-1252 text, other characters as RTF escapes.
  const bool unicode = IsUnicodeUnit(unitBytes);
  if (unicode) unitBytes = modern::DecodeUnitBytes(unitBytes).Utf8;
  TTopicFileUpdate update(result.RtfFile, options.Fresh, sink);
  if (hooks.Started) hooks.Started(result.RtfFile);

  const TUnitModel unit = ParseUnit(unitPath, unitBytes, hooks.Messages);
  TDescriptionFinder finder(JoinLinesCrlf(std::move(unitBytes)), options.Search);
  {
    std::unique_ptr<TWriteStream> file = sink.Create(result.RtfFile);
    std::unique_ptr<TWriteStream> converter;
    if (unicode) converter = std::make_unique<TRtfUnicodeStream>(*file);
    TWriteStream* out = unicode ? converter.get() : file.get();
    TWriteHooks writeHooks = WriteHooksOf(unitPath, hooks);
    writeHooks.Carried = update.Hook(unicode);
    result.Report = WriteTopicFile(unit, finder, options.Standard ? *options.Standard : NoStandardMembers(), *out,
                                   writeHooks);
    result.Kept = update.Keep();
    file->Close();
  }
  if (hooks.Completed) hooks.Completed(result.RtfFile);
  result.TodaysSyntax = unicode ? "a Unicode encoding" : TodaysSyntaxIn(finder.Text());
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
