// A rescan keeps what the author wrote into the topic file: edited
// descriptions are carried over, those of topics gone are kept beside it, a
// damaged file is left alone, and no failure loses a file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "compiler/HelpModel.h"
#include "driver/Scan.h"
#include "support/TestSupport.h"
#include "text/Errors.h"
#include "text/FileStream.h"

namespace qm {
namespace {

using test::Crlf;
using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

// Every scan writes this unit to src/Lamps.pas. Its three comments become the unit, class and
// Light descriptions. Dim has no comment, so the fresh scan gives Dim the placeholder text that
// the edits look for.
constexpr std::string_view kLamps = R"({ Lamps for the tests. }
unit Lamps;

interface

type
  { A lamp. }
  TLamp = class(TComponent)
  published
    { Lights the lamp. }
    procedure Light;
    procedure Dim;
    property Color: Integer read FColor;
  end;

implementation

end.
)";

// The ids of the unit's topics in each mode.
struct TIds {
  // One id per topic that the tests touch. TEdit points at a field through a member pointer, so
  // one table row serves both modes.
  std::string Unit, Class, Light, Dim;
};
// Classic ids end in _Unit or _Component and join class and member with an underscore.
const TIds kClassicIds{"Lamps_Unit", "TLamp_Component", "TLamp_Light", "TLamp_Dim"};
// Modern ids are qualified with dots, starting from the unit name.
const TIds kModernIds{"Lamps", "Lamps.TLamp", "Lamps.TLamp.Light", "Lamps.TLamp.Dim"};

// The test parameter is the Delphi version; the suite below runs with 5 and 12.
class CarryOverTest : public ::testing::TestWithParam<int> {
 protected:
  // Clears injected write faults, so a test that stops between FailWritesAfter and Clear does not
  // leave later tests failing their writes.
  void TearDown() override { file_faults::Clear(); }

  int Version() const { return GetParam(); }
  // Versions from 12 up use the modern ids. For example, 5 gives "TLamp_Dim" and 12 gives
  // "Lamps.TLamp.Dim".
  const TIds& Ids() const { return Version() >= 12 ? kModernIds : kClassicIds; }
  // The topic file the scan writes into the temporary folder, beside Help.hpj rather than in src.
  std::string Rtf() const { return dir / "Lamps.rtf"; }

  // Writes the unit with CR LF line ends on every call, so a test changes the source by passing
  // other text. With fresh set, the scan rebuilds from the source alone (see the Fresh tests).
  TScanResult Scan(std::string_view unit = kLamps, bool fresh = false) {
    std::filesystem::create_directories(dir / "src");
    WriteFile(dir / "src/Lamps.pas", Crlf(unit));
    TScanOptions options;
    options.ProjectFile = dir / "Help.hpj";
    options.DelphiVersion = Version();
    options.Fresh = fresh;
    TFileSink sink;
    return ScanUnit(dir / "src/Lamps.pas", ReadFile(dir / "src/Lamps.pas"), options, sink);
  }

  // Text replaced in the topic file: the first Was after the topic's id.
  static std::string Edited(std::string rtf, const std::string& id, std::string_view was, std::string_view now) {
    // The topic is found by its id footnote, and the search for Was starts there. A Was that also
    // occurs in an earlier topic is therefore not the one replaced.
    const size_t topic = rtf.find("{\\super #} " + id + "}}");
    EXPECT_NE(topic, std::string::npos) << id;
    const size_t at = rtf.find(was, topic);
    EXPECT_NE(at, std::string::npos) << id << ": " << was;
    // The EXPECTs have already failed by now. Returning the text unchanged keeps the test going
    // without calling replace with npos, which would throw.
    if (topic == std::string::npos || at == std::string::npos) return rtf;
    return rtf.replace(at, was.size(), now);
  }

  // The files in the folder (temporary files of a failed write included).
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    return names;
  }

  TTempDir dir;
};

// Each row: a topic's description as the fresh scan writes it, what the
// author wrote in its place, and what the rescan writes there.
struct TEdit {
  const char* Name;
  // Picks the topic this row edits. It is resolved per mode as Ids().*Topic.
  std::string TIds::*Topic;
  // Written as the classic mode writes it, spaces included. The test trims them for the modern
  // mode.
  const char* Was;
  const char* Written;
  // Groups come back as on/off control words. For example, "{\b all}" becomes "\b all\b0 ".
  const char* Carried;
};

