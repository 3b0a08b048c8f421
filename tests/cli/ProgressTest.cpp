// The progress display: only on a terminal, only for more than a few units.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/TestSupport.h"

namespace qm {
namespace {

// Runs quillmark-cli with stdout and stderr on a pseudo terminal; returns what it showed.
std::string RunOnTerminal(const std::vector<std::string>& args, int& exitCode) {
  std::string program = std::string(QM_BIN_DIR) + "/quillmark-cli";
  std::vector<char*> argv;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  std::string shown;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the child has closed the terminal
    shown.append(buffer, static_cast<size_t>(n));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return shown;
}

class ProgressTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir / "src");
    test::WriteFile(dir / "standard5.txt", "Caption=TControl_Caption\r\n");
    for (int i = 1; i <= 5; ++i)
      test::WriteFile(dir / ("src/U" + std::to_string(i) + ".pas"),
                      "unit U" + std::to_string(i) + ";\r\ninterface\r\nimplementation\r\n");
  }
  std::vector<std::string> Args(bool quiet, int units) {
    std::vector<std::string> args = {"--project", dir / "P.hpj", "--no-save", "--standard-dir", dir.Path()};
    if (quiet) args.push_back("--quiet");
    for (int i = 1; i <= units; ++i) args.push_back(dir / ("src/U" + std::to_string(i) + ".pas"));
    return args;
  }
  test::TTempDir dir;
};

TEST_F(ProgressTest, ShownOnATerminalForSeveralUnitsAndClearedAgain) {
  int exitCode = -1;
  std::string shown = RunOnTerminal(Args(false, 5), exitCode);
  EXPECT_EQ(exitCode, 0) << shown;
  for (int i = 1; i <= 5; ++i)
    EXPECT_NE(shown.find("[" + std::to_string(i) + "/5] " + (dir / ("src/U" + std::to_string(i) + ".pas"))),
              std::string::npos)
        << shown;
  EXPECT_NE(shown.find("\r\033[K"), std::string::npos);
}

// --html tells how far the site is too, then clears the line before its summary.
TEST_F(ProgressTest, TheSiteShowsItsPagesOnATerminal) {
  std::vector<std::string> args = Args(false, 5);
  args[2] = "--template";  // in place of --no-save: the site is made from the saved project
  args.insert(args.end(), {"--html", dir / "site"});
  int exitCode = -1;
  const std::string shown = RunOnTerminal(args, exitCode);
  EXPECT_EQ(exitCode, 0) << shown;
  EXPECT_NE(shown.find("reading the help..."), std::string::npos) << shown;
  // Every unit gives its unit topic: five pages.
  const size_t pages = shown.find("writing the site: 5/5 pages");
  ASSERT_NE(pages, std::string::npos) << shown;
  const size_t cleared = shown.find("\r\033[K", pages), summary = shown.find("site -> ", pages);
  ASSERT_NE(summary, std::string::npos) << shown;
  EXPECT_LT(cleared, summary) << "the line is cleared before the summary";
  EXPECT_TRUE(test::FileExists(dir / "site/index.html"));

  // Quiet: nothing of it.
  args.push_back("--quiet");
  EXPECT_EQ(RunOnTerminal(args, exitCode).find("writing the site"), std::string::npos);
}

TEST_F(ProgressTest, NotShownWhenQuietOrForFewUnits) {
  int exitCode = -1;
  EXPECT_EQ(RunOnTerminal(Args(true, 5), exitCode).find("[1/5]"), std::string::npos);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(RunOnTerminal(Args(false, 2), exitCode).find("[1/2]"), std::string::npos);
  EXPECT_EQ(exitCode, 0);

  // Redirected stderr is no terminal: no progress even for five units.
  std::string command = std::string(QM_BIN_DIR) + "/quillmark-cli";
  for (const std::string& arg : Args(false, 5)) command += " '" + arg + "'";
  command += " >/dev/null 2>'" + (dir / "stderr") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(test::ReadFile(dir / "stderr"), "");
}

}  // namespace
}  // namespace qm
