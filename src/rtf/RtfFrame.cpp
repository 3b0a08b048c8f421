#include "EmbeddedResources.h"
#include "rtf/TopicWriter.h"
#include "rtf/RtfEscape.h"
#include "text/Errors.h"

namespace qm {

std::string_view TopicKindName(TTopicKind kind) {
  switch (kind) {
    case TTopicKind::Unit: return "unit";
    case TTopicKind::Class: return "class";
    case TTopicKind::Method: return "method";
    case TTopicKind::Event: return "event";
    case TTopicKind::Property: break;
  }
  return "property";
}

TTopicKind TopicKindOf(TMemberGroup group) {
  switch (group) {
    case TMemberGroup::Method: return TTopicKind::Method;
    case TMemberGroup::Event: return TTopicKind::Event;
    case TMemberGroup::Property: break;
  }
  return TTopicKind::Property;
}

int TScanReport::Count(TTopicKind kind) const {
  int count = 0;
  for (const TTopicRecord& topic : Topics) count += topic.Kind == kind;
  return count;
}

int TScanReport::Undescribed() const {
  int count = 0;
  for (const TTopicRecord& topic : Topics) count += !topic.Described;
  return count;
}

std::string_view ClassPictureRtf() { return resources::PictFile(); }

TTopicWriter::TTopicWriter(const TUnitModel& unit, TDescriptionFinder& finder, const TStandardList& standard,
                           TWriteStream& out, TScanReport& report)
    : FUnit(unit), FFinder(finder), FStandard(standard), FOut(out), FReport(report) {}

void TTopicWriter::AppendDescription(const std::string& description, TTopicRecord record) {
  record.Described = !description.empty();
  const std::size_t from = FRtf.size();
  if (record.Described)
    AppendRtfComment(FRtf, DescriptionLines(description));
  else
    FRtf += kNoDescription;
  if (Carried) {
    const std::string_view fresh = record.Described ? std::string_view(FRtf).substr(from) : std::string_view();
    if (const std::string* text = Carried(record.Id, fresh)) {
      FRtf.resize(from);
      FRtf += *text;
      record.Described = record.Carried = true;
    }
  }
  FReport.Topics.push_back(std::move(record));
}

void TTopicWriter::WriteHeader() {
  FRtf =
      "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil\\charset0 Arial;}"
      "{\\f1\\fnil\\charset0 Courier New;}}"
      "{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green128\\blue0;"
      "\\red128\\green128\\blue0;\\red0\\green0\\blue128;\\red128\\green0\\blue128;"
      "\\red0\\green128\\blue128;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
      "\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red255\\green255\\blue0;"
      "\\red0\\green0\\blue255;\\red255\\green0\\blue255;\\red0\\green255\\blue255;"
      "\\red255\\green255\\blue255;}\r\n";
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
    if (hooks.Idle) hooks.Idle();
    if (hooks.Cancelled && hooks.Cancelled()) throw EScanCancelled();
    const TClassDecl& cls = unit.Classes[static_cast<size_t>(done)];
    const TGroupCounts counts = CountGroups(cls);
    writer.WriteClassTopic(cls, counts);
    for (TMemberGroup group : {TMemberGroup::Method, TMemberGroup::Event, TMemberGroup::Property})
      if (counts.Of(group) > 0) writer.WriteMemberTopics(cls, group);
    if (hooks.Progress) hooks.Progress(done + 1, classes);
  }
  writer.WriteEnd();
  return report;
}

}  // namespace qm
