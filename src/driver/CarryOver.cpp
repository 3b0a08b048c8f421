#include "driver/CarryOver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <utility>

#include "compiler/HelpModel.h"
#include "modern/UnitUnicode.h"
#include "rtf/ModernTopics.h"
#include "text/Errors.h"
#include "text/Paths.h"

namespace qm {

namespace {

using compiler::TInline;
using compiler::TLink;
using compiler::TParagraph;
using compiler::TPicture;
using compiler::TStyle;
using TParagraphs = std::vector<TParagraph>;

// The colour table every topic file has (its \cfN).
constexpr std::array<std::uint32_t, 16> kColors = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                   0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The headings that follow a description in a unit, class or member topic.
constexpr std::string_view kSectionHeadings[] = {
    "Classes",  "Type Parameters", "Parameters", "Value",        "Returns",
    "Exceptions", "Remarks",       "See Also",   "Nested Types", "Inherited Documentation"};

// Whether the bytes are RTF whose groups balance: what a topic file cut
// short or mangled fails. Depths gets the brace depth before each of Marks
// (ascending offsets of "{"), none when the file holds \bin data.
bool IsSoundRtf(std::string_view rtf, const std::vector<std::size_t>& marks = {}, std::vector<long>* depths = nullptr) {
  std::size_t mark = 0;
  std::size_t at = 0;
  if (rtf.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  while (at < rtf.size() && static_cast<unsigned char>(rtf[at]) <= ' ') ++at;
  if (rtf.substr(at, 5) != "{\\rtf") return false;
  long depth = 0;
  // Only these three bytes matter; the rest is stepped over by a table.
  static constexpr auto kSpecial = [] {
    std::array<bool, 256> special{};
    special['\\'] = special['{'] = special['}'] = true;
    return special;
  }();
  for (; at < rtf.size(); ++at) {
    while (at < rtf.size() && !kSpecial[static_cast<unsigned char>(rtf[at])]) ++at;
    if (at >= rtf.size()) break;
    const char c = rtf[at];
    if (c == '\\') {
      // \binN: N bytes of data follow, braces included.
      if (at + 3 < rtf.size() && rtf[at + 1] == 'b' && rtf.substr(at + 1, 3) == "bin") {
        if (depths) {
          depths->clear();
          depths = nullptr;
        }
        std::size_t digit = at + 4, count = 0;
        while (digit < rtf.size() && rtf[digit] >= '0' && rtf[digit] <= '9' && count < rtf.size())
          count = count * 10 + static_cast<std::size_t>(rtf[digit++] - '0');
        if (digit < rtf.size() && rtf[digit] == ' ') ++digit;
        at = digit + count - 1;
        continue;
      }
      ++at;
    } else if (c == '{') {
      while (mark < marks.size() && marks[mark] < at) ++mark;
      if (depths && mark < marks.size() && marks[mark] == at) depths->push_back(depth);
      ++depth;
    } else if (c == '}') {
      if (--depth < 0) return false;
      if (depth == 0) {
        // Only blanks and zero bytes may follow the document.
        for (std::size_t rest = at + 1; rest < rtf.size(); ++rest)
          if (static_cast<unsigned char>(rtf[rest]) > ' ') return false;
        return true;
      }
    }
  }
  return false;
}

void CheckSound(std::string_view rtf, const std::string& path, const std::vector<std::size_t>& marks = {},
                std::vector<long>* depths = nullptr) {
  if (!IsSoundRtf(rtf, marks, depths))
    throw EAppError("Cannot keep the descriptions written in \"" + path +
                    "\": it is no RTF or it is damaged (cut short), so it is left as it is. Repair or remove it, "
                    "or scan again from the source alone.");
}

compiler::TTopicFile ReadSound(std::string_view rtf, const std::string& path) {
  CheckSound(rtf, path);
  return compiler::ReadTopicFile(rtf, path);
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

std::string PlainText(const TParagraph& paragraph) {
  std::string text;
  for (const TInline& piece : paragraph.Inlines)
    if (piece.Kind == TInline::TKind::Text) text += piece.Text;
  return text;
}

bool IsEmpty(const TParagraph& paragraph) {
  return std::all_of(paragraph.Inlines.begin(), paragraph.Inlines.end(), [](const TInline& piece) {
    return piece.Kind == TInline::TKind::Text ? IsBlank(piece.Text) : piece.Kind != TInline::TKind::Picture;
  });
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// A heading as the writers write it: bold text alone, one of Words.
template <typename TWords>
bool IsHeading(const TParagraph& paragraph, const TWords& words) {
  for (const TInline& piece : paragraph.Inlines)
    if (piece.Kind != TInline::TKind::Text || piece.Link || (!piece.Style.Bold && !IsBlank(piece.Text))) return false;
  const std::string text = PlainText(paragraph);
  return std::find(std::begin(words), std::end(words), Trimmed(text)) != std::end(words);
}

// The paragraphs of a topic that hold its description: after the heading
// "Description" (class and member topics), or after the title up to the
// heading "Classes" (the unit topic), up to the next section; empty
// paragraphs at both ends left out. False for a topic that has none.
bool DescriptionOf(const TParagraphs& body, TParagraphs& out) {
  static constexpr std::string_view kDescription[] = {"Description"};
  static constexpr std::string_view kClasses[] = {"Classes"};
  std::size_t begin = body.size();
  for (std::size_t i = 0; i < body.size(); ++i)
    if (IsHeading(body[i], kDescription)) {
      begin = i + 1;
      break;
    }
  if (begin == body.size()) {
    const auto classes = std::find_if(body.begin(), body.end(), [](const TParagraph& p) { return IsHeading(p, kClasses); });
    if (classes == body.end() || classes == body.begin()) return false;
    begin = 1;
  }
  std::size_t end = begin;
  while (end < body.size() && !IsHeading(body[end], kSectionHeadings)) ++end;
  while (begin < end && IsEmpty(body[begin])) ++begin;
  while (end > begin && IsEmpty(body[end - 1])) --end;
  out.assign(body.begin() + static_cast<std::ptrdiff_t>(begin), body.begin() + static_cast<std::ptrdiff_t>(end));
  return true;
}

// The character formatting the writers' control words can say.
struct TFormat {
  bool Bold = false, Italic = false, Underline = false, Code = false;
  int HalfPoints = 20;
  int Color = 0;
};

TFormat FormatOf(const TStyle& style, bool inLink) {
  TFormat format;
  format.Bold = style.Bold;
  format.Italic = style.Italic;
  format.Underline = style.Underline && !inLink;
  format.Code = style.Code;
  if (style.HalfPoints > 0) format.HalfPoints = std::clamp(style.HalfPoints, 2, 144);
  if (style.Color) {
    const auto found = std::find(kColors.begin(), kColors.end(), *style.Color);
    if (found != kColors.end()) format.Color = static_cast<int>(found - kColors.begin());
  }
  return format;
}

void Switch(std::string& out, TFormat& now, const TFormat& want) {
  if (now.Bold != want.Bold) out += want.Bold ? "\\b " : "\\b0 ";
  if (now.Italic != want.Italic) out += want.Italic ? "\\i " : "\\i0 ";
  if (now.Underline != want.Underline) out += want.Underline ? "\\ul " : "\\ulnone ";
  if (now.Code != want.Code) out += want.Code ? "\\f1 " : "\\f0 ";
  if (now.HalfPoints != want.HalfPoints) out += "\\fs" + std::to_string(want.HalfPoints) + ' ';
  if (now.Color != want.Color) out += "\\cf" + std::to_string(want.Color) + ' ';
  now = want;
}

std::string TargetText(const TLink& link) {
  std::string target;
  if (link.Prefix) target += link.Prefix;
  target += link.Target;
  if (!link.File.empty()) target += '@' + link.File;
  if (!link.Window.empty()) target += '>' + link.Window;
  return target;
}

void AppendPicture(std::string& out, const TPicture& picture) {
  if (picture.Format == TPicture::TFormat::FileReference) {
    const char* word = picture.Align == 'l' ? "bml " : picture.Align == 'r' ? "bmr " : "bmc ";
    // Built by appending: GCC 12 warns falsely about chains of operator+.
    std::string reference = "{";
    reference += word;
    reference += picture.FileName;
    reference += '}';
    AppendRtfPlain(out, reference);
    return;
  }
  if (picture.Data.empty()) return;
  out += "{\\pict";
  switch (picture.Format) {
    case TPicture::TFormat::Png: out += "\\pngblip"; break;
    case TPicture::TFormat::Jpeg: out += "\\jpegblip"; break;
    case TPicture::TFormat::WindowsBitmap:
      out += "\\wbitmap0\\wbmbitspixel" + std::to_string(picture.BitsPerPixel) + "\\wbmplanes1\\wbmwidthbytes" +
             std::to_string(picture.BytesPerLine);
      break;
    default: out += "\\dibitmap0"; break;
  }
  out += "\\picw" + std::to_string(picture.Width) + "\\pich" + std::to_string(picture.Height) + "\\picwgoal" +
         std::to_string(picture.Width * 15) + "\\pichgoal" + std::to_string(picture.Height * 15) + "\r\n";
  static constexpr char kHex[] = "0123456789abcdef";
  out.reserve(out.size() + picture.Data.size() * 2 + 1);
  for (const char byte : picture.Data) {
    out += kHex[static_cast<unsigned char>(byte) >> 4];
    out += kHex[static_cast<unsigned char>(byte) & 15];
  }
  out += '}';
}

// Paragraphs as the writers write a description: the allowed character
// control words, \par, \line, \tab, text escaped as plain text (Windows-1252
// or \uN?); jumps and popups in the writers' own form, pictures as hex data.
// Nothing of the file they were read from is copied, so nothing in it can
// reach the new file but text and these words. Compare: blanks collapsed, for
// telling whether two descriptions say the same.
std::string DescriptionRtf(const TParagraphs& paragraphs, bool compare = false) {
  std::string out;
  TFormat now;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    if (p > 0) out += "\\par ";
    const std::vector<TInline>& pieces = paragraphs[p].Inlines;
    for (std::size_t i = 0; i < pieces.size();) {
      const TLink* link = pieces[i].Link && !pieces[i].Link->IsMacro ? &*pieces[i].Link : nullptr;
      std::size_t end = i + 1;
      while (link && end < pieces.size() && pieces[end].Link && *pieces[end].Link == *link) ++end;
      const TFormat outside = now;
      if (link) out += link->Kind == TLink::TKind::Popup ? "{\\ul " : "{\\uldb ";
      for (; i < end; ++i) {
        const TInline& piece = pieces[i];
        switch (piece.Kind) {
          case TInline::TKind::Text: {
            Switch(out, now, FormatOf(piece.Style, link != nullptr));
            if (!compare) {
              AppendRtfPlain(out, piece.Text);
              break;
            }
            std::string text;
            for (const char c : piece.Text)
              if (static_cast<unsigned char>(c) > ' ' || (!text.empty() && text.back() != ' ')) text += c > ' ' ? c : ' ';
            AppendRtfPlain(out, text);
            break;
          }
          case TInline::TKind::Tab: out += "\\tab "; break;
          case TInline::TKind::LineBreak: out += "\\line "; break;
          case TInline::TKind::Picture:
            if (piece.Picture) AppendPicture(out, *piece.Picture);
            break;
        }
      }
      if (link) {
        out += "{\\v ";
        AppendRtfPlain(out, TargetText(*link));
        out += "}}";
        now = outside;
      }
    }
  }
  if (compare) {
    // Blanks at the ends of paragraphs say nothing.
    std::string squeezed;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] == ' ' && (squeezed.empty() || squeezed.back() == ' ' || out.compare(i + 1, 5, "\\par ") == 0 ||
                            i + 1 == out.size()))
        continue;
      squeezed += out[i];
    }
    return squeezed;
  }
  return out;
}

// A description the writers wrote, in the form DescriptionRtf compares.
std::string CompareKey(std::string_view rtf) {
  if (rtf.empty()) return std::string(kNoDescription);
  std::string document(RtfHeader(true));
  document += "\\pard\\plain\\f0\\fs20\\cf0\\cb0 ";
  document += rtf;
  document += "\\par}";
  const compiler::TTopicFile read = compiler::ReadTopicFile(document, "");
  if (read.Topics.empty()) return {};
  TParagraphs body = read.Topics.front().Body;
  while (!body.empty() && IsEmpty(body.back())) body.pop_back();
  while (!body.empty() && IsEmpty(body.front())) body.erase(body.begin());
  return DescriptionRtf(body, true);
}

// The kind of topic a title names by its last word ("TLamp Toggle Method").
std::string KindOfTitle(std::string_view title) {
  title = Trimmed(title);
  const std::string_view last = title.substr(title.find_last_of(' ') == std::string_view::npos ? 0 : title.find_last_of(' ') + 1);
  if (last == "Unit") return "unit";
  if (last == "Component") return "class";
  if (last == "Method") return "method";
  if (last == "Event") return "event";
  if (last == "Property") return "property";
  return {};
}

void AppendTopic(std::string& out, const std::string& id, const std::string& title, const std::string& rtf) {
  out += "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} ";
  AppendRtfPlain(out, id);
  out += "}}\r\n{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} ";
  AppendRtfPlain(out, title);
  out += "}}\r\n{\\keepn{\\sb0\\sl\\sa120 \\plain\\f0\\fs24\\cf12\\cb0\\b ";
  AppendRtfPlain(out, title.empty() ? id : title);
  out += "\\par}\\pard\r\n\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ";
  out += rtf;
  out += "\\par}\\page\r\n";
}

}  // namespace

