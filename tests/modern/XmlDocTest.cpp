#include <gtest/gtest.h>

#include "modern/XmlDoc.h"

namespace qm::modern {
namespace {

using K = TDocRun::TKind;

TEST(XmlDoc, SectionsOfADocumentedMethod) {
  const TXmlDoc doc = ParseXmlDoc(
      "<summary>\n"
      "  Finds the node that holds <paramref name=\"Data\"/>.\n"
      "</summary>\n"
      "<param name=\"Data\">The value to look for.</param>\n"
      "<param name=\"Start\">Where to begin; <see langword=\"nil\"/> for the root.</param>\n"
      "<returns>The node, or <c>nil</c>.</returns>\n"
      "<remarks>Walks <see cref=\"TTree.Root\">from the root</see> down.</remarks>\n"
      "<exception cref=\"EArgumentException\">Data is empty.</exception>\n"
      "<seealso cref=\"TTree.Add\"/>");
  EXPECT_EQ(PlainText(doc.Summary), "Finds the node that holds Data.");
  ASSERT_EQ(doc.Summary.size(), 3u);
  EXPECT_EQ(doc.Summary[1], (TDocRun{K::Code, "Data", ""}));
  ASSERT_EQ(doc.Params.size(), 2u);
  EXPECT_EQ(doc.Params[0].Name, "Data");
  EXPECT_EQ(PlainText(doc.Params[1].Text), "Where to begin; nil for the root.");
  EXPECT_EQ(doc.Returns[1], (TDocRun{K::Code, "nil", ""}));
  EXPECT_EQ(doc.Remarks[1], (TDocRun{K::Ref, "from the root", "TTree.Root"}));
  ASSERT_EQ(doc.Exceptions.size(), 1u);
  EXPECT_EQ(doc.Exceptions[0].Name, "EArgumentException");
  ASSERT_EQ(doc.SeeAlso.size(), 1u);
  EXPECT_EQ(doc.SeeAlso[0].Name, "TTree.Add");
  EXPECT_EQ(PlainText(doc.SeeAlso[0].Text), "TTree.Add");
}

TEST(XmlDoc, CodeBlocksKeepTheirLinesAndParagraphsBreak) {
  const TXmlDoc doc = ParseXmlDoc(
      "<summary>First.<para>Second &amp; last &lt;T&gt; &#x263A;.</para></summary>\n"
      "<remarks>Example:\n"
      "<code>\n"
      "    Tree.Add(1);\n"
      "      Tree.Add(2);\n"
      "</code></remarks>");
  EXPECT_EQ(PlainText(doc.Summary), "First.\nSecond & last <T> \xE2\x98\xBA.");
  ASSERT_EQ(doc.Remarks.size(), 2u);
  EXPECT_EQ(doc.Remarks[1], (TDocRun{K::CodeBlock, "Tree.Add(1);\n  Tree.Add(2);", ""}));
}

TEST(XmlDoc, LenientWithWhatAuthorsReallyWrite) {
  struct Case {
    const char* Xml;
    const char* Summary;
  } cases[] = {
      {"Just a sentence, no tags.", "Just a sentence, no tags."},
      {"<summary>Left open", "Left open"},
      {"<summary>a < b and c &unknown; d</summary>", "a < b and c &unknown; d"},
      {"<summary>x</bogus> y</summary>", "x y"},
      {"<SUMMARY>Upper case</SUMMARY>", "Upper case"},
      {"<summary><b>bold</b> <i>words</i> stay</summary>", "bold words stay"},
      {"<summary>A</summary><summary>B</summary>", "A\nB"},
      {"", ""},
      // A reference without text shows its target the way code writes it.
      {"<summary>See <see cref=\"T:Lib.TList{T}\"/>.</summary>", "See Lib.TList<T>."},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainText(ParseXmlDoc(c.Xml).Summary), c.Summary) << c.Xml;
  EXPECT_TRUE(ParseXmlDoc("  \n ").Empty());
}

}  // namespace
}  // namespace qm::modern
