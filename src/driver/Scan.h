#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/CarryOver.h"
#include "finder/DescriptionFinder.h"
#include "model/StandardList.h"
#include "model/UnitModel.h"
#include "rtf/ModernIds.h"
#include "rtf/TopicWriter.h"
#include "services/WindowServices.h"
#include "text/OutputSink.h"

namespace qm {

// What a scan is asked to do. The scan keeps a reference to it and reads
// Template only once the topic file is written, and Standard at every
// member, so a front end may change both while it waits in the Idle hook.
struct TScanOptions {
  std::string ProjectFile;  // the .hpj: output goes to its folder, its name gives the help file's
  bool Template = false;    // write the link template beside the topic file
  int DelphiVersion = 5;    // the syntax of the unit: 12 reads today's units (ScanModernUnit)
  const TStandardList* Standard = nullptr;  // members documented elsewhere; null: none
  TDescriptionSearch Search = TDescriptionSearch::Indexed;
  // Delphi 12: the declarations of the project's units, so that a <see cref>
  // to another unit becomes a jump; null: the unit's own only.
  const TProjectSymbols* Symbols = nullptr;
  // From the source alone: descriptions written into an earlier topic file
  // are not carried over (the earlier file is still kept as "Unit.rtf.bak").
  bool Fresh = false;
};

// What follows from the Delphi version chosen, decided here for every front end.
struct TDelphiMode {
  int Version = 5;
  // Today's syntax (Delphi 12): its own reader and topic ids, and every unit's
  // declarations gathered before the first scan so that a <see cref> may
  // jump into a unit scanned later.
  bool TodaysSyntax = false;
  // The standard member list's file in the program's folder ("standard7.txt").
  std::string StandardListFile;
};
TDelphiMode DelphiModeOf(int version);

struct TScanProgress {
  const std::string& Unit;  // the unit file
  int ClassesDone = 0;
  int Classes = 0;
};

// How a scan reaches its caller while it runs; every hook may be left empty.
struct TScanHooks {
  // The stray bracket messages of the parser; the scan goes on after each.
  IMessageSink* Messages = nullptr;
  // Told the topic file's path once the unit is read, before it is parsed.
  std::function<void(const std::string& rtfFile)> Started;
  // Told once the topic file is complete and in place (before the link
  // template): only such a file belongs in the project.
  std::function<void(const std::string& rtfFile)> Completed;
  // Called once per class and per member: a window handles its pending events.
  std::function<void()> Idle;
  // After each class.
  std::function<void(const TScanProgress&)> Progress;
  // Asked before each class; true ends the scan with EScanCancelled.
  std::function<bool()> Cancelled;
};

struct TScanResult {
  std::string RtfFile;
  std::string TemplateFile;  // empty when no template was written
  TScanReport Report;
  // What became of the descriptions written into the earlier topic file.
  TKeptText Kept;
  // What the description lookups did and the most their indexes held, for
  // the benchmarks.
  TDescriptionSearchStats Lookups;
  std::size_t IndexBytes = 0;
  // In the Delphi 5 to 7 modes: what of today's syntax the unit uses
  // ("generics", "a Unicode encoding", ...), which only the Delphi 12 mode
  // reads fully; empty when none.
  std::string TodaysSyntax;
};

// The one line a front end shows for such a unit: Unit (as the front end
// names it) + " uses generics; " + Mode (how it names the Delphi 12 mode) +
// " reads it fully".
std::string TodaysSyntaxHint(const std::string& unit, std::string_view syntax, std::string_view mode);

// The writers' hooks of a scan's: progress told with the unit's path.
TWriteHooks WriteHooksOf(const std::string& unitPath, const TScanHooks& hooks);

// The topic file of a unit: the project's folder and the unit's file name
// with the extension ".rtf".
std::string RtfFileFor(const std::string& projectFile, const std::string& unitPath);

// The link template's text (a line per non-private member that gets one,
// each ended by CR LF; per class its properties, methods, then events); empty
// when no member gets a line.
std::string LinkTemplate(const TUnitModel& unit, const std::string& helpFileName);

// Scans one unit, given as its path and its bytes, into its topic file and
// (with Template) its link template, both through Sink. A topic file there
// already is read first: the descriptions its author wrote are carried over
// (TCarryOver), unless Fresh. Errors are EAppError; a failed scan writes no
// template.
TScanResult ScanUnit(const std::string& unitPath, std::string unitBytes, const TScanOptions& options,
                     IOutputSink& sink, const TScanHooks& hooks = {});

// The Delphi 12 scan, which ScanUnit runs for DelphiVersion 12: the bytes
// read as Unicode (modern/UnitUnicode.h), today's syntax (modern/ModernReader.h),
// descriptions by comment style, qualified topic ids (rtf/ModernIds.h).
TScanResult ScanModernUnit(const std::string& unitPath, std::string unitBytes, const TScanOptions& options,
                           IOutputSink& sink, const TScanHooks& hooks = {});
// The unit's name in that mode: its file name without ".pas" ("Lib.Core").
std::string ModernUnitName(const std::string& unitPath);
// Adds a unit's declarations to Symbols, as the Delphi 12 scan would name them.
void AddModernUnitSymbols(TProjectSymbols& symbols, const std::string& unitPath, std::string_view unitBytes);
// The same for each of Units that can be read; one that cannot is left to
// its scan to report.
void AddProjectSymbols(TProjectSymbols& symbols, const std::vector<std::string>& units);

}  // namespace qm
