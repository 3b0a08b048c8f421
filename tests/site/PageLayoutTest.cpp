// The blocks a topic is laid out in, which the site and the preview both emit.
#include <gtest/gtest.h>

#include "compiler/PageLayout.h"

namespace qm::compiler {
namespace {

using K = TBlock::TKind;

TInline Piece(const std::string& text, bool bold = false, bool code = false, const std::string& target = {}) {
  TInline piece;
  piece.Text = text;
  piece.Style.Bold = bold;
  piece.Style.Code = code;
  if (!target.empty()) piece.Link = TLink{TLink::TKind::Jump, target, "", "", 0, false};
  return piece;
}

TInline LineBreak() {
  TInline piece;
  piece.Kind = TInline::TKind::LineBreak;
  return piece;
}

TParagraph Para(std::vector<TInline> pieces, bool fixed = false) {
  TParagraph paragraph;
  paragraph.Inlines = std::move(pieces);
  paragraph.NonScrolling = fixed;
  return paragraph;
}

// Kind and pieces of each block: "Title[0,1)".
std::string Describe(const std::vector<TBlock>& blocks) {
  static const char* const kNames[] = {"Title", "HeadLinks", "Section", "Code", "Text"};
  std::string out;
  for (const TBlock& block : blocks) {
    out += kNames[static_cast<int>(block.Kind)];
    if (block.Paragraph == nullptr) out += "(" + std::string(block.TitleText) + ")";
    for (const TSpan& span : block.Spans)
      out += (span.Link ? "<" : "[") + std::to_string(span.From) + "," + std::to_string(span.To) + (span.Link ? ">" : ")");
    out += " ";
  }
  return out;
}

TEST(PageLayout, RegionsSplitIntoHeadingSectionsCodeAndText) {
  TTopic topic;
  topic.Body = {
      Para({Piece("  ", false)}, true),  // blank: no block
      Para({Piece("TLamp", true), Piece(" Component", true), LineBreak(), Piece("Methods", false, false, "list"),
            Piece(" "), Piece("Events", false, false, "events")},
           true),
      Para({Piece("Unit", true)}),
      Para({Piece("procedure Toggle;", false, true)}),
      Para({Piece(std::string(80, 'x'), true)}),  // too long for a caption
      Para({Piece("Bold "), Piece("link", true, false, "t"), Piece(" text", true, false, "t"), Piece(" and "),
            Piece("more", false, false, "u")}),
      Para({Piece("code", false, true, "t")}),  // a hotspot in code is text
  };
  const TPageLayout page = LayOutTopic(topic, "unused", false);
  EXPECT_EQ(Describe(page.Band), "Title[0,2) HeadLinks<3,4>[4,5)<5,6> ");
  EXPECT_EQ(Describe(page.Body), "Section[0,1) Code[0,1) Text[0,1) Text[0,1)<1,3>[3,4)<4,5> Text<0,1> ");

  // In a popup a short bold line stays text.
  EXPECT_EQ(Describe(LayOutTopic(topic, "unused", true).Body),
            "Text[0,1) Code[0,1) Text[0,1) Text[0,1)<1,3>[3,4)<4,5> Text<0,1> ");
}

TEST(PageLayout, TheTitleTextStandsInForAMissingOrPlainFixedRegion) {
  TTopic bare;
  bare.Body = {Para({Piece("Text only.")})};
  EXPECT_EQ(Describe(LayOutTopic(bare, "Bare Topic", false).Band), "Title(Bare Topic) ");
  EXPECT_EQ(Describe(LayOutTopic(bare, "Bare Topic", true).Band), "");  // a popup gets none

  TTopic plain;  // a fixed region whose first line is not bold has no heading
  plain.Body = {Para({Piece("Note")}, true), Para({Piece("Bold", true)}, true)};
  EXPECT_EQ(Describe(LayOutTopic(plain, "Plain", false).Band), "Text[0,1) Text[0,1) ");
}

TEST(PageLayout, ParagraphCssInPixelsAndAlignment) {
  TParagraph paragraph;
  EXPECT_EQ(ParagraphCss(paragraph), "");
  paragraph.LeftIndent = 720;
  paragraph.FirstIndent = -360;
  paragraph.RightIndent = 14;  // under a pixel
  paragraph.Align = 'j';
  EXPECT_EQ(ParagraphCss(paragraph), "margin-left:48px;text-indent:-24px;margin-right:0px;text-align:justify;");
}

}  // namespace
}  // namespace qm::compiler
