#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/UnitModel.h"
#include "rtf/CarriedText.h"

namespace qm {

// What both topic writers share: the file's header, the pieces every topic
// is built of, the report of what was written and the hooks they call.

enum class TTopicKind : std::uint8_t { Unit, Class, Method, Event, Property };

// "unit", "class", "method", "event", "property".
std::string_view TopicKindName(TTopicKind kind);
TTopicKind TopicKindOf(TMemberKind group);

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

// Before each class: Idle, then Cancelled (EScanCancelled when it says so).
void BeforeClass(const TWriteHooks& hooks);

// The file's first line: the two fonts and the sixteen colours, CR LF after
// them. A file whose text may hold characters beyond ASCII (the Delphi 12
// mode) also names its code page and the \uN fallback count.
std::string_view RtfHeader(bool declaresCodePage);

// The class picture, in RTF, as every class topic shows it.
std::string_view ClassPictureRtf();

// The opening of a footnote: "#" id, "$" title, "K" keywords, "A" A-keywords,
// "B" browse sequence. Its text follows, then kFootnoteEnd.
constexpr std::string_view FootnoteOpen(char mark) {
  switch (mark) {
    case '#': return "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} ";
    case '$': return "{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} ";
    case 'K': return "{\\plain\\f1\\fs20\\super K{\\footnote \\plain {\\super K} ";
    case 'A': return "{\\plain\\f1\\fs20\\super A{\\footnote \\plain {\\super A} ";
    default: break;
  }
  return "{\\plain\\f1\\fs20\\super B{\\footnote \\plain {\\super B} ";
}
inline constexpr std::string_view kFootnoteEnd = "}}";

// Paragraph openings. A topic's title band: kTitle, the name, kTitleWord and
// the kind of topic. Then headings, body text, code and jumps.
inline constexpr std::string_view kTitle = "{\\keepn{\\sb0\\sl\\sa120 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut ";
inline constexpr std::string_view kTitleWord = "\\plain\\f0\\fs24\\cf12\\cb0\\b  ";
inline constexpr std::string_view kHeading = "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b ";
inline constexpr std::string_view kBody = "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ";
inline constexpr std::string_view kEntry = "\\sb60\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ";
inline constexpr std::string_view kCode = "\\sb0\\sl\\sa0 \\plain\\f1\\fs20\\cf0\\cb0\\inaut ";
inline constexpr std::string_view kCodeSpaced = "\\sb60\\sl\\sa0 \\plain\\f1\\fs20\\cf0\\cb0\\inaut ";
inline constexpr std::string_view kJump = "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut {\\uldb ";
inline constexpr std::string_view kUnitJump = "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut {\\uldb ";
inline constexpr std::string_view kParLine = "\\par\r\n";

// The words that differ between the three member groups.
struct TGroupWords {
  const char* List;     // popup id and heading, K footnote: "Methods"
  const char* Kind;     // $ footnote: "Method"
  const char* Heading;  // member topic heading: "method"
};
const TGroupWords& WordsOf(TMemberKind group);

// Ends a description begun at From in Rtf: the placeholder when there is
// none (Described false); then the author's earlier text, when Carried has
// one for Record's id, replaces it. Sets Record's Described and Carried.
void FinishDescription(std::string& rtf, std::size_t from, bool described, TTopicRecord& record,
                       const TCarriedText& carried);

// One line of a link template: "Name=Id@HelpFile" and CR LF.
void AppendLinkLine(std::string& text, std::string_view name, std::string_view id, std::string_view helpFile);

}  // namespace qm
