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

  AssignJoined(FRtf, "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} ", unitId, "_Unit}}");
  Put();
  AssignJoined(FRtf, "{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} ", unit, " Unit}}");
  Put();
  AssignJoined(FRtf, "{\\plain\\f1\\fs20\\super K{\\footnote \\plain {\\super K} Units;", unit,
               " Unit}}");
  Put();
  AssignJoined(FRtf, "{\\keepn{\\sb0\\sl\\sa100 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut ", unit,
               "\\plain\\f0\\fs24\\cf12\\cb0\\b  unit \\par}\\pard");
  Put();

  FRtf.assign("\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ");
  AppendDescription(FFinder.UnitDescription(), {TTopicKind::Unit, unitId + "_Unit", "", "", false, FUnit.UnitPos.Line});
  FRtf += "\\par";
  Put();

  FRtf.assign("\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Classes\\par");
  Put();
  for (const TClassDecl& cls : FUnit.Classes) {
    AssignJoined(FRtf, "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut {\\uldb ", EscapeRtfCode(cls.Name), "{\\v ",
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
    AssignJoined(FRtf, "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b ", section.Heading, "\\par");
    Put();
    for (const TEntry& entry : *section.Entries) {
      FRtf.assign("\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ");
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
