// `cmake --install` of this build into a fresh prefix: both programs, the
// standard lists beside them, the desktop entry and its icon, the manual
// page and the bash completion, and the installed command line at work.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include "support/TestSupport.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Executable(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR) != 0;
}

class InstallTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix = new test::TTempDir;
    installed = Shell("'" QM_CMAKE "' --install '" QM_BUILD_DIR "' --prefix '" + prefix->Path() + "' >'" +
                      (*prefix / "install.log") + "' 2>&1") == 0;
  }
  static void TearDownTestSuite() {
    delete prefix;
    prefix = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installed) << test::ReadFile(*prefix / "install.log"); }
  static std::string At(const std::string& path) { return *prefix / path; }

  static test::TTempDir* prefix;
  static bool installed;
};

test::TTempDir* InstallTest::prefix = nullptr;
bool InstallTest::installed = false;

TEST_F(InstallTest, ProgramsWithTheirListsAndTheCommandLineWorksFromThere) {
  EXPECT_TRUE(Executable(At("bin/quillmark-cli")));
#ifdef QM_WITH_GUI
  EXPECT_TRUE(Executable(At("bin/quillmark")));
  // The type the entry opens: help projects by their name.
  const std::string mime = test::ReadFile(At("share/mime/packages/quillmark.xml"));
  EXPECT_NE(mime.find("<mime-type type=\"text/x-hpj\">"), std::string::npos) << mime;
  EXPECT_NE(mime.find("<glob pattern=\"*.hpj\"/>"), std::string::npos) << mime;
#endif
  for (const char* list : {"standard5.txt", "standard6.txt", "standard7.txt", "standard12.txt"})
    EXPECT_EQ(test::ReadFile(At(std::string("bin/") + list)), test::ReadFile(std::string(QM_SOURCE_DIR "/data/") + list))
        << list;

  // The installed program finds its lists beside itself: no warning.
  const int exit = Shell("'" + At("bin/quillmark-cli") + "' -q --delphi=7 --project '" + At("work/Example.hpj") +
                         "' '" QM_SOURCE_DIR "/examples' >'" + At("out") + "' 2>'" + At("err") + "'");
  EXPECT_EQ(exit, 0) << test::ReadFile(At("err"));
  EXPECT_EQ(test::ReadFile(At("err")), "");
  EXPECT_EQ(test::ReadFile(At("out")).rfind("Description coverage: ", 0), 0u);
  EXPECT_TRUE(test::FileExists(At("work/Blinkers.rtf")));
  EXPECT_TRUE(test::FileExists(At("work/Example.hpj")));
}

#ifdef QM_WITH_GUI
TEST_F(InstallTest, DesktopEntryStartsTheInstalledWindowWithItsIcon) {
  const std::string entry = test::ReadFile(At("share/applications/quillmark.desktop"));
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  for (const char* line : {"\nType=Application\n", "\nName=Quillmark\n", "\nExec=quillmark %f\n", "\nIcon=quillmark\n",
                           "\nMimeType=text/x-hpj;\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  EXPECT_TRUE(Executable(At("bin/quillmark")));
  EXPECT_EQ(test::ReadFile(At("share/icons/hicolor/64x64/apps/quillmark.png")).substr(1, 3), "PNG");
}
#endif

TEST_F(InstallTest, ManualPageAndCompletionWhereManAndBashLookForThem) {
  // man finds the page through the prefix's manual path, as it would under /usr/local.
  ASSERT_EQ(Shell("MANWIDTH=80 man -M '" + At("share/man") + "' quillmark-cli >'" + At("page") + "' 2>&1"), 0)
      << test::ReadFile(At("page"));
  const std::string page = test::ReadFile(At("page"));
  EXPECT_NE(page.find("QUILLMARK-CLI(1)"), std::string::npos);
  EXPECT_NE(page.find("--exclude PATTERN"), std::string::npos);

  const std::string completion = At("share/bash-completion/completions/quillmark-cli");
  ASSERT_EQ(Shell("bash --norc -c 'compopt() { :; }; source \"" + completion +
                  "\"; complete -p quillmark-cli; COMP_WORDS=(quillmark-cli --qu); COMP_CWORD=1; _quillmark_cli;"
                  " echo \"${COMPREPLY[*]}\"' >'" + At("completion") + "' 2>&1"),
            0);
  EXPECT_EQ(test::ReadFile(At("completion")), "complete -F _quillmark_cli quillmark-cli\n--quiet\n");
}

}  // namespace
}  // namespace qm
