/*
 * Writes one unit's WinHelp-style RTF topic file, and collects the link template and the report of
 * written topics. TWriter builds each piece of RTF in the single buffer FRtf and hands it to the
 * stream with Put, so every assign must come after the Put of the piece before it. Write emits the
 * header and the unit topic. It then writes, per class, the class topic, its member popup lists
 * and its member topics, and ends with the closing brace. Descriptions come from the comment index
 * by source span. Cref references are resolved through the project's symbols or, lacking them,
 * through the unit's own, built on first use.
 */
#include "rtf/ModernTopics.h"

#include <algorithm>
#include <optional>

#include "modern/CommentFinder.h"
#include "modern/UnitUnicode.h"
#include "modern/XmlDoc.h"
#include "rtf/RtfEscape.h"
#include "rtf/TopicId.h"
#include "text/Ascii.h"

namespace qm {

using modern::TDescriptionStyle;
using modern::TDocRun;
using modern::TDocText;
using modern::TFoundComment;
using modern::TTypeDecl;
using modern::TXmlDoc;

namespace {

// The bytes that go over as they are: printable ASCII but the RTF specials.
struct TPlainBytes {
  // Indexed by byte value. Bytes below 0x20 and from 0x80 up stay false, so they leave the fast
  // path.
  bool Plain[256] = {};
  constexpr TPlainBytes() {
    for (int c = 0x20; c < 0x80; ++c) Plain[c] = c != '\\' && c != '{' && c != '}';
  }
};
constexpr TPlainBytes kPlainBytes;

}  // namespace

void AppendRtfPlain(std::string& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t from = i;
    while (i < n && kPlainBytes.Plain[p[i]]) ++i;
    out.append(text.data() + from, i - from);
    if (i == n) break;
    const unsigned char c = p[i];
    if (c >= 0x80) {
      const std::size_t start = i;
      while (i < n && p[i] >= 0x80) ++i;
      // The whole run of bytes from 0x80 up goes to AppendRtfUnicode at once, so a multi-byte
      // UTF-8 sequence is never split.
      modern::AppendRtfUnicode(out, text.substr(start, i - start));
      continue;
    }
    // Traced, "{x}" followed by a tab and "y" becomes "\{x\}\tab y".
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\line ";
    } else if (c == '\t') {
      out += "\\tab ";
    }
    // Any other control byte, a carriage return among them, falls through and is dropped, so a CR
    // LF pair gives one "\line ".
    ++i;
  }
}

