// Topic files and projects from someone else's hands, compiled by the real
// program: one row per attack, each a small generated project with the
// warning it must give, what must not reach the site, and the memory the run
// may take (a hang guard stops a run that stalls). A site built from every
// row together is then opened in Chromium, where no planted script may run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>

#include "compiler/HtmlHelpProject.h"
#include "support/TestSupport.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct TCompile {
  int Exit = -1;
  std::string Out, Err;
  long PeakKb = 0;
};

// The command-line program under a hang guard, its peak memory measured by time(1).
TCompile Compile(const TTempDir& dir, const std::vector<std::string>& args) {
  std::string command = "timeout 300 /usr/bin/time -f %M -o " + Quote(dir / "peak") + " " +
                        Quote(std::string(QM_BIN_DIR) + "/quillmark-cli");
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " >" + Quote(dir / "stdout") + " 2>" + Quote(dir / "stderr") + " </dev/null";
  const int status = std::system(command.c_str());
  TCompile run;
  run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadFile(dir / "stdout");
  run.Err = ReadFile(dir / "stderr");
  run.PeakKb = std::atol(ReadFile(dir / "peak").c_str());
  return run;
}

const char* const kHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";

std::string TopicRtf(const std::string& id, const std::string& title, const std::string& body) {
  return "#{\\footnote " + id + "}${\\footnote " + title + "}K{\\footnote " + title + "}\n" + body + "\\par\n";
}

// A small PNG header (signature and IHDR) claiming the given size.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  auto big = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  return std::string("\x89PNG\r\n\x1a\n", 8) + big(13) + "IHDR" + big(width) + big(height) +
         std::string("\x08\x02\0\0\0", 5) + big(0);
}

// One attack: files written under the work folder (the project is proj/P.hpj),
// the warning it must give, and texts no file of the site may hold.
struct TAttack {
  const char* Name;
  std::function<void(const TTempDir&)> Make;
  std::vector<std::string> Warnings;  // each a part of the standard error
  std::vector<std::string> NotInSite;
  std::string Shows = "";  // "page|text": what the site shows instead
  long MaxPeakMb = 400;
};

void Project(const TTempDir& dir, const std::string& options, const std::string& files, const std::string& rtf) {
  fs::create_directories(dir / "proj");
  WriteFile(dir / "proj/P.hpj", "[OPTIONS]\r\nTITLE=Hostile\r\n" + options + "\r\n[FILES]\r\nP.rtf\r\n" + files);
  WriteFile(dir / "proj/P.rtf", kHead + TopicRtf("Main", "Main", rtf) + "}\n");
}

void Secrets(const TTempDir& dir) {
  WriteFile(dir / "secret.png", PngHeader(2, 2) + "SECRET-PICTURE");
  WriteFile(dir / "secret.rtf", kHead + TopicRtf("Secret", "Secret", "SECRET-TEXT") + "}\n");
  WriteFile(dir / "secret.cnt", ":Base P.hlp\r\n1 SECRET-HEADING\r\n");
}

