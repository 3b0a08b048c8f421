#pragma once
#include <functional>
#include <string>
#include <vector>

#include "finder/DescriptionFinder.h"
#include "model/StandardList.h"
#include "model/UnitModel.h"
#include "rtf/TopicWriter.h"
#include "text/WriteStream.h"

namespace qm::test {

// A topic writer over a hand-made unit model, a finder over the unit's text
// and a string stream in place of the RTF file.
class TWriterRig {
 public:
  explicit TWriterRig(std::string unitName, std::string unitText = {})
      : Finder(std::move(unitText)), Writer(Unit, Finder, Standard, Out, Report) {
    Unit.Name = std::move(unitName);
    Writer.Idle = [this] {
      if (OnIdle) OnIdle();
    };
  }

  // Appends a class with members given in the member line form
  // ("PUBLIC | procedure Run;"); returns its index.
  int AddClass(const std::string& name, const std::vector<std::string>& memberLines) {
    TClassDecl& cls = Unit.Classes.emplace_back();
    cls.Name = name;
    for (const std::string& line : memberLines) {
      TMember& member = cls.Members.emplace_back();
      const std::string visibility = line.substr(0, line.find(' '));
      for (TVisibility v : {TVisibility::Private, TVisibility::Protected, TVisibility::Public, TVisibility::Published})
        if (VisibilityWord(v) == visibility) member.Visibility = v;
      member.Declaration = line.substr(line.find('|') + 2);
      member.Name = MemberNameOf(member.Declaration);
      const bool property = member.Declaration.size() >= 8 && (member.Declaration.compare(0, 8, "property") == 0 ||
                                                               member.Declaration.compare(0, 8, "Property") == 0);
      member.Kind = property ? PropertyKindOf(member.Declaration) : TMemberKind::Method;
    }
    return static_cast<int>(Unit.Classes.size()) - 1;
  }

  void WriteMembers(int classIndex, TMemberKind group) {
    Writer.WriteMemberTopics(Unit.Classes[static_cast<size_t>(classIndex)], group);
  }
  // The class topic of a class named so (added without members when new).
  void WriteClassTopic(const std::string& name) {
    for (const TClassDecl& cls : Unit.Classes)
      if (cls.Name == name) return Writer.WriteClassTopic(cls, Counts);
    Writer.WriteClassTopic(Unit.Classes[static_cast<size_t>(AddClass(name, {}))], Counts);
  }

  void SetStandard(const std::string& text) { Standard.SetText(text); }

  // The topics written with the placeholder.
  std::vector<TTopicRecord> Notes() const {
    std::vector<TTopicRecord> notes;
    for (const TTopicRecord& topic : Report.Topics)
      if (!topic.Described) notes.push_back(topic);
    return notes;
  }

  // Everything written so far.
  const std::string& Output() const { return Out.Data(); }

  TUnitModel Unit;
  TDescriptionFinder Finder;
  TStandardList Standard;
  TStringStream Out;
  TScanReport Report;
  TGroupCounts Counts;  // what WriteClassTopic links
  TTopicWriter Writer;
  // Called whenever the writer lets events be handled.
  std::function<void()> OnIdle;
};

}  // namespace qm::test