// The Carried column shows the rewrite: {\fs28 big} becomes \fs28 big\fs20, and \par\par gains a
// space. A jump with its hidden target keeps its group, and escaped backslashes and braces pass
// unchanged.
const TEdit kEdits[] = {
    {"member placeholder, plain", &TIds::Dim, "!!! ENTER DESCRIPTION HERE", "Dims the lamp.", "Dims the lamp."},
    {"member comment, formatted", &TIds::Light, " Lights the lamp. ", "Lights {\\b all} of it, {\\i softly}.",
     "Lights \\b all\\b0  of it, \\i softly\\i0 ."},
    {"class, several paragraphs", &TIds::Class, " A lamp. ", "First.\\par Second line\\line more.\\par\\par Third.",
     "First.\\par Second line\\line more.\\par \\par Third."},
    {"unit, underline and size", &TIds::Unit, " Lamps for the tests. ", "Unit {\\ul lamps} {\\fs28 big}.",
     "Unit \\ul lamps\\ulnone  \\fs28 big\\fs20 ."},
    {"member, jump and colour", &TIds::Dim, "!!! ENTER DESCRIPTION HERE",
     "See {\\uldb Light{\\v TLamp_Light}}, {\\cf9 red} {\\f1 code}.",
     "See {\\uldb Light{\\v TLamp_Light}}, \\cf9 red\\cf0  \\f1 code\\f0 ."},
    {"member, braces and backslashes as text", &TIds::Dim, "!!! ENTER DESCRIPTION HERE", "a \\\\ b \\{c\\}",
     "a \\\\ b \\{c\\}"},
    // The source's text kept and more written around it: unchanged bytes
    // before or after it must not pass for an unedited description.
    {"member comment, a sentence added after it", &TIds::Light, " Lights the lamp. ", "Lights the lamp. Twice.",
     "Lights the lamp. Twice."},
    {"member comment, a paragraph added after it", &TIds::Light, " Lights the lamp. ",
     " Lights the lamp. \\par Then dims it.", " Lights the lamp. \\par Then dims it."},
    {"member comment, words put before it", &TIds::Light, " Lights the lamp. ", "Note: Lights the lamp. ",
     "Note: Lights the lamp. "},
};

TEST_P(CarryOverTest, AnEditedDescriptionIsCarriedAndTheRestIsTheFreshScan) {
  Scan();
  const std::string fresh = ReadFile(Rtf());
  for (const TEdit& edit : kEdits) {
    SCOPED_TRACE(edit.Name);
    const std::string& id = Ids().*edit.Topic;
    // Each row starts again from the fresh file, so no row sees an earlier row's edit.
    WriteFile(Rtf(), fresh);
    std::string was = edit.Was;
    // The unit's comment ends its line; the modern reader keeps only its text.
    if (Version() < 12 && edit.Topic == &TIds::Unit) was += "\r\n";
    // The modern writer drops the spaces around comment-derived text, so " A lamp. " becomes "A
    // lamp.". The placeholder stays as it is.
    if (Version() >= 12) was = was == " Lamps for the tests. " || was == " A lamp. " || was == " Lights the lamp. "
                                   ? was.substr(1, was.size() - 2)
                                   : was;
    // The author's file. The expected rescan output is the fresh file with only the same span set
    // to Carried.
    const std::string old = Edited(fresh, id, was, edit.Written);
    WriteFile(Rtf(), old);

    const TScanResult result = Scan();
    EXPECT_EQ(ReadFile(Rtf()), Edited(fresh, id, was, edit.Carried));
    // Exactly one description is carried, nothing is orphaned, and the backup holds the author's
    // file byte for byte.
    EXPECT_EQ(result.Kept.Carried, 1);
    EXPECT_TRUE(result.Kept.Orphans.empty());
    EXPECT_EQ(ReadFile(Rtf() + ".bak"), old);
    int carried = 0;
    // The report must agree: exactly one topic is flagged carried, and it is the edited id, marked
    // as described.
    for (const TTopicRecord& topic : result.Report.Topics) {
      carried += topic.Carried;
      if (topic.Carried) {
        EXPECT_EQ(topic.Id, id);
        EXPECT_TRUE(topic.Described);
      }
    }
    EXPECT_EQ(carried, 1);

    // Scanned again, the carried text stays as it is.
    const std::string once = ReadFile(Rtf());
    // On a second rescan the carried text still counts as the author's, and the file bytes do not
    // change.
    EXPECT_EQ(Scan().Kept.Carried, 1);
    EXPECT_EQ(ReadFile(Rtf()), once);
  }
}

