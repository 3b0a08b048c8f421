#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "driver/HelpGenerator.h"
#include "parser/EParser.h"
#include "rtf/ClassItems.h"
#include "rtf/RtfEscape.h"
#include "scanner/PasScanner.h"
#include "text/Locale.h"

namespace qm {

namespace {

enum class TMemberKind { Method, Event, Property };

// The words and lookups that differ between the three member kinds.
struct TMemberKindInfo {
  const char* ListWord;     // popup id, popup heading, K footnote
  const char* KindWord;     // $ footnote
  const char* HeadingWord;  // member topic heading
  const char* NoteKind;     // placeholder note
  TPasTokenKindSet Keywords;
};

const TMemberKindInfo& KindInfo(TMemberKind kind) {
  static const TMemberKindInfo kMethods{"Methods", "Method", "method", "method",
                                        {tkConstructor, tkDestructor, tkFunction, tkProcedure}};
  static const TMemberKindInfo kEvents{"Events", "Event", "event", "event", {tkProperty}};
  static const TMemberKindInfo kProperties{"Properties", "Property", "property", "property",
                                           {tkProperty}};
  switch (kind) {
    case TMemberKind::Method: return kMethods;
    case TMemberKind::Event: return kEvents;
    case TMemberKind::Property: break;
  }
  return kProperties;
}

const TStringList& KindList(const TClassItems& items, TMemberKind kind) {
  switch (kind) {
    case TMemberKind::Method: return items.Methods;
    case TMemberKind::Event: return items.Events;
    case TMemberKind::Property: break;
  }
  return items.Properties;
}

// Without the characters of code 0 to 32 at both ends.
std::string TrimBlanks(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

// Sorted in the locale's case-insensitive order; a name already present in
// another letter case is not added again.
void AddSortedName(std::vector<std::string_view>& names, std::string_view name) {
  auto at = std::lower_bound(names.begin(), names.end(), name, [](std::string_view a, std::string_view b) {
    return AnsiCompareText(a, b) < 0;
  });
  if (at != names.end() && AnsiSameText(*at, name)) return;
  names.insert(at, name);
}

void WriteMemberTopics(THelpGenerator& gen, const std::string& cls, int classIndex,
                       TMemberKind kind) {
  const TMemberKindInfo& info = KindInfo(kind);
  const std::string& unit = gen.FParser->UnitName;
  const char* const listWord = info.ListWord;
  // Every piece is built in FRtfText, whose capacity is reused from piece to
  // piece.
  std::string& rtf = gen.FRtfText;

  const std::shared_ptr<const TClassItems> items = ClassItemsOf(gen.FParser->Classes.Objects(classIndex));
  const TStringList& members = KindList(*items, kind);

  // The member list topic, shown in the secondary window.
  AssignJoined(rtf, "\r\n{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} ", unit, "_", cls, "_",
               listWord, "_Popup}}");
  gen.WriteRtfText();
  AssignJoined(rtf, "\r\n{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} ", unit, "_", cls, "_",
               listWord, "_Popup}}");
  gen.WriteRtfText();
  AssignJoined(rtf, "{\\keepn{\\sb0\\sl\\sa120 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut ", cls,
               "\\plain\\f0\\fs24\\cf12\\cb0\\b  ", listWord,
               "  \\line\\plain\\f0\\fs20\\cf2\\cb0\\inaut "
               "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut {\\uldb ",
               cls, "{\\v ", cls, "_Component>main}}\\par}\\pard\r\n");
  gen.WriteRtfText();

  // Each line's name and visibility, worked out once for the list and the
  // topics.
  // Views into the member lines, which the shared split keeps alive.
  std::vector<std::string_view> lineNames(members.Lines().size());
  std::vector<bool> isPrivate(members.Lines().size());
  std::vector<std::string_view> names;
  for (size_t i = 0; i < members.Lines().size(); ++i) {
    gen.Window().ProcessMessages();
    const std::string& line = members.Lines()[i];
    isPrivate[i] = IsPrivateMember(line);
    if (isPrivate[i]) continue;
    lineNames[i] = MemberNameView(line);
    AddSortedName(names, lineNames[i]);
  }
  std::string name;
  for (std::string_view view : names) {
    name.assign(view);
    // Looked up every time: a version change while messages were processed
    // has replaced the list.
    const std::string target = gen.StandardValue(name);
    rtf.assign("\\par{\\f0\\fs20\\uldb ");
    AppendRtfCode(rtf, name);
    rtf += "}{\\v ";
    if (target.empty()) {
      (rtf += cls) += '_';
      AppendRtfCode(rtf, name);
    } else {
      AppendRtfCode(rtf, TrimBlanks(target));
    }
    rtf += ">main}\r\n";
    gen.WriteRtfText();
  }
  // The "}" closes the "{\keepn" group of the heading.
  rtf.assign("\\par\\sb0\\sl\\sa0 }\\page\r\n");
  gen.WriteRtfText();

  // One topic per own member, in declaration order; overloads get one each.
  std::string rtfName;
  for (size_t i = 0; i < members.Lines().size(); ++i) {
    gen.Window().ProcessMessages();
    if (isPrivate[i]) continue;
    const std::string& line = members.Lines()[i];
    name.assign(lineNames[i]);
    if (!gen.StandardValue(name).empty()) continue;
    // The name is cut out of source text and may hold braces or backslashes
    // (from a literal or a stray "}"); escaped alike in the topic ID and in
    // the links to it, so the two still match.
    rtfName.clear();
    AppendRtfCode(rtfName, name);

    AssignJoined(rtf, "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} ", cls, "_", rtfName,
                 "}}\r\n");
    gen.WriteRtfText();
    AssignJoined(rtf, "{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} ", cls, " ", rtfName, " ",
                 info.KindWord, "}}\r\n");
    gen.WriteRtfText();
    AssignJoined(rtf, "{\\plain\\f1\\fs20\\super K{\\footnote \\plain {\\super K} ", listWord, ";", rtfName,
                 "}}\r\n");
    gen.WriteRtfText();
    AssignJoined(rtf, "{\\keepn{\\sb0\\sl\\sa120 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut ", cls, ".", rtfName,
                 "\\plain\\f0\\fs24\\cf12\\cb0\\b  ", info.HeadingWord,
                 "  \\plain\\f0\\fs20\\cf2\\cb0\\inaut \\par}\\pard\r\n");
    gen.WriteRtfText();
    rtf.assign("\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Applies To\\par\r\n");
    gen.WriteRtfText();
    AssignJoined(rtf, "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut {\\uldb ", cls, "{\\v ", cls,
                 "_Component}}\\par\r\n");
    gen.WriteRtfText();
    rtf.assign("\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Visibility\\par\r\n");
    gen.WriteRtfText();
    rtf.assign("\\sb0\\sl\\sa0 \\plain\\f1\\fs20\\cf0\\cb0\\inaut ");
    AppendRtfCode(rtf, NthWordView(1, line, VisibilityDelims()));
    rtf += "\\par\r\n";
    gen.WriteRtfText();
    rtf.assign("\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Declaration\\par\r\n");
    gen.WriteRtfText();
    rtf.assign("\\sb0\\sl\\sa0 \\plain\\f1\\fs20\\cf0\\cb0\\inaut ");
    AppendRtfCode(rtf, DeclarationPartView(line));
    rtf += "\\par\r\n";
    gen.WriteRtfText();
    rtf.assign("\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Description\\par\r\n");
    gen.WriteRtfText();

    const std::string description = gen.FindMemberComment(cls, name, info.Keywords);
    rtf.assign("\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ");
    if (description.empty()) {
      rtf += kNoDescription;
      if (gen.OnPlaceholder) gen.OnPlaceholder({info.NoteKind, cls + "_" + name, cls, name});
    } else {
      AppendRtfComment(rtf, description);
    }
    // The "}" closes the "{\keepn" group of the heading.
    rtf += "}\r\n";
    gen.WriteRtfText();
    rtf.assign("\\page\r\n");
    gen.WriteRtfText();
  }
}

}  // namespace

void THelpGenerator::WriteMethodTopics(const std::string& className, int classIndex) {
  WriteMemberTopics(*this, className, classIndex, TMemberKind::Method);
}

void THelpGenerator::WriteEventTopics(const std::string& className, int classIndex) {
  WriteMemberTopics(*this, className, classIndex, TMemberKind::Event);
}

void THelpGenerator::WritePropertyTopics(const std::string& className, int classIndex) {
  WriteMemberTopics(*this, className, classIndex, TMemberKind::Property);
}

}  // namespace qm