namespace {

// How the writers open a topic: its "#" footnote, the id up to the first "}".
constexpr std::string_view kTopicStart = "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} ";

// The paragraph the writers open a description with, after its heading.
constexpr std::string_view kParagraphs[] = {"\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0 ",
                                            "\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\inaut "};
constexpr std::string_view kHeadingStart = "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b ";

bool SkipOver(std::string_view& text, std::string_view start) {
  if (!text.starts_with(start)) return false;
  text.remove_prefix(start.size());
  return true;
}

// Where the writers open each topic. Looked for by its "#", which is rare
// in a topic file; "{" is not.
std::vector<std::size_t> TopicStarts(std::string_view rtf) {
  static constexpr std::size_t kHash = kTopicStart.find('#');
  std::vector<std::size_t> starts;
  for (std::size_t at = rtf.find('#', kHash); at != std::string_view::npos; at = rtf.find('#', at + 1))
    if (rtf.substr(at - kHash, kTopicStart.size()) == kTopicStart) starts.push_back(at - kHash);
  return starts;
}

}  // namespace

TCarryOver::TCarryOver(std::string_view old, const std::string& path) : FOld(old), FPath(path) {
  const std::vector<std::size_t> starts = TopicStarts(FOld);
  std::vector<long> depths;
  CheckSound(FOld, path, starts, &depths);
  if (SplitWritersFile(starts, depths)) return;
  const compiler::TTopicFile file = compiler::ReadTopicFile(FOld, path);
  TParagraphs description;
  for (const compiler::TTopic& topic : file.Topics) {
    if (topic.Ids.empty()) continue;
    TEntry entry;
    entry.Title = topic.Title;
    if (DescriptionOf(topic.Body, description)) {
      entry.Key = DescriptionRtf(description, true);
      if (!entry.Key.empty() && entry.Key != kNoDescription) entry.Rtf = DescriptionRtf(description);
    }
    auto [at, added] = FById.try_emplace(topic.Ids.front());
    if (added) FIds.push_back(topic.Ids.front());
    at->second.push_back(std::move(entry));
  }
}

