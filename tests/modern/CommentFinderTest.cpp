#include <gtest/gtest.h>

#include <string>

#include "modern/CommentFinder.h"

namespace qm::modern {
namespace {

using S = TDescriptionStyle;

// The declaration is the line marked "@": it begins at its first non-blank
// character and ends after its last ";".
TFoundComment FindMarked(const std::string& source) {
  std::string text = source;
  const std::size_t mark = text.find('@');
  text.erase(mark, 1);
  const std::size_t end = text.find(';', mark) + 1;
  TCommentIndex index(text);
  return index.Find(static_cast<std::uint32_t>(mark), static_cast<std::uint32_t>(end));
}

TEST(CommentFinder, EachStyleAndTheOrderOfPreference) {
  struct Case {
    const char* Name;
    const char* Source;
    S Style;
    const char* Text;
  } cases[] = {
      {"xml block", "  /// <summary>Adds.</summary>\n  /// <param name=\"A\">x</param>\n  @procedure Add(A: Integer);\n",
       S::Xml, "<summary>Adds.</summary>\n<param name=\"A\">x</param>"},
      {"brace", "  { Adds one\n    and two. }\n  @procedure Add;\n", S::Block, "Adds one\nand two."},
      {"paren with stars", "(* Adds one\n * and two.\n *)\n@procedure Add;\n", S::Block, "Adds one\nand two."},
      {"brace on the same line", "{ Adds. } @procedure Add;\n", S::Block, "Adds."},
      {"line block", "// -------\n// Adds one\n//   indented\n@procedure Add;\n", S::Lines, "Adds one\n  indented"},
      {"trailing", "@procedure Add; // Adds one.\n", S::Trailing, "Adds one."},
      {"trailing brace", "@property Count: Integer read FCount; { How many. }\n", S::Trailing, "How many."},
      {"trailing pointer", "@FCount: Integer; //< How many.\n", S::Trailing, "How many."},
      {"trailing xml", "@FCount: Integer; /// <summary>How many.</summary>\n", S::Xml, "<summary>How many.</summary>"},
      {"xml beats line comments", "/// <summary>Doc.</summary>\n// TODO: later\n@procedure Add;\n", S::Xml,
       "<summary>Doc.</summary>"},
      {"brace beats line comments", "{ Doc. }\n// TODO\n@procedure Add;\n", S::Block, "Doc."},
      {"above beats trailing", "// Above.\n@procedure Add; // After.\n", S::Lines, "Above."},
  };
  for (const Case& c : cases) {
    const TFoundComment found = FindMarked(c.Source);
    EXPECT_EQ(found.Style, c.Style) << c.Name;
    EXPECT_EQ(found.Text, c.Text) << c.Name;
  }
}

TEST(CommentFinder, CommentsThatDescribeSomethingElse) {
  const char* sources[] = {
      "{ Section heading }\n\n@procedure Add;\n",                   // a blank line between
      "procedure Before; // about Before\n@procedure Add;\n",       // the line above's trailing comment
      "procedure Before; { about Before }\n@procedure Add;\n",      // likewise in braces
      "// fields\nprivate\n@FCount: Integer;\n",                    // a word between
      "{$IFDEF DEBUG}\n@procedure Add;\n",                          // a directive is no description
      "const S = 'http://example.com'; @X = 1;\n",                  // "//" inside a string
      "@procedure Add;\n// the next one\nprocedure Next;\n",       // below, on its own line
      "{ ---------- }\n@procedure Add;\n",                          // only a separator
  };
  for (const char* source : sources) EXPECT_EQ(FindMarked(source).Style, S::None) << source;
}

TEST(CommentFinder, MultiLineStringsHideTheirSlashes) {
  const std::string text =
      "const Q = '''\n  // not a comment\n  ''';\n/// <summary>Real.</summary>\nprocedure Add;\n";
  TCommentIndex index(text);
  ASSERT_EQ(index.Comments().size(), 1u);
  const auto at = static_cast<std::uint32_t>(text.find("procedure"));
  EXPECT_EQ(index.Find(at, at + 14).Text, "<summary>Real.</summary>");
}

TFoundComment FindUnit(const std::string& text) {
  TCommentIndex index(text);
  const auto unit = static_cast<std::uint32_t>(text.find("unit "));
  const auto heading = static_cast<std::uint32_t>(text.find(';', unit) + 1);
  const auto iface = static_cast<std::uint32_t>(text.find("interface"));
  return index.FindUnit(unit, heading, iface);
}

TEST(CommentFinder, UnitDescriptionAndTheLicenceHeader) {
  struct Case {
    const char* Name;
    const char* Source;
    S Style;
    const char* Text;
  } cases[] = {
      {"licence then xml", "{ Copyright 2024. Licensed under the MPL. }\n/// <summary>Core types.</summary>\nunit Lib.Core;\ninterface\n",
       S::Xml, "<summary>Core types.</summary>"},
      {"licence then a brace", "(* Licence text *)\n\n{ Core types. }\nunit Lib.Core;\ninterface\n", S::Block, "Core types."},
      {"licence lines then a line block", "// Licence one\n// Licence two\n\n// Core types.\nunit Lib.Core;\ninterface\n",
       S::Lines, "Core types."},
      {"licence lines right above", "// Licence one\n// Licence two\nunit Lib.Core;\ninterface\n", S::Lines,
       "Licence one\nLicence two"},
      {"licence then doc after the heading", "{ Licence }\nunit Lib.Core;\n\n/// <summary>Core.</summary>\n\ninterface\n",
       S::Xml, "<summary>Core.</summary>"},
      {"licence alone with a gap", "{ Licence }\n\nunit Lib.Core;\ninterface\n", S::Block, "Licence"},
      {"nothing", "unit Lib.Core;\ninterface\n", S::None, ""},
  };
  for (const Case& c : cases) {
    const TFoundComment found = FindUnit(c.Source);
    EXPECT_EQ(found.Style, c.Style) << c.Name;
    EXPECT_EQ(found.Text, c.Text) << c.Name;
  }
}

}  // namespace
}  // namespace qm::modern
