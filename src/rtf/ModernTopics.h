#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "modern/UnitModel.h"
#include "rtf/ModernIds.h"
#include "rtf/CarriedText.h"
#include "text/WriteStream.h"

namespace qm {

// One topic of a Delphi 12 topic file: what it documents and whether a
// comment described it.
struct TModernTopic {
  std::string Kind;        // "unit", "class", "method", "event", "property"
  std::string Id;          // its "#" footnote
  std::string ClassName;   // the type's name as its heading shows it; empty for the unit
  std::string MemberName;  // empty for unit and type topics
  bool Described = false;  // false: written with the placeholder
  int Line = 0;            // of the (first) declaration, 1-based
  bool Carried = false;    // the description came from the earlier topic file
};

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
  std::function<void()> Idle;  // once per type and per member topic
  // Before each type: may end the writing by raising an error (a cancelled scan).
  std::function<void()> BeforeType;
  // After each type: how many are written of how many.
  std::function<void(int done, int types)> Progress;
  // The unit's, each type's and each member's description (not an
  // overload's own) may be replaced by the author's earlier text.
  TCarriedText Carried;
};

struct TModernOutput {
  std::vector<TModernTopic> Topics;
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

// The RTF header of a Delphi 12 topic file: code page 1252, the two fonts and
// the sixteen colours every topic file has, a CR LF after it.
std::string_view ModernRtfHeader();

// Appends UTF-8 text as plain RTF: "\", "{" and "}" escaped, a line feed as
// \line, a tab as \tab, other control characters dropped, non-ASCII as
// Windows-1252 bytes or \uN?.
void AppendRtfPlain(std::string& out, std::string_view utf8);

}  // namespace qm