// A file as the writers write it (each topic opened by their "#" footnote at
// the document's own level, ids without escapes) is split into its topics
// without reading them; any other file is read whole.
bool TCarryOver::SplitWritersFile(const std::vector<std::size_t>& starts, const std::vector<long>& depths) {
  if (starts.empty() || depths.size() != starts.size() ||
      std::any_of(depths.begin(), depths.end(), [](long depth) { return depth != 1; }))
    return false;
  const std::size_t close = FOld.find_last_of('}');
  std::vector<std::pair<std::string, TEntry>> entries;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t idAt = starts[i] + kTopicStart.size();
    const std::size_t idEnd = FOld.find('}', idAt);
    const std::string_view id = std::string_view(FOld).substr(idAt, idEnd - idAt);
    if (idEnd == std::string::npos || id.empty() || id.find_first_of("\\{") != std::string_view::npos) return false;
    TEntry entry;
    entry.Read = false;
    entry.Begin = starts[i];
    entry.End = i + 1 < starts.size() ? starts[i + 1] : close;
    entries.emplace_back(std::string(Trimmed(id)), std::move(entry));
  }
  FHeaderEnd = starts.front();
  for (auto& [id, entry] : entries) {
    auto [at, added] = FById.try_emplace(id);
    if (added) FIds.push_back(id);
    at->second.push_back(std::move(entry));
  }
  return true;
}

