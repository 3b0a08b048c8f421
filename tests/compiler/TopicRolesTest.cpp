// What each topic is to the contents, read from the topic files the writers
// wrote (the golden files of both modes) and from hand-made ones.
#include <gtest/gtest.h>

#include <map>

#include "compiler/TopicRoles.h"
#include "text/FileStream.h"

namespace qm::compiler {
namespace {

using R = TTopicRole;

struct TExpected {
  const char* Id;
  TTopicRole Role;
  const char* Label;
};

void ExpectRoles(const TTopicFile& file, std::initializer_list<TExpected> expected) {
  const std::vector<TTopicPlace> places = TopicRoles(file);
  ASSERT_EQ(places.size(), file.Topics.size());
  std::map<std::string, TTopicPlace> byId;
  for (std::size_t topic = 0; topic < places.size(); ++topic)
    byId[file.Topics[topic].Ids.empty() ? "" : file.Topics[topic].Ids.front()] = places[topic];
  for (const TExpected& e : expected) {
    ASSERT_TRUE(byId.count(e.Id)) << e.Id;
    EXPECT_EQ(byId[e.Id].Role, e.Role) << e.Id;
    EXPECT_EQ(byId[e.Id].Label, e.Label) << e.Id;
  }
}

TTopicFile Read(const std::string& path) { return ReadTopicFile(ReadFileBytes(path), path); }

TEST(TopicRoles, TodaysTopicFilesAreClassedByWhatListsWhat) {
  // Qualified ids, "Classes" and "Records" as the kind words: none of the
  // classic writer's id endings.
  ExpectRoles(Read(std::string(QM_TEST_DATA) + "/modern/Lib.Nested.rtf"),
              {{"Lib.Nested", R::Unit, ""},
               {"Lib.Nested.TOuter", R::Class, "TOuter"},
               {"Lib.Nested.TOuter_Methods_Popup", R::MemberList, "Methods"},
               {"Lib.Nested.TOuter_Properties_Popup", R::MemberList, "Properties"},
               {"Lib.Nested.TOuter.OuterWork", R::Member, "OuterWork"},
               {"Lib.Nested.TOuter.Inner", R::Member, "Inner"},
               {"Lib.Nested.TOuter.TInner", R::Class, "TOuter.TInner"},
               {"Lib.Nested.TOuter.TDeep", R::Class, "TOuter.TDeep"},
               {"Lib.Nested.TOuter.TDeep.Probe", R::Member, "Probe"},
               {"Lib.Nested.TAfter", R::Class, "TAfter"}});
}

TEST(TopicRoles, ClassicTopicFilesKeepTheirPlaces) {
  ExpectRoles(Read(std::string(QM_TEST_DATA) + "/rtf/Blinkers.rtf"),
              {{"Blinkers_Unit", R::Unit, ""},
               {"IBlinkable_Component", R::Class, "IBlinkable"},
               {"Blinkers_IBlinkable_Properties_Popup", R::MemberList, "Properties"},
               {"IBlinkable_Rate", R::Member, "Rate"},
               {"EBlinkError_Component", R::Class, "EBlinkError"},  // no members, so no list
               {"Blinkers_TBlinkButton_Events_Popup", R::MemberList, "Events"},
               {"TBlinkButton_OnBlink", R::Member, "OnBlink"}});
}

TInline Piece(const std::string& text, const std::string& target = {}, TLink::TKind kind = TLink::TKind::Jump,
              const std::string& window = {}) {
  TInline piece;
  piece.Text = text;
  if (!target.empty()) piece.Link = TLink{kind, target, "", window, 0, false};
  return piece;
}

TTopic Topic(const std::string& id, std::vector<TInline> pieces, std::vector<std::string> keywords = {}) {
  TTopic topic;
  topic.Ids = {id};
  topic.Keywords = std::move(keywords);
  topic.Body.push_back(TParagraph{std::move(pieces)});
  return topic;
}

TEST(TopicRoles, PopupsAndPlainJumpsMakeNoListsAndKeywordsSpeakWhereNothingElseDoes) {
  TTopicFile file;
  file.Topics = {
      Topic("Home", {Piece("Gadget", "gadget_page")}),
      // Ids differ in case from the hotspots: help ids are matched without case.
      Topic("Gadget_Page", {Piece("Parts ", "PARTS", TLink::TKind::Jump, "list"),
                            Piece("tree", "Tree", TLink::TKind::Popup), Piece("Notes", "Notes", {}, "side")}),
      Topic("Parts", {Piece("Knob", "Knob", TLink::TKind::Jump, "main")}),
      Topic("Knob", {Piece("back", "Gadget_Page")}),
      // A popup that jumps back to the class: still no unit.
      Topic("Tree", {Piece("Gadget", "Gadget_Page")}),
      // Opened in a window of its own, but sending nothing into the main one.
      Topic("Notes", {Piece("Knob", "Knob")}),
      Topic("Loose", {Piece("text")}, {"Units", "Loose"}),
      Topic("Stray", {Piece("text")}, {"Events", "OnStray"}),
  };
  ExpectRoles(file, {{"Home", R::Unit, ""},
                     {"Gadget_Page", R::Class, "Gadget"},
                     {"Parts", R::MemberList, "Parts"},
                     {"Knob", R::Member, "Knob"},
                     {"Tree", R::Other, ""},
                     {"Notes", R::Other, ""},
                     {"Loose", R::Unit, ""},
                     {"Stray", R::Member, "OnStray"}});
}

}  // namespace
}  // namespace qm::compiler
