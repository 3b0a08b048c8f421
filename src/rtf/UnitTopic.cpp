#include <string>

#include "driver/HelpGenerator.h"
#include "parser/EParser.h"
#include "rtf/RtfEscape.h"
#include "scanner/PasScanner.h"

namespace qm {

namespace {

void RemoveAll(std::string& text, const std::string& part) {
  size_t at = 0;
  while ((at = text.find(part, at)) != std::string::npos) text.erase(at, part.size());
}

// The comments before the keyword unit, stripped of their brackets, stars and
// equal signs, with one CR LF for every line end met on the way.
std::string UnitDescription(TPasScanner& scanner) {
  static const char* const kStripped[] = {"(*", "*)", "{", "}", "//", "*", "="};
  std::string description;
  scanner.SetRunPos(0);
  while (scanner.Token.Kind != tkEndOfText && scanner.Token.Kind != tkUnit) {
    switch (scanner.Token.Kind) {
      case tkParenComment:
      case tkBraceComment:
      case tkLineComment: {
        std::string text = scanner.Token.Text();
        for (const char* part : kStripped) RemoveAll(text, part);
        description += text;
        break;
      }
      case tkLineEnd:
      case tkCommentLineEnd:
        description += "\r\n";
        break;
      default:
        break;
    }
    scanner.NextToken();
  }
  return description;
}

}  // namespace

void THelpGenerator::WriteUnitTopic() {
  const std::string& unit = FParser->UnitName;

  AssignJoined(FRtfText, "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} ", unit, "_Unit}}");
  WriteRtfText();
  AssignJoined(FRtfText, "{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} ", unit, " Unit}}");
  WriteRtfText();
  AssignJoined(FRtfText, "{\\plain\\f1\\fs20\\super K{\\footnote \\plain {\\super K} Units;", unit,
               " Unit}}");
  WriteRtfText();
  AssignJoined(FRtfText, "{\\keepn{\\sb0\\sl\\sa100 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut ", unit,
               "\\plain\\f0\\fs24\\cf12\\cb0\\b  unit \\par}\\pard");
  WriteRtfText();

  const std::string description = UnitDescription(*FScanner);
  FRtfText.assign("\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ");
  if (description.empty()) {
    FRtfText += kNoDescription;
    if (OnPlaceholder) OnPlaceholder({"unit", unit + "_Unit", "", ""});
  } else {
    AppendRtfComment(FRtfText, description);
  }
  FRtfText += "\\par";
  WriteRtfText();

  FRtfText.assign("\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Classes\\par");
  WriteRtfText();
  for (const std::string& entry : FParser->Classes.Lines()) {
    AssignJoined(FRtfText, "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut {\\uldb ", entry, "{\\v ", entry,
                 "_Component}}\\par");
    WriteRtfText();
  }

  // Types, routines and constants: a heading, one code entry per line, and
  // the empty closing paragraph (written before each following heading).
  const struct {
    const char* Heading;
    const TStringList* Entries;
  } sections[] = {{"Types", &FParser->Types},
                  {"Routines", &FParser->Routines},
                  {"Constants", &FParser->Constants}};
  for (const auto& section : sections) {
    FRtfText.assign("\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut \\par");
    WriteRtfText();
    AssignJoined(FRtfText, "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b ", section.Heading, "\\par");
    WriteRtfText();
    for (const std::string& entry : section.Entries->Lines()) {
      FRtfText.assign("\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ");
      AppendRtfCode(FRtfText, entry);
      FRtfText += "\\par";
      WriteRtfText();
    }
  }

  // The "}" closes the group opened by "{\keepn".
  FRtfText.assign("\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut }");
  WriteRtfText();
  FRtfText.assign("\\page\r\n");
  WriteRtfText();
}

}  // namespace qm