// The edits of three topics, saved by LibreOffice Writer (which rewrites the
// whole file in its own words and drops most \keepn): the rescan finds the
// three and no other, and writes them as they were written.
TEST_P(CarryOverTest, EditsSavedByLibreOfficeAreCarriedAndNothingElse) {
  // The exit status of command -v shows whether soffice is on the path.
  if (std::system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup.sh installs it";
  Scan();
  const std::string fresh = ReadFile(Rtf());
  // As in the test above, modern descriptions lack the spaces and the classic unit description
  // carries its CR LF.
  const bool modern = Version() >= 12;
  const struct {
    std::string Id, Was, Written, Carried;
  } edits[] = {
      {Ids().Dim, "!!! ENTER DESCRIPTION HERE", "Dims the lamp {\\b slowly}.", "Dims the lamp \\b slowly\\b0 ."},
      {Ids().Class, modern ? "A lamp." : " A lamp. ", "First.\\par Second {\\i line}.",
       "First.\\par Second \\i line\\i0 ."},
      {Ids().Unit, modern ? "Lamps for the tests." : " Lamps for the tests. \r\n", "Unit {\\ul text}.",
       "Unit \\ul text\\ulnone ."},
  };
  // Both texts take the same three edits in the same order. Each edit touches only the span after
  // its own topic's id.
  std::string edited = fresh, expected = fresh;
  for (const auto& edit : edits) {
    edited = Edited(edited, edit.Id, edit.Was, edit.Written);
    expected = Edited(expected, edit.Id, edit.Was, edit.Carried);
  }
  // The edited copy is converted in its own folder with output to another one, so the topic file
  // itself is never converted in place.
  std::filesystem::create_directory(dir / "lo");
  WriteFile(dir / "lo/Lamps.rtf", edited);
  // HOME and UserInstallation point into the temporary folder, so LibreOffice runs with a
  // throwaway profile.
  const std::string command = "cd " + dir / "lo" + " && HOME=" + dir.Path() + " soffice -env:UserInstallation=file://" +
                              dir.Path() + "profile --headless --convert-to rtf --outdir " + dir / "saved" +
                              " Lamps.rtf >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string saved = ReadFile(dir / "saved/Lamps.rtf");
  // Proves that LibreOffice really rewrote the file; otherwise this test would only repeat the one
  // above.
  ASSERT_NE(saved, edited);
  WriteFile(Rtf(), saved);

  const TScanResult result = Scan();
  // Exactly three are carried: LibreOffice's rewording of untouched topics must not count as
  // edits.
  EXPECT_EQ(result.Kept.Carried, 3);
  EXPECT_TRUE(result.Kept.Orphans.empty());
  EXPECT_EQ(ReadFile(Rtf()), expected);
}

TEST_P(CarryOverTest, AFileWithoutAuthorTextIsRewrittenByteForByteAndNothingElseAppears) {
  Scan();
  const std::string fresh = ReadFile(Rtf());
  const TScanResult again = Scan();
  EXPECT_EQ(ReadFile(Rtf()), fresh);
  EXPECT_TRUE(again.Kept.HadTopicFile);
  EXPECT_EQ(again.Kept.Carried, 0);
  // An unchanged file gets no backup. The folder then holds only the topic file: no .bak, orphans
  // or temporary file.
  EXPECT_TRUE(again.Kept.BackupFile.empty());
  EXPECT_EQ(Files(), (std::set<std::string>{"Lamps.rtf"}));
}

TEST_P(CarryOverTest, WhatAnEditedFileHoldsIsWrittenAsTextNeverAsItsControlWords) {
  Scan();
  const std::string fresh = ReadFile(Rtf());
  WriteFile(Rtf(), Edited(fresh, Ids().Dim, "!!! ENTER DESCRIPTION HERE",
                          "Shown{\\object\\objemb{\\*\\objdata 0102}} {\\field{\\*\\fldinst SHELL cmd}{\\fldrslt link}} "
                          "{\\*\\secret hidden} {\\uldb run{\\v !ExecProgram(calc)}} \\'e9t\\'e9 \\u8364? end"));
  ASSERT_EQ(Scan().Kept.Carried, 1);
  const std::string rtf = ReadFile(Rtf());
  // None of these control words or their payloads may survive. \' is in the list too, so the
  // escaped letters must be written some other way than hex escapes.
  for (const char* word : {"\\object", "\\objdata", "\\field", "\\fldinst", "\\*", "secret", "ExecProgram", "\\'"})
    EXPECT_EQ(rtf.find(word), std::string::npos) << word;
  // The text the reader showed reaches the new file, and reads back the same.
  const compiler::TTopicFile read = compiler::ReadTopicFile(rtf, Rtf());
  std::string text;
  for (const compiler::TTopic& topic : read.Topics)
    if (!topic.Ids.empty() && topic.Ids.front() == Ids().Dim)
      for (const compiler::TInline& piece : topic.Body.back().Inlines) text += piece.Text;
  // The field keeps its result "link" and the jump keeps its text "run". The hidden group leaves a
  // double space, and the escapes arrive as UTF-8.
  EXPECT_EQ(text, "Shown link  run \xC3\xA9t\xC3\xA9 \xE2\x82\xAC end");
}

TEST_P(CarryOverTest, ARenamedMembersTextGoesToTheOrphansFileAndNothingElseChanges) {
  Scan();
  const std::string old = Edited(ReadFile(Rtf()), Ids().Dim, "!!! ENTER DESCRIPTION HERE", "Dims it {\\b slowly}.");
  WriteFile(Rtf(), old);
  std::string renamed(kLamps);
  // Renames the declaration "procedure Dim;" to Darken, so the edited Dim topic no longer has a
  // member.
  renamed.replace(renamed.find("Dim;"), 3, "Darken");

  const TScanResult result = Scan(renamed);
  const std::string newFile = ReadFile(Rtf());
  // The edited text becomes one orphan of kind "method", written to Lamps.orphans.rtf beside the
  // topic file.
  ASSERT_EQ(result.Kept.Orphans.size(), 1u);
  EXPECT_EQ(result.Kept.Orphans[0].Id, Ids().Dim);
  EXPECT_EQ(result.Kept.Orphans[0].Kind, "method");
  EXPECT_EQ(result.Kept.OrphansFile, dir / "Lamps.orphans.rtf");
  EXPECT_EQ(ReadFile(Rtf() + ".bak"), old);
  // The new file is what a fresh scan of the renamed unit writes.
  std::filesystem::remove(Rtf());
  Scan(renamed);
  EXPECT_EQ(newFile, ReadFile(Rtf()));

  // The orphans file is a topic file holding the text under its old id.
  const std::string orphans = ReadFile(dir / "Lamps.orphans.rtf");
  const compiler::TTopicFile read = compiler::ReadTopicFile(orphans, "orphans");
  EXPECT_TRUE(read.Problems.empty());
  ASSERT_EQ(read.Topics.size(), 1u);
  EXPECT_EQ(read.Topics[0].Ids, std::vector<std::string>{Ids().Dim});
  // The orphan keeps its text in the flattened form of the carried descriptions.
  EXPECT_NE(orphans.find("Dims it \\b slowly\\b0 ."), std::string::npos);

  // A later orphan joins it; the earlier one is neither lost nor repeated.
  WriteFile(Rtf(), Edited(ReadFile(Rtf()), Ids().Light, Version() >= 12 ? "Lights the lamp." : " Lights the lamp. ",
                          "Turns it on."));
  std::string without = renamed;
  // The match uses LF because Scan converts to CR LF only when it writes. The comment line and the
  // declaration go, so Light loses its member.
  without.replace(without.find("    { Lights the lamp. }"), std::string("    { Lights the lamp. }\n    procedure Light;").size(), "");
  const TScanResult later = Scan(without);
  // This scan reports only the new orphan, yet the file then holds both, the earlier one first.
  EXPECT_EQ(later.Kept.Orphans.size(), 1u);
  const compiler::TTopicFile both = compiler::ReadTopicFile(ReadFile(dir / "Lamps.orphans.rtf"), "orphans");
  ASSERT_EQ(both.Topics.size(), 2u);
  EXPECT_EQ(both.Topics[0].Ids.front(), Ids().Dim);
  EXPECT_EQ(both.Topics[1].Ids.front(), Ids().Light);
}

TEST_P(CarryOverTest, ADamagedTopicFileFailsTheUnitAndStaysUntouchedUnlessFresh) {
  Scan();
  const std::string fresh = ReadFile(Rtf());
  // A file cut in half, a file that is not RTF, one with an extra closing brace, and an empty one.
  for (const std::string& damaged : {fresh.substr(0, fresh.size() / 2), std::string("plain text, no RTF\n"),
                                     fresh + "}", std::string()}) {
    WriteFile(Rtf(), damaged);
    try {
      Scan();
      ADD_FAILURE() << "no error for " << damaged.substr(0, 20);
    } catch (const EAppError& e) {
      // The error must name the topic file. Then the file's bytes must be unchanged and no other
      // file may appear.
      EXPECT_NE(std::string(e.what()).find(Rtf()), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(Rtf()), damaged);
    EXPECT_EQ(Files(), (std::set<std::string>{"Lamps.rtf"}));
  }
  // From the source alone: written anew, the damaged file kept as the backup.
  const std::string damaged = fresh.substr(0, 100);
  WriteFile(Rtf(), damaged);
  // With fresh set, the damaged file is not read. It is replaced and kept as the reported backup.
  const TScanResult result = Scan(kLamps, true);
  EXPECT_EQ(ReadFile(Rtf()), fresh);
  EXPECT_EQ(ReadFile(Rtf() + ".bak"), damaged);
  EXPECT_EQ(result.Kept.BackupFile, Rtf() + ".bak");
}

TEST_P(CarryOverTest, FreshDropsTheAuthorsTextButKeepsTheBackup) {
  Scan();
  const std::string fresh = ReadFile(Rtf());
  const std::string edited = Edited(fresh, Ids().Dim, "!!! ENTER DESCRIPTION HERE", "Mine.");
  WriteFile(Rtf(), edited);
  // A fresh scan carries nothing, but the author's edited file survives as the backup.
  const TScanResult result = Scan(kLamps, true);
  EXPECT_EQ(ReadFile(Rtf()), fresh);
  EXPECT_EQ(ReadFile(Rtf() + ".bak"), edited);
  EXPECT_EQ(result.Kept.Carried, 0);
}

TEST_P(CarryOverTest, ADiskFullDuringTheRescanLeavesEveryFileCompleteOrAbsent) {
  Scan();
  // Two edits: Dim's becomes an orphan after the rename and the class's is carried. The rescan
  // therefore writes a backup, an orphans file and a topic file.
  const std::string old =
      Edited(Edited(ReadFile(Rtf()), Ids().Dim, "!!! ENTER DESCRIPTION HERE", "Gone soon."), Ids().Class,
             Version() >= 12 ? "A lamp." : " A lamp. ", "Kept.");
  std::string renamed(kLamps);
  renamed.replace(renamed.find("Dim;"), 3, "Darken");
  struct TFault {
    const char* Name;
    std::uint64_t Budget;
    const char* PathPart;
  };
  // The third budget is old.size() + 10. By its name, this row lets a backup of old's size through
  // and fails ten bytes into the topic file (Lamps.rtf.bak also contains "Lamps.rtf").
  const TFault faults[] = {{"backup", 10, ".bak"},
                           {"orphans file", 10, ".orphans.rtf"},
                           {"topic file, after the backup", old.size() + 10, "Lamps.rtf"},
                           {"every file", 0, ""}};
  for (const TFault& fault : faults) {
    SCOPED_TRACE(fault.Name);
    // Each row starts from an empty folder holding only the author's file, so nothing left by the
    // previous row is mistaken for this row's output.
    for (const std::string& name : Files()) std::filesystem::remove(dir / name);
    WriteFile(Rtf(), old);
    file_faults::FailWritesAfter(fault.Budget, ENOSPC, fault.PathPart);
    EXPECT_THROW(Scan(renamed), EAppError);
    // Cleared at once, so the next row and the final scan write normally.
    file_faults::Clear();

    EXPECT_EQ(ReadFile(Rtf()), old);
    // Any other file left must be complete: a backup equal to old, or an orphans file holding just
    // Dim. Anything else fails.
    for (const std::string& name : Files()) {
      if (name == "Lamps.rtf") continue;
      if (name == "Lamps.rtf.bak") {
        EXPECT_EQ(ReadFile(dir / name), old);
      } else if (name == "Lamps.orphans.rtf") {
        const compiler::TTopicFile read = compiler::ReadTopicFile(ReadFile(dir / name), name);
        EXPECT_TRUE(read.Problems.empty());
        ASSERT_EQ(read.Topics.size(), 1u);
        EXPECT_EQ(read.Topics[0].Ids.front(), Ids().Dim);
      } else {
        ADD_FAILURE() << "left behind: " << name;
      }
    }
  }
  // With room again, the same rescan goes through.
  const TScanResult result = Scan(renamed);
  EXPECT_EQ(result.Kept.Carried, 1);
  EXPECT_EQ(result.Kept.Orphans.size(), 1u);
}

// Test names end in Delphi5 or Delphi12.
INSTANTIATE_TEST_SUITE_P(Modes, CarryOverTest, ::testing::Values(5, 12),
                         [](const ::testing::TestParamInfo<int>& info) { return "Delphi" + std::to_string(info.param); });

}  // namespace
}  // namespace qm