namespace {

std::string Capitalised(std::string_view words) {
  std::string out(words);
  bool start = true;
  for (char& c : out) {
    // Upper-cases the first letter and each letter after a space: "record helper" becomes "Record
    // Helper".
    if (start) c = AsciiUpper(c);
    start = c == ' ';
  }
  return out;
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Folds ASCII only, and to upper case, so "_" (0x5F) sorts after every letter. A string that
    // is a prefix of the other sorts first, so "Add" precedes "add2".
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// A found comment made ready to write: the XML read, or the plain text.
struct TDescription {
  TDescriptionStyle Style = TDescriptionStyle::None;
  TXmlDoc Doc;       // Xml
  std::string Text;  // the other styles

  // A plain-text style counts as present even with empty Text; only HasSummary looks at the text.
  bool Empty() const { return Style == TDescriptionStyle::None || (Style == TDescriptionStyle::Xml && Doc.Empty()); }
  bool HasSummary() const {
    return Style == TDescriptionStyle::Xml ? !Doc.Summary.empty() : !Text.empty() && Style != TDescriptionStyle::None;
  }
};

TDescription MakeDescription(TFoundComment found) {
  TDescription description;
  description.Style = found.Style;
  // Only the XML style is parsed. Every other style keeps the comment's raw text, moved out of the
  // by-value argument.
  if (found.Style == TDescriptionStyle::Xml)
    description.Doc = modern::ParseXmlDoc(found.Text);
  else
    description.Text = std::move(found.Text);
  return description;
}

class TWriter {
 public:
  TWriter(const TModernInput& input, TWriteStream& out)
      : FIn(input), FModel(*input.Model), FIds(*input.Ids), FOut(out), FIndex(input.Text, input.Model->Comments) {
    // Offsets of line starts: first 0, then each byte after a line feed. They are sorted by
    // construction, which LineOf needs.
    FLineStarts.push_back(0);
    for (std::size_t i = 0; i < input.Text.size(); ++i)
      if (input.Text[i] == '\n') FLineStarts.push_back(static_cast<std::uint32_t>(i + 1));
  }

  TModernOutput Write() {
    Header();
    UnitTopic();
    const int types = static_cast<int>(FModel.Classes.size());
    for (std::size_t c = 0; c < FModel.Classes.size(); ++c) {
      BeforeClass(FIn.Hooks);
      WriteType(c);
      // Progress is reported after each type as (done, total), so the first call for three types
      // is (1, 3).
      if (FIn.Hooks.Progress) FIn.Hooks.Progress(static_cast<int>(c) + 1, types);
    }
    FRtf.assign("}");
    Put();
    return std::move(FResult);
  }

 private:
  void Put() { FOut.Write(FRtf); }
  void Idle() {
    if (FIn.Hooks.Idle) FIn.Hooks.Idle();
  }
  int LineOf(std::uint32_t offset) const {
    return static_cast<int>(std::upper_bound(FLineStarts.begin(), FLineStarts.end(), offset) - FLineStarts.begin());
  }
  // Without the project's, the unit's own declarations, gathered at the first reference.
  const TProjectSymbols& Symbols() {
    // The project's symbols win. Otherwise the unit's own are built once, at the first reference,
    // so a unit without references never builds them.
    if (FIn.Symbols != nullptr) return *FIn.Symbols;
    if (!FOwnSymbols) {
      FOwnSymbols.emplace();
      FOwnSymbols->AddUnit(FIn.UnitName, FModel, FIds);
    }
    return *FOwnSymbols;
  }
  TDescription Describe(modern::TSourceSpan span) const { return MakeDescription(FIndex.Find(span.Begin, span.End, span.Word)); }

  // -- Text of descriptions ---------------------------------------------------

  void AppendRuns(const TDocText& runs, std::string_view scope) {
    for (const TDocRun& run : runs) {
      switch (run.Kind) {
        case TDocRun::TKind::Text:
          AppendRtfPlain(FRtf, run.Text);
          break;
        case TDocRun::TKind::Code:
          FRtf += "{\\f1 ";
          AppendRtfPlain(FRtf, run.Text);
          FRtf += '}';
          break;
        case TDocRun::TKind::Ref:
          // The same scope is passed on, so a cref inside a type's or member's text resolves
          // against that type first.
          AppendReference(run.Target, run.Text, scope);
          break;
        case TDocRun::TKind::Break:
          FRtf += "\\par ";
          break;
        case TDocRun::TKind::CodeBlock:
          FRtf += "\\par {\\f1 ";
          AppendRtfPlain(FRtf, run.Text);
          FRtf += "}\\par ";
          break;
      }
    }
  }

  // A jump when the project declares the target, code text otherwise.
  void AppendReference(const std::string& cref, std::string_view shown, std::string_view scope) {
    const std::string id = Symbols().Resolve(cref, FIds.Unit, scope);
    if (id.empty()) {
      FRtf += "{\\f1 ";
      AppendRtfPlain(FRtf, shown);
      FRtf += '}';
      return;
    }
    // A WinHelp jump: the double-underlined text the reader sees, then the target id as hidden
    // text. The id comes from the planned ids and goes in unescaped.
    FRtf += "{\\uldb ";
    AppendRtfPlain(FRtf, shown);
    FRtf += "}{\\v ";
    FRtf += id;
    FRtf += '}';
  }

  // Comment text: lines that run on are joined, a blank line starts a
  // paragraph, a line that begins a list item or is indented keeps its break.
  void AppendCommentText(const std::string& text) {
    std::size_t from = 0;
    bool first = true, blankBefore = false;
    // Runs until from passes the size, so a last line without a line feed is still read. A text
    // ending in a line feed adds one empty line, which only marks a blank.
    while (from <= text.size()) {
      std::size_t end = text.find('\n', from);
      if (end == std::string::npos) end = text.size();
      const std::string_view line(text.data() + from, end - from);
      from = end + 1;
      if (line.find_first_not_of(" \t") == std::string_view::npos) {
        // Leading blank lines set nothing, and several blank lines in a row still give one
        // paragraph break.
        blankBefore = !first;
        continue;
      }
      if (!first) {
        // Line is never empty here, because the blank test returned for it. Traced, "One\ntwo\n\n-
        // item\n  more" gives "One two\par - item\line   more"; the indent itself stays in the
        // text.
        const char lead = line.front();
        if (blankBefore)
          FRtf += "\\par ";
        else if (lead == ' ' || lead == '\t' || lead == '-' || lead == '*' || lead == '+' ||
                 (lead >= '0' && lead <= '9'))
          FRtf += "\\line ";
        else
          FRtf += ' ';
      }
      AppendRtfPlain(FRtf, line);
      first = false;
      blankBefore = false;
    }
  }

  // The description's main text; true when there was one.
  bool AppendSummary(const TDescription& description, std::string_view scope) {
    if (description.Style == TDescriptionStyle::Xml && !description.Doc.Summary.empty()) {
      AppendRuns(description.Doc.Summary, scope);
      return true;
    }
    if (description.Style != TDescriptionStyle::Xml && description.Style != TDescriptionStyle::None) {
      AppendCommentText(description.Text);
      return true;
    }
    // Reached for None, which gives false, and for XML without a summary. That gives true when the
    // doc has any other section, so such a description counts as present though nothing was
    // written.
    return !description.Empty();
  }

  // The description of Record's topic, the placeholder or the author's text
  // carried over for it.
  void AppendDescription(const TDescription& description, std::string_view scope, TTopicRecord& record) {
    const std::size_t from = FRtf.size();
    // From is FRtf's length before the summary, so FinishDescription gets the offset where this
    // description's text starts, together with whether there was one.
    FinishDescription(FRtf, from, AppendSummary(description, scope), record, FIn.Hooks.Carried);
  }

  void Heading(std::string_view title) {
    AssignJoined(FRtf, kHeading, title, kParLine);
    Put();
  }

  // The XML sections after the description.
  void Sections(const TDescription& description, std::string_view scope) {
    if (description.Style != TDescriptionStyle::Xml) return;
    const TXmlDoc& doc = description.Doc;
    // With references true, items are crefs (exceptions, see-also targets) and become jumps or
    // code text. Otherwise they are names, written bold in font 1. An item with an empty name also
    // takes the bold branch.
    auto items = [&](std::string_view title, const std::vector<modern::TDocItem>& list, bool references) {
      if (list.empty()) return;
      Heading(title);
      for (const modern::TDocItem& item : list) {
        FRtf.assign(kBody);
        if (references && !item.Name.empty()) {
          AppendReference(item.Name, item.Name, scope);
        } else {
          FRtf += "{\\f1\\b ";
          AppendRtfPlain(FRtf, item.Name);
          FRtf += '}';
        }
        // See Also entries show only the target; any text given for them is dropped.
        if (!item.Text.empty() && !(references && title == "See Also")) {
          FRtf += "\\tab ";
          AppendRuns(item.Text, scope);
        }
        FRtf += "\\par\r\n";
        Put();
      }
    };
    auto text = [&](std::string_view title, const TDocText& runs) {
      if (runs.empty()) return;
      Heading(title);
      FRtf.assign(kBody);
      AppendRuns(runs, scope);
      FRtf += "\\par\r\n";
      Put();
    };
    // Sections come in this fixed order, and an empty one writes no heading.
    items("Type Parameters", doc.TypeParams, false);
    items("Parameters", doc.Params, false);
    text("Value", doc.Value);
    text("Returns", doc.Returns);
    items("Exceptions", doc.Exceptions, true);
    text("Remarks", doc.Remarks);
    items("See Also", doc.SeeAlso, true);
  }

  // -- Topics -----------------------------------------------------------------

  void Header() {
    FRtf.assign(RtfHeader(true));
    Put();
  }

  void Footnotes(const std::string& id, std::string_view title, std::string_view keywords) {
    // The WinHelp footnotes: "#" holds the context id, "$" the title and "K" the keywords
    // separated by ";". Title and keywords are escaped; the id goes in as it is.
    AssignJoined(FRtf, FootnoteOpen('#'), id, kFootnoteEnd, "\r\n", FootnoteOpen('$'));
    AppendRtfPlain(FRtf, title);
    (FRtf += kFootnoteEnd) += "\r\n";
    FRtf += FootnoteOpen('K');
    AppendRtfPlain(FRtf, keywords);
    (FRtf += kFootnoteEnd) += "\r\n";
    Put();
  }

  void UnitTopic() {
    const std::string& unit = FIn.UnitName;
    // For unit "Lib.Core" the title is "Lib.Core Unit", and the keywords are "Units" and "Lib.Core
    // Unit".
    Footnotes(FIds.Unit, unit + " Unit", "Units;" + unit + " Unit");
    FRtf.assign("{\\keepn{\\sb0\\sl\\sa100 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut ");
    AppendRtfPlain(FRtf, unit);
    FRtf += "\\plain\\f0\\fs24\\cf12\\cb0\\b  unit \\par}\\pard\r\n";
    Put();

    const TDescription description =
        MakeDescription(FIndex.FindUnit(FModel.UnitKeyword, FModel.HeadingEnd, FModel.InterfaceKeyword));
    FRtf.assign(kEntry);
    TTopicRecord record{TTopicKind::Unit, FIds.Unit, "", "", false, FModel.UnitKeyword ? LineOf(FModel.UnitKeyword) : 0};
    AppendDescription(description, {}, record);
    FRtf += kParLine;
    Put();
    Sections(description, {});
    // Pushed only after the description and sections, because AppendDescription takes the record
    // by non-const reference.
    FResult.Report.Topics.push_back(std::move(record));

    // Each heading of the unit topic is written even over an empty list. Every class, nested ones
    // too, gets a jump here.
    Heading("Classes");
    for (std::size_t c = 0; c < FModel.Classes.size(); ++c) {
      FRtf.assign(kJump);
      AppendRtfPlain(FRtf, FModel.Classes[c].Name);
      FRtf += "{\\v ";
      FRtf += FIds.Classes[c];
      FRtf += "}}\\par\r\n";
      Put();
    }
    const struct {
      const char* Title;
      const std::vector<modern::TSimpleDecl>* List;
    } lists[] = {{"Types", &FModel.Types}, {"Routines", &FModel.Routines}, {"Constants", &FModel.Constants}};
    for (const auto& list : lists) {
      Heading(list.Title);
      for (const modern::TSimpleDecl& decl : *list.List) {
        FRtf.assign(kCodeSpaced);
        AppendRtfPlain(FRtf, decl.Declaration);
        FRtf += "\\par\r\n";
        // A declaration's summary follows it only when it has a description. The sections come
        // after the Put, since Heading replaces FRtf.
        const TDescription entry = Describe(decl.Span);
        if (!entry.Empty()) {
          FRtf += kBody;
          AppendSummary(entry, {});
          FRtf += "\\par\r\n";
        }
        Put();
        Sections(entry, {});
      }
    }
    FRtf.assign("\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf2\\cb0\\inaut }\\page\r\n");
    Put();
  }

  void WriteType(std::size_t c) {
    const TTypeDecl& type = FModel.Classes[c];
    const std::string& id = FIds.Classes[c];
    const std::string kind = Capitalised(modern::TypeKindText(type.Kind));

    // The descriptions of the visible members, and which of them get topics.
    std::vector<TDescription> descriptions(type.Members.size());
    for (std::size_t m = 0; m < type.Members.size(); ++m)
      if (!IsHidden(type.Members[m].Visibility)) descriptions[m] = Describe(type.Members[m].Span);
    struct TGroupPlan {
      std::vector<std::size_t> Members;
      std::string Standard;  // the standard target, empty when none
      bool Described = false;
      bool OwnTopic = true;
    };
    std::vector<TGroupPlan> plans[3];
    const TMemberKind kinds[3] = {TMemberKind::Property, TMemberKind::Method, TMemberKind::Event};
    for (int k = 0; k < 3; ++k) {
      for (std::vector<std::size_t>& group : modern::GroupOverloads(type, kinds[k])) {
        TGroupPlan plan;
        plan.Members = std::move(group);
        for (std::size_t m : plan.Members) plan.Described = plan.Described || !descriptions[m].Empty();
        // Standard is asked with the first overload's BaseName, and Trim is applied to its answer.
        if (FIn.Standard) plan.Standard = Trim(FIn.Standard(type.Members[plan.Members.front()].BaseName));
        // A standard member keeps its own topic only when it was described here.
        plan.OwnTopic = plan.Standard.empty() || plan.Described;
        plans[k].push_back(std::move(plan));
      }
    }

    // The keywords put the kind in the plural: "Class" gives "Classes;TTree", "Record" gives
    // "Records;TRec".
    Footnotes(id, type.Name + " " + kind, kind + (kind.back() == 's' ? "es;" : "s;") + type.Name);
    FRtf.assign("{\\keepn{\\sb0\\sl\\sa80 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut {\\plain\\f0\\fs20\\cf0\\cb0 ");
    Put();
    FRtf.assign(ClassPictureRtf());
    Put();
    FRtf.assign("\\plain\\f0\\fs24\\cf12\\cb0\\b  \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut ");
    AppendRtfPlain(FRtf, type.Name);
    FRtf += "\\plain\\f0\\fs24\\cf12\\cb0\\b  ";
    FRtf += kind;
    FRtf += "  \\line\\plain\\f0\\fs20\\cf2\\cb0\\inaut ";
    // Properties, Methods, Events: only lists that are written get a link.
    const TMemberKind linkOrder[3] = {TMemberKind::Property, TMemberKind::Method, TMemberKind::Event};
    bool linked = false;
    for (int k = 0; k < 3; ++k) {
      // A kind with no groups gets no link, which matches the popup lists below, written only for
      // non-empty kinds.
      if (plans[k].empty()) continue;
      if (linked) FRtf += "\\tab\\tab\\uldb0";
      FRtf += "{\\uldb ";
      FRtf += WordsOf(linkOrder[k]).List;
      FRtf += "{\\v ";
      FRtf += FIds.Popup(c, linkOrder[k]);
      FRtf += ">list}}";
      linked = true;
    }
    FRtf += "\\par}\\pard\r\n";
    Put();

    Heading("Unit");
    FRtf.assign(kUnitJump);
    AppendRtfPlain(FRtf, FIn.UnitName);
    FRtf += "{\\v " + FIds.Unit + "}}\\par\r\n";
    Put();
    if (!type.Outer.empty()) {
      Heading("Declared In");
      FRtf.assign(kBody);
      // The outer type is referenced by its BaseName with no scope, so it resolves like a
      // unit-level cref; type.Outer is the text shown.
      AppendReference(FModel.Classes[OuterIndex(c)].BaseName, type.Outer, {});
      FRtf += "\\par\r\n";
      Put();
    }
    Heading("Declaration");
    FRtf.assign(kCode);
    AppendRtfPlain(FRtf, type.Declaration);
    FRtf += "\\par\r\n";
    Put();
    Heading("Description");
    const TDescription description = Describe(type.Span);
    FRtf.assign(kBody);
    TTopicRecord record{TTopicKind::Class, id, type.Name, "", false, LineOf(type.Span.Begin)};
    AppendDescription(description, type.BaseName, record);
    FRtf += kParLine;
    Put();
    Sections(description, type.BaseName);
    // The types declared inside this one.
    bool nestedHeading = false;
    // Nested types are searched only after this one. The heading goes out once, before the first
    // of them.
    for (std::size_t n = c + 1; n < FModel.Classes.size(); ++n) {
      if (FModel.Classes[n].Outer != type.Name) continue;
      if (!nestedHeading) Heading("Nested Types");
      nestedHeading = true;
      FRtf.assign(kJump);
      AppendRtfPlain(FRtf, FModel.Classes[n].Name);
      FRtf += "{\\v " + FIds.Classes[n] + "}}\\par\r\n";
      Put();
    }
    FRtf.assign("}\\page\r\n");
    Put();
    FResult.Report.Topics.push_back(std::move(record));

    // Methods, events, properties: the order of the older modes.
    for (int k : {1, 2, 0}) {
      if (plans[k].empty()) continue;
      MemberList(c, kinds[k], plans[k]);
      for (const TGroupPlan& plan : plans[k]) {
        // Idle runs for every overload group, including one without its own topic.
        Idle();
        if (plan.OwnTopic) MemberTopic(c, kinds[k], plan.Members, plan.Standard, descriptions);
      }
    }
  }

  std::size_t OuterIndex(std::size_t c) const {
    // Searches earlier classes, nearest first, for the one named by Outer. When none matches it
    // returns c, so the reference names the type itself.
    for (std::size_t o = c; o-- > 0;)
      if (FModel.Classes[o].Name == FModel.Classes[c].Outer) return o;
    return c;
  }

  template <typename TPlans>
  void MemberList(std::size_t c, TMemberKind kind, const TPlans& plans) {
    const TTypeDecl& type = FModel.Classes[c];
    const TGroupWords& words = WordsOf(kind);
    const std::string popup = FIds.Popup(c, kind);
    // The popup's "#" and "$" footnotes both carry its id, and it has no "K" footnote.
    AssignJoined(FRtf, "\r\n", FootnoteOpen('#'), popup, kFootnoteEnd, "\r\n", FootnoteOpen('$'), popup, kFootnoteEnd,
                 kTitle);
    AppendRtfPlain(FRtf, type.Name);
    ((FRtf += kTitleWord) += words.List) += "  \\line\\plain\\f0\\fs20\\cf2\\cb0\\inaut ";
    FRtf += kJump;
    AppendRtfPlain(FRtf, type.Name);
    FRtf += "{\\v " + FIds.Classes[c] + ">main}}\\par}\\pard\r\n";
    Put();
    std::vector<const typename TPlans::value_type*> sorted;
    for (const auto& plan : plans) sorted.push_back(&plan);
    // Sorted by the first overload's BaseName, ignoring ASCII case; stable_sort keeps equal names
    // in model order.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto* a, const auto* b) {
      return LessIgnoringCase(type.Members[a->Members.front()].BaseName, type.Members[b->Members.front()].BaseName);
    });
    for (const auto* plan : sorted) {
      const modern::TMember& first = type.Members[plan->Members.front()];
      FRtf.assign("\\par{\\f0\\fs20\\uldb ");
      AppendRtfPlain(FRtf, first.Name);
      FRtf += "}{\\v ";
      // A group without its own topic jumps to the standard target. That target comes from the
      // Standard callback, so it is escaped.
      if (plan->OwnTopic)
        FRtf += FIds.Members[c][plan->Members.front()];
      else
        AppendRtfPlain(FRtf, plan->Standard);
      FRtf += ">main}\r\n";
      Put();
    }
    FRtf.assign("\\par\\sb0\\sl\\sa0 }\\page\r\n");
    Put();
  }

