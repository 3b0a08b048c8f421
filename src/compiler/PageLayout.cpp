#include "compiler/PageLayout.h"

#include <algorithm>

namespace qm::compiler {
namespace {

constexpr int kTwipsPerPixel = 15;  // 1440 twips to the inch, 96 pixels to the inch
constexpr std::size_t kLongestSection = 80;  // a longer bold line is text in bold, not a caption

bool IsBlank(const TParagraph& paragraph) {
  for (const TInline& piece : paragraph.Inlines) {
    if (piece.Kind == TInline::TKind::Picture) return false;
    if (piece.Kind == TInline::TKind::Text && piece.Text.find_first_not_of(" \t\r\n\xa0") != std::string::npos)
      return false;
  }
  return true;
}

// Every piece with text passes Test (blank pieces aside), and there is one.
template <class TTest>
bool AllText(const TParagraph& paragraph, TTest test) {
  bool any = false;
  for (const TInline& piece : paragraph.Inlines) {
    if (piece.Kind == TInline::TKind::Text && piece.Text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    if (piece.Kind != TInline::TKind::Text || !test(piece)) return false;
    any = true;
  }
  return any;
}

std::size_t TextLength(const TParagraph& paragraph) {
  std::size_t length = 0;
  for (const TInline& piece : paragraph.Inlines) length += piece.Text.size();
  return length;
}

// Neighbouring pieces with the same target make one hotspot.
std::vector<TSpan> SpansOf(const TParagraph& paragraph, std::size_t from, std::size_t to) {
  std::vector<TSpan> spans;
  for (std::size_t at = from; at < to; ++at) {
    const TLink* link = paragraph.Inlines[at].Link ? &*paragraph.Inlines[at].Link : nullptr;
    const bool same = !spans.empty() && (spans.back().Link == nullptr ? link == nullptr
                                                                      : link != nullptr && *link == *spans.back().Link);
    if (same) spans.back().To = at + 1;
    else spans.push_back({link, at, at + 1});
  }
  return spans;
}

TBlock Block(TBlock::TKind kind, const TParagraph& paragraph, std::size_t from, std::size_t to) {
  TBlock block;
  block.Kind = kind;
  block.Paragraph = &paragraph;
  block.Spans = SpansOf(paragraph, from, to);
  return block;
}

// A title as compared with a heading line: ASCII case, dots and underscores
// and runs of white space do not count ("TLamp.Toggle method" is the line of
// the topic titled "TLamp Toggle Method").
std::string TitleKey(std::string_view text) {
  std::string key;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    // U+00A0 and U+2000 to U+200B, as LibreOffice writes a title's spaces.
    std::size_t wide = 0;
    if (text.substr(at, 2) == "\xc2\xa0") wide = 2;
    else if (text.substr(at, 2) == "\xe2\x80" && at + 2 < text.size() &&
             static_cast<unsigned char>(text[at + 2]) <= 0x8b)
      wide = 3;
    if (wide != 0 || c == ' ' || c == '.' || c == '_' || c == '\t' || c == '\r' || c == '\n') {
      if (!key.empty() && key.back() != ' ') key += ' ';
      if (wide != 0) at += wide - 1;
    } else {
      key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  if (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

// The first paragraph of a topic that lost its fixed region (LibreOffice
// keeps hardly any \keepn) when its first line is the topic's title: that
// paragraph is the heading, not text under a heading made of the title.
// A heading line of two words or more that stands inside the title counts too.
const TParagraph* TitleParagraph(const TTopic& topic, std::string_view title) {
  const std::string want = TitleKey(title);
  if (want.empty()) return nullptr;
  for (const TParagraph& paragraph : topic.Body) {
    if (IsBlank(paragraph)) continue;
    std::string line;
    for (const TInline& piece : paragraph.Inlines) {
      if (piece.Kind == TInline::TKind::LineBreak) break;
      if (piece.Kind == TInline::TKind::Text) line += piece.Text;
    }
    // A title made from an id ("Unit_TLamp_Methods_Popup") holds its
    // heading's words ("TLamp Methods") among others.
    const std::string key = TitleKey(line);
    const bool inside = key.find(' ') != std::string::npos && (" " + want + " ").find(" " + key + " ") != std::string::npos;
    return key == want || inside ? &paragraph : nullptr;
  }
  return nullptr;
}

// One region's paragraphs. The fixed region's first line, when bold, is the
// heading; hotspots after its line break go on a line of their own. Promoted
// is a scrolling paragraph taken for the fixed region.
void LayOutRegion(const TTopic& topic, bool fixed, bool embedded, std::vector<TBlock>& blocks,
                  const TParagraph* promoted = nullptr) {
  bool headingDone = !fixed;
  for (const TParagraph& paragraph : topic.Body) {
    const bool inFixed = paragraph.NonScrolling || &paragraph == promoted;
    if (inFixed != fixed || IsBlank(paragraph)) continue;
    const std::vector<TInline>& pieces = paragraph.Inlines;
    if (!headingDone) {
      headingDone = true;
      const bool bold = std::any_of(pieces.begin(), pieces.end(), [](const TInline& piece) {
        return piece.Kind == TInline::TKind::Text && piece.Style.Bold && !piece.Link;
      });
      if (bold) {
        std::size_t split = 0;
        while (split < pieces.size() && pieces[split].Kind != TInline::TKind::LineBreak) ++split;
        blocks.push_back(Block(TBlock::TKind::Title, paragraph, 0, split));
        if (split + 1 < pieces.size())
          blocks.push_back(Block(TBlock::TKind::HeadLinks, paragraph, split + 1, pieces.size()));
        continue;
      }
    }
    TBlock::TKind kind = TBlock::TKind::Text;
    if (!fixed && !embedded && TextLength(paragraph) < kLongestSection &&
        AllText(paragraph, [](const TInline& piece) { return piece.Style.Bold && !piece.Style.Code && !piece.Link; }))
      kind = TBlock::TKind::Section;
    else if (AllText(paragraph, [](const TInline& piece) { return piece.Style.Code && !piece.Link; }))
      kind = TBlock::TKind::Code;
    blocks.push_back(Block(kind, paragraph, 0, pieces.size()));
  }
}

}  // namespace

TPageLayout LayOutTopic(const TTopic& topic, std::string_view title, bool embedded) {
  TPageLayout page;
  const bool hasFixed = std::any_of(topic.Body.begin(), topic.Body.end(),
                                    [](const TParagraph& paragraph) { return paragraph.NonScrolling && !IsBlank(paragraph); });
  const TParagraph* promoted = hasFixed ? nullptr : TitleParagraph(topic, title);
  if (hasFixed || promoted) {
    LayOutRegion(topic, true, embedded, page.Band, promoted);
  } else if (!embedded) {
    TBlock heading;
    heading.Kind = TBlock::TKind::Title;
    heading.TitleText = title;
    page.Band.push_back(std::move(heading));
  }
  LayOutRegion(topic, false, embedded, page.Body, promoted);
  return page;
}

std::string NoPageNote(const TLink& link) {
  if (link.IsMacro) return "help macro: " + link.Target;
  if (!link.File.empty()) return "in " + link.File;
  return "missing topic " + link.Target;
}

std::string ParagraphCss(const TParagraph& paragraph) {
  std::string css;
  auto add = [&](const char* property, int twips) {
    if (twips == 0) return;
    css += property;
    css += std::to_string(twips / kTwipsPerPixel);
    css += "px;";
  };
  add("margin-left:", paragraph.LeftIndent);
  add("text-indent:", paragraph.FirstIndent);
  add("margin-right:", paragraph.RightIndent);
  if (paragraph.Align == 'c') css += "text-align:center;";
  if (paragraph.Align == 'r') css += "text-align:right;";
  if (paragraph.Align == 'j') css += "text-align:justify;";
  return css;
}

}  // namespace qm::compiler
