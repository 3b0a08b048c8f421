#include <string>

#include <vector>

#include "rtf/RtfEscape.h"
#include "rtf/TopicWriter.h"

namespace qm {

void TTopicWriter::WriteUnitTopic() {
  const std::string& unit = FUnit.Name;

  AssignJoined(FRtf, "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} ", unit, "_Unit}}");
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
  AppendDescription(FFinder.UnitDescription(), {TTopicKind::Unit, unit + "_Unit", "", "", false, FUnit.UnitPos.Line});
  FRtf += "\\par";
  Put();

  FRtf.assign("\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Classes\\par");
  Put();
  for (const TClassDecl& cls : FUnit.Classes) {
    const std::string& entry = cls.Name;
    AssignJoined(FRtf, "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut {\\uldb ", entry, "{\\v ", entry,
                 "_Component}}\\par");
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
