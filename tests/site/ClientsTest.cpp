// The examples' help compiled by the real command line and opened with the
// real clients: a link check over every page, chmcmd and chmls, and headless
// Chromium from file://. A test whose tool is missing skips with a message;
// scripts/setup.sh installs them all.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "compiler/FolderSink.h"
#include "compiler/HtmlHelpProject.h"
#include "support/TestSupport.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

struct TRun {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TRun Shell(const std::vector<std::string>& args, const TTempDir& scratch) {
  std::string command;
  for (const std::string& arg : args) command += (command.empty() ? "" : " ") + Quote(arg);
  command += " >" + Quote(scratch / "stdout") + " 2>" + Quote(scratch / "stderr") + " </dev/null";
  int status = std::system(command.c_str());
  TRun run;
  run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadFile(scratch / "stdout");
  run.Err = ReadFile(scratch / "stderr");
  return run;
}

std::string Cli() { return std::string(QM_BIN_DIR) + "/quillmark-cli"; }

// Every href and src of every page names a file of the site, and every
// "#fragment" an id of its page; data-popup names an element of the page.
struct TLinkCheck {
  size_t Checked = 0;
  std::vector<std::string> Broken;
};

std::string Unescaped(std::string text) {
  for (size_t at; (at = text.find("&amp;")) != std::string::npos;) text.replace(at, 5, "&");
  return text;
}

TLinkCheck CheckLinks(const fs::path& site) {
  std::map<fs::path, std::string> pages;
  for (const auto& entry : fs::recursive_directory_iterator(site))
    if (entry.path().extension() == ".html") pages[entry.path().lexically_normal()] = ReadFile(entry.path().string());
  static const std::regex kId(R"re(\sid="([^"]*)")re");
  static const std::regex kRef(R"re(\s(href|src|data-popup)="([^"]*)")re");
  std::map<fs::path, std::set<std::string>> ids;
  for (const auto& [path, text] : pages)
    for (std::sregex_iterator it(text.begin(), text.end(), kId), end; it != end; ++it)
      ids[path].insert(Unescaped((*it)[1]));
  TLinkCheck check;
  for (const auto& [path, text] : pages) {
    for (std::sregex_iterator it(text.begin(), text.end(), kRef), end; it != end; ++it) {
      std::string kind = (*it)[1], ref = Unescaped((*it)[2]);
      if (ref.starts_with("https://") || ref.starts_with("http://")) continue;  // outside the site
      ++check.Checked;
      auto broken = [&] { check.Broken.push_back(path.filename().string() + ": " + kind + "=\"" + ref + "\""); };
      if (kind == "data-popup") {
        if (!ids[path].count(ref)) broken();
        continue;
      }
      size_t hash = ref.find('#');
      std::string file = ref.substr(0, hash), fragment = hash == std::string::npos ? "" : ref.substr(hash + 1);
      size_t query = file.find('?');
      if (query != std::string::npos) file.erase(query);
      fs::path target = file.empty() ? path : (path.parent_path() / file).lexically_normal();
      if (!fs::is_regular_file(target) || target.string().rfind(site.lexically_normal().string(), 0) != 0) {
        broken();
      } else if (!fragment.empty() && !fragment.starts_with("popup=") && !ids[target].count(fragment)) {
        broken();
      }
    }
  }
  return check;
}

// The examples' units scanned and compiled once for every test here.
class ExampleSite : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = new TTempDir;
    Run = new TRun(Shell({Cli(), "--project", *Dir / "help/Example.hpj", "--html", *Dir / "site", "--chm",
                          std::string(QM_SOURCE_DIR) + "/examples"},
                         *Dir));
  }
  static void TearDownTestSuite() {
    delete Run;
    delete Dir;
  }
  static std::string Site(const std::string& name = {}) { return *Dir / ("site/" + name); }

  static TTempDir* Dir;
  static TRun* Run;
};
TTempDir* ExampleSite::Dir = nullptr;
TRun* ExampleSite::Run = nullptr;

TEST_F(ExampleSite, CommandLineWritesTheSiteAndCountsItsWarnings) {
  ASSERT_EQ(Run->Exit, 0) << Run->Err;
  EXPECT_NE(Run->Out.find("site -> " + Site("index.html")), std::string::npos) << Run->Out;
  for (const char* page : {"index.html", "Blinkers_Unit.html", "TLamp_Component.html", "TLamp_Toggle.html",
                           "ShapeKit_Unit.html", "keywords.html", "search.html", "Example.hhp", "Example.hhc",
                           "Example.hhk"})
    EXPECT_TRUE(FileExists(Site(page))) << page;
  size_t warnings = 0;
  for (size_t at = Run->Err.find("warning: "); at != std::string::npos; at = Run->Err.find("warning: ", at + 1))
    ++warnings;
  EXPECT_NE(Run->Err.find(std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") +
                          " while compiling the help\n"),
            std::string::npos)
      << Run->Err;
}

TEST_F(ExampleSite, NoLinkOfTheSiteIsBroken) {
  TLinkCheck check = CheckLinks(Site());
  EXPECT_GT(check.Checked, 1000u);
  EXPECT_TRUE(check.Broken.empty()) << check.Broken.size() << " broken, the first: " << check.Broken.front();

  // The check itself finds what it is meant to find.
  TTempDir dir;
  WriteFile(dir / "a.html", "<a href=\"b.html\">x</a><a href=\"a.html#nowhere\">y</a><img src=\"p.png\">"
                            "<a href=\"#here\" id=\"here\" data-popup=\"pop-gone\">z</a>");
  TLinkCheck bad = CheckLinks(dir.Path());
  EXPECT_EQ(bad.Checked, 5u);
  EXPECT_EQ(bad.Broken.size(), 4u);
}

TEST_F(ExampleSite, EveryPageIsValidHtml5ForTidy) {
  if (!compiler::FindProgram("tidy")) GTEST_SKIP() << "tidy is not installed (scripts/setup.sh installs it)";
  TTempDir scratch;
  size_t pages = 0;
  for (const auto& entry : fs::directory_iterator(Site())) {
    if (entry.path().extension() != ".html") continue;
    ++pages;
    // tidy exits with 1 for warnings and 2 for errors.
    TRun tidy = Shell({"tidy", "-errors", "-quiet", entry.path().string()}, scratch);
    EXPECT_EQ(tidy.Exit, 0) << entry.path().filename() << ":\n" << tidy.Err;
  }
  EXPECT_GT(pages, 90u);
}

TEST_F(ExampleSite, ChmcmdBuildsTheChmAndChmlsListsEveryPage) {
  if (!compiler::FindProgram("chmcmd") || !compiler::FindProgram("chmls"))
    GTEST_SKIP() << "chmcmd or chmls is not installed (Debian package fp-utils; scripts/setup.sh installs it)";
  ASSERT_EQ(Run->Exit, 0) << Run->Err;
  EXPECT_NE(Run->Out.find("chm -> " + Site("Example.chm")), std::string::npos) << Run->Out << Run->Err;
  TTempDir scratch;
  TRun list = Shell({"chmls", "list", Site("Example.chm")}, scratch);
  ASSERT_EQ(list.Exit, 0) << list.Err;
  size_t pages = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Site())) {
    std::string name = fs::relative(entry.path(), Site()).string();
    std::string ext = entry.path().extension().string();
    if (ext != ".html" && ext != ".png" && ext != ".css" && ext != ".js") continue;
    ++pages;
    EXPECT_NE(list.Out.find("/" + name + "\n"), std::string::npos) << name;
  }
  EXPECT_GT(pages, 100u);
  // No temporary file is left behind beside the .chm.
  for (const auto& entry : fs::directory_iterator(Site()))
    EXPECT_TRUE(!entry.path().filename().string().starts_with(".") ||
                  entry.path().filename() == compiler::kManifestName) << entry.path();
}

// A library the size of a real one: 200 units of two classes with eight
// methods and a property each, so that "Methods" holds 3,200 topics, far
// past what one entry of chmcmd's index survives.
TEST(GeneratedLibraryChm, ChmcmdBuildsItAndChmlsListsEveryPage) {
  if (!compiler::FindProgram("chmcmd") || !compiler::FindProgram("chmls"))
    GTEST_SKIP() << "chmcmd or chmls is not installed (Debian package fp-utils; scripts/setup.sh installs it)";
  TTempDir dir;
  fs::create_directories(dir / "units");
  constexpr int kUnits = 200;
  for (int u = 0; u < kUnits; ++u) {
    std::string text = "unit Lib" + std::to_string(u) + ";\r\n\r\ninterface\r\n\r\ntype\r\n";
    for (char c : {'A', 'B'}) {
      const std::string cls = "TLib" + std::to_string(u) + c;
      text += "  { " + cls + " keeps a list of values. }\r\n  " + cls + " = class(TObject)\r\n  public\r\n";
      for (int m = 0; m < 8; ++m)
        text += "    { Step " + std::to_string(m) + " of the work. }\r\n    procedure Step" + std::to_string(m) + ";\r\n";
      text += "    property Count: Integer read FCount;\r\n  end;\r\n\r\n";
    }
    text += "implementation\r\n\r\nend.\r\n";
    WriteFile(dir / ("units/Lib" + std::to_string(u) + ".pas"), text);
  }
  TRun run = Shell({Cli(), "--project", dir / "help/Lib.hpj", "--html", dir / "site", "--chm", dir / "units"}, dir);
  ASSERT_EQ(run.Exit, 0) << run.Err.substr(0, 2000);
  ASSERT_TRUE(FileExists(dir / "site/Lib.chm")) << run.Err.substr(0, 2000);
  const std::string hhk = ReadFile(dir / "site/Lib.hhk");
  EXPECT_NE(hhk.find("value=\"Methods (TLib0A Step0 Method to "), std::string::npos);

  TRun list = Shell({"chmls", "list", dir / "site/Lib.chm"}, dir);
  ASSERT_EQ(list.Exit, 0) << list.Err;
  size_t pages = 0;
  for (const auto& entry : fs::directory_iterator(dir / "site")) {
    if (entry.path().extension() != ".html") continue;
    ++pages;
    EXPECT_NE(list.Out.find("/" + entry.path().filename().string() + "\n"), std::string::npos) << entry.path();
  }
  EXPECT_GT(pages, kUnits * 20u);
}

// Chromium, headless, on a page of the site; Dom is the page after its scripts ran.
struct TBrowser {
  TRun Run;
  std::string Dom() const { return Run.Out; }
  std::vector<std::string> ConsoleLines() const {
    std::vector<std::string> lines;
    size_t at = 0;
    while ((at = Run.Err.find(":CONSOLE", at)) != std::string::npos) {
      size_t end = Run.Err.find('\n', at);
      lines.push_back(Run.Err.substr(at, end - at));
      at = end;
    }
    return lines;
  }
};

class SiteInChromium : public ExampleSite {
 protected:
  void SetUp() override {
    if (!compiler::FindProgram("chromium")) GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    ASSERT_EQ(Run->Exit, 0) << Run->Err;
  }
  TBrowser Open(const std::string& pageAndQuery) {
    TTempDir profile;
    TBrowser browser;
    browser.Run = Shell({"timeout", "120", "chromium", "--headless", "--no-sandbox", "--disable-gpu",
                         "--disable-background-networking", "--disable-component-update", "--disable-sync",
                         "--no-first-run", "--user-data-dir=" + profile.Path(), "--enable-logging=stderr", "--v=0",
                         "--dump-dom", "file://" + Site(pageAndQuery)},
                        profile);
    EXPECT_EQ(browser.Run.Exit, 0) << browser.Run.Err;
    // help.js ran to its end and nothing was written to the console.
    EXPECT_NE(browser.Dom().find("data-ready=\"yes\""), std::string::npos) << pageAndQuery;
    EXPECT_TRUE(browser.ConsoleLines().empty()) << pageAndQuery << ": " << browser.ConsoleLines().front();
    return browser;
  }
};

TEST_F(SiteInChromium, StartPageShowsTheContents) {
  TBrowser browser = Open("index.html");
  std::string dom = browser.Dom();
  size_t unit = dom.find(">Blinkers Unit</a>"), lamp = dom.find(">TLamp Component</a>"),
         toggle = dom.find(">TLamp Toggle Method</a>");
  EXPECT_TRUE(unit != std::string::npos && unit < lamp && lamp < toggle) << dom;
}

TEST_F(SiteInChromium, ClassPageOpensItsMemberListInPlace) {
  TBrowser closed = Open("TLamp_Component.html");
  EXPECT_EQ(closed.Dom().find("id=\"qm-popup\""), std::string::npos);
  // The page clicks the Methods hotspot itself when asked through the address.
  TBrowser open = Open("TLamp_Component.html#popup=Blinkers_TLamp_Methods_Popup");
  std::string dom = open.Dom();
  size_t popup = dom.find("<div id=\"qm-popup\" class=\"popup-panel\" role=\"dialog\"");
  ASSERT_NE(popup, std::string::npos) << dom;
  size_t end = dom.find("</div>", popup);
  std::string panel = dom.substr(popup, end - popup);
  EXPECT_NE(panel.find("<a href=\"TLamp_Toggle.html\">Toggle</a>"), std::string::npos) << panel;
  EXPECT_NE(panel.find("System.Classes.TComponent.Create\">Create</a>"), std::string::npos) << panel;
  EXPECT_NE(dom.find("aria-expanded=\"true\""), std::string::npos);
}

TEST_F(SiteInChromium, SearchFindsAMemberByItsName) {
  std::string dom = Open("search.html?q=toggle").Dom();
  size_t results = dom.find("<ol id=\"search-results\">");
  ASSERT_NE(results, std::string::npos);
  // The member whose title holds the word comes first.
  EXPECT_EQ(dom.find("<li><a href=\"TLamp_Toggle.html\">TLamp Toggle Method</a></li>"),
            dom.find("<li>", results))
      << dom.substr(results, 400);
  std::string none = Open("search.html?q=zebrafish").Dom();
  EXPECT_NE(none.find("No topic has all of these words: zebrafish"), std::string::npos);
  // Any text is a query: a stray "%" is searched for as typed (Open checks
  // that the script ran to its end).
  std::string percent = Open("search.html?q=100%").Dom();
  EXPECT_NE(percent.find("No topic has all of these words: 100%"), std::string::npos);
}

}  // namespace
}  // namespace qm::test
