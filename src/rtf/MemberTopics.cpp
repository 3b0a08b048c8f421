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

void TTopicWriter::WriteMemberTopics(const TClassDecl& decl, TMemberKind group) {
  const TGroupWords& info = WordsOf(group);
  // Names are data: escaped where they show, mapped where they make an id.
  const std::string& className = decl.Name;
  const std::string cls = EscapeRtfCode(decl.Name);
  const std::string clsId = TopicId(decl.Name);
  const std::string unitId = TopicId(FUnit.Name);
  const char* const listWord = info.List;
  std::string& rtf = FRtf;

  // The group's own members, in declaration order.
  std::vector<const TMember*> members;
  for (const TMember& member : decl.Members)
    if (member.Kind == group) members.push_back(&member);

  // The member list topic, shown in the secondary window.
  AssignJoined(rtf, "\r\n", FootnoteOpen('#'), unitId, "_", clsId, "_", listWord, "_Popup", kFootnoteEnd);
  Put();
  AssignJoined(rtf, "\r\n", FootnoteOpen('$'), unitId, "_", clsId, "_", listWord, "_Popup", kFootnoteEnd);
  Put();
  AssignJoined(rtf, kTitle, cls, kTitleWord, listWord, "  \\line\\plain\\f0\\fs20\\cf2\\cb0\\inaut ", kJump, cls, "{\\v ", clsId, "_Component>main}}\\par}\\pard\r\n");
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

    AssignJoined(rtf, FootnoteOpen('#'), clsId, "_", idName, kFootnoteEnd, "\r\n");
    Put();
    AssignJoined(rtf, FootnoteOpen('$'), cls, " ", rtfName, " ", info.Kind, kFootnoteEnd, "\r\n");
    Put();
    AssignJoined(rtf, FootnoteOpen('K'), listWord, ";", rtfName, kFootnoteEnd, "\r\n");
    Put();
    AssignJoined(rtf, kTitle, cls, ".", rtfName, kTitleWord, info.Heading,
                 "  \\plain\\f0\\fs20\\cf2\\cb0\\inaut \\par}\\pard\r\n");
    Put();
    AssignJoined(rtf, kHeading, "Applies To", kParLine);
    Put();
    AssignJoined(rtf, kJump, cls, "{\\v ", clsId,
                 "_Component}}\\par\r\n");
    Put();
    AssignJoined(rtf, kHeading, "Visibility", kParLine);
    Put();
    rtf.assign(kCode);
    AppendRtfCode(rtf, VisibilityWord(member->Visibility));
    rtf += "\\par\r\n";
    Put();
    AssignJoined(rtf, kHeading, "Declaration", kParLine);
    Put();
    rtf.assign(kCode);
    AppendRtfCode(rtf, member->Declaration);
    rtf += "\\par\r\n";
    Put();
    AssignJoined(rtf, kHeading, "Description", kParLine);
    Put();

    rtf.assign(kBody);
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