// Reads one topic of a split file: the file's header, the topic, the close.
void TCarryOver::ReadEntry(TEntry& entry) {
  if (entry.Read) return;
  entry.Read = true;
  std::string document = FOld.substr(0, FHeaderEnd);
  document.append(FOld, entry.Begin, entry.End - entry.Begin);
  document += '}';
  const compiler::TTopicFile file = compiler::ReadTopicFile(document, FPath);
  if (file.Topics.empty()) return;
  const compiler::TTopic& topic = file.Topics.front();
  entry.Title = topic.Title;
  TParagraphs description;
  if (DescriptionOf(topic.Body, description)) {
    entry.Key = DescriptionRtf(description, true);
    if (!entry.Key.empty() && entry.Key != kNoDescription) entry.Rtf = DescriptionRtf(description);
  }
}

// Whether the topic, unread, holds under its "Description" heading exactly
// what the writers write for Fresh (or the placeholder) and nothing else: the
// paragraph they open, the text, and the end of the topic or their next
// heading. Only then is reading it skipped.
bool TCarryOver::HoldsUnchanged(const TEntry& entry, std::string_view fresh) const {
  const std::string_view topic = std::string_view(FOld).substr(entry.Begin, entry.End - entry.Begin);
  // The first "Description" of the topic must be that heading.
  const std::size_t word = topic.find("Description");
  if (word == std::string_view::npos || word < 3 || topic.substr(word - 3, 3) != "\\b " ||
      topic.substr(word + 11, 4) != "\\par")
    return false;
  std::string_view rest = topic.substr(word + 15);
  SkipOver(rest, "\r\n");
  const std::string_view text = fresh.empty() ? kNoDescription : fresh;
  if (!rest.starts_with(text)) {
    if (!std::any_of(std::begin(kParagraphs), std::end(kParagraphs),
                     [&](std::string_view start) { return SkipOver(rest, start); }) ||
        !rest.starts_with(text))
      return false;
  }
  rest.remove_prefix(text.size());
  SkipOver(rest, "\\par");
  SkipOver(rest, "\r\n");
  if (SkipOver(rest, kHeadingStart)) {
    const std::size_t end = rest.find("\\par");
    return end != std::string_view::npos &&
           std::find(std::begin(kSectionHeadings), std::end(kSectionHeadings), rest.substr(0, end)) !=
               std::end(kSectionHeadings);
  }
  // The end of the topic: its group closed, then only paragraph and page
  // breaks and line ends.
  if (!SkipOver(rest, "}")) return false;
  while (!rest.empty())
    if (!SkipOver(rest, "\\par") && !SkipOver(rest, "\\page") && !SkipOver(rest, "\r\n") && !SkipOver(rest, " "))
      return false;
  return true;
}

