// The reader over whole help projects as this program writes them: every
// example and fixture unit is scanned by the real command-line program once,
// and its topic files are read back through the project.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>

#include "compiler/HelpModel.h"
#include "compiler/PageLayout.h"
#include "compiler/ReaderText.h"
#include "support/TestSupport.h"
#include "text/Errors.h"

namespace qm::compiler {
namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& text) { return "'" + text + "'"; }

class WrittenHelp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = new test::TTempDir();
    // Two projects, as the examples and the fixtures share unit names.
    const std::string program = Quote(std::string(QM_BIN_DIR) + "/quillmark-cli") + " --standard-dir " +
                                Quote(std::string(QM_SOURCE_DIR) + "/data") + " --quiet --project ";
    fs::create_directory(*Dir / "examples");
    fs::create_directory(*Dir / "fixtures");
    std::string fixtures;
    for (const char* unit : {"Blinkers", "Meters", "EmptyUnit"})
      fixtures += " " + Quote(std::string(QM_TEST_DATA) + "/rtf/" + unit + ".pas");
    Status = std::system((program + Quote(Project("examples")) + " " + Quote(std::string(QM_SOURCE_DIR) + "/examples") +
                          " >/dev/null 2>&1 && " + program + Quote(Project("fixtures")) + fixtures + " >/dev/null 2>&1")
                             .c_str());
  }
  static void TearDownTestSuite() {
    delete Dir;
    Dir = nullptr;
  }
  static std::string Project(const std::string& name) { return *Dir / (name + "/Help.hpj"); }

  static test::TTempDir* Dir;
  static int Status;
};

test::TTempDir* WrittenHelp::Dir = nullptr;
int WrittenHelp::Status = -1;

// What the writer puts in a footnote of the given mark, in file order: read
// straight from the RTF text, independently of the reader.
std::vector<std::string> FootnotesByText(const std::string& rtf, char mark) {
  std::vector<std::string> out;
  const std::regex footnote(std::string("\\{\\\\footnote \\\\plain \\{\\\\super \\") + mark + "\\} ([^}]*)\\}");
  for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), footnote); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].str());
  return out;
}

TEST_F(WrittenHelp, EveryTopicFileReadsWithItsIdsAndTitles) {
  ASSERT_EQ(Status, 0);
  size_t examples = 0;
  for (const auto& entry : fs::directory_iterator(std::string(QM_SOURCE_DIR) + "/examples"))
    examples += entry.path().extension() == ".pas";
  THelp help = LoadHelp(Project("examples"));
  THelp fixtures = LoadHelp(Project("fixtures"));
  for (const THelp* h : {&help, &fixtures}) {
    EXPECT_FALSE(h->HadUnreadableFile);
    EXPECT_TRUE(h->Project.Problems.empty());
  }
  ASSERT_EQ(help.Files.size(), examples);
  ASSERT_EQ(fixtures.Files.size(), 3u);
  help.Files.insert(help.Files.end(), fixtures.Files.begin(), fixtures.Files.end());
  for (const TTopicFile& file : help.Files) {
    SCOPED_TRACE(file.Path);
    const std::string rtf = test::ReadFile(file.Path);
    for (const TProblem& p : file.Problems) ADD_FAILURE() << p.Topic << ": " << p.Message;
    const std::vector<std::string> written = FootnotesByText(rtf, '#');
    std::vector<std::string> ids, titles;
    for (const TTopic& topic : file.Topics) {
      ASSERT_EQ(topic.Ids.size(), 1u);
      ids.push_back(topic.Ids[0]);
      titles.push_back(topic.Title);
      EXPECT_EQ(topic.SourceFile, file.Path);
      EXPECT_FALSE(topic.Body.empty()) << topic.Ids[0];
    }
    EXPECT_EQ(ids, written);
    EXPECT_EQ(titles, FootnotesByText(rtf, '$'));
  }
}

