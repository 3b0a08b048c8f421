#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "finder/DescriptionFinder.h"
#include "model/StandardList.h"
#include "model/UnitModel.h"
#include "rtf/RtfFrame.h"
#include "text/WriteStream.h"

namespace qm {

// The topic writers of one topic file. Pieces of RTF go to Out as they are
// made; descriptions come from Finder, whose lookups must come in the order
// the file is written; Standard is read at every member, so a list changed
// in place while the writers wait in Idle applies from the next member on.
class TTopicWriter {
 public:
  TTopicWriter(const TUnitModel& unit, TDescriptionFinder& finder, const TStandardList& standard, TWriteStream& out,
               TScanReport& report);

  void WriteHeader();
  void WriteUnitTopic();
  // Counts: the class's non-private members per group; a popup is linked only
  // for a group that has some.
  void WriteClassTopic(const TClassDecl& cls, const TGroupCounts& counts);
  // The group's popup list and a topic per own member.
  void WriteMemberTopics(const TClassDecl& cls, TMemberKind group);
  // The "}" that closes the file.
  void WriteEnd();

  std::function<void()> Idle;
  TCarriedText Carried;

 private:
  void Put() { FOut.Write(FRtf); }
  void PutIdle() {
    if (Idle) Idle();
  }
  // The description, or the placeholder when there is none; recorded in the report.
  void AppendDescription(const std::string& description, TTopicRecord record);

  const TUnitModel& FUnit;
  TDescriptionFinder& FFinder;
  const TStandardList& FStandard;
  TWriteStream& FOut;
  TScanReport& FReport;
  // Every piece is built here; its capacity is reused from piece to piece.
  std::string FRtf;
};

// The whole topic file of a unit: header, unit topic, per class its topic,
// popups and member topics, and the closing "}".
TScanReport WriteTopicFile(const TUnitModel& unit, TDescriptionFinder& finder, const TStandardList& standard,
                           TWriteStream& out, const TWriteHooks& hooks = {});

}  // namespace qm