const std::string* TCarryOver::Take(std::string_view id, std::string_view fresh) {
  FFreshKeys.emplace_back(fresh);
  const auto found = FById.find(id);
  if (found == FById.end()) return nullptr;
  // Topics that share an id (overloads) are matched in the order written.
  for (TEntry& entry : found->second) {
    if (entry.Taken) continue;
    entry.Taken = true;
    if (!entry.Read && HoldsUnchanged(entry, fresh)) return nullptr;
    ReadEntry(entry);
    if (entry.Rtf.empty() || entry.Key == CompareKey(fresh)) return nullptr;
    ++FCarried;
    return &entry.Rtf;
  }
  return nullptr;
}

std::vector<TOrphan> TCarryOver::Orphans() {
  std::vector<TOrphan> orphans;
  std::set<std::string> freshKeys;
  bool keysMade = false;
  for (const std::string& id : FIds)
    for (TEntry& entry : FById.find(id)->second) {
      if (entry.Taken) continue;
      // Lists and other topics without these headings hold no description.
      const std::string_view bytes = std::string_view(FOld).substr(entry.Begin, entry.End - entry.Begin);
      if (!entry.Read && bytes.find("Description") == std::string_view::npos &&
          bytes.find("Classes") == std::string_view::npos)
        continue;
      ReadEntry(entry);
      if (entry.Rtf.empty()) continue;
      // A description the new file holds elsewhere (a member renamed with
      // its comment) is not lost.
      if (!keysMade) {
        for (const std::string& fresh : FFreshKeys) freshKeys.insert(CompareKey(fresh));
        keysMade = true;
      }
      if (freshKeys.count(entry.Key) == 0) orphans.push_back({id, entry.Title, KindOfTitle(entry.Title), entry.Rtf});
    }
  return orphans;
}

