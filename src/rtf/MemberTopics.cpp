#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "rtf/RtfEscape.h"
#include "rtf/TopicId.h"
#include "rtf/TopicWriter.h"
#include "text/Ascii.h"
#include "text/Locale.h"

namespace qm {

namespace {

// The words that differ between the three member groups.
struct TGroupWords {
  const char* ListWord;     // popup id, popup heading, K footnote
  const char* KindWord;     // $ footnote
  const char* HeadingWord;  // member topic heading
};

const TGroupWords& WordsOf(TMemberGroup group) {
  static const TGroupWords kMethods{"Methods", "Method", "method"};
  static const TGroupWords kEvents{"Events", "Event", "event"};
  static const TGroupWords kProperties{"Properties", "Property", "property"};
  switch (group) {
    case TMemberGroup::Method: return kMethods;
    case TMemberGroup::Event: return kEvents;
    case TMemberGroup::Property: break;
  }
  return kProperties;
}

// A name of the member list and whether every member of that name is an
// inherited one (only then may the name link to the standard list).
struct TListName {
  std::string_view Name;
  bool Inherited;
};

// Sorted in the locale's case-insensitive order; a name already present in
// another letter case is not added again.
void AddSortedName(std::vector<TListName>& names, const TMember& member) {
  const std::string_view name = member.Name;
  auto at = std::lower_bound(names.begin(), names.end(), name, [](const TListName& a, std::string_view b) {
    return AnsiCompareText(a.Name, b) < 0;
  });
  if (at != names.end() && AnsiSameText(at->Name, name)) {
    at->Inherited = at->Inherited && member.IsInherited();
    return;
  }
  names.insert(at, {name, member.IsInherited()});
}

}  // namespace

void TTopicWriter::WriteMemberTopics(const TClassDecl& decl, TMemberGroup group) {
  const TGroupWords& info = WordsOf(group);
  // Names are data: escaped where they show, mapped where they make an id.
  const std::string& className = decl.Name;
  const std::string cls = EscapeRtfCode(decl.Name);
  const std::string clsId = TopicId(decl.Name);
  const std::string unitId = TopicId(FUnit.Name);
  const char* const listWord = info.ListWord;
  std::string& rtf = FRtf;

  // The group's own members, in declaration order.
  std::vector<const TMember*> members;
  for (const TMember& member : decl.Members)
    if (member.Group() == group) members.push_back(&member);

  // The member list topic, shown in the secondary window.
  AssignJoined(rtf, "\r\n{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} ", unitId, "_", clsId, "_",
               listWord, "_Popup}}");
  Put();
  AssignJoined(rtf, "\r\n{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} ", unitId, "_", clsId, "_",
               listWord, "_Popup}}");
  Put();
  AssignJoined(rtf, "{\\keepn{\\sb0\\sl\\sa120 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut ", cls,
               "\\plain\\f0\\fs24\\cf12\\cb0\\b  ", listWord,
               "  \\line\\plain\\f0\\fs20\\cf2\\cb0\\inaut "
               "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut {\\uldb ",
               cls, "{\\v ", clsId, "_Component>main}}\\par}\\pard\r\n");
  Put();

  std::vector<TListName> names;
  for (const TMember* member : members) {
    PutIdle();
    if (member->IsPrivate()) continue;
    AddSortedName(names, *member);
  }
  std::string name;
  for (const TListName& entry : names) {
    name.assign(entry.Name);
    // Looked up every time: a version change while messages were processed
    // has replaced the list. A member declared anew is this class's own,
    // whatever the list says of its name.
    const std::string target = entry.Inherited ? FStandard.Lookup(name) : std::string();
    rtf.assign("\\par{\\f0\\fs20\\uldb ");
    AppendRtfCode(rtf, name);
    rtf += "}{\\v ";
    if (target.empty()) {
      (rtf += clsId) += '_';
      AppendTopicId(rtf, name);
    } else {
      AppendRtfCode(rtf, Trim(target));
    }
    rtf += ">main}\r\n";
    Put();
  }
  // The "}" closes the "{\keepn" group of the heading.
  rtf.assign("\\par\\sb0\\sl\\sa0 }\\page\r\n");
  Put();

  // One topic per own member, in declaration order; overloads get one each.
  std::string rtfName, idName;
  for (const TMember* member : members) {
    PutIdle();
    if (member->IsPrivate()) continue;
    const std::string& name = member->Name;
    if (member->IsInherited() && !FStandard.Lookup(name).empty()) continue;
    // The name is cut out of source text and may hold braces or backslashes
    // (from a literal or a stray "}"): escaped where it shows, mapped alike
    // in the topic id and in the links to it, so the two still match.
    rtfName.clear();
    AppendRtfCode(rtfName, name);
    idName.clear();
    AppendTopicId(idName, name);

    AssignJoined(rtf, "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} ", clsId, "_", idName,
                 "}}\r\n");
    Put();
    AssignJoined(rtf, "{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} ", cls, " ", rtfName, " ",
                 info.KindWord, "}}\r\n");
    Put();
    AssignJoined(rtf, "{\\plain\\f1\\fs20\\super K{\\footnote \\plain {\\super K} ", listWord, ";", rtfName,
                 "}}\r\n");
    Put();
    AssignJoined(rtf, "{\\keepn{\\sb0\\sl\\sa120 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut ", cls, ".", rtfName,
                 "\\plain\\f0\\fs24\\cf12\\cb0\\b  ", info.HeadingWord,
                 "  \\plain\\f0\\fs20\\cf2\\cb0\\inaut \\par}\\pard\r\n");
    Put();
    rtf.assign("\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Applies To\\par\r\n");
    Put();
    AssignJoined(rtf, "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut {\\uldb ", cls, "{\\v ", clsId,
                 "_Component}}\\par\r\n");
    Put();
    rtf.assign("\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Visibility\\par\r\n");
    Put();
    rtf.assign("\\sb0\\sl\\sa0 \\plain\\f1\\fs20\\cf0\\cb0\\inaut ");
    AppendRtfCode(rtf, VisibilityWord(member->Visibility));
    rtf += "\\par\r\n";
    Put();
    rtf.assign("\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Declaration\\par\r\n");
    Put();
    rtf.assign("\\sb0\\sl\\sa0 \\plain\\f1\\fs20\\cf0\\cb0\\inaut ");
    AppendRtfCode(rtf, member->Declaration);
    rtf += "\\par\r\n";
    Put();
    rtf.assign("\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b Description\\par\r\n");
    Put();

    rtf.assign("\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ");
    AppendDescription(FFinder.MemberDescription(className, name, group),
                      {TopicKindOf(group), clsId + "_" + idName, className, name, false, member->Pos.Line});
    // The "}" closes the "{\keepn" group of the heading.
    rtf += "}\r\n";
    Put();
    rtf.assign("\\page\r\n");
    Put();
  }
}

}  // namespace qm
