#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "modern/ModernReader.h"
#include "modern/UnitUnicode.h"
#include "rtf/ModernTopics.h"
#include "rtf/RtfCheck.h"
#include "rtf/TopicId.h"

namespace qm {
namespace {

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(QM_TEST_DATA) + "/modern/" + name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

struct TWritten {
  std::string Rtf;
  TModernOutput Output;
  modern::TUnitModel Model;
  TModernIds Ids;
};

const std::map<std::string, std::string> kStandard = {
    {"PAINT", "Vcl.Controls.TCustomControl.Paint@vcl12.hlp"},
    {"LOADED", "System.Classes.TComponent.Loaded@vcl12.hlp"},
    {"ALIGN", "Vcl.Controls.TControl.Align@vcl12.hlp"},
};

TWritten Write(const std::string& fileName) {
  TWritten written;
  const std::string text = modern::DecodeUnitBytes(ReadFixture(fileName)).Utf8;
  const std::string unit = fileName.substr(0, fileName.size() - 4);
  written.Model = modern::ReadUnitModel(text);
  written.Ids = PlanModernIds(unit, written.Model);
  TModernInput input;
  input.UnitName = unit;
  input.Text = text;
  input.Model = &written.Model;
  input.Ids = &written.Ids;
  input.Standard = [](const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto at = kStandard.find(upper);
    return at == kStandard.end() ? std::string() : at->second;
  };
  input.HelpFileName = "Comps.hlp";
  TStringStream out;
  written.Output = WriteModernTopicFile(input, out);
  written.Rtf = out.Data();
  return written;
}

// Every "#" footnote, in order, duplicates kept.
std::vector<std::string> FootnoteIds(const std::string& rtf) {
  static const std::regex footnote(R"(\{\\super #\} ([^}]*)\}\})");
  std::vector<std::string> ids;
  for (std::sregex_iterator it(rtf.begin(), rtf.end(), footnote), end; it != end; ++it) ids.push_back((*it)[1]);
  return ids;
}

// The shape every Delphi 12 topic file must have: balanced, every id a
// valid context string and unique ignoring case, every jump landing on a
// topic of the file or on a standard target in another help file.
void ExpectSoundFile(const TWritten& written) {
  const test::TRtfShape shape = test::ReadRtfShape(written.Rtf);
  EXPECT_TRUE(shape.Balanced);
  std::set<std::string> seen;
  for (const std::string& id : FootnoteIds(written.Rtf)) {
    EXPECT_TRUE(IsTopicId(id)) << id;
    std::string upper = id;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(seen.insert(upper).second) << "twice: " << id;
  }
  for (const std::string& target : shape.JumpTargets)
    EXPECT_TRUE(shape.TopicIds.count(target) || target.find('@') != std::string::npos) << target;
  ASSERT_EQ(written.Rtf.back(), '}');
}

std::string TopicOf(const std::string& rtf, const std::string& id) {
  const std::size_t at = rtf.find("{\\super #} " + id + "}}");
  if (at == std::string::npos) return {};
  return rtf.substr(at, rtf.find("\\page", at) - at);
}

TEST(ModernTopics, EveryConstructFamilyGivesASoundFile) {
  for (const char* fixture : {"Lib.Generics.pas", "Lib.Visibility.pas", "Lib.Records.pas", "Lib.Nested.pas",
                              "Lib.Directives.pas", "Lib.Docs.pas"}) {
    SCOPED_TRACE(fixture);
    ExpectSoundFile(Write(fixture));
  }
}

TEST(ModernTopics, QualifiedIdsWithTheNamesKeptInTitles) {
  const TWritten generics = Write("Lib.Generics.pas");
  const std::vector<std::string> ids = FootnoteIds(generics.Rtf);
  for (const char* id : {"Lib.Generics", "Lib.Generics.TTree", "Lib.Generics.TTree.GetNodeData",
                         "Lib.Generics.TTree_Methods_Popup", "Lib.Generics.IComparer.Compare",
                         "Lib.Generics.TDictionary.TryGetValue"})
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  const std::string method = TopicOf(generics.Rtf, "Lib.Generics.TTree.GetNodeData");
  EXPECT_NE(method.find("TTree<T>.GetNodeData<U> Method"), std::string::npos);
  EXPECT_NE(method.find("The data of a node, as type {\\f1 U}."), std::string::npos);

  const TWritten nested = Write("Lib.Nested.pas");
  const std::string inner = TopicOf(nested.Rtf, "Lib.Nested.TOuter.TInner");
  EXPECT_NE(inner.find("{\\uldb TOuter}{\\v Lib.Nested.TOuter}"), std::string::npos);
  EXPECT_NE(TopicOf(nested.Rtf, "Lib.Nested.TOuter.TInner.InnerWork"), "");
  EXPECT_EQ(TopicOf(nested.Rtf, "Lib.Nested.TOuter.InnerWork"), "");
  EXPECT_NE(TopicOf(nested.Rtf, "Lib.Nested.TOuter.LaterWork"), "");

  // Private and strict private members get no topics; strict protected ones do.
  const TWritten gauge = Write("Lib.Visibility.pas");
  EXPECT_EQ(TopicOf(gauge.Rtf, "Lib.Visibility.TGauge.SetValue"), "");
  EXPECT_EQ(TopicOf(gauge.Rtf, "Lib.Visibility.TGauge.Recalc"), "");
  EXPECT_NE(TopicOf(gauge.Rtf, "Lib.Visibility.TGauge.Paint").find("strict protected"), std::string::npos);
}

TEST(ModernTopics, OverloadsShareOneTopicWithEachDescription) {
  const TWritten docs = Write("Lib.Docs.pas");
  const std::vector<std::string> ids = FootnoteIds(docs.Rtf);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "Lib.Docs.TSortedList.Add"), 1);
  const std::string add = TopicOf(docs.Rtf, "Lib.Docs.TSortedList.Add");
  const std::size_t first = add.find("function Add(Value: Integer): Integer; overload;");
  const std::size_t firstText = add.find("Adds an integer.");
  const std::size_t second = add.find("function Add(const Value: string): Integer; overload;");
  const std::size_t secondText = add.find("Adds a text.");
  ASSERT_NE(secondText, std::string::npos);
  EXPECT_TRUE(first < firstText && firstText < second && second < secondText);
  // Sections: parameters, returns with a jump inside the class, exceptions unknown to the project as code.
  EXPECT_NE(add.find("{\\f1\\b Value}\\tab The number to add."), std::string::npos);
  EXPECT_NE(add.find("Its index; see {\\uldb Count}{\\v Lib.Docs.TSortedList.Count}."), std::string::npos);
  EXPECT_NE(add.find("Exceptions\\par"), std::string::npos);
  EXPECT_NE(add.find("{\\f1 EListError}\\tab The list is full."), std::string::npos);
  EXPECT_EQ(docs.Output.Template.find("Add=Lib.Docs.TSortedList.Add@Comps.hlp\r\n"),
            docs.Output.Template.rfind("Add=Lib.Docs.TSortedList.Add@Comps.hlp\r\n"));
}