  void MemberTopic(std::size_t c, TMemberKind kind, const std::vector<std::size_t>& group,
                   const std::string& standard, const std::vector<TDescription>& descriptions) {
    const TTypeDecl& type = FModel.Classes[c];
    const TGroupWords& words = WordsOf(kind);
    const modern::TMember& first = type.Members[group.front()];
    const std::string& id = FIds.Members[c][group.front()];

    // The title is the type, the member name and the kind word; the keywords are the list word and
    // BaseName. All overloads share this one topic under the first one's id.
    Footnotes(id, type.Name + "." + first.Name + " " + words.Kind, std::string(words.List) + ";" + first.BaseName);
    FRtf.assign(kTitle);
    AppendRtfPlain(FRtf, type.Name + "." + first.Name);
    FRtf += kTitleWord;
    FRtf += words.Heading;
    FRtf += "  \\plain\\f0\\fs20\\cf2\\cb0\\inaut \\par}\\pard\r\n";
    Put();
    Heading("Applies To");
    FRtf.assign(kJump);
    AppendRtfPlain(FRtf, type.Name);
    FRtf += "{\\v " + FIds.Classes[c] + "}}\\par\r\n";
    Put();
    Heading("Visibility");
    FRtf.assign(kCode);
    FRtf += VisibilityText(first.Visibility);
    FRtf += "\\par\r\n";
    Put();

    TTopicRecord record{TopicKindOf(kind), id, type.Name, first.Name, false, LineOf(first.Span.Begin)};
    // With a single declaration, its description goes through AppendDescription and so may be
    // carried. Overloads below use AppendSummary, so their own texts are not carried.
    if (group.size() == 1) {
      Heading("Declaration");
      FRtf.assign(kCode);
      AppendRtfPlain(FRtf, first.Declaration);
      FRtf += "\\par\r\n";
      Put();
      Heading("Description");
      FRtf.assign(kBody);
      AppendDescription(descriptions[group.front()], type.BaseName, record);
      FRtf += "\\par\r\n";
      Put();
      Sections(descriptions[group.front()], type.BaseName);
    } else {
      // Every overload with its own description under its declaration.
      Heading("Overloads");
      for (std::size_t m : group) {
        const TDescription& description = descriptions[m];
        FRtf.assign(kCodeSpaced);
        AppendRtfPlain(FRtf, type.Members[m].Declaration);
        FRtf += "\\par\r\n";
        // An overload's summary is written only when it has summary text, but its sections still
        // follow.
        if (description.HasSummary()) {
          FRtf += kBody;
          AppendSummary(description, type.BaseName);
          FRtf += "\\par\r\n";
        }
        Put();
        Sections(description, type.BaseName);
        record.Described = record.Described || !description.Empty();
      }
      // When no overload is described, an empty description still goes through AppendDescription,
      // once for the whole group.
      if (!record.Described) {
        Heading("Description");
        FRtf.assign(kBody);
        AppendDescription(TDescription{}, type.BaseName, record);
        FRtf += "\\par\r\n";
        Put();
      }
    }
    // Only groups with their own topic reach here, so a standard member has a topic only when it
    // was described in this unit.
    if (!standard.empty()) {
      Heading("Inherited Documentation");
      FRtf.assign(kJump);
      AppendRtfPlain(FRtf, first.BaseName);
      FRtf += " in the VCL reference{\\v ";
      AppendRtfPlain(FRtf, standard);
      FRtf += ">main}}\\par\r\n";
      Put();
    }
    FRtf.assign("}\\page\r\n");
    Put();

    // After the record, a link-template line is added, except for a method whose declaration
    // contains "override" anywhere. Properties and events always get one.
    FResult.Report.Topics.push_back(std::move(record));
    // The link template names the topic once, by the member's name.
    if (kind != TMemberKind::Method || first.Declaration.find("override") == std::string::npos)
      AppendLinkLine(FResult.Template, first.BaseName, id, FIn.HelpFileName);
  }

  // Input, model and ids are held by reference and must outlive the writer.
  const TModernInput& FIn;
  const modern::TUnitModel& FModel;
  const TModernIds& FIds;
  TWriteStream& FOut;
  modern::TCommentIndex FIndex;
  std::optional<TProjectSymbols> FOwnSymbols;
  std::vector<std::uint32_t> FLineStarts;
  std::string FRtf;
  TModernOutput FResult;
};

}  // namespace

TModernOutput WriteModernTopicFile(const TModernInput& input, TWriteStream& out) {
  // Input.Model and Input.Ids must be non-null, because the constructor dereferences both.
  return TWriter(input, out).Write();
}

}  // namespace qm
