#include "modern/CommentFinder.h"

#include <algorithm>
#include <utility>

#include "text/Ascii.h"

namespace qm::modern {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Whether Gap is only white space with at most one line end: what may stand
// between a comment and the declaration (or comment) right below it.
bool IsAdjacentGap(std::string_view gap) {
  int lineEnds = 0;
  for (std::size_t i = 0; i < gap.size(); ++i) {
    const char c = gap[i];
    if (!IsBlank(c)) return false;
    if (c == '\n' || (c == '\r' && (i + 1 == gap.size() || gap[i + 1] != '\n'))) ++lineEnds;
  }
  return lineEnds <= 1;
}

std::string_view TrimView(std::string_view s) { return TrimOf(s, " \t\r\n\f\v"); }

// A line drawn with one repeated character, such as "-----" or "*****".
bool IsSeparatorLine(std::string_view line) {
  line = TrimView(line);
  if (line.size() < 3) return false;
  return std::all_of(line.begin(), line.end(), [](char c) {
    return c == '-' || c == '=' || c == '*' || c == '~' || c == '#' || c == '_' || c == '/' || c == '+';
  });
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  while (true) {
    std::size_t end = text.find('\n', from);
    std::string_view line = text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  return lines;
}

// Lines without the indentation they share, without separator lines and
// without blank lines at either end, joined by line feeds.
std::string JoinClean(std::vector<std::string_view> lines) {
  std::vector<std::string_view> kept;
  for (std::string_view line : lines) {
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    if (IsSeparatorLine(line)) continue;
    kept.push_back(line);
  }
  while (!kept.empty() && TrimView(kept.front()).empty()) kept.erase(kept.begin());
  while (!kept.empty() && TrimView(kept.back()).empty()) kept.pop_back();
  std::size_t common = std::string_view::npos;
  for (std::string_view line : kept) {
    if (line.empty()) continue;
    std::size_t indent = 0;
    while (indent < line.size() && (line[indent] == ' ' || line[indent] == '\t')) ++indent;
    common = std::min(common, indent);
  }
  if (common == std::string_view::npos) common = 0;
  std::string out;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (k > 0) out += '\n';
    out += kept[k].substr(std::min(common, kept[k].size()));
  }
  return out;
}

// The inside of a { } or (* *) comment: its first line trimmed, the others
// without their shared indentation, and a column of leading "*" removed.
std::string CleanBlock(std::string_view inner) {
  std::vector<std::string_view> lines = SplitLines(inner);
  lines.front() = TrimView(lines.front());
  bool starred = lines.size() > 1;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::string_view t = TrimView(lines[k]);
    if (!t.empty() && t.front() != '*') starred = false;
  }
  // The first line starts after the bracket; the others share an indentation of their own.
  std::size_t common = std::string_view::npos;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    if (TrimView(line).empty()) continue;
    std::size_t indent = 0;
    while (indent < line.size() && (line[indent] == ' ' || line[indent] == '\t')) ++indent;
    common = std::min(common, indent);
  }
  if (common != std::string_view::npos)
    for (std::size_t k = 1; k < lines.size(); ++k) lines[k].remove_prefix(std::min(common, lines[k].size()));
  if (starred) {
    for (std::size_t k = 1; k < lines.size(); ++k) {
      std::string_view t = TrimView(lines[k]);
      if (!t.empty() && !IsSeparatorLine(t)) {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      }
      lines[k] = t;
    }
  }
  return JoinClean(std::move(lines));
}

}  // namespace

TCommentIndex::TCommentIndex(std::string_view text, std::vector<TCommentSpan> comments)
    : FText(text), FComments(std::move(comments)) {}

TCommentIndex::TCommentIndex(std::string_view text) : FText(text) {
  TPasLexer lexer(text, &FComments);
  while (lexer.Next().Kind != TTokenKind::End) {
  }
}

bool TCommentIndex::IsXmlLine(const TCommentSpan& span) const {
  if (span.Kind != TCommentKind::Line) return false;
  // "///" but not a "////" separator.
  return span.End - span.Begin >= 3 && FText[span.Begin + 2] == '/' &&
         (span.End - span.Begin == 3 || FText[span.Begin + 3] != '/');
}

std::vector<std::size_t> TCommentIndex::ChainAbove(std::uint32_t anchor, std::size_t firstAllowed) const {
  std::vector<std::size_t> chain;
  auto it = std::lower_bound(FComments.begin(), FComments.end(), anchor,
                             [](const TCommentSpan& span, std::uint32_t at) { return span.Begin < at; });
  std::size_t k = static_cast<std::size_t>(it - FComments.begin());
  std::uint32_t below = anchor;
  while (k > firstAllowed) {
    const TCommentSpan& span = FComments[k - 1];
    if (span.End > below || span.Kind == TCommentKind::Directive || !span.StartsLine) break;
    if (!IsAdjacentGap(FText.substr(span.End, below - span.End))) break;
    chain.push_back(k - 1);
    below = span.Begin;
    --k;
  }
  return chain;
}

TFoundComment TCommentIndex::FromRun(const std::vector<std::size_t>& chain, std::size_t from, bool xml) const {
  std::size_t to = from;
  auto sameKind = [&](std::size_t at) {
    const TCommentSpan& span = FComments[chain[at]];
    return xml ? IsXmlLine(span) : span.Kind == TCommentKind::Line && !IsXmlLine(span);
  };
  while (to + 1 < chain.size() && sameKind(to + 1)) ++to;
  std::vector<std::string_view> lines;
  for (std::size_t at = to + 1; at-- > from;) {
    const TCommentSpan& span = FComments[chain[at]];
    std::string_view line = FText.substr(span.Begin + (xml ? 3 : 2), span.End - span.Begin - (xml ? 3 : 2));
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    lines.push_back(line);
  }
  TFoundComment found;
  if (xml) {
    found.Style = TDescriptionStyle::Xml;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (k > 0) found.Text += '\n';
      found.Text += lines[k];
    }
  } else {
    found.Style = TDescriptionStyle::Lines;
    found.Text = JoinClean(std::move(lines));
  }
  return found;
}