std::string OrphansTopicFile(std::string_view existing, const std::string& path, const std::vector<TOrphan>& orphans) {
  std::string out(RtfHeader(true));
  std::set<std::pair<std::string, std::string>> kept;
  if (!existing.empty()) {
    for (const compiler::TTopic& topic : ReadSound(existing, path).Topics) {
      if (topic.Ids.empty() || topic.Body.empty()) continue;
      TParagraphs text(topic.Body.begin() + 1, topic.Body.end());
      while (!text.empty() && IsEmpty(text.back())) text.pop_back();
      while (!text.empty() && IsEmpty(text.front())) text.erase(text.begin());
      kept.insert({topic.Ids.front(), DescriptionRtf(text, true)});
      AppendTopic(out, topic.Ids.front(), topic.Title, DescriptionRtf(text));
    }
  }
  for (const TOrphan& orphan : orphans)
    if (kept.insert({orphan.Id, CompareKey(orphan.Rtf)}).second) AppendTopic(out, orphan.Id, orphan.Title, orphan.Rtf);
  out += '}';
  return out;
}

std::string OrphansFileFor(const std::string& rtfFile) { return ChangeFileExt(rtfFile, ".orphans.rtf"); }

TTopicFileUpdate::TTopicFileUpdate(const std::string& rtfFile, bool fresh, IOutputSink& sink)
    : FRtfFile(rtfFile), FSink(sink), FFresh(fresh), FOld(sink.ReadBack(rtfFile)) {
  if (FOld && !FFresh) FCarry = std::make_unique<TCarryOver>(*FOld, rtfFile);
}

TCarriedText TTopicFileUpdate::Hook(bool utf8) {
  if (!FCarry) return {};
  if (!utf8)
    return [carry = FCarry.get()](std::string_view id, std::string_view fresh) { return carry->Take(id, fresh); };
  // Compared and carried as the file holds text: Windows-1252 and \uN?.
  return [this](std::string_view id, std::string_view fresh) -> const std::string* {
    const std::string* text = FCarry->Take(id, modern::RtfUnicode(fresh));
    if (!text) return nullptr;
    FConverted.push_back(Windows1252ToUtf8(*text));
    return &FConverted.back();
  };
}

TKeptText TTopicFileUpdate::Keep() {
  TKeptText kept;
  kept.HadTopicFile = FOld.has_value();
  if (!FOld) return kept;
  if (FCarry) {
    kept.Carried = FCarry->Carried();
    kept.Orphans = FCarry->Orphans();
  }
  if (FFresh || kept.Carried > 0 || !kept.Orphans.empty()) {
    kept.BackupFile = FRtfFile + ".bak";
    FSink.WriteWhole(kept.BackupFile, *FOld);
  }
  if (!kept.Orphans.empty()) {
    kept.OrphansFile = OrphansFileFor(FRtfFile);
    const std::optional<std::string> earlier = FSink.ReadBack(kept.OrphansFile);
    FSink.WriteWhole(kept.OrphansFile, OrphansTopicFile(earlier.value_or(""), kept.OrphansFile, kept.Orphans));
  }
  return kept;
}

}  // namespace qm
