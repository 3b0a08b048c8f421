// The site folder under attack and under a kill: links planted in an earlier
// site are replaced and never written through, and a run killed at any step
// leaves the earlier site or the new one, never a mixture, and nothing that a
// later run does not clear away.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "compiler/FolderSink.h"
#include "site/SiteFixture.h"
#include "support/TestSupport.h"
#include "text/Errors.h"
#include "text/FileStream.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// A folder as it stands: every entry by its path inside, a file by its bytes,
// a link by where it leads, a folder by a mark.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> out;
  if (!fs::exists(fs::symlink_status(folder))) return out;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), folder).string();
    const fs::file_status status = it->symlink_status();
    if (fs::is_symlink(status)) out[name] = "link -> " + fs::read_symlink(it->path()).string();
    else if (fs::is_directory(status)) out[name] = "folder";
    else out[name] = ReadFile(it->path().string());
  }
  return out;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void BuildSite(const THelp& help, const std::string& folder) {
  TSiteMap map(help, {});
  TFolderSink sink(folder);
  WriteHtmlSite(map, sink);
  sink.Commit();
}

// The lamp help with every title changed: every page differs from the first.
THelp RenamedLampHelp() {
  THelp help = LampHelp();
  for (TTopic& topic : help.Files[0].Topics) topic.Title += " (new)";
  return help;
}

TEST(SiteFolderTest, LinksPlantedInAnEarlierSiteAreReplacedNeverWrittenThrough) {
  TTempDir dir;
  const std::string site = dir / "site";
  BuildSite(LampHelp(), site);
  // What the links lead to: a file and a folder outside the site.
  fs::create_directories(dir / "outside/folder");
  WriteFile(dir / "outside/file", "outside");
  fs::remove(site + "/index.html");
  fs::create_symlink(dir / "outside/file", site + "/index.html");
  fs::remove_all(site + "/pictures");
  fs::create_symlink(dir / "outside/folder", site + "/pictures");
  fs::remove_all(site + "/assets");
  fs::create_symlink(dir / "outside/folder", site + "/assets");
  // The author's own link, where the site writes nothing, stays a link.
  fs::create_symlink("index.html", site + "/start.html");
  const auto outside = Snapshot(dir / "outside");

  BuildSite(RenamedLampHelp(), site);
  EXPECT_EQ(Snapshot(dir / "outside"), outside) << "nothing was written through a link";
  for (const char* name : {"index.html", "assets", "pictures"})
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(site + "/" + name))) << name;
  EXPECT_FALSE(fs::is_empty(site + "/pictures"));
  EXPECT_EQ(ReadFile(site + "/assets/help.css"), kHelpCss);
  EXPECT_NE(ReadFile(site + "/index.html").find("(new)"), std::string::npos);
  EXPECT_EQ(fs::read_symlink(site + "/start.html"), "index.html");
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"outside", "site"}));

  // A site folder given as a link is the folder it names: the link stays.
  fs::create_symlink("site", dir / "published");
  BuildSite(LampHelp(), dir / "published");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "published")));
  EXPECT_EQ(ReadFile(site + "/index.html").find("(new)"), std::string::npos);
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"outside", "published", "site"}));
}

// A later site leaves out the pages the earlier one wrote and this one does
// not, keeps the author's own files, and trusts no manifest name that leads
// out of the site; as well in a site folder that is a mount point of its
// own, where the files are replaced one by one.
TEST(SiteFolderTest, PagesTheProjectNoLongerHasAreRemovedTheAuthorsFilesStay) {
  THelp smaller = LampHelp();
  smaller.Files[0].Topics.resize(smaller.Files[0].Topics.size() - 2);  // "Second Toggle" and "Odd One" go
  for (bool mounted : {false, true}) {
    TTempDir dir;
    BuildSite(smaller, dir / "expected");
    auto want = Snapshot(dir / "expected");
    ASSERT_TRUE(want.count(kManifestName));
    EXPECT_NE(want[kManifestName].find("\nindex.html\n"), std::string::npos) << want[kManifestName];

    const std::string site = dir / "site";
    fs::create_directories(site);
    if (mounted && ::mount("tmpfs", site.c_str(), "tmpfs", 0, "size=4m") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << SystemReason(errno);
    struct TUnmount {
      std::string Path;
      ~TUnmount() {
        if (!Path.empty()) ::umount(Path.c_str());
      }
    } unmount{mounted ? site : std::string()};

    BuildSite(LampHelp(), site);
    const auto full = Snapshot(site);
    ASSERT_GT(full.size(), want.size());
    WriteFile(site + "/notes.txt", "the author's own file");
    fs::create_directories(site + "/extra");
    WriteFile(site + "/extra/own.html", "the author's own page");
    WriteFile(dir / "outside.txt", "outside");
    // A manifest edited by hand to name files outside the site.
    WriteFile(site + "/" + kManifestName, ReadFile(site + "/" + kManifestName) + "../outside.txt\n/" +
                                              (dir / "outside.txt") + "\nassets/../../outside.txt\n");

    BuildSite(smaller, site);
    want["notes.txt"] = "the author's own file";
    want["extra"] = "folder";
    want["extra/own.html"] = "the author's own page";
    EXPECT_EQ(Snapshot(site), want) << (mounted ? "in place" : "swapped");
    EXPECT_EQ(ReadFile(dir / "outside.txt"), "outside");
  }
}

// Runs a whole compile into Site in a child process that is killed just
// before its Step-th change to folders; true when the kill came before the end.
bool KilledAt(const THelp& help, const std::string& site, int step) {
  const pid_t child = ::fork();
  if (child == 0) {
    file_faults::KillBeforeChange(step);
    try {
      BuildSite(help, site);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "step " << step;
  return WIFSIGNALED(status);
}

TEST(SiteFolderTest, AKilledRunLeavesTheEarlierSiteOrTheNewOneAndTheNextRunClearsUp) {
  TTempDir dir;
  const THelp before = LampHelp(), after = RenamedLampHelp();
  BuildSite(after, dir / "expected/site");
  const auto expected = Snapshot(dir / "expected/site");
  for (bool earlier : {false, true}) {
    const std::string site = dir / (earlier ? "over/site" : "fresh/site");
    const std::string home = dir / (earlier ? "over" : "fresh");
    std::map<std::string, std::string> old, want = expected;
    if (earlier) {
      BuildSite(before, site);
      WriteFile(site + "/notes.txt", "the author's own file");
      old = Snapshot(site);
      want["notes.txt"] = "the author's own file";
    }
    int step = 1;
    for (; KilledAt(after, site, step); ++step) {
      const auto now = Snapshot(site);
      EXPECT_TRUE(now == old || now == want) << (earlier ? "over an earlier site" : "a new site")
                                                  << ": a mixed site after a kill at step " << step;
      if (now == want) old = want;  // once swapped, the new site stays
      // Only a build folder may be left beside it, and the next run removes it.
      for (const std::string& name : fs::exists(home) ? Entries(home) : std::vector<std::string>{})
        EXPECT_TRUE(name == "site" || name.starts_with(".quillmark-site-")) << name;
    }
    EXPECT_GT(step, 10) << "the kill points cover the run";
    EXPECT_EQ(Entries(home), std::vector<std::string>{"site"}) << "a finished run leaves nothing else";
    EXPECT_EQ(Snapshot(site), want);
  }
}

}  // namespace
}  // namespace qm::test
