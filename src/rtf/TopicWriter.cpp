#include "rtf/TopicWriter.h"

#include "rtf/RtfEscape.h"

namespace qm {

TTopicWriter::TTopicWriter(const TUnitModel& unit, TDescriptionFinder& finder, const TStandardList& standard,
                           TWriteStream& out, TScanReport& report)
    : FUnit(unit), FFinder(finder), FStandard(standard), FOut(out), FReport(report) {}

void TTopicWriter::AppendDescription(const std::string& description, TTopicRecord record) {
  const std::size_t from = FRtf.size();
  if (!description.empty()) AppendRtfComment(FRtf, DescriptionLines(description));
  FinishDescription(FRtf, from, !description.empty(), record, Carried);
  FReport.Topics.push_back(std::move(record));
}

void TTopicWriter::WriteHeader() {
  FRtf.assign(RtfHeader(false));
  Put();
}

void TTopicWriter::WriteEnd() {
  FRtf.assign(1, '}');
  Put();
}

TScanReport WriteTopicFile(const TUnitModel& unit, TDescriptionFinder& finder, const TStandardList& standard,
                           TWriteStream& out, const TWriteHooks& hooks) {
  TScanReport report;
  TTopicWriter writer(unit, finder, standard, out, report);
  writer.Idle = hooks.Idle;
  writer.Carried = hooks.Carried;
  writer.WriteHeader();
  writer.WriteUnitTopic();
  const int classes = static_cast<int>(unit.Classes.size());
  for (int done = 0; done < classes; ++done) {
    BeforeClass(hooks);
    const TClassDecl& cls = unit.Classes[static_cast<size_t>(done)];
    const TGroupCounts counts = CountGroups(cls);
    writer.WriteClassTopic(cls, counts);
    for (TMemberKind group : {TMemberKind::Method, TMemberKind::Event, TMemberKind::Property})
      if (counts.Of(group) > 0) writer.WriteMemberTopics(cls, group);
    if (hooks.Progress) hooks.Progress(done + 1, classes);
  }
  writer.WriteEnd();
  return report;
}

}  // namespace qm