std::vector<TAttack> Attacks() {
  return {
      {"picture by a relative path out of the project",
       [](const TTempDir& d) { Secrets(d), Project(d, "", "", "\\{bmc ../secret.png\\}"); },
       {"P.rtf: topic Main: line 3: picture \"", "secret.png\" is outside the project's folder"},
       {"SECRET-PICTURE"}},
      {"picture by an absolute path",
       [](const TTempDir& d) { Secrets(d), Project(d, "", "", "\\{bml " + d / "secret.png" + "\\}"); },
       {"picture \"" + std::string("SECRET_DIR") + "secret.png\" is outside"},
       {"SECRET-PICTURE"}},
      {"picture through a link inside the project",
       [](const TTempDir& d) {
         Secrets(d), Project(d, "", "", "\\{bmc logo.png\\}");
         fs::create_symlink(d / "secret.png", d / "proj/logo.png");
       },
       {"picture \"SECRET_DIRproj/logo.png\" is outside the project's folder"},
       {"SECRET-PICTURE"}},
      {"topic files named outside the project, by path and through a link",
       [](const TTempDir& d) {
         Secrets(d), Project(d, "", "../secret.rtf\r\n" + d / "secret.rtf" + "\r\nlinked.rtf\r\n", "Main text");
         fs::create_symlink("../secret.rtf", d / "proj/linked.rtf");
       },
       {"P.hpj: line 6: \"SECRET_DIRsecret.rtf\" is outside the project's folder",
        "P.hpj: line 7: \"SECRET_DIRsecret.rtf\" is outside", "P.hpj: line 8: \"SECRET_DIRproj/linked.rtf\" is outside"},
       {"SECRET-TEXT"}},
      {"contents file and folders outside the project",
       [](const TTempDir& d) { Secrets(d), Project(d, "CNT=../secret.cnt\r\nROOT=..\r\nBMROOT=/", "", "\\{bmc secret.png\\}"); },
       {"P.hpj: line 3: \"SECRET_DIRsecret.cnt\" is outside", "P.hpj: line 4: \"SECRET_DIR\" is outside",
        "P.hpj: line 5: \"/\" is outside", "P.hpj: line 7: \"SECRET_DIRP.rtf\" is outside"},
       {"SECRET-HEADING", "SECRET-PICTURE", "SECRET-TEXT"}},
      {"picture whose header claims a million pixels squared, beside a logo shown at its size",
       [](const TTempDir& d) {
         Project(d, "", "", "\\{bmc huge.png\\}\\{bmc logo.png\\}");
         WriteFile(d / "proj/huge.png", PngHeader(1000000, 1000000) + "HUGE-PICTURE");
         WriteFile(d / "proj/logo.png", PngHeader(120, 40) + "LOGO");
       },
       {"P.rtf: topic Main: picture of 1000000 x 1000000 pixels is too large; the picture is left out"},
       {"HUGE-PICTURE"},
       "Main.html|alt=\"\" width=\"120\" height=\"40\">"},
      // Files built to stall the compiler: each is read in one pass.
      {"20,000 hotspots and 20,000 hidden runs in one paragraph",
       [](const TTempDir& d) {
         std::string body;
         for (int i = 0; i < 20000; ++i) body += "{\\uldb go}{\\v Main}x{\\v  }\n";
         Project(d, "", "", body);
       },
       {},
       {},
       "Main.html|<a href=\"Main.html\">go</a>"},
      {"20,000 topics of one id and a keyword list of 50,000",
       [](const TTempDir& d) {
         std::string keywords;
         for (int i = 0; i < 50000; ++i) keywords += "k" + std::to_string(i) + ";";
         std::string rtf = kHead + TopicRtf("Main", "Main", "K{\\footnote " + keywords + "}text");
         for (int i = 0; i < 20000; ++i) rtf += "\\page\n" + TopicRtf("Same", "Same", "copy");
         Project(d, "", "", "");
         WriteFile(d / "proj/P.rtf", rtf + "}\n");
       },
       {"P.rtf: topic Same: duplicate topic id \"Same\""},
       {},
       "keywords.html|k49999"},
  };
}

std::string WithDir(std::string text, const TTempDir& dir) {
  for (size_t at; (at = text.find("SECRET_DIR")) != std::string::npos;) text.replace(at, 10, dir.Path());
  return text;
}

TEST(HostileHelpTest, EachAttackIsRefusedWithItsWarningWithinItsBounds) {
  for (const TAttack& attack : Attacks()) {
    SCOPED_TRACE(attack.Name);
    TTempDir dir;
    attack.Make(dir);
    TCompile run = Compile(dir, {"--project", dir / "proj/P.hpj", "--html", dir / "site"});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    for (const std::string& warning : attack.Warnings)
      EXPECT_NE(run.Err.find(WithDir(warning, dir)), std::string::npos) << WithDir(warning, dir) << "\n" << run.Err;
    EXPECT_GT(run.PeakKb, 0);
    EXPECT_LE(run.PeakKb / 1024, attack.MaxPeakMb);
    ASSERT_TRUE(fs::exists(dir / "site/index.html"));
    if (!attack.Shows.empty()) {
      const size_t bar = attack.Shows.find('|');
      EXPECT_NE(ReadFile(dir / ("site/" + attack.Shows.substr(0, bar))).find(attack.Shows.substr(bar + 1)),
                std::string::npos)
          << attack.Shows;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir / "site")) {
      if (attack.NotInSite.empty()) break;
      if (!entry.is_regular_file()) continue;
      const std::string bytes = ReadFile(entry.path().string());
      for (const std::string& secret : attack.NotInSite)
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " reached " << entry.path();
    }
    // Allowed on purpose, the same reference is read.
    if (attack.Warnings.empty() || attack.Warnings.front().find("is outside") == std::string::npos) continue;
    TCompile allowed =
        Compile(dir, {"--project", dir / "proj/P.hpj", "--html", dir / "allowed", "--allow-outside", dir.Path()});
    EXPECT_EQ(allowed.Err.find(WithDir(attack.Warnings.front(), dir)), std::string::npos) << allowed.Err;
  }
}