TEST(ModernTopics, DescriptionsOfEveryStyleAndUnicodeText) {
  const TWritten docs = Write("Lib.Docs.pas");
  const std::string unit = TopicOf(docs.Rtf, "Lib.Docs");
  // The documentation comment, not the licence before it; text in Windows-1252 or \u escapes.
  EXPECT_NE(unit.find("Documented parts of the library, by J\xFCrgen H\xF6rz."), std::string::npos);
  EXPECT_NE(unit.find("Gr\xF6\xDF" "e \x96 \xA9 \\u26085?\\u26412?\\u-30050?"), std::string::npos);
  EXPECT_EQ(unit.find("Licensed"), std::string::npos);
  EXPECT_NE(unit.find("Makes a list owned by {\\f1 Owner}."), std::string::npos);
  EXPECT_NE(unit.find("The most a list holds."), std::string::npos);

  struct Case {
    const char* Id;
    const char* Text;
  } cases[] = {
      {"Lib.Docs.TSortedList", "A list that keeps its items sorted."},
      {"Lib.Docs.TSortedList.Clear", "Removes every item."},
      {"Lib.Docs.TSortedList.Sort", "Sorts again after a change."},
      {"Lib.Docs.TSortedList.Count", "How many items there are."},
      {"Lib.Docs.TSortedList.Caption", "Shown above the list."},
      // A jump to a member of the project, code text for a target outside it.
      {"Lib.Docs.TSortedList.OnSorted",
       "Told after {\\uldb TSortedList.Sort}{\\v Lib.Docs.TSortedList.Sort} and when {\\f1 a thing} happens."},
  };
  for (const Case& c : cases) EXPECT_NE(TopicOf(docs.Rtf, c.Id).find(c.Text), std::string::npos) << c.Id;
  for (const TTopicRecord& topic : docs.Output.Report.Topics) EXPECT_TRUE(topic.Described) << topic.Id;
}

TEST(ModernTopics, StandardMembersLinkOutUnlessDescribedHere) {
  const TWritten docs = Write("Lib.Docs.pas");
  // Described here: its own topic, which also links to the library's page.
  const std::string paint = TopicOf(docs.Rtf, "Lib.Docs.TSortedList.Paint");
  EXPECT_NE(paint.find("Draws the list"), std::string::npos);
  EXPECT_NE(paint.find("{\\v Vcl.Controls.TCustomControl.Paint@vcl12.hlp>main}"), std::string::npos);
  EXPECT_NE(docs.Rtf.find("\\par{\\f0\\fs20\\uldb Paint}{\\v Lib.Docs.TSortedList.Paint>main}"), std::string::npos);
  // Not described: no topic, the popup links to the library.
  EXPECT_EQ(TopicOf(docs.Rtf, "Lib.Docs.TSortedList.Loaded"), "");
  EXPECT_NE(docs.Rtf.find("\\par{\\f0\\fs20\\uldb Loaded}{\\v System.Classes.TComponent.Loaded@vcl12.hlp>main}"),
            std::string::npos);
  EXPECT_EQ(TopicOf(docs.Rtf, "Lib.Docs.TSortedList.Align"), "");
}

TEST(ModernTopics, PlainTextCannotBreakTheRtf) {
  std::string out;
  AppendRtfPlain(out, "a\\b{c}d\ne\tf\x01g \xC3\xA9");
  EXPECT_EQ(out, "a\\\\b\\{c\\}d\\line e\\tab fg \xE9");
}

}  // namespace
}  // namespace qm
