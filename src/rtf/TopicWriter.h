#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "finder/DescriptionFinder.h"
#include "model/StandardList.h"
#include "model/UnitModel.h"
#include "rtf/CarriedText.h"
#include "text/WriteStream.h"

namespace qm {

enum class TTopicKind : std::uint8_t { Unit, Class, Method, Event, Property };

// "unit", "class", "method", "event", "property".
std::string_view TopicKindName(TTopicKind kind);
TTopicKind TopicKindOf(TMemberGroup group);

// One topic written: what it documents and whether it got a description.
struct TTopicRecord {
  TTopicKind Kind = TTopicKind::Unit;
  std::string Id;          // the topic's "#" footnote as the link template and reports name it
  std::string ClassName;   // empty for the unit topic
  std::string MemberName;  // empty for unit and class topics
  bool Described = false;  // false: written with the placeholder
  std::int32_t Line = 0;   // of the declaration in the unit file; 0 when unknown
  bool Carried = false;    // the description was carried from the earlier topic file
};

// Every topic of one topic file, in the order written.
struct TScanReport {
  std::vector<TTopicRecord> Topics;

  int Count(TTopicKind kind) const;
  int Undescribed() const;
};

// The description placeholder.
inline constexpr std::string_view kNoDescription = "!!! ENTER DESCRIPTION HERE";

// What the writers call while they work: Idle once per class and per member
// (the window handles pending events there), Progress after each class,
// Cancelled before each class (true stops the writing with EScanCancelled).
struct TWriteHooks {
  std::function<void()> Idle;
  std::function<void(int classesDone, int classes)> Progress;
  std::function<bool()> Cancelled;
  TCarriedText Carried;
};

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
  void WriteMemberTopics(const TClassDecl& cls, TMemberGroup group);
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

// The class picture, in RTF, as every class topic shows it.
std::string_view ClassPictureRtf();

}  // namespace qm
