#include <string>

#include <vector>

#include "rtf/RtfEscape.h"
#include "rtf/TopicId.h"
#include "rtf/TopicWriter.h"

namespace qm {

void TTopicWriter::WriteUnitTopic() {
  // The unit's name comes from its file name, which may hold anything: it is
  // escaped where it shows and mapped where it is part of an id.
  const std::string unit = EscapeRtfCode(FUnit.Name);
  const std::string unitId = TopicId(FUnit.Name);

  AssignJoined(FRtf, FootnoteOpen('#'), unitId, "_Unit", kFootnoteEnd);
  Put();
  AssignJoined(FRtf, FootnoteOpen('$'), unit, " Unit", kFootnoteEnd);
  Put();
  AssignJoined(FRtf, FootnoteOpen('K'), "Units;", unit, " Unit", kFootnoteEnd);
  Put();
  AssignJoined(FRtf, "{\\keepn{\\sb0\\sl\\sa100 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut ", unit,
               "\\plain\\f0\\fs24\\cf12\\cb0\\b  unit \\par}\\pard");
  Put();

  FRtf.assign(kEntry);
  AppendDescription(FFinder.UnitDescription(), {TTopicKind::Unit, unitId + "_Unit", "", "", false, FUnit.UnitPos.Line});
  FRtf += "\\par";
  Put();

  AssignJoined(FRtf, kHeading, "Classes\\par");
  Put();
  for (const TClassDecl& cls : FUnit.Classes) {
    AssignJoined(FRtf, kJump, EscapeRtfCode(cls.Name), "{\\v ",
                 TopicId(cls.Name), "_Component}}\\par");
    Put();
  }

  // Types, routines and constants: a heading, one code entry per line, and
  // the empty closing paragraph (written before each following heading).
  const struct {
    const char* Heading;
    const std::vector<TEntry>* Entries;
  } sections[] = {{"Types", &FUnit.Types}, {"Routines", &FUnit.Routines}, {"Constants", &FUnit.Constants}};
  for (const auto& section : sections) {
    FRtf.assign("\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut \\par");
    Put();
    AssignJoined(FRtf, kHeading, section.Heading, "\\par");
    Put();
    for (const TEntry& entry : *section.Entries) {
      FRtf.assign(kEntry);
      AppendRtfCode(FRtf, entry.Text);
      FRtf += "\\par";
      Put();
    }
  }

  // The "}" closes the group opened by "{\keepn".
  FRtf.assign("\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut }");
  Put();
  FRtf.assign("\\page\r\n");
  Put();
}

}  // namespace qm