TFoundComment TCommentIndex::Choose(const std::vector<std::size_t>& chain) const {
  for (std::size_t at = 0; at < chain.size(); ++at) {
    if (!IsXmlLine(FComments[chain[at]])) continue;
    TFoundComment found = FromRun(chain, at, true);
    if (!TrimView(found.Text).empty()) return found;
    break;
  }
  for (std::size_t at : chain) {
    const TCommentSpan& span = FComments[at];
    if (span.Kind != TCommentKind::Brace && span.Kind != TCommentKind::Paren) continue;
    const std::uint32_t open = span.Kind == TCommentKind::Brace ? 1 : 2;
    std::uint32_t close = 0;
    if (span.Kind == TCommentKind::Brace && FText[span.End - 1] == '}') close = 1;
    if (span.Kind == TCommentKind::Paren && span.End - span.Begin >= 4 && FText.substr(span.End - 2, 2) == "*)")
      close = 2;
    TFoundComment found{TDescriptionStyle::Block,
                        CleanBlock(FText.substr(span.Begin + open, span.End - span.Begin - open - close))};
    if (!found.Text.empty()) return found;
    break;
  }
  for (std::size_t at = 0; at < chain.size(); ++at) {
    const TCommentSpan& span = FComments[chain[at]];
    if (span.Kind != TCommentKind::Line || IsXmlLine(span)) continue;
    TFoundComment found = FromRun(chain, at, false);
    if (!found.Text.empty()) return found;
    break;
  }
  return {};
}

TFoundComment TCommentIndex::Find(std::uint32_t declBegin, std::uint32_t declEnd, std::uint32_t word) const {
  if (word > declBegin) {
    TFoundComment between = Choose(ChainAbove(word, 0));
    if (between.Style != TDescriptionStyle::None) return between;
  }
  TFoundComment above = Choose(ChainAbove(declBegin, 0));
  if (above.Style != TDescriptionStyle::None) return above;

  // A "//" comment after the declaration on its own line.
  auto it = std::lower_bound(FComments.begin(), FComments.end(), declEnd,
                             [](const TCommentSpan& span, std::uint32_t at) { return span.Begin < at; });
  if (it == FComments.end() || it->Kind == TCommentKind::Directive) return {};
  for (std::uint32_t i = declEnd; i < it->Begin; ++i)
    if (FText[i] != ' ' && FText[i] != '\t') return {};
  if (it->Kind != TCommentKind::Line) {
    const std::uint32_t open = it->Kind == TCommentKind::Brace ? 1 : 2;
    const std::uint32_t close = it->End - it->Begin >= 2 * open ? open : 0;
    std::string text = CleanBlock(FText.substr(it->Begin + open, it->End - it->Begin - open - close));
    if (text.empty()) return {};
    return {TDescriptionStyle::Trailing, std::move(text)};
  }
  const bool xml = IsXmlLine(*it);
  std::string_view text = FText.substr(it->Begin + (xml ? 3 : 2), it->End - it->Begin - (xml ? 3 : 2));
  // "//<" and "///<" point back at the declaration before them.
  if (!text.empty() && text.front() == '<' && (text.size() == 1 || text[1] == ' ')) text.remove_prefix(1);
  text = TrimView(text);
  if (text.empty() || IsSeparatorLine(text)) return {};
  return {xml ? TDescriptionStyle::Xml : TDescriptionStyle::Trailing, std::string(text)};
}

TFoundComment TCommentIndex::FindUnit(std::uint32_t unitKeyword, std::uint32_t headingEnd,
                                      std::uint32_t interfaceKeyword) const {
  // The header: the comment the file begins with, or the block of "//"
  // lines it begins with.
  std::size_t headerCount = 0;
  if (!FComments.empty() && FComments[0].Kind != TCommentKind::Directive && FComments[0].Begin < unitKeyword &&
      TrimView(FText.substr(0, FComments[0].Begin)).empty()) {
    headerCount = 1;
    if (FComments[0].Kind == TCommentKind::Line && !IsXmlLine(FComments[0])) {
      while (headerCount < FComments.size()) {
        const TCommentSpan& prev = FComments[headerCount - 1];
        const TCommentSpan& next = FComments[headerCount];
        if (next.Kind != TCommentKind::Line || IsXmlLine(next) || !next.StartsLine ||
            !IsAdjacentGap(FText.substr(prev.End, next.Begin - prev.End)))
          break;
        ++headerCount;
      }
    }
  }

  TFoundComment found = Choose(ChainAbove(unitKeyword, headerCount));
  if (found.Style != TDescriptionStyle::None) return found;

  // A documentation comment between the heading and the word interface.
  std::vector<std::size_t> between;
  for (std::size_t k = 0; k < FComments.size(); ++k) {
    const TCommentSpan& span = FComments[k];
    if (span.Begin >= headingEnd && span.End <= interfaceKeyword && span.Kind != TCommentKind::Directive)
      between.insert(between.begin(), k);
    if (span.Begin >= interfaceKeyword) break;
  }
  found = Choose(between);
  if (found.Style != TDescriptionStyle::None) return found;

  // Nothing else describes the unit: the header does.
  std::vector<std::size_t> header;
  for (std::size_t k = headerCount; k-- > 0;) header.push_back(k);
  return Choose(header);
}

}  // namespace qm::modern