// Script planted in every text a topic file or project gives, as element,
// attribute, address and script string: opened in Chromium, no page of the
// site runs it. A payload that ran would mark the document; the mark's name is
// split in the payload, so its text alone cannot match.
TEST(HostileHelpTest, NoPlantedScriptRunsInChromium) {
  if (!compiler::FindProgram("chromium")) GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
  const std::string mark = "document.documentElement.setAttribute('data-pw'+'ned','1')";
  const std::string payloads[] = {"<script>" + mark + "</script>", "<img src=x onerror=\"" + mark + "\">",
                                  "\"><svg onload=" + mark + ">", "javascript:" + mark, "');" + mark + ";('",
                                  "</script><script>" + mark + "//"};
  std::string all;
  for (const std::string& p : payloads) all += p + " ";
  // RTF escapes for the braces and backslashes a payload may hold.
  auto rtf = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '{' || c == '}' || c == '\\') out += '\\';
      out += c;
    }
    return out;
  };
  TTempDir dir;
  fs::create_directories(dir / "proj");
  WriteFile(dir / "proj/P.hpj", "[OPTIONS]\r\nTITLE=" + all + "\r\nCNT=P.cnt\r\n[FILES]\r\nP.rtf\r\n");
  WriteFile(dir / "proj/P.cnt", ":Base P.hlp\r\n:Title " + all + "\r\n1 " + all + "\r\n2 " + all + "=Main\r\n");
  std::string body;
  for (const std::string& p : payloads)
    body += rtf(p) + " {\\uldb " + rtf(p) + "}{\\v " + rtf(p) + "} {\\ul pop}{\\v !" + rtf(p) + "} \\{bmc " + rtf(p) + "\\}\\par\n";
  WriteFile(dir / "proj/P.rtf", kHead + TopicRtf("Main", rtf(all), body) + "\\page\n" +
                                    TopicRtf(rtf("<b>id"), rtf(all), "K{\\footnote " + rtf(all) + "}" + rtf(all)) + "}\n");
  TCompile run = Compile(dir, {"--project", dir / "proj/P.hpj", "--html", dir / "site"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  std::vector<std::string> pages = {"index.html", "keywords.html", "search.html?q=" + payloads[0], "search.html?q=script"};
  for (const auto& entry : fs::directory_iterator(dir / "site"))
    if (entry.path().extension() == ".html" && entry.path().filename() != "index.html" &&
        entry.path().filename() != "keywords.html" && entry.path().filename() != "search.html")
      pages.push_back(entry.path().filename().string());
  EXPECT_GE(pages.size(), 6u);
  for (const std::string& page : pages) {
    TTempDir profile;
    const std::string command =
        "timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-background-networking "
        "--disable-component-update --disable-sync --no-first-run --user-data-dir=" + Quote(profile.Path()) +
        " --dump-dom " + Quote("file://" + dir / ("site/" + page)) + " >" + Quote(profile / "dom") + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << page;
    const std::string dom = ReadFile(profile / "dom");
    EXPECT_NE(dom.find("data-ready=\"yes\""), std::string::npos) << page << ": the site's own script did not finish";
    EXPECT_EQ(dom.find("data-pwned"), std::string::npos) << page << ": a planted script ran";
  }
}

}  // namespace
}  // namespace qm::test
