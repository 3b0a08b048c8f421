#include <string>

#include "EmbeddedResources.h"
#include "driver/HelpGenerator.h"
#include "parser/EParser.h"
#include "rtf/DescriptionLookup.h"
#include "rtf/RtfEscape.h"
#include "scanner/PasScanner.h"

namespace qm {

std::string THelpGenerator::FindClassComment(const std::string& className) {
  if (DescriptionSearch() == TDescriptionSearch::Reference)
    return FindClassCommentReference(*FScanner, className);
  return FindClassCommentIndexed(*this, className);
}

std::string THelpGenerator::FindMemberComment(const std::string& className,
                                              const std::string& memberName,
                                              const TPasTokenKindSet& keywords) {
  if (DescriptionSearch() == TDescriptionSearch::Reference)
    return FindMemberCommentReference(*FScanner, className, memberName, keywords);
  return FindMemberCommentIndexed(*this, className, memberName, keywords);
}

void THelpGenerator::WriteClassTopic(const std::string& className) {
  const std::string& cls = className;
  const std::string& unit = FParser->UnitName;

  AssignJoined(FRtfText, "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} ", cls, "_Component}}");
  WriteRtfText();
  AssignJoined(FRtfText, "{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} ", cls, " Component}}");
  WriteRtfText();
  AssignJoined(FRtfText, "{\\plain\\f1\\fs20\\super K{\\footnote \\plain {\\super K} Components;", cls, "}}");
  WriteRtfText();
  AssignJoined(FRtfText, "{\\plain\\f1\\fs20\\super A{\\footnote \\plain {\\super A} ", cls, "_Object;", cls,
               "}}");
  WriteRtfText();
  AssignJoined(FRtfText, "{\\plain\\f1\\fs20\\super B{\\footnote \\plain {\\super B} class_", cls, "}}");
  WriteRtfText();
  FRtfText.assign("{\\keepn{\\sb0\\sl\\sa80 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut {\\plain\\f0\\fs20\\cf0\\cb0 ");
  WriteRtfText();
  // The picture ends with the "}" that closes the group opened just above.
  FRtfText.assign(resources::PictFile());  // no copy of its own: it goes out once per class
  WriteRtfText();

  AssignJoined(FRtfText,
               "\\plain\\f0\\fs24\\cf12\\cb0\\b  \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut ", cls,
               "\\plain\\f0\\fs24\\cf12\\cb0\\b  Component  \\line\\plain\\f0\\fs20\\cf2\\cb0\\inaut ");
  // Only lists that will be written get a link, so every link has its target.
  if (FPropertyCount > 0)
    (FRtfText += "{\\uldb Properties{\\v ").append(unit).append("_").append(cls).append(
        "_Properties_Popup>list}}\\tab\\tab");
  if (FMethodCount > 0)
    (FRtfText += "\\uldb0{\\uldb Methods{\\v ").append(unit).append("_").append(cls).append(
        "_Methods_Popup>list}}\\tab\\tab");
  if (FEventCount > 0)
    (FRtfText += "\\uldb0{\\uldb Events{\\v ").append(unit).append("_").append(cls).append(
        "_Events_Popup>list}}");
  FRtfText += "\\par}\\pard";
  WriteRtfText();

  FRtfText.assign("\\sb80\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Unit\\par");
  WriteRtfText();
  AssignJoined(FRtfText, "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut {\\uldb ", unit, "{\\v ", unit,
               "_Unit}}\\par");
  WriteRtfText();
  FRtfText.assign("\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Description\\par");
  WriteRtfText();

  const std::string description = FindClassComment(cls);
  FRtfText.assign("\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut ");
  if (description.empty()) {
    FRtfText += kNoDescription;
    if (OnPlaceholder) OnPlaceholder({"class", cls + "_Component", cls, ""});
  } else {
    AppendRtfComment(FRtfText, description);
  }
  // The "}" closes the group opened by "{\keepn".
  FRtfText += "}\\par";
  WriteRtfText();
  FRtfText.assign("\\page");
  WriteRtfText();
}

}  // namespace qm
