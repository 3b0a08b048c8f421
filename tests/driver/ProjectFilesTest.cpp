/*
 * Tests the window session's project commands against a headless window that logs each list,
 * action, status and open call: New Project, Open Project, Save Project and opening list entries.
 * The functions that build project text from the embedded template, merge a file list into an
 * existing project, and read or write the Delphi version comment line are tested directly.
 * Failures are made with injected write faults and with folders standing where files should be.
 * They show that a failed open or save leaves the project file, the list and the window as they
 * were.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "EmbeddedResources.h"
#include "window/Session.h"
#include "compiler/HelpModel.h"
#include "driver/ProjectFiles.h"
#include "driver/ProjectMerge.h"
#include "support/HeadlessWindow.h"
#include "support/TestSupport.h"
#include "text/Errors.h"
#include "text/FileStream.h"

namespace qm {
namespace {

using test::Crlf;
using test::FileExists;
using test::ReadFile;
using test::TTempDir;
using test::WriteFile;
using Lines = std::vector<std::string>;

// The project file the template gives for a help file and the lines between
// "[FILES]" and "[WINDOWS]".
std::string ExpectedProject(const std::string& helpFile, const std::string& filesBlock) {
  // The template with its placeholders filled, in CR LF. filesBlock is the file list's lines plus
  // the template's own blank lines. For example, no entries give "\n\n" and one entry gives
  // "a.rtf\n\n\n".
  return Crlf(
      "; This file is maintained by HCW. Do not modify this file directly.\n"
      "\n"
      "[OPTIONS]\n"
      "COMPRESS=12 Hall Zeck\n"
      "LCID=0x409 0x0 0x0 ; English (United States)\n"
      "REPORT=Yes\n"
      "HLP=" + helpFile + "\n"
      "\n"
      "[FILES]\n" + filesBlock +
      "[WINDOWS]\n"
      "main=\"\",(399,380,578,612),0,(r16777215),(r12632256)\n"
      "list=\"\",(211,276,252,684),0,(r13041663),(r12632256)\n"
      "\n"
      "[CONFIG]\n"
      "BrowseButtons()\n");
}

// Counts files and folders alike, to check that a save leaves no temporary file behind.
int EntriesIn(const std::string& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.exists();
  return count;
}

// session is declared after window and dir, so both exist when its initializer uses them.
class ProjectFiles : public ::testing::Test {
 protected:
  TTempDir dir;
  THeadlessWindow window;
  TWindowSession session{window, dir.Path()};

  // Queues the path for the new-project dialog, fills the list directly, and clears the log so a
  // test sees only later calls.
  void NewProject(const std::string& path, const Lines& entries) {
    window.QueueProjectFile(path);
    session.ChooseNewProject();
    for (const std::string& entry : entries) window.ListAppend(entry);
    window.ClearLog();
  }
};

TEST_F(ProjectFiles, NewProjectStartsAnEmptyListWithoutTouchingTheDisk) {
  // With no path queued the dialog is cancelled: nothing is logged, there is no project, and
  // ScanUnit stays off.
  session.ChooseNewProject();  // cancelled
  EXPECT_EQ(window.Log(), Lines{});
  EXPECT_EQ(session.ProjectFile(), "");
  EXPECT_FALSE(window.Enabled(TAppAction::ScanUnit));

  window.ListAppend("stale.rtf");
  window.ClearLog();
  const std::string path = dir / "Lib.hpj";
  window.QueueProjectFile(path);
  session.ChooseNewProject();
  // The list is cleared and both actions are enabled, but the file is created only by a save.
  EXPECT_EQ(window.Log(), (Lines{"clear list", "enable ScanUnit", "enable SaveProject", "status " + path}));
  EXPECT_EQ(session.ProjectFile(), path);
  EXPECT_EQ(window.List(), Lines{});
  EXPECT_FALSE(FileExists(path));

  // A later cancel keeps the project.
  window.ListAppend("kept.rtf");
  window.ClearLog();
  session.ChooseNewProject();
  // Both dialogs are cancelled with nothing queued; neither changes the project or its list.
  session.ChooseProjectToOpen();
  EXPECT_EQ(window.Log(), Lines{});
  EXPECT_EQ(session.ProjectFile(), path);
  EXPECT_EQ(window.List(), Lines{"kept.rtf"});
}

// The version is kept on a comment line the help compilers pass over; a
// project that never left the first version keeps the template's bytes.
TEST_F(ProjectFiles, TheDelphiVersionIsRecordedInTheProjectAndSelectedWhenItIsOpened) {
  // Each of the three versions selected below gets an empty standard list file in the session's
  // folder.
  for (const char* list : {"standard5.txt", "standard7.txt", "standard12.txt"}) WriteFile(dir / list, "");
  const std::string path = dir / "Lib.hpj";
  NewProject(path, {"a.rtf"});
  session.SaveProject();
  // Saved with no version chosen, the file is the template byte for byte.
  EXPECT_EQ(ReadFile(path), ExpectedProject("Lib.hlp", "a.rtf\n\n\n"));

  session.SelectDelphiVersion(12);
  session.OpenProject(path);
  // A file without a version line reports none and keeps the version selected before opening.
  EXPECT_EQ(session.ProjectVersion(), std::nullopt);
  EXPECT_EQ(session.DelphiVersion(), 12) << "a project without a version leaves the chosen one";
  session.SaveProject();
  const std::string recorded = ReadFile(path);
  std::string expected = ExpectedProject("Lib.hlp", "a.rtf\n\n\n");
  // The line goes just before [OPTIONS], below the template's header comment.
  expected.insert(expected.find("[OPTIONS]"), "; Quillmark Delphi version: 12\r\n");
  EXPECT_EQ(recorded, expected);
  // The line is a comment: the file list and the help project reader see one file and no problem.
  EXPECT_EQ(ProjectFileList(recorded), Lines{"a.rtf"});
  const compiler::THelpProject compiled = compiler::ReadHelpProject(recorded, path);
  EXPECT_TRUE(compiled.Problems.empty());
  EXPECT_EQ(compiled.Files.size(), 1u);

  // A second session over the same folder selects 12 from the line it reads.
  TWindowSession second(window, dir.Path());
  second.Start();
  second.OpenProject(path);
  EXPECT_EQ(second.ProjectVersion(), 12);
  EXPECT_EQ(second.DelphiVersion(), 12);
  // Once recorded, the line follows the version, the first one included.
  second.SelectDelphiVersion(7);
  second.SaveProject();
  EXPECT_EQ(ProjectVersion(ReadFile(path)), 7);
  second.SelectDelphiVersion(5);
  // Opening selects the recorded 7 over the 5 chosen before. Choosing 5 again and saving records
  // 5.
  second.OpenProject(path);
  second.SelectDelphiVersion(5);
  second.SaveProject();
  EXPECT_EQ(ProjectVersion(ReadFile(path)), 5);
}

TEST(ProjectVersionLine, ReadAndWrittenInPlace) {
  struct Case {
    std::string Text;
    std::optional<int> Version;
  };
  // Spaces around the parts are allowed. 8 and "12x" give no version, and with two lines the first
  // one wins.
  for (const Case& c : std::vector<Case>{{"", std::nullopt},
                                         {"[FILES]\r\n", std::nullopt},
                                         {"; Quillmark Delphi version: 12\r\n[FILES]\r\n", 12},
                                         {"  ; Quillmark Delphi version:  6 \r\n", 6},
                                         {"; Quillmark Delphi version: 8\r\n", std::nullopt},
                                         {"; Quillmark Delphi version: 12x\r\n", std::nullopt},
                                         {"; Quillmark Delphi version: 7\n; Quillmark Delphi version: 12\n", 7}})
    EXPECT_EQ(ProjectVersion(c.Text), c.Version) << c.Text;
  // Without a version line, one is inserted before [OPTIONS]; an existing line is replaced where
  // it stands.
  EXPECT_EQ(WithProjectVersion("; top\r\n\r\n[OPTIONS]\r\nA=1\r\n[FILES]\r\n", 12),
            "; top\r\n\r\n; Quillmark Delphi version: 12\r\n[OPTIONS]\r\nA=1\r\n[FILES]\r\n");
  EXPECT_EQ(WithProjectVersion("[FILES]\r\na.rtf\r\n; Quillmark Delphi version: 12\r\n", 5),
            "[FILES]\r\na.rtf\r\n; Quillmark Delphi version: 5\r\n");
}

TEST_F(ProjectFiles, OpenProjectListsTheTrimmedFilesSectionAndShowsThePath) {
  const std::string path = std::string(QM_TEST_DATA) + "/settings/library.hpj";
  window.ListAppend("stale.rtf");
  window.SetStatusText("earlier");
  window.ClearLog();
  window.QueueProjectFile(path);
  session.ChooseProjectToOpen();
  // The list is cleared first, then one append per entry, then the actions and status. The
  // fixture's comment line in its files section is not listed.
  EXPECT_EQ(window.Log(), (Lines{"clear list", "append a.rtf", "append b.rtf", "enable SaveProject",
                                 "enable ScanUnit", "status " + path}));
  EXPECT_EQ(session.ProjectFile(), path);
  EXPECT_EQ(window.List(), (Lines{"a.rtf", "b.rtf"}));
  EXPECT_TRUE(window.Enabled(TAppAction::SaveProject));
  EXPECT_TRUE(window.Enabled(TAppAction::ScanUnit));
}

TEST_F(ProjectFiles, OpenProjectOnAMissingFileOpensAnEmptyProjectThatSaveCreates) {
  const std::string path = dir / "New.hpj";
  window.QueueProjectFile(path);
  session.ChooseProjectToOpen();
  EXPECT_EQ(window.List(), Lines{});
  EXPECT_EQ(session.ProjectFile(), path);
  EXPECT_TRUE(window.Enabled(TAppAction::SaveProject));
  EXPECT_FALSE(FileExists(path));
  session.SaveProject();
  // A missing file opens as an empty project. The save then creates it from the template, with the
  // help file named after the project.
  EXPECT_EQ(ReadFile(path), ExpectedProject("New.hlp", "\n\n"));
}

TEST_F(ProjectFiles, OpenProjectThatCannotBeReadChangesNothing) {
  const std::string folder = dir / "Folder.hpj";
  ::mkdir(folder.c_str(), 0777);
  NewProject(dir / "Current.hpj", {"a.rtf"});
  window.QueueProjectFile(folder);
  try {
    session.ChooseProjectToOpen();
    ADD_FAILURE() << "no error";
  } catch (const EAppError& e) {
    // The message is the action and quoted path, then the system's error text.
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + folder + "\". Is a directory");
  }
  // The error comes before any change: no log entry, and the previous project and list remain.
  EXPECT_EQ(window.Log(), Lines{});
  EXPECT_EQ(session.ProjectFile(), dir / "Current.hpj");
  EXPECT_EQ(window.List(), Lines{"a.rtf"});
}

TEST_F(ProjectFiles, SaveProjectWritesTheTemplateEndsTheProjectAndOpensTheFile) {
  // The template's size is pinned, so a change to it fails here before the text comparisons below.
  ASSERT_EQ(resources::PrjFile().size(), 345u);
  const std::string path = dir / "Lib.hpj";
  NewProject(path, {"a.rtf", "b.rtf"});
  session.SaveProject();
  EXPECT_EQ(ReadFile(path), ExpectedProject("Lib.hlp", "a.rtf\nb.rtf\n\n\n"));
  // Saving ends the project: the list is cleared, both actions are disabled, the status is emptied
  // and the saved file is opened.
  EXPECT_EQ(window.Log(), (Lines{"clear list", "disable ScanUnit", "disable SaveProject", "status ",
                                 "open " + path}));
  EXPECT_EQ(session.ProjectFile(), path);
  // Only the project file is in the folder: no temporary file remains.
  EXPECT_EQ(EntriesIn(dir.Path()), 1);

  // Right after New Project: "[FILES]" then two empty lines; the old file is replaced.
  NewProject(path, {});
  session.SaveProject();
  EXPECT_EQ(ReadFile(path), ExpectedProject("Lib.hlp", "\n\n"));

  // A project without extension gets ".hlp" appended; dots in folders do not
  // count. A file scanned twice is listed once.
  std::filesystem::create_directory(dir / "v1.2");
  NewProject(dir / "v1.2/Project", {"u.rtf", "u.rtf"});
  session.SaveProject();
  // "Project" gets ".hlp" despite the dot in "v1.2", and the duplicate u.rtf is written once.
  EXPECT_EQ(ReadFile(dir / "v1.2/Project"), ExpectedProject("Project.hlp", "u.rtf\n\n\n"));
}

TEST(ProjectText, PlaceholdersAreFoundInAnyCase) {
  // Both placeholders match in any case. Each entry ends its line, so "%FILES\n\n" with two
  // entries gives a.rtf, b.rtf and two empty lines, and the line ends become CR LF.
  EXPECT_EQ(ComposeProjectText("HLP=%HelpFile\n[FILES]\n%FILES\n\nx=%helpFILE%Files", "a.rtf\r\nb.rtf\r\n",
                               "C:\\Help\\Lib.hlp"),
            Crlf("HLP=C:\\Help\\Lib.hlp\n[FILES]\na.rtf\nb.rtf\n\n\nx=C:\\Help\\Lib.hlpa.rtf\nb.rtf\n"));
  // Line ends of every kind come out as CR LF.
  EXPECT_EQ(ComposeProjectText("a\rb\nc\r\n%files", "x\ny\r", "h"), Crlf("a\nb\nc\nx\ny\n"));
  // Scanning resumes after each insertion. The first "%FILES" becomes "%files", which is not
  // matched again, and the original "%files" is replaced too.
  EXPECT_EQ(ReplaceAllIgnoreCase("%FILES%files%", "%files", "%files"), "%files%files%")
      << "inserted text is not searched again";
  // Locale case rules: an accented letter matches its capital.
  EXPECT_EQ(ReplaceAllIgnoreCase("[\xC9T\xC9]", "\xE9t\xE9", "x"), "[x]");
}

TEST_F(ProjectFiles, AFailedSaveLeavesTheProjectFileAndTheWindowAsTheyWere) {
  const std::string path = dir / "Lib.hpj";
  const std::string old = "[FILES]\r\nprecious.rtf\r\n";
  WriteFile(path, old);

  struct Case {
    std::string name, target;
    std::string message;
  } cases[] = {
      {"write fails part-way", path, "Cannot write file \"" + path + "\". No space left on device"},
      {"target is a folder", dir / "Folder.hpj", "Cannot open file \"" + dir / "Folder.hpj" + "\". Is a directory"},
      {"folder is a plain file", path + "/Inner.hpj",
       "Cannot create file \"" + path + "/Inner.hpj\". Not a directory"},
  };
  ::mkdir((dir / "Folder.hpj").c_str(), 0777);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewProject(c.target, {"a.rtf", "b.rtf"});
    // The status is set to the target so the check below shows it untouched.
    window.SetStatusText(c.target);
    window.ClearLog();
    // Only the real project file gets a write that fails with ENOSPC after 10 bytes.
    if (c.target == path) file_faults::FailWritesAfter(10, ENOSPC);
    try {
      session.SaveProject();
      ADD_FAILURE() << "no error";
    } catch (const EAppError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    file_faults::Clear();
    EXPECT_EQ(window.Log(), Lines{});
    EXPECT_EQ(window.List(), (Lines{"a.rtf", "b.rtf"}));
    EXPECT_TRUE(window.Enabled(TAppAction::SaveProject));
    EXPECT_TRUE(window.Enabled(TAppAction::ScanUnit));
    EXPECT_EQ(window.StatusText(), c.target);
    EXPECT_EQ(window.Opened(), Lines{});
    // The existing file keeps its bytes, and the folder holds just Lib.hpj and Folder.hpj.
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(EntriesIn(dir.Path()), 2) << "no temporary file is left";
  }
  // The same project saves once the fault is gone, its list replaced.
  NewProject(path, {"a.rtf"});
  session.SaveProject();
  // An existing file without placeholders keeps its text; only its file list entries are replaced,
  // so precious.rtf gives way to a.rtf.
  EXPECT_EQ(ReadFile(path), "[FILES]\r\na.rtf\r\n");
}

TEST_F(ProjectFiles, SavedReopenedAndSavedAgainKeepsAllButItsFileList) {
  const std::string path = dir / "Lib.hpj";
  // An existing project with more in it than the template: all of it stays,
  // only the entries of its file list are replaced, each listed once.
  WriteFile(path, ReadFile(std::string(QM_TEST_DATA) + "/settings/library.hpj"));
  window.QueueProjectFile(path);
  session.ChooseProjectToOpen();
  window.ListAppend("unit1.rtf");
  window.ListAppend("unit1.rtf");
  window.ListAppend("Sub Folder/unit 2.rtf");
  session.SaveProject();
  const std::string first = ReadFile(path);
  // The duplicate unit1.rtf is written once. The new entries follow the old ones, and the comment
  // line stays after them, ahead of the blank lines.
  EXPECT_EQ(first, Crlf("; This file is maintained by HCW. Do not modify this file directly.\n\n[OPTIONS]\n"
                        "COMPRESS=12 Hall Zeck\nTITLE=Widget Library Help\nHLP=Z:\\old\\Widgets.hlp\n\n[files]\n"
                        "a.rtf\nb.rtf\nunit1.rtf\nSub Folder/unit 2.rtf\n; b.rtf was renamed\n\n\n[WINDOWS]\n"
                        "main=\"\",(399,380,578,612),0,(r16777215),(r12632256)\n\n[CONFIG]\nBrowseButtons()\n"));

  window.QueueProjectFile(path);
  session.ChooseProjectToOpen();
  // Reopening lists the four entries but not the comment line, so saving again rewrites the same
  // bytes.
  EXPECT_EQ(window.List(), (Lines{"a.rtf", "b.rtf", "unit1.rtf", "Sub Folder/unit 2.rtf"}));
  session.SaveProject();
  EXPECT_EQ(ReadFile(path), first);
}

TEST_F(ProjectFiles, DoubleClickOpensTheSelectedEntryInTheProjectFolder) {
  NewProject(dir / "Lib.hpj", {"a.rtf", "/abs/b.rtf", "-x.rtf"});
  // Nothing is opened while no line is selected.
  session.OpenSelectedFile();  // nothing selected
  EXPECT_EQ(window.Opened(), Lines{});

  for (int i = 0; i < 3; ++i) {
    window.SelectListLine(i);
    session.OpenSelectedFile();
  }
  // A full path read from a project is still appended to the project folder.
  EXPECT_EQ(window.Opened(), (Lines{dir / "a.rtf", dir.Path() + "/abs/b.rtf", dir / "-x.rtf"}));
}

}  // namespace
}  // namespace qm
