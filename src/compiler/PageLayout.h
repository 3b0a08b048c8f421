#pragma once
// A topic laid out as a page: the blocks that the HTML site and the preview
// both emit. Which line is the page's heading, a section caption, code or
// plain text, and which pieces make one hotspot, is decided here once; the
// emitters only choose the tags and styles. The pages' colours live here too.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/HelpModel.h"

// The pages' colours, for the site's style sheet and the preview alike
// (macros, so that the style sheet stays one literal).
#define QM_PAGE_INK "#1f2328"
#define QM_PAGE_MUTED "#59636e"
#define QM_PAGE_ACCENT "#1d4f86"
#define QM_PAGE_BAND "#eaf0f7"
#define QM_PAGE_LINK "#0a58b5"
#define QM_PAGE_CODE_BACK "#f6f8fa"

namespace qm::compiler {

// Pieces [From, To) of a paragraph that share one hotspot (Link) or none.
struct TSpan {
  const TLink* Link = nullptr;
  std::size_t From = 0;
  std::size_t To = 0;
};

struct TBlock {
  enum class TKind {
    Title,      // the page's heading: the fixed region's first line when bold, else the title text
    HeadLinks,  // the rest of the heading's paragraph after its line break: hotspots below the heading
    Section,    // a short line all in bold: a section's caption
    Code,       // a paragraph all in a fixed-pitch font
    Text,       // any other paragraph
  };
  TKind Kind = TKind::Text;
  const TParagraph* Paragraph = nullptr;  // null for a Title made of the title text alone
  std::string_view TitleText;             // that title text
  std::vector<TSpan> Spans;

  // Heading text takes the heading's own colour and size, not its pieces'.
  bool Heading() const { return Kind == TKind::Title || Kind == TKind::Section; }
};

struct TPageLayout {
  // The fixed region, shown as a band above the text; for a topic without
  // one, a Title of the title text (none for a popup).
  std::vector<TBlock> Band;
  std::vector<TBlock> Body;  // the scrolling region
};

// Embedded: the topic shown inside another page (a popup): no title is made
// up for it, and short bold lines stay text.
TPageLayout LayOutTopic(const TTopic& topic, std::string_view title, bool embedded);

// What a hotspot that leads to no page says instead, as its tip: the macro,
// the other help file, or the topic that is missing.
std::string NoPageNote(const TLink& link);

// The paragraph's indents and alignment as CSS declarations, each ending in
// ";" ("margin-left:20px;text-align:center;"); empty when it has none.
std::string ParagraphCss(const TParagraph& paragraph);

}  // namespace qm::compiler
