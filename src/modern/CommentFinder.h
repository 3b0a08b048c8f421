#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modern/PasLexer.h"

namespace qm::modern {

// Where a declaration's description came from, in the order of preference.
enum class TDescriptionStyle : std::uint8_t {
  None,
  Xml,       // a block of "///" lines right above (or a "///" comment after it on its line)
  Block,     // a { } or (* *) comment right above
  Lines,     // a block of "//" lines right above
  Trailing,  // a comment after the declaration on the same line ("//", or { } and (* *))
};

struct TFoundComment {
  TDescriptionStyle Style = TDescriptionStyle::None;
  // Xml: the lines without their "///", joined by line feeds, for ParseXmlDoc.
  // Otherwise the comment's text without its brackets, its common
  // indentation and separator lines, lines joined by line feeds.
  std::string Text;
};

// The comments of a unit's text, found in one pass, and the description
// searches over them. A search is a binary search plus a look at the few
// comments next to the declaration.
class TCommentIndex {
 public:
  // Comments already collected by a lexer over the same text, in text order.
  TCommentIndex(std::string_view text, std::vector<TCommentSpan> comments);
  // Runs a lexer over the whole text to collect them.
  explicit TCommentIndex(std::string_view text);

  // The description of the declaration that begins at DeclBegin (its first
  // token, or its first attribute) and ends at DeclEnd (just past its ";"
  // and directives). Comments right above: no blank line between them and
  // the declaration, and each beginning its own line.
  // Word: the declaration's first word when attributes stand before it; a
  // comment between the attributes and that word comes first.
  TFoundComment Find(std::uint32_t declBegin, std::uint32_t declEnd, std::uint32_t word = 0) const;

  // The unit's description. UnitKeyword: offset of the word unit;
  // HeadingEnd: just past the heading's ";"; InterfaceKeyword: offset of
  // the word interface. A licence header at the top of the file yields to a
  // documentation comment after it (above the heading, or between the
  // heading and interface); alone, it is the description.
  TFoundComment FindUnit(std::uint32_t unitKeyword, std::uint32_t headingEnd,
                         std::uint32_t interfaceKeyword) const;

  const std::vector<TCommentSpan>& Comments() const { return FComments; }

 private:
  // The comments right above Anchor, nearest first.
  std::vector<std::size_t> ChainAbove(std::uint32_t anchor, std::size_t firstAllowed) const;
  TFoundComment Choose(const std::vector<std::size_t>& chain) const;
  TFoundComment FromRun(const std::vector<std::size_t>& chain, std::size_t from, bool xml) const;
  bool IsXmlLine(const TCommentSpan& span) const;

  std::string_view FText;
  std::vector<TCommentSpan> FComments;
};

}  // namespace qm::modern