TEST_F(WrittenHelp, TopicsKeepTheirStructure) {
  ASSERT_EQ(Status, 0);
  THelp help = LoadHelp(Project("fixtures"));
  const TTopicFile* blinkers = nullptr;
  for (const TTopicFile& file : help.Files)
    if (fs::path(file.Path).filename() == "Blinkers.rtf") blinkers = &file;
  ASSERT_NE(blinkers, nullptr);
  std::map<std::string, const TTopic*> topics;
  for (const TTopic& topic : blinkers->Topics) topics[topic.Ids[0]] = &topic;

  // The unit topic: its heading is the fixed region, its class list jumps.
  const TTopic& unit = *topics.at("Blinkers_Unit");
  EXPECT_EQ(unit.Keywords, (std::vector<std::string>{"Units", "Blinkers Unit"}));
  EXPECT_EQ(test::DescribeParagraph(unit.Body[0]), "[NS]{b fs24 #0000ff:Blinkers unit }");
  EXPECT_FALSE(unit.Body[1].NonScrolling);
  std::string all;
  for (const TParagraph& p : unit.Body) all += test::DescribeParagraph(p) + "\n";
  EXPECT_NE(all.find("{fs20 #000000 J(IBlinkable_Component):IBlinkable}"), std::string::npos) << all;
  EXPECT_NE(all.find("DefaultFolder = 'C:\\Temp';"), std::string::npos) << all;

  // A class topic: the picture, the popups into the "list" window, the footnotes.
  const TTopic& button = *topics.at("TBlinkButton_Component");
  EXPECT_EQ(button.AKeywords, (std::vector<std::string>{"TBlinkButton_Object", "TBlinkButton"}));
  EXPECT_EQ(button.Footnotes.at('B'), std::vector<std::string>{"class_TBlinkButton"});
  const TParagraph& head = button.Body[0];
  EXPECT_TRUE(head.NonScrolling);
  ASSERT_EQ(head.Inlines[0].Kind, TInline::TKind::Picture);
  EXPECT_EQ(head.Inlines[0].Picture->Width, 24);
  EXPECT_EQ(head.Inlines[0].Picture->Height, 24);
  const std::string described = test::DescribeParagraph(head);
  EXPECT_NE(described.find("J(Blinkers_TBlinkButton_Events_Popup>list):Events}"), std::string::npos) << described;

  // A member list popup: plain links to each member in the main window.
  const TTopic& methods = *topics.at("Blinkers_IBlinkable_Methods_Popup");
  all.clear();
  for (const TParagraph& p : methods.Body) all += test::DescribeParagraph(p) + "\n";
  EXPECT_NE(all.find("{fs20 J(IBlinkable_GetRate>main):GetRate}"), std::string::npos) << all;
}

