/*
 * Tests for the site writer and its helpers: page names from topic ids, text escaping, the HTML
 * Help project, contents and index texts, the search index, and the folder sink that puts a
 * finished site on disk. Most tests take a help from the fixture, change a few topics, and build
 * it through TBuiltSite, which makes a TSiteMap from the help and options and then writes every
 * file into an in-memory sink. The tests then search the bytes of named files or the reported
 * problems. The folder-sink tests write to real folders, where nothing is in place until Commit is
 * called after WriteHtmlSite.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "compiler/FolderSink.h"
#include "compiler/HtmlHelpProject.h"
#include "site/SiteFixture.h"
#include "support/TestSupport.h"
#include "text/Errors.h"

namespace qm::test {
namespace {

// Each search resumes one byte after the last match, so overlapping matches count too: "aaa" holds
// "aa" twice.
size_t Count(const std::string& text, std::string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// File and topic must match exactly; only the message is searched for a part, so tests need not
// spell out a whole warning.
bool HasProblem(const std::vector<TProblem>& problems, std::string_view file, std::string_view topic,
                std::string_view words) {
  return std::any_of(problems.begin(), problems.end(), [&](const TProblem& p) {
    return p.File == file && p.Topic == topic && p.Message.find(words) != std::string::npos;
  });
}

// A site built at construction, so every test starts from finished files. Help and Options are
// moved into members first and the map is built from those members, and the result is written into
// the member sink.
struct TBuiltSite {
  THelp Help;
  TSiteOptions Options;
  TMemorySink Sink;
  TSiteResult Result;
  std::unique_ptr<TSiteMap> Map;
  explicit TBuiltSite(THelp help, TSiteOptions options = {}) : Help(std::move(help)), Options(std::move(options)) {
    Map = std::make_unique<TSiteMap>(Help, Options);
    Result = WriteHtmlSite(*Map, Sink);
  }
  // EXPECT rather than ASSERT: a missing name is reported, then operator[] inserts an empty file,
  // so later finds in the test fail instead of the test stopping.
  const std::string& Page(const std::string& name) {
    EXPECT_TRUE(Sink.Files.count(name)) << name;
    return Sink.Files[name];
  }
};

// Letters, digits, "_" and "." stay; any other byte becomes "-" and two upper-case hex digits, "-"
// itself included (as "-2D"), so every "-" starts an escape and a stem maps back to one id. Names
// the site uses itself and Windows device names, in any case and also before a dot, get their
// first letter escaped; a stem that would start with "-" gets a leading "_".
TEST(PageStemTest, KeepsPlainIdsAndEscapesTheRestInOneReversibleForm) {
  struct {
    std::string Id, Stem;
  } cases[] = {
      {"TLamp_Toggle", "TLamp_Toggle"},
      {"Unit.Name_2", "Unit.Name_2"},
      {"Odd id/x", "Odd-20id-2Fx"},
      {"a-b", "a-2Db"},
      {"Gr\xc3\xb6\xc3\x9f" "e", "Gr-C3-B6-C3-9Fe"},
      {"index", "_-69ndex"},    // the start page's name, and never a leading "-"
      {"Search", "_-53earch"},  // the search page's, in any case
      {"CON", "_-43ON"},        // a device on Windows
      {"com7", "_-63om7"},
      {"Con.Types", "_-43on.Types"},  // before a dot too
      {"Unit.Aux.lpt1.Clock$", "Unit.-41ux.-6Cpt1.-43lock-24"},
      {".hidden", "_-2Ehidden"},
      {"-rf", "_-2Drf"},
      {"\x7f\x85 x", "_-7F-85-20x"},  // DEL and C1 control bytes, as every other
      {"indexes", "indexes"},
      {"Console.Con_X", "Console.Con_X"},
  };
  for (const auto& c : cases) EXPECT_EQ(PageStem(c.Id), c.Stem) << c.Id;

  // Two 300-byte ids that differ only in their last byte must give different stems of at most 160
  // characters, so the cut stem cannot be a plain prefix.
  std::string longA(300, 'a'), longB = longA;
  longB.back() = 'b';
  EXPECT_LE(PageStem(longA).size(), 160u);
  EXPECT_NE(PageStem(longA), PageStem(longB));
  std::string longOdd(300, ' ');
  EXPECT_LE(PageStem(longOdd).size(), 160u);
  std::string cut = PageStem(longOdd);
  ASSERT_EQ(cut[0], '_');  // never a leading "-"
  // After the leading "_" every escape of an all-space id is three characters; the last 17
  // characters are left out as the hash, and a length that divides by 3 shows no escape was cut in
  // half.
  EXPECT_EQ(cut.substr(1, cut.size() - 18).size() % 3, 0u) << cut;  // no half escape before the hash
}

// Control characters reach neither the pages, the HTML Help files nor the
// search index: C0 become spaces (tab and line break stay on pages), DEL and
// C1 are dropped, so a word runs on across them as the page shows it.
TEST(ControlCharactersTest, AreDroppedFromPagesAndTheIndexes) {
  // \x01 becomes a space, DEL and the C1 byte U+0085 are dropped, the no-break space (C2 A0)
  // stays, tab and line break stay, and "<" is escaped.
  EXPECT_EQ(HtmlEscaped("a\x01" "b\x7f" "c\xc2\x85" "d\xc2\xa0" "e\t<\n"), "a b" "c" "d\xc2\xa0" "e\t&lt;\n");
  THelp help = LampHelp();
  // BEL becomes a space while DEL and the C1 byte are dropped, so the keyword reads "Bell end".
  help.Files[0].Topics[3].Keywords = {"Bell\x07\x7f\xc2\x9b" "end"};
  help.Files[0].Topics[3].Title = "Tog\x7fgle\x01Now\xc2\x85Here\x1b";
  help.Files[0].Topics[3].Body.push_back(Para({Text("Gl\xc2\x9fow\x7fing\x0bon")}));
  help.Project.Title = "Lamps\r\nIndex file=x\x7f\xc2\x85 \"Help\"";
  TBuiltSite site(std::move(help));
  const std::string hhk = HhkText(*site.Map);
  EXPECT_NE(hhk.find("value=\"Bell end\""), std::string::npos) << hhk;
  // The C1 byte 0x9B must not come back as a numeric reference in the index file either.
  EXPECT_EQ(hhk.find("&#155;"), std::string::npos);
  // The project's title stays on its line of the .hhp.
  const std::string hhp = HhpText(*site.Map, "Lamps", "Lamps.chm", site.Result.Files);
  // The CR LF turns into two spaces, keeping the title on one line of the .hhp, and the double
  // quotes become single ones.
  EXPECT_NE(hhp.find("\r\nTitle=Lamps  Index file=x 'Help'\r\n"), std::string::npos) << hhp;

  const std::string& index = site.Page("assets/search-index.js");
  // Traced: DEL joins "Tog" and "gle", \x01 gives a space, the dropped C1 byte joins "Now" and
  // "Here", and the trailing ESC gives a space, so the stored title is "Toggle NowHere ".
  EXPECT_NE(index.find("\"Toggle NowHere \"]"), std::string::npos) << index;
  for (const char* word : {"\n\"toggle\":[", "\n\"nowhere\":[", "\n\"bell\":[", "\n\"glowing\":["})
    EXPECT_NE(index.find(word), std::string::npos) << word;
  // No JSON escape of a C0 byte and no raw DEL, C1 or ESC byte may appear anywhere in the index.
  for (const char* control : {"\\u000", "\\u001", "\x7f", "\xc2\x85", "\xc2\x9f", "\x1b"})
    EXPECT_EQ(index.find(control), std::string::npos) << index;
}

// A keyword of more topics than one index entry holds is split into
// entries in title order, each named by the titles it spans; a smaller one
// stays whole.
TEST(HhkTextTest, SplitsLongKeywordsIntoEntriesOfTitleRanges) {
  THelp help;
  help.Project.Path = "/work/Big.hpj";
  TTopicFile file;
  file.Path = "/work/Big.rtf";
  // Over twice the entry limit: with the names checked below running to T0449, topics is 450, so
  // the limit is 200, and the 450 topics are spread as three entries of 150 instead of 200, 200
  // and 50.
  const int topics = 2 * static_cast<int>(kMaxIndexEntryTopics) + 50;
  // Topics are added in reverse, so the title order of the entries has to come from sorting; %04d
  // keeps the text order of the titles equal to their number order.
  for (int i = topics - 1; i >= 0; --i) {
    char title[32];
    std::snprintf(title, sizeof title, "T%04d Run Method", i);
    std::vector<std::string> keywords = {"Methods"};
    if (i < 5) keywords.push_back("Small");
    file.Topics.push_back(Topic("Run" + std::to_string(i), title, keywords, {Para({Text("x")})}));
  }
  help.Files.push_back(std::move(file));
  TSiteMap map(help, {});
  const std::string hhk = HhkText(map);
  // Three entries of 150: 0-149, 150-299, 300-449, in title order.
  for (const char* name : {"Methods (T0000 Run Method to T0149 Run Method)",
                           "Methods (T0150 Run Method to T0299 Run Method)",
                           "Methods (T0300 Run Method to T0449 Run Method)"})
    EXPECT_NE(hhk.find(std::string("\t<param name=\"Name\" value=\"") + name + "\">\n"), std::string::npos) << name;
  // Once split, the keyword never appears under its bare name.
  EXPECT_EQ(hhk.find("value=\"Methods\""), std::string::npos);
  EXPECT_NE(hhk.find("value=\"Small\""), std::string::npos);
  size_t entries = 0, most = 0, locals = 0;
  // Each OBJECT block is one index entry; its "Local" params are the topics it holds.
  for (size_t at = hhk.find("<OBJECT"); at != std::string::npos; at = hhk.find("<OBJECT", at + 1)) {
    const std::string object = hhk.substr(at, hhk.find("</OBJECT>", at) - at);
    size_t count = 0;
    for (size_t l = object.find("\"Local\""); l != std::string::npos; l = object.find("\"Local\"", l + 1)) ++count;
    most = std::max(most, count);
    locals += count;
    ++entries;
  }
  EXPECT_LE(most, kMaxIndexEntryTopics);
  // Every topic once under "Methods" plus the five under "Small".
  EXPECT_EQ(locals, static_cast<size_t>(topics + 5));  // no topic lost
  // Three split "Methods" entries and the one "Small" entry.
  EXPECT_EQ(entries, 4u);
}

TEST(ReferenceAddressTest, MapsStandardMembersOfKnownClassesOnly) {
  // A reference file is known by name regardless of case; a Class_Member target becomes a
  // unit-qualified dotted name under the base. A full dotted name passes through, but an empty
  // segment, an unknown class, another help file, a class without member, or an empty base gives
  // "", which the pages show as plain text.
  auto address = [](std::string target, std::string file, std::string base = kDefaultReferenceUrl) {
    TLink link;
    link.Target = std::move(target);
    link.File = std::move(file);
    return ReferenceAddress(link, base);
  };
  EXPECT_EQ(address("TComponent_Create", "vcl5.hlp"),
            "https://docwiki.embarcadero.com/Libraries/Athens/en/System.Classes.TComponent.Create");
  EXPECT_EQ(address("TControl_Visible", "VCL7.HLP", "http://example.org/ref/"),
            "http://example.org/ref/Vcl.Controls.TControl.Visible");
  EXPECT_EQ(address("System.Classes.TPersistent.Assign", "vcl12.hlp"),
            "https://docwiki.embarcadero.com/Libraries/Athens/en/System.Classes.TPersistent.Assign");
  EXPECT_EQ(address("System..TPersistent", "vcl12.hlp"), "");
  EXPECT_EQ(address("TWidget_Frobnicate", "vcl5.hlp"), "");  // a class it does not know
  EXPECT_EQ(address("TControl_Visible", "other.hlp"), "");
  EXPECT_EQ(address("TControl", "vcl5.hlp"), "");
  EXPECT_EQ(address("TControl_Visible", "vcl5.hlp", ""), "");  // no base: plain text
}

// "tlamp_toggle-2.html" is the second topic whose id differs only in case: since a stem's "-" is
// always followed by two hex digits, "-2" before ".html" cannot clash with any escaped stem.
TEST(HtmlSiteTest, WritesAPagePerTopicNamedByItsIdAndTheSitesOwnPages) {
  TBuiltSite site(LampHelp());
  for (const char* name : {"index.html", "keywords.html", "search.html", "assets/help.css", "assets/help.js",
                           "assets/search-index.js", "Lamps_Unit.html", "TLamp_Component.html",
                           "Lamps_TLamp_Methods_Popup.html", "TLamp_Toggle.html", "Lamp_Glossary.html",
                           "Odd-20id-2Fx.html", "tlamp_toggle-2.html"})
    EXPECT_TRUE(site.Sink.Files.count(name)) << name;
  // Result.Files names exactly the files the sink received, no more and no fewer.
  EXPECT_EQ(site.Result.Files.size(), site.Sink.Files.size());
  for (const auto& [name, bytes] : site.Sink.Files) {
    if (!name.ends_with(".html")) continue;
    // Every page, the site's own pages included, starts with the same head and ends with a closing
    // html tag.
    EXPECT_TRUE(bytes.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">")) << name;
    EXPECT_TRUE(bytes.ends_with("</html>\n")) << name;
  }
}

TEST(HtmlSiteTest, TopicPageRendersHeadingStylesAndEscapedText) {
  TBuiltSite site(LampHelp());
  const std::string& toggle = site.Page("TLamp_Toggle.html");
  EXPECT_NE(toggle.find("<title>TLamp Toggle Method - Lamp Library</title>"), std::string::npos);
  EXPECT_NE(toggle.find("<h1>TLamp.Toggle method</h1>"), std::string::npos);
  EXPECT_NE(toggle.find("<h2>Declaration</h2>"), std::string::npos);
  EXPECT_NE(toggle.find("<p class=\"code\"><code>procedure Toggle;</code></p>"), std::string::npos);
  // Angle brackets and the ampersand in topic text arrive escaped.
  const std::string& lamp = site.Page("TLamp_Component.html");
  EXPECT_NE(lamp.find("A lamp that glows &lt;brightly&gt;."), std::string::npos);
  EXPECT_NE(site.Page("Lamps_Unit.html").find("Small lamps &amp; blinkers."), std::string::npos);
}

TEST(HtmlSiteTest, PopupsAndSecondaryWindowsOpenInPlaceAndStillLinkToTheirPage) {
  TBuiltSite site(LampHelp());
  const std::string& lamp = site.Page("TLamp_Component.html");
  // The member list ("list" window) and the glossary popup are embedded once each.
  EXPECT_NE(lamp.find("<a href=\"Lamps_TLamp_Methods_Popup.html\" data-popup=\"pop-Lamps_TLamp_Methods_Popup\""),
            std::string::npos);
  EXPECT_NE(lamp.find("<a href=\"Lamp_Glossary.html\" data-popup=\"pop-Lamp_Glossary\""), std::string::npos);
  // A popup target is embedded once per page even if several links open it, and the embedded copy
  // holds the target's text.
  EXPECT_EQ(Count(lamp, "<div class=\"popup\" id=\"pop-Lamps_TLamp_Methods_Popup\""), 1u);
  size_t popup = lamp.find("id=\"pop-Lamp_Glossary\"");
  ASSERT_NE(popup, std::string::npos);
  EXPECT_NE(lamp.find("A lamp is a small light.", popup), std::string::npos);
  // A plain jump to the "main" window is an ordinary link; the heading line's
  // links go below the heading.
  EXPECT_NE(lamp.find("<a href=\"Lamps_Unit.html\">Lamps</a>"), std::string::npos);
  EXPECT_NE(lamp.find("<p class=\"head-links\"><a href=\"Lamps_TLamp_Methods_Popup.html\""), std::string::npos);
  // The unit page's jump to the class is not a popup.
  EXPECT_NE(site.Page("Lamps_Unit.html").find("<a href=\"TLamp_Component.html\">TLamp</a>"), std::string::npos);
}

TEST(HtmlSiteTest, JumpsOutOfTheHelpAndToMissingTopicsResolveOrStayPlainWithAWarning) {
  TBuiltSite site(LampHelp());
  const std::string& list = site.Page("Lamps_TLamp_Methods_Popup.html");
  EXPECT_NE(list.find("<a class=\"external\" href=\"https://docwiki.embarcadero.com/Libraries/Athens/en/"
                      "System.Classes.TComponent.Create\">Create</a>"),
            std::string::npos);
  // A jump to a member the reference map does not know stays a span titled with its help file; a
  // jump to a missing topic stays a span naming that topic.
  EXPECT_NE(list.find("<span class=\"nolink\" title=\"in vcl5.hlp\">Frobnicate</span>"), std::string::npos);
  EXPECT_NE(site.Page("Lamps_Unit.html").find("<span class=\"nolink\" title=\"missing topic Gone_Topic\">Old stuff</span>"),
            std::string::npos);
  EXPECT_TRUE(HasProblem(site.Result.Problems, "Lamps.rtf", "Lamps_Unit", "jump to missing topic \"Gone_Topic\""));
  EXPECT_TRUE(HasProblem(site.Result.Problems, "Extra.rtf", "tlamp_toggle", "duplicate topic id"));
  // Exactly the missing jump and the duplicate id are reported; the unknown outside member gives
  // no problem.
  EXPECT_EQ(site.Result.Problems.size(), 2u);

  // Without a reference address, outside jumps become plain text instead of reference links.
  TSiteOptions offline;
  offline.ReferenceUrl.clear();
  TBuiltSite plain(LampHelp(), offline);
  EXPECT_EQ(plain.Page("Lamps_TLamp_Methods_Popup.html").find("docwiki"), std::string::npos);
}

TEST(HtmlSiteTest, DuplicateIdsResolveToTheFirstTopicIgnoringCase) {
  THelp help = LampHelp();
  // Ids match regardless of case, and a link goes to the first topic of that id; the later one
  // keeps its own "-2" page.
  help.Files[0].Topics[0].Body.push_back(Para({Linked("toggle", "TLAMP_TOGGLE")}));
  TBuiltSite site(std::move(help));
  EXPECT_NE(site.Page("Lamps_Unit.html").find("<a href=\"TLamp_Toggle.html\">toggle</a>"), std::string::npos);
  EXPECT_NE(site.Page("tlamp_toggle-2.html").find("A copy."), std::string::npos);
}

TEST(HtmlSiteTest, AnIdWrittenTheSameTwiceIsReportedLikeOneDifferingInCase) {
  THelp help = LampHelp();
  // The copy keeps the id written exactly the same; it is reported under its own source file with
  // the id as topic.
  TTopic again = help.Files[0].Topics[0];
  again.SourceFile = "Again.rtf";
  const std::string id = again.Ids.front();
  help.Files[0].Topics.push_back(std::move(again));
  TBuiltSite site(std::move(help));
  EXPECT_TRUE(HasProblem(site.Result.Problems, "Again.rtf", id, "duplicate topic id"));
}

TEST(HtmlSiteTest, ContentsListUnitsThenClassesThenMemberListsThenMembers) {
  TBuiltSite site(LampHelp());
  const std::vector<TTocNode>& toc = site.Map->Contents;
  ASSERT_GE(toc.size(), 1u);
  EXPECT_EQ(toc[0].Label, "Lamps Unit");
  ASSERT_EQ(toc[0].Children.size(), 1u);
  const TTocNode& lamp = toc[0].Children[0];
  EXPECT_EQ(lamp.Label, "TLamp Component");
  ASSERT_EQ(lamp.Children.size(), 2u);
  // A member list with no title takes the text of the link that leads to it.
  EXPECT_EQ(lamp.Children[0].Label, "Methods");  // untitled list: the link's text
  ASSERT_EQ(lamp.Children[0].Children.size(), 1u);
  EXPECT_EQ(lamp.Children[0].Children[0].Label, "TLamp Toggle Method");
  EXPECT_EQ(lamp.Children[1].Label, "Glossary");
  // Topics no unit leads to follow under a heading of their own.
  ASSERT_EQ(toc.size(), 2u);
  EXPECT_EQ(toc[1].Label, "Other topics");
  // The heading node has no topic of its own, marked by -1.
  EXPECT_EQ(toc[1].Topic, -1);
  EXPECT_EQ(toc[1].Children.size(), 2u);
  const std::string& start = site.Page("index.html");
  size_t unit = start.find("Lamps_Unit.html"), cls = start.find("TLamp_Component.html"),
         methods = start.find("Lamps_TLamp_Methods_Popup.html"), member = start.find("TLamp_Toggle.html");
  EXPECT_TRUE(unit < cls && cls < methods && methods < member);
}

TEST(HtmlSiteTest, ContentsOfAChainOfTopicsStayShallowAndHoldEveryTopicOnce) {
  // A hand-written help without units, each topic leading to the next.
  THelp help;
  help.Project.Path = "/work/Tour.hpj";
  TTopicFile file;
  for (int i = 0; i < 40; ++i)
    file.Topics.push_back(Topic("Step" + std::to_string(i), "Step " + std::to_string(i), {},
                                {Para({Linked("next", "Step" + std::to_string(i + 1))})}));
  help.Files.push_back(std::move(file));
  TBuiltSite site(std::move(help));
  std::vector<int> seen;
  int deepest = 0;
  // The lambda receives itself so it can recurse; every node's topic is collected and the depth
  // tracked.
  auto walk = [&](auto&& self, const std::vector<TTocNode>& nodes, int depth) -> void {
    for (const TTocNode& node : nodes) {
      deepest = std::max(deepest, depth);
      seen.push_back(node.Topic);
      self(self, node.Children, depth + 1);
    }
  };
  walk(walk, site.Map->Contents, 1);
  // A chain of 40 jumps must not become 40 levels deep. Since the sorted topics equal 0 to 39,
  // every topic appears exactly once and no heading node without a topic was added.
  EXPECT_LE(deepest, 6);
  std::sort(seen.begin(), seen.end());
  std::vector<int> all(40);
  for (int i = 0; i < 40; ++i) all[i] = i;
  EXPECT_EQ(seen, all);
  EXPECT_EQ(site.Map->Contents[0].Label, "Step 0");
}

TEST(HtmlSiteTest, ContentsFileOfTheProjectWins) {
  TSiteOptions options;
  // Contents lines: a level number, a label, then "=id", optionally ">window" or "@helpfile". A
  // level-1 line without "=" becomes a heading, and the level-3 line nests under the outside
  // Create entry.
  options.ContentsText = ":Base Lamps.hlp\r\n1 Getting started\r\n2 The unit=Lamps_Unit\r\n2 A lamp=TLamp_Component>main\r\n"
                         "1 Reference\r\n2 Create=TComponent_Create@vcl5.hlp\r\n3 Nowhere=No_Such_Topic\r\n";
  THelp help = LampHelp();
  help.Project.ContentsFile = "/work/Lamps.cnt";
  TBuiltSite site(std::move(help), options);
  const auto& toc = site.Map->Contents;
  ASSERT_EQ(toc.size(), 2u);
  EXPECT_EQ(toc[0].Label, "Getting started");
  EXPECT_EQ(toc[0].Topic, -1);
  ASSERT_EQ(toc[0].Children.size(), 2u);
  // The ">main" window suffix still resolves to the topic's page.
  EXPECT_EQ(site.Map->Topics[toc[0].Children[1].Topic].Page, "TLamp_Component.html");
  ASSERT_EQ(toc[1].Children.size(), 1u);
  EXPECT_NE(toc[1].Children[0].Url.find("TComponent.Create"), std::string::npos);
  ASSERT_EQ(toc[1].Children[0].Children.size(), 1u);
  // A missing topic in the contents file is reported under the file's path with the id as topic.
  EXPECT_TRUE(HasProblem(site.Result.Problems, "/work/Lamps.cnt", "No_Such_Topic", "missing topic"));
}

// Projects and contents files written on Windows hold Windows-1252 text; the
// pages say UTF-8, so that text is converted (UTF-8 text stays as it is).
TEST(HtmlSiteTest, ProjectAndContentsTextInWindows1252ReachThePagesAsUtf8) {
  // Valid UTF-8 is kept as it stands; only text that is not UTF-8 is read as Windows-1252.
  EXPECT_EQ(ReadHelpProject("[OPTIONS]\r\nTITLE=Caf\xc3\xa9\r\n", "/work/L.hpj").Title, "Caf\xc3\xa9");
  THelp help = LampHelp();
  help.Project = ReadHelpProject("[OPTIONS]\r\nTITLE=Caf\xe9 \x80\r\nCOPYRIGHT=\xa9 Lamps\r\n", "/work/Lamps.hpj");
  // 0xE9 becomes "é" (C3 A9) and 0x80 the euro sign (E2 82 AC).
  EXPECT_EQ(help.Project.Title, "Caf\xc3\xa9 \xe2\x82\xac");
  EXPECT_EQ(help.Project.Copyright, "\xc2\xa9 Lamps");
  TSiteOptions options;
  options.ContentsText = "1 Gr\xfc\xdf" "e\r\n2 The unit=Lamps_Unit\r\n";
  TBuiltSite site(std::move(help), options);
  ASSERT_EQ(site.Map->Contents.size(), 1u);
  EXPECT_EQ(site.Map->Contents[0].Label, "Gr\xc3\xbc\xc3\x9f" "e");
  EXPECT_NE(site.Page("index.html").find("<title>Caf\xc3\xa9 \xe2\x82\xac</title>"), std::string::npos);
}

// A Browse value is a sequence name and a sort key; pages are ordered by key, not by their order
// in the file.
TEST(HtmlSiteTest, BrowseSequencesGiveBackAndNextInSequenceOrder) {
  THelp help = LampHelp();
  auto& topics = help.Files[0].Topics;
  topics[0].Browse = "tour:030";
  topics[1].Browse = "tour:010";
  // Sorted by key, the tour runs topic 1, topic 3, topic 0, so TLamp_Toggle sits between
  // TLamp_Component and Lamps_Unit.
  topics[3].Browse = "tour:020";
  topics[4].Browse = "other:001";
  TBuiltSite site(std::move(help));
  const std::string& middle = site.Page("TLamp_Toggle.html");
  EXPECT_NE(middle.find("<a rel=\"prev\" href=\"TLamp_Component.html\">"), std::string::npos);
  EXPECT_NE(middle.find("<a rel=\"next\" href=\"Lamps_Unit.html\">"), std::string::npos);
  // The first page of a sequence still shows "Previous", greyed out.
  EXPECT_NE(site.Page("TLamp_Component.html").find("<span class=\"off\">&#8592; Previous</span>"), std::string::npos);
  EXPECT_EQ(site.Page("Lamp_Glossary.html").find("rel=\"next\""), std::string::npos);  // alone in its sequence
  EXPECT_EQ(site.Page("Odd-20id-2Fx.html").find("Previous"), std::string::npos);       // in none
}

// A piece whose link target is a help macro instead of a topic id.
TInline MacroLink(std::string text, std::string macro) {
  TInline piece = Text(std::move(text));
  piece.Link = TLink{};
  piece.Link->Target = std::move(macro);
  piece.Link->IsMacro = true;
  return piece;
}

// Two lamp topics share the A-keyword "Lighting"; the glossary links to it.
void AddLightingALink(THelp& help, std::vector<TInline> after = {}) {
  // Topics 1 and 3 share the A-keyword, and topic 4, the glossary, gets the ALink paragraph
  // followed by any extra pieces.
  help.Files[0].Topics[1].AKeywords = {"Lighting"};
  help.Files[0].Topics[3].AKeywords = {"Lighting"};
  std::vector<TInline> pieces{MacroLink("lighting", "ALink(`Lighting', 2)")};
  pieces.insert(pieces.end(), after.begin(), after.end());
  help.Files[0].Topics[4].Body.push_back(Para(std::move(pieces)));
}

TEST(HtmlSiteTest, KeywordIndexAndALinksListEveryTopicOfAKeyword) {
  THelp help = LampHelp();
  AddLightingALink(help, {Text(" "), MacroLink("close", "CloseWindow(`main')")});
  TBuiltSite site(std::move(help));
  const std::string& keywords = site.Page("keywords.html");
  // "Toggle" has two topics: the keyword and the two titles under it.
  size_t toggle = keywords.find("<li id=\"k-toggle\"><span class=\"keyword\">Toggle</span>");
  ASSERT_NE(toggle, std::string::npos);
  EXPECT_LT(keywords.find("<a href=\"TLamp_Toggle.html\">TLamp Toggle Method</a>", toggle),
            keywords.find("<a href=\"tlamp_toggle-2.html\">Second Toggle</a>", toggle));
  // A keyword of a single topic is itself the link; keywords are sorted, so "Components" comes
  // before "Units".
  EXPECT_NE(keywords.find("<li id=\"k-components\"><a href=\"TLamp_Component.html\">Components</a>"),
            std::string::npos);
  EXPECT_LT(keywords.find("k-components"), keywords.find("k-units"));
  const std::string& glossary = site.Page("Lamp_Glossary.html");
  // An ALink jumps to its A-keyword's anchor, prefixed "a-", on the keyword page.
  EXPECT_NE(glossary.find("<a href=\"keywords.html#a-lighting\">lighting</a>"), std::string::npos);
  EXPECT_NE(keywords.find("<li id=\"a-lighting\">"), std::string::npos);
  // A macro the site cannot carry out stays plain text, titled with the macro.
  EXPECT_NE(glossary.find("<span class=\"nolink\" title=\"help macro: CloseWindow(`main')\">close</span>"),
            std::string::npos);
}

TEST(HtmlSiteTest, SearchIndexHoldsTitleKeywordAndTextWordsPerTopic) {
  TBuiltSite site(LampHelp());
  const std::string& index = site.Page("assets/search-index.js");
  // The index is a script assigning to window.QM_SEARCH, pages listed first as page name and title
  // in topic order.
  EXPECT_TRUE(index.starts_with("window.QM_SEARCH = {\"pages\": [\n[\"Lamps_Unit.html\",\"Lamps Unit\"]"));
  // The member list (topic 2) has the word in its text (1); TLamp_Toggle
  // (topic 3) in its title (4), keywords (2) and text (1).
  EXPECT_NE(index.find("\n\"toggle\":[" + std::to_string(2 << 3 | 1) + "," + std::to_string(3 << 3 | 7) + ","),
            std::string::npos);
  // Camel case: "color" finds LitColor, "lamp" finds TLamp.
  EXPECT_NE(index.find("\n\"lamp\":[1," + std::to_string(1 << 3 | 7) + ","), std::string::npos);
  EXPECT_NE(index.find("\n\"brightly\":[" + std::to_string(1 << 3 | 1) + "]"), std::string::npos);
  // Words come from the text itself, never from its escaped or marked-up form.
  EXPECT_EQ(index.find("<brightly"), std::string::npos);
  EXPECT_NE(site.Page("search.html").find("<script src=\"assets/search-index.js\"></script>"), std::string::npos);
}

TEST(HtmlSiteTest, PicturesBecomeOnePngFileEach) {
  THelp help = LampHelp();
  // The same picture appears twice but must give one file, so pictures are shared by their
  // content.
  help.Files[0].Topics[3].Body.push_back(help.Files[0].Topics[1].Body[0]);  // the same picture again
  TInline broken;
  broken.Kind = TInline::TKind::Picture;
  broken.Picture = TPicture{};
  broken.Picture->Data = "not a bitmap at all";
  TInline missing;
  missing.Kind = TInline::TKind::Picture;
  missing.Picture = TPicture{};
  missing.Picture->Format = TPicture::TFormat::FileReference;
  missing.Picture->FileName = "lamp.bmp";
  help.Files[0].Topics[4].Body.push_back(Para({broken, missing}));
  TBuiltSite site(std::move(help));
  std::vector<std::string> pictures;
  for (const auto& [name, bytes] : site.Sink.Files)
    if (name.starts_with("pictures/")) pictures.push_back(name);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(pictures[0].ends_with(".png"));
  EXPECT_TRUE(site.Sink.Files[pictures[0]].starts_with("\x89PNG\r\n\x1a\n"));
  // The img tag carries the picture's own pixel size.
  EXPECT_NE(site.Page("TLamp_Component.html").find("<img src=\"" + pictures[0] + "\" alt=\"\" width=\"2\" height=\"2\">"),
            std::string::npos);
  // The broken and the missing picture are reported against the glossary topic and give no file.
  EXPECT_TRUE(HasProblem(site.Result.Problems, "Lamps.rtf", "Lamp_Glossary", "not a bitmap"));
  EXPECT_TRUE(HasProblem(site.Result.Problems, "Lamps.rtf", "Lamp_Glossary", "picture file \"lamp.bmp\" not found"));
}

// Forty copies of the lamp help, ids and jumps of each its own, so that
// pages, popups, pictures and search words are spread over the threads.
THelp ManyLamps() {
  THelp help = LampHelp();
  AddLightingALink(help);
  const TTopicFile original = help.Files[0];
  // Copies 1 to 39 suffix every id and every link target inside the help (links with no outside
  // File), so each copy's jumps stay within that copy while outside references stay as they are.
  for (int copy = 1; copy < 40; ++copy) {
    TTopicFile file = original;
    const std::string suffix = "_" + std::to_string(copy);
    for (TTopic& topic : file.Topics) {
      for (std::string& id : topic.Ids) id += suffix;
      for (TParagraph& paragraph : topic.Body)
        for (TInline& piece : paragraph.Inlines)
          if (piece.Link && piece.Link->File.empty()) piece.Link->Target += suffix;
    }
    help.Files.push_back(std::move(file));
  }
  return help;
}

TEST(HtmlSiteTest, PagesRenderedOnSeveralThreadsMakeTheSameSiteAsOnOne) {
  const THelp help = ManyLamps();
  auto build = [&](unsigned threads) {
    TSiteOptions options;
    options.Threads = threads;
    return std::make_unique<TBuiltSite>(help, options);
  };
  auto one = build(1);
  // At least 200 topics, so the work is actually shared among the threads.
  ASSERT_GE(one->Map->Topics.size(), 200u);
  for (unsigned threads : {2u, 5u}) {
    auto many = build(threads);
    // The same file list in the same order, the same bytes per file, and the same problems in the
    // same order, whatever the thread count.
    EXPECT_EQ(many->Result.Files, one->Result.Files) << threads << " threads";
    EXPECT_EQ(many->Sink.Files.size(), one->Sink.Files.size());
    std::string differing;
    for (const auto& [name, bytes] : one->Sink.Files) {
      auto found = many->Sink.Files.find(name);
      if (found == many->Sink.Files.end() || found->second != bytes) differing += name + " ";
    }
    EXPECT_EQ(differing, "") << threads << " threads";
    ASSERT_EQ(many->Result.Problems.size(), one->Result.Problems.size());
    for (size_t i = 0; i < one->Result.Problems.size(); ++i)
      EXPECT_EQ(many->Result.Problems[i].Message, one->Result.Problems[i].Message);
  }
}

TEST(HtmlSiteTest, ASinkThatFailsWhilePagesAreRenderedOnThreadsStopsTheSiteWithItsError) {
  // The folder's error (a full disk, say) reaches the caller; the renderer
  // threads are stopped, not left running or blocked.
  struct TFailingSink : TSiteSink {
    // How many more files Put accepts before it throws; 0 fails on the very first file.
    int Left;
    explicit TFailingSink(int left) : Left(left) {}
    void Put(const std::string& name, std::string_view) override {
      if (--Left < 0) throw EAppError("Cannot write file " + name + ": No space left on device");
    }
  };
  const THelp help = ManyLamps();
  TSiteOptions options;
  options.Threads = 3;
  // One map is built and reused for all three writes, each with a new sink.
  TSiteMap map(help, options);
  // A failure at the first file, early, and well into the pages: each must reach this catch, and
  // the test must return rather than hang on the threads.
  for (int left : {0, 5, 150}) {
    TFailingSink sink(left);
    try {
      WriteHtmlSite(map, sink);
      ADD_FAILURE() << "no error after " << left << " files";
    } catch (const EAppError& error) {
      EXPECT_NE(std::string(error.what()).find("No space left"), std::string::npos) << error.what();
    }
  }
}

TEST(HtmlSiteTest, EmptyHelpStillMakesAStartPage) {
  THelp help;
  help.Project.Path = "/x/Empty.hpj";
  TBuiltSite site(std::move(help));
  // With no topics the title comes from the project file name plus " Help".
  EXPECT_NE(site.Page("index.html").find("<h1>Empty Help</h1>"), std::string::npos);
  EXPECT_NE(site.Page("index.html").find("This help has no topics."), std::string::npos);
  // The contents still hold the start page, so the HTML Help file has something to open.
  EXPECT_NE(HhcText(*site.Map).find("<param name=\"Local\" value=\"index.html\">"), std::string::npos);
}

TEST(HtmlHelpProjectTest, ProjectContentsAndIndexNameEveryPage) {
  THelp help = LampHelp();
  help.Files[0].Topics[3].Keywords.push_back("Gr\xc3\xb6\xc3\x9f" "e");
  TBuiltSite site(std::move(help));
  std::string hhp = HhpText(*site.Map, "Lamps", "Lamps.chm", site.Result.Files);
  // These four lines of the .hhp come in this order, CR LF ended.
  EXPECT_NE(hhp.find("Compiled file=Lamps.chm\r\nContents file=Lamps.hhc\r\nIndex file=Lamps.hhk\r\n"
                     "Default topic=index.html\r\n"),
            std::string::npos);
  EXPECT_NE(hhp.find("Title=Lamp Library\r\n"), std::string::npos);
  size_t files = hhp.find("[FILES]\r\n");
  ASSERT_NE(files, std::string::npos);
  for (const std::string& file : site.Result.Files) {
    std::string windows = file;
    // File names are listed with backslashes, each on its own line after [FILES].
    std::replace(windows.begin(), windows.end(), '/', '\\');
    EXPECT_NE(hhp.find("\r\n" + windows + "\r\n", files), std::string::npos) << file;
  }

  std::string hhc = HhcText(*site.Map);
  size_t unit = hhc.find("<param name=\"Local\" value=\"Lamps_Unit.html\">");
  size_t nested = hhc.find("\t<UL>\n", unit);
  size_t cls = hhc.find("<param name=\"Local\" value=\"TLamp_Component.html\">");
  // The class nests in a UL opened after its unit, and every UL is closed.
  EXPECT_TRUE(unit < nested && nested < cls);
  EXPECT_EQ(Count(hhc, "<UL>"), Count(hhc, "</UL>"));

  std::string hhk = HhkText(*site.Map);
  // Non-ASCII keyword text is written as numeric references: ö as 246 and ß as 223.
  EXPECT_NE(hhk.find("<param name=\"Name\" value=\"Gr&#246;&#223;e\">\n\t<param name=\"Local\" value=\"TLamp_Toggle.html\">"),
            std::string::npos);
  // A keyword of several topics is one Name, then a Name and Local pair per topic.
  EXPECT_NE(hhk.find("<param name=\"Name\" value=\"Toggle\">\n\t<param name=\"Name\" value=\"TLamp Toggle Method\">\n"
                     "\t<param name=\"Local\" value=\"TLamp_Toggle.html\">\n\t<param name=\"Name\" value=\"Second Toggle\">"),
            std::string::npos);
}

TEST(FolderSinkTest, ASiteThatFailsHalfWayLeavesTheEarlierOneAsItWas) {
  TTempDir dir;
  const std::string site = dir / "site";
  std::filesystem::create_directories(site);
  // A 16 KB tmpfs runs out of space while the site is written; mounting needs root, so the test is
  // skipped without it.
  if (::mount("tmpfs", site.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << SystemReason(errno);
  struct TUnmount {
    std::string Path;
    // Declared only after a successful mount; the destructor unmounts even when an assertion
    // leaves the test early.
    ~TUnmount() { ::umount(Path.c_str()); }
  } unmount{site};
  WriteFile(site + "/index.html", "the earlier start page");
  THelp help = LampHelp();
  TSiteMap map(help, {});
  try {
    TFolderSink sink(site);
    WriteHtmlSite(map, sink);
    sink.Commit();
    ADD_FAILURE() << "a full disk went unnoticed";
  } catch (const EAppError& e) {
    // The error names the file under the site folder and the system's reason for a full disk.
    EXPECT_NE(std::string(e.what()).find("file \"" + site + "/"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(SystemReason(ENOSPC)), std::string::npos) << e.what();
  }
  // The earlier site stays as it was, and nothing staged is left beside it.
  EXPECT_EQ(ReadFile(site + "/index.html"), "the earlier start page");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(site)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"index.html"});
}

TEST(FolderSinkTest, CommitPutsEveryFileInPlaceAndNamesTheOneThatCannotBe) {
  TTempDir dir;
  THelp help = LampHelp();
  TSiteMap map(help, {});
  {
    TFolderSink sink(dir / "site");
    TSiteResult result = WriteHtmlSite(map, sink);
    // Files go to a staging place first; the folder holds nothing until Commit.
    EXPECT_FALSE(FileExists(dir / "site/index.html"));  // not before the commit
    sink.Commit();
    for (const std::string& file : result.Files) EXPECT_TRUE(FileExists(dir / ("site/" + file))) << file;
  }
  // A folder where a page must go makes Commit fail, and the error names that page's path.
  std::filesystem::create_directories(dir / "blocked/TLamp_Toggle.html");
  {
    TFolderSink sink(dir / "blocked");
    WriteHtmlSite(map, sink);
    try {
      sink.Commit();
      ADD_FAILURE() << "a folder in a page's place went unnoticed";
    } catch (const EAppError& e) {
      EXPECT_NE(std::string(e.what()).find(dir / "blocked/TLamp_Toggle.html"), std::string::npos) << e.what();
    }
  }
  // After a commit or a failed one, the only hidden entry left in either folder may be the
  // manifest.
  for (const char* folder : {"site", "blocked"})
    for (const auto& entry : std::filesystem::directory_iterator(dir / folder))
      EXPECT_TRUE(!entry.path().filename().string().starts_with(".") ||
                  entry.path().filename() == compiler::kManifestName) << entry.path();

  // A file where the site's folder, or a folder above it, should be: the
  // error names that file, not a build folder the user never asked for.
  WriteFile(dir / "plain", "x");
  // The file "plain" blocks both the folder itself and a folder below it; each error names
  // "plain".
  for (const char* asked : {"plain", "plain/site"}) {
    try {
      TFolderSink sink(dir / asked);
      ADD_FAILURE() << "a file in the folder's place went unnoticed: " << asked;
    } catch (const EAppError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create folder \"" + (dir / "plain") + "\". Not a directory");
    }
  }
}

// Inode number and modification time: what a rewrite changes and a skipped file keeps.
std::pair<ino_t, std::int64_t> Identity(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // Modification time in nanoseconds, so two writes in the same second still differ.
  return {st.st_ino, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

TEST(FolderSinkTest, ANewSiteAppearsWholeAndAgainOnlyWhatChangedIsWritten) {
  TTempDir dir;
  const std::string site = dir / "out/site";
  THelp help = LampHelp();
  std::vector<std::string> files;
  {
    TSiteMap map(help, {});
    TFolderSink sink(site);
    files = WriteHtmlSite(map, sink).Files;
    // Not even the folder exists until Commit.
    EXPECT_FALSE(FileExists(site)) << "the folder appears only with the commit";
    sink.Commit();
    EXPECT_EQ(sink.Written(), files.size());
  }
  {
    // A sink dropped without Commit leaves nothing behind, not even the folder.
    TFolderSink dropped(dir / "never");
    dropped.Put("index.html", "not committed");
  }
  EXPECT_FALSE(FileExists(dir / "never"));
  std::vector<std::string> beside;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) beside.push_back(entry.path().filename());
  EXPECT_EQ(beside, std::vector<std::string>{"site"}) << "no build folder is left";

  // A file of the author's own in the site folder, which a rewrite must keep.
  WriteFile(site + "/notes.txt", "the author's own file");
  const auto start = Identity(site + "/index.html");
  const auto toggle = Identity(site + "/TLamp_Toggle.html");
  // Only the first topic's title changes, so only pages showing it have new bytes.
  help.Files[0].Topics[0].Title += " (renamed)";
  TSiteMap map(help, {});
  TFolderSink sink(site);
  WriteHtmlSite(map, sink);
  sink.Commit();
  EXPECT_GT(sink.Written(), 0u);
  // Each file is either written or found unchanged; none is counted twice or left out.
  EXPECT_EQ(sink.Written() + sink.Unchanged(), files.size());
  // Same inode and time: the unchanged page was neither rewritten nor replaced.
  EXPECT_EQ(Identity(site + "/TLamp_Toggle.html"), toggle) << "a page with the same bytes is not rewritten";
  EXPECT_NE(Identity(site + "/index.html"), start) << "the contents name the renamed topic";
  EXPECT_NE(ReadFile(site + "/index.html").find(" (renamed)"), std::string::npos);
  EXPECT_EQ(ReadFile(site + "/notes.txt"), "the author's own file");
}

}  // namespace
}  // namespace qm::test
