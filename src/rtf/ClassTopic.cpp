#include <string>

#include "rtf/RtfEscape.h"
#include "rtf/TopicId.h"
#include "rtf/TopicWriter.h"

namespace qm {

void TTopicWriter::WriteClassTopic(const TClassDecl& decl, const TGroupCounts& counts) {
  // Names are data: escaped where they show, mapped where they make an id.
  const std::string cls = EscapeRtfCode(decl.Name);
  const std::string clsId = TopicId(decl.Name);
  const std::string unit = EscapeRtfCode(FUnit.Name);
  const std::string unitId = TopicId(FUnit.Name);

  AssignJoined(FRtf, FootnoteOpen('#'), clsId, "_Component", kFootnoteEnd);
  Put();
  AssignJoined(FRtf, FootnoteOpen('$'), cls, " Component", kFootnoteEnd);
  Put();
  AssignJoined(FRtf, FootnoteOpen('K'), "Components;", cls, kFootnoteEnd);
  Put();
  AssignJoined(FRtf, FootnoteOpen('A'), clsId, "_Object;", clsId, kFootnoteEnd);
  Put();
  AssignJoined(FRtf, FootnoteOpen('B'), "class_", clsId, kFootnoteEnd);
  Put();
  FRtf.assign("{\\keepn{\\sb0\\sl\\sa80 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut {\\plain\\f0\\fs20\\cf0\\cb0 ");
  Put();
  // The picture ends with the "}" that closes the group opened just above.
  FOut.Write(ClassPictureRtf());

  AssignJoined(FRtf,
               "\\plain\\f0\\fs24\\cf12\\cb0\\b  \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut ", cls,
               "\\plain\\f0\\fs24\\cf12\\cb0\\b  Component  \\line\\plain\\f0\\fs20\\cf2\\cb0\\inaut ");
  // Only lists that will be written get a link, so every link has its target.
  if (counts.Properties > 0)
    (FRtf += "{\\uldb Properties{\\v ").append(unitId).append("_").append(clsId).append(
        "_Properties_Popup>list}}\\tab\\tab");
  if (counts.Methods > 0)
    (FRtf += "\\uldb0{\\uldb Methods{\\v ").append(unitId).append("_").append(clsId).append(
        "_Methods_Popup>list}}\\tab\\tab");
  if (counts.Events > 0)
    (FRtf += "\\uldb0{\\uldb Events{\\v ").append(unitId).append("_").append(clsId).append(
        "_Events_Popup>list}}");
  FRtf += "\\par}\\pard";
  Put();

  FRtf.assign("\\sb80\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Unit\\par");
  Put();
  AssignJoined(FRtf, kUnitJump, unit, "{\\v ", unitId,
               "_Unit}}\\par");
  Put();
  FRtf.assign("\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Description\\par");
  Put();

  FRtf.assign("\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut ");
  AppendDescription(FFinder.ClassDescription(decl.Name),
                    {TTopicKind::Class, clsId + "_Component", decl.Name, "", false, decl.Pos.Line});
  // The "}" closes the group opened by "{\keepn".
  FRtf += "}\\par";
  Put();
  FRtf.assign("\\page");
  Put();
}

}  // namespace qm