// What a word processor must keep of a topic for the help to stay the same.
struct TTopicKey {
  std::vector<std::string> Ids;
  std::string Title;
  std::vector<std::string> Keywords;
  std::vector<std::string> Links;  // kind and target of each hotspot, in order
  bool operator==(const TTopicKey&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TTopicKey& key) {
  out << "{";
  for (const std::string& id : key.Ids) out << "#" << id << " ";
  out << "$" << key.Title << " K";
  for (const std::string& k : key.Keywords) out << "[" << k << "]";
  for (const std::string& l : key.Links) out << " " << l;
  return out << "}";
}

std::vector<TTopicKey> Keys(const TTopicFile& file) {
  std::vector<TTopicKey> keys;
  for (const TTopic& topic : file.Topics) {
    TTopicKey key{topic.Ids, topic.Title, topic.Keywords, {}};
    const TLink* last = nullptr;
    for (const TParagraph& p : topic.Body)
      for (const TInline& piece : p.Inlines) {
        // Consecutive pieces of one hotspot count once.
        if (piece.Link && (last == nullptr || !(*last == *piece.Link))) key.Links.push_back(test::DescribeLink(*piece.Link));
        last = piece.Link ? &*piece.Link : nullptr;
      }
    keys.push_back(std::move(key));
  }
  return keys;
}

std::vector<std::string> PictureSizes(const TTopicFile& file) {
  std::vector<std::string> sizes;
  for (const TTopic& topic : file.Topics)
    for (const TParagraph& p : topic.Body)
      for (const TInline& piece : p.Inlines)
        if (piece.Picture) sizes.push_back(std::to_string(piece.Picture->Width) + "x" + std::to_string(piece.Picture->Height));
  return sizes;
}

std::string BlockText(const TBlock& block) {
  std::string text(block.TitleText);
  for (const TSpan& span : block.Spans)
    for (size_t at = span.From; at < span.To; ++at) text += block.Paragraph->Inlines[at].Text;
  // White space as LibreOffice may split or trim it does not count.
  for (const char* space : {"\xe2\x80\x86", "\t"})
    for (size_t at; (at = text.find(space)) != std::string::npos;) text.replace(at, std::strlen(space), " ");
  std::string words;
  for (char c : text) {
    if (c != ' ') words += c;
    else if (!words.empty() && words.back() != ' ') words += ' ';
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

// A topic file opened and saved as RTF by LibreOffice Writer reads as the
// same topics with the same ids, titles, keywords and jumps.
TEST_F(WrittenHelp, SurvivesALibreOfficeRoundTrip) {
  ASSERT_EQ(Status, 0);
  if (std::system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup.sh installs it";
  const std::string folder = *Dir / "fixtures/";
  const std::string out = *Dir / "saved";
  // One run for all files: LibreOffice takes seconds to start. It needs a
  // profile folder it can write.
  std::string command = "cd " + Quote(folder) + " && HOME=" + Quote(Dir->Path()) +
                        " soffice -env:UserInstallation=file://" + Dir->Path() + "profile --headless --convert-to rtf --outdir " +
                        Quote(out);
  const std::vector<std::string> names = {"Blinkers.rtf", "Meters.rtf", "EmptyUnit.rtf"};
  for (const std::string& name : names) command += " " + name;
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(test::FileExists(out + "/" + name)) << "LibreOffice did not save it";
    TTopicFile original = ReadTopicFile(test::ReadFile(folder + name), name);
    TTopicFile saved = ReadTopicFile(test::ReadFile(out + "/" + name), name);
    const std::vector<TTopicKey> want = Keys(original), got = Keys(saved);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "topic " << i;
    // It also keeps the class pictures, as pictures.
    EXPECT_EQ(PictureSizes(saved), PictureSizes(original));
    // With the fixed regions gone, each page still has its title once: the
    // title paragraph itself is the heading, not text under a made-up one.
    size_t headings = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      const TPageLayout before = LayOutTopic(original.Topics[i], original.Topics[i].Title, false);
      const TPageLayout after = LayOutTopic(saved.Topics[i], saved.Topics[i].Title, false);
      if (before.Band.empty() || before.Band[0].Paragraph == nullptr) continue;
      ++headings;
      ASSERT_FALSE(after.Band.empty()) << original.Topics[i].Title;
      EXPECT_NE(after.Band[0].Paragraph, nullptr) << original.Topics[i].Title;
      EXPECT_EQ(BlockText(after.Band[0]), BlockText(before.Band[0]));
      for (const TBlock& block : after.Body)
        EXPECT_NE(BlockText(block), BlockText(before.Band[0])) << original.Topics[i].Title << ": shown twice";
    }
    EXPECT_GT(headings, 0u);
  }
}

TEST(LoadHelp, ProjectAndFileErrors) {
  test::TTempDir dir;
  // An unreadable project is an error naming it.
  try {
    LoadHelp(dir / "Missing.hpj");
    ADD_FAILURE() << "no error";
  } catch (const EAppError& error) {
    EXPECT_NE(std::string(error.what()).find("Missing.hpj"), std::string::npos) << error.what();
  }
  // An unreadable topic file is a problem of its own; the others are read, a
  // file listed twice once.
  fs::create_directory(dir / "folder.rtf");
  test::WriteFile(dir / "a.rtf", "{\\rtf1 #{\\footnote # same}A}");
  fs::create_directory(dir / "sub");
  test::WriteFile(dir / "sub/b.rtf", "{\\rtf1 #{\\footnote # same}B}");
  test::WriteFile(dir / "c.rtf", "{\\rtf1 #{\\footnote # c}C}");
  test::WriteFile(dir / "P.hpj",
                  "[FILES]\r\nmissing.rtf\r\nfolder.rtf\r\na.rtf\r\nsub\\b.rtf\r\n.\\a.rtf\r\nC:\\old\\c.rtf\r\n");
  THelp help = LoadHelp(dir / "P.hpj");
  EXPECT_TRUE(help.HadUnreadableFile);
  ASSERT_EQ(help.Files.size(), 5u);
  // A Windows path names the file of that name in the project's folder.
  EXPECT_EQ(help.Files[4].Path, dir / "c.rtf");
  EXPECT_EQ(help.Files[4].Topics.size(), 1u);
  for (size_t i : {0, 1}) {
    ASSERT_EQ(help.Files[i].Problems.size(), 1u);
    EXPECT_EQ(help.Files[i].Problems[0].File, help.Files[i].Path);
  }
  EXPECT_NE(help.Files[0].Problems[0].Message.find("missing.rtf"), std::string::npos);
  EXPECT_TRUE(help.Files[2].Problems.empty());
  EXPECT_EQ(help.Files[3].Topics.at(0).Ids, std::vector<std::string>{"same"});
  ASSERT_EQ(help.Project.Problems.size(), 2u);
  EXPECT_NE(help.Project.Problems[0].Message.find("listed again"), std::string::npos);
  EXPECT_NE(help.Project.Problems[1].Message.find("C:/old/c.rtf\" is read from"), std::string::npos);
}

}  // namespace
}  // namespace qm::compiler
