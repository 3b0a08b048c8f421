#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qm::modern {

// One run of documentation text.
struct TDocRun {
  enum class TKind {
    Text,       // prose; white space already folded to single blanks
    Code,       // <c>, <paramref>, <see langword>: a name or a bit of code in the prose
    CodeBlock,  // <code>: lines kept as written, common indentation removed
    Ref,        // <see cref="Target"/>: Text is what the reader sees
    Break,      // <para> and <br/>: a new paragraph
  };
  TKind Kind = TKind::Text;
  std::string Text;
  std::string Target;  // Ref only: the cref as written

  bool operator==(const TDocRun&) const = default;
};
using TDocText = std::vector<TDocRun>;

// A named part: a <param> or <typeparam> (Name is the parameter), an
// <exception> or <seealso> (Name is the cref).
struct TDocItem {
  std::string Name;
  TDocText Text;
};

// An XML documentation comment, read leniently: unknown tags give their
// text, a tag left open runs to the end, stray "<" and "&" stay text. Text
// outside any section is the summary when there is no <summary>.
struct TXmlDoc {
  TDocText Summary;
  TDocText Returns;
  TDocText Remarks;
  TDocText Value;  // <value> of a property
  std::vector<TDocItem> Params;
  std::vector<TDocItem> TypeParams;
  std::vector<TDocItem> Exceptions;
  std::vector<TDocItem> SeeAlso;

  bool Empty() const;
};

// Xml: the comment's lines with their "///" taken off, joined by line feeds.
TXmlDoc ParseXmlDoc(std::string_view xml);

// The text as a reader would see it without formatting: runs joined, a
// Break as a line feed.
std::string PlainText(const TDocText& text);

// The text of the summary, or of the first section that has some: what a
// one-line listing shows.
std::string ShortDescription(const TXmlDoc& doc);

}  // namespace qm::modern
