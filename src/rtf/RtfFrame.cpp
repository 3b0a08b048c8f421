#include "rtf/RtfFrame.h"

#include "EmbeddedResources.h"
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

TTopicKind TopicKindOf(TMemberKind group) {
  switch (group) {
    case TMemberKind::Method: return TTopicKind::Method;
    case TMemberKind::Event: return TTopicKind::Event;
    case TMemberKind::Property: break;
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

void BeforeClass(const TWriteHooks& hooks) {
  if (hooks.Idle) hooks.Idle();
  if (hooks.Cancelled && hooks.Cancelled()) throw EScanCancelled();
}

std::string_view RtfHeader(bool declaresCodePage) {
  static const std::string kTables =
      "\\deff0\\deftab720{\\fonttbl{\\f0\\fnil\\charset0 Arial;}"
      "{\\f1\\fnil\\charset0 Courier New;}}"
      "{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green128\\blue0;"
      "\\red128\\green128\\blue0;\\red0\\green0\\blue128;\\red128\\green0\\blue128;"
      "\\red0\\green128\\blue128;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
      "\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red255\\green255\\blue0;"
      "\\red0\\green0\\blue255;\\red255\\green0\\blue255;\\red0\\green255\\blue255;"
      "\\red255\\green255\\blue255;}\r\n";
  static const std::string kPlain = "{\\rtf1\\ansi" + kTables;
  static const std::string kCodePage = "{\\rtf1\\ansi\\ansicpg1252\\uc1" + kTables;
  return declaresCodePage ? kCodePage : kPlain;
}

std::string_view ClassPictureRtf() { return resources::PictFile(); }

const TGroupWords& WordsOf(TMemberKind group) {
  static const TGroupWords kMethods{"Methods", "Method", "method"};
  static const TGroupWords kEvents{"Events", "Event", "event"};
  static const TGroupWords kProperties{"Properties", "Property", "property"};
  switch (group) {
    case TMemberKind::Method: return kMethods;
    case TMemberKind::Event: return kEvents;
    case TMemberKind::Property: break;
  }
  return kProperties;
}

void FinishDescription(std::string& rtf, std::size_t from, bool described, TTopicRecord& record,
                       const TCarriedText& carried) {
  record.Described = described;
  record.Carried = false;
  if (!described) rtf += kNoDescription;
  if (!carried) return;
  const std::string_view fresh = described ? std::string_view(rtf).substr(from) : std::string_view();
  if (const std::string* text = carried(record.Id, fresh)) {
    rtf.resize(from);
    rtf += *text;
    record.Described = record.Carried = true;
  }
}

void AppendLinkLine(std::string& text, std::string_view name, std::string_view id, std::string_view helpFile) {
  text.append(name).append("=").append(id).append("@").append(helpFile).append("\r\n");
}

}  // namespace qm
