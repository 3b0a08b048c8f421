#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "modern/UnitModel.h"
#include "rtf/ModernIds.h"
#include "rtf/RtfFrame.h"
#include "text/WriteStream.h"

namespace qm {

struct TModernInput {
  std::string UnitName;       // the file name without ".pas": "Lib.Core"
  std::string_view Text;      // the unit as UTF-8, as the model was read from it
  const modern::TUnitModel* Model = nullptr;
  const TModernIds* Ids = nullptr;
  // The jump target of a standard member's name; empty when it is none.
  std::function<std::string(const std::string&)> Standard;
  // The project's declarations for <see cref>; null: this unit's only.
  const TProjectSymbols* Symbols = nullptr;
  std::string_view Picture;   // the class picture in RTF
  std::string HelpFileName;   // for the link template: "Comps.hlp"
  // Idle once per type and per member topic; the unit's, each type's and
  // each member's description (not an overload's own) may be carried.
  TWriteHooks Hooks;
};

struct TModernOutput {
  TScanReport Report;
  // A line per member topic: name, "=", topic id, "@", help file; CR LF after each.
  std::string Template;
};

// The topic file of a unit in the Delphi 12 mode: the RTF header, the unit
// topic (with each type, routine and constant and its description), per
// type its topic, member popups and member topics (one per overload group,
// each overload's declaration with its own description; the XML sections
// Parameters, Returns, Exceptions, Remarks and See Also; <see cref> a jump
// when the target is in the project), and the closing "}". Text goes out as
// Windows-1252 bytes or \uN? escapes.
TModernOutput WriteModernTopicFile(const TModernInput& input, TWriteStream& out);

// Appends UTF-8 text as plain RTF: "\", "{" and "}" escaped, a line feed as
// \line, a tab as \tab, other control characters dropped, non-ASCII as
// Windows-1252 bytes or \uN?.
void AppendRtfPlain(std::string& out, std::string_view utf8);

}  // namespace qm
