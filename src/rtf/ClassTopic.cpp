#include <string>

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

  FRtfText = "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} " + cls + "_Component}}";
  WriteRtfText();
  FRtfText = "{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} " + cls + " Component}}";
  WriteRtfText();
  FRtfText = "{\\plain\\f1\\fs20\\super K{\\footnote \\plain {\\super K} Components;" + cls + "}}";
  WriteRtfText();
  FRtfText = "{\\plain\\f1\\fs20\\super A{\\footnote \\plain {\\super A} " + cls + "_Object;" + cls + "}}";
  WriteRtfText();
  FRtfText = "{\\plain\\f1\\fs20\\super B{\\footnote \\plain {\\super B} class_" + cls + "}}";
  WriteRtfText();
  FRtfText = "{\\keepn{\\sb0\\sl\\sa80 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut {\\plain\\f0\\fs20\\cf0\\cb0 ";
  WriteRtfText();
  // The picture ends with the "}" that closes the group opened just above.
  FRtfText = LoadPictureRtf();
  WriteRtfText();

  FRtfText = "\\plain\\f0\\fs24\\cf12\\cb0\\b  \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut " + cls +
             "\\plain\\f0\\fs24\\cf12\\cb0\\b  Component  \\line\\plain\\f0\\fs20\\cf2\\cb0\\inaut ";
  // Only lists that will be written get a link, so every link has its target.
  if (FPropertyCount > 0)
    FRtfText += "{\\uldb Properties{\\v " + unit + "_" + cls + "_Properties_Popup>list}}\\tab\\tab";
  if (FMethodCount > 0)
    FRtfText += "\\uldb0{\\uldb Methods{\\v " + unit + "_" + cls + "_Methods_Popup>list}}\\tab\\tab";
  if (FEventCount > 0)
    FRtfText += "\\uldb0{\\uldb Events{\\v " + unit + "_" + cls + "_Events_Popup>list}}";
  FRtfText += "\\par}\\pard";
  WriteRtfText();

  FRtfText = "\\sb80\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Unit\\par";
  WriteRtfText();
  FRtfText = "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut {\\uldb " + unit + "{\\v " + unit + "_Unit}}\\par";
  WriteRtfText();
  FRtfText = "\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Description\\par";
  WriteRtfText();

  std::string description = FindClassComment(cls);
  if (description.empty()) {
    description = kNoDescription;
    if (OnPlaceholder) OnPlaceholder({"class", cls + "_Component", cls, ""});
  } else {
    description = EscapeRtfComment(description);
  }
  // The "}" closes the group opened by "{\keepn".
  FRtfText = "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut " + description + "}\\par";
  WriteRtfText();
  FRtfText = "\\page";
  WriteRtfText();
}

}  // namespace qm
