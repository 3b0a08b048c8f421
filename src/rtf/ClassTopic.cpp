#include <string>
#include <string_view>

#include "driver/HelpGenerator.h"
#include "parser/EParser.h"
#include "rtf/RtfEscape.h"
#include "scanner/PasScanner.h"
#include "text/Locale.h"

namespace qm {

namespace {

// The text of the scanner's last comment up to Token: what lies between the
// comment's first "{" and the next "}", or empty when the comment is not a
// brace comment.
std::string CommentBeforeToken(const TPasScanner& scanner) {
  std::int32_t from = scanner.LastCommentPos;
  std::int32_t to = scanner.Token.Position;
  if (scanner.Source == nullptr || to <= from) return {};
  std::string text(scanner.Source + from, static_cast<size_t>(to - from));
  size_t close = text.find('}');
  if (close == std::string::npos) return {};
  size_t open = text.find('{');
  if (open != std::string::npos) text.erase(0, open + 1);
  close = text.find('}');
  if (close != std::string::npos) text.erase(close);
  return text;
}

}  // namespace

std::string THelpGenerator::FindClassComment(const std::string& className) {
  TPasScanner& scanner = *FScanner;
  scanner.SetRunPos(0);
  // The line counter is never reset, so any later search "finds" with L > 0;
  // only a match on the very first line of the first search gives 0.
  std::int32_t line = scanner.FindTypeDecl(className);
  if (line > 0 && scanner.LastCommentPos > 0) {
    // LastCommentPos may be left over from an earlier search; the check that
    // the class name follows the comment rejects such a value.
    scanner.SetRunPos(scanner.LastCommentPos);
    scanner.NextNonSpace();
    if (scanner.Token.Kind == tkIdentifier && AsciiSameText(scanner.Token.View(), className))
      return CommentBeforeToken(scanner);
  }
  return {};
}

std::string THelpGenerator::FindMemberComment(const std::string& className,
                                              const std::string& memberName,
                                              const TPasTokenKindSet& keywords) {
  TPasScanner& scanner = *FScanner;
  scanner.SetRunPos(0);
  std::int32_t line = scanner.FindMember(className, memberName);
  if (line > 0 && scanner.LastCommentPos > 0) {
    scanner.SetRunPos(scanner.LastCommentPos);
    scanner.NextNonSpace();
    if (keywords.Contains(scanner.Token.Kind)) {
      scanner.NextNonJunk();
      if (AsciiSameText(scanner.Token.View(), memberName)) return CommentBeforeToken(scanner);
    }
  }
  return {};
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
