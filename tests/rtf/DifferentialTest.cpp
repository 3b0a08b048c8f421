// The indexed description lookups against the plain ones: whole scans must
// write the same bytes, and single lookups must give the same text and leave
// the scanner in the same state, on many generated units full of the cases
// that make the plain algorithm's results depend on earlier searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/Scan.h"
#include "driver/UnitText.h"
#include "parser/EParser.h"
#include "support/TestSupport.h"
#include "text/FileStream.h"
#include "text/StringList.h"

namespace qm {
namespace {

// Generated Delphi-like units: classes with members and comments in every
// form, forward declarations, nested records (an early "end"), names that
// repeat, differ in case or are keywords, literals holding comment brackets,
// and sometimes a comment that never closes at the end of the text.
class TUnitMaker {
 public:
  explicit TUnitMaker(unsigned seed) : FRandom(seed) {}

  std::string Make() {
    FText.clear();
    FClasses.clear();
    if (Chance(70)) Comments();
    if (Chance(90)) Line(Pick({"unit", "Unit", "UNIT"}) + " Gen" + std::to_string(Below(100)) + ";");
    Line("");
    Line("interface");
    Line("");
    if (Chance(50)) Line("uses Classes, Controls;");
    const int typeSections = 1 + Below(3);
    for (int s = 0; s < typeSections; ++s) TypeSection();
    if (Chance(40)) Line("const Tab = #9; Brace = '{'; Close = '}'; Mark = '(*';");
    Line("");
    Line("implementation");
    Implementation();
    Line("end.");
    if (Chance(15)) FText += Pick({"{ never closed\n", "(* never\nclosed\n", "{", "(*", "// last"});
    return FText;
  }

 private:
  int Below(int n) { return static_cast<int>(FRandom() % static_cast<unsigned>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  std::string Pick(std::initializer_list<const char*> items) {
    return *(items.begin() + Below(static_cast<int>(items.size())));
  }
  void Line(const std::string& text) { FText += text + "\n"; }

  std::string Indent() { return std::string(static_cast<size_t>(Below(5)), ' '); }

  std::string CommentText() {
    return Pick({"{ Describes it. }", "{Tight}", "{}", "{ two\n  lines }", "{ a { b }",
                 "{$R+}", "(* Paren. *)", "(* paren\n   over lines *)", "(*)", "(**)",
                 "// line comment", "//", "{ quote ' inside }", "(* star * inside *)",
                 "{ Value }", "{ end }"});
  }

  // Zero or more comments before a declaration, with blank lines between.
  void Comments() {
    const int count = Below(4);
    for (int i = 0; i < count; ++i) {
      FText += Indent() + CommentText();
      FText += Chance(80) ? "\n" : " ";
      if (Chance(20)) FText += "\n";
    }
  }

  std::string ClassName() {
    std::string name = Pick({"TFoo", "TBar", "TBlink", "TShape", "TValue", "TItem", "Value"});
    if (Chance(30)) name += std::to_string(Below(4));
    if (Chance(10)) std::transform(name.begin(), name.end(), name.begin(), ::toupper);
    return name;
  }

  std::string MemberName() {
    std::string name = Pick({"Value", "Count", "Items", "Paint", "Start", "Data", "Caption",
                             "OnChange", "OnClick", "Reset", "TFoo", "Create", "Destroy",
                             "Register", "Read", "Index", "Default", "Name"});
    if (Chance(15)) name += std::to_string(Below(3));
    if (Chance(8)) std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    return name;
  }

  std::string Gap() { return Chance(10) ? " {c} " : " "; }

  void Member() {
    Comments();
    const std::string name = MemberName();
    std::string text;
    switch (Below(12)) {
      case 0: text = "procedure" + Gap() + name + ";"; break;
      case 1: text = "procedure " + name + "(A: Integer; Value: string); virtual;"; break;
      case 2: text = "function" + Gap() + name + ": Boolean; override;"; break;
      case 3: text = "constructor Create(AOwner: TComponent); override;"; break;
      case 4: text = "destructor Destroy; override;"; break;
      case 5: text = "class procedure " + name + ";"; break;
      case 6: text = "property" + Gap() + name + ": Integer read F" + name + " write Set" + name + ";"; break;
      case 7: text = "property On" + name + ": TNotifyEvent read FOn write FOn;"; break;
      case 8: text = "property " + name + ";"; break;
      case 9: text = "F" + name + ": Integer;"; break;
      case 10: text = "F" + name + ": record A, B: Integer; end;"; break;
      case 11: text = "property " + name + "[Index: Integer]: string read Get; default;"; break;
    }
    Line(Indent() + text + (Chance(10) ? " { after }" : ""));
  }

  void ClassBody() {
    const int sections = 1 + Below(4);
    for (int s = 0; s < sections; ++s) {
      if (s > 0 || Chance(70))
        Line("  " + Pick({"private", "protected", "public", "published", "PUBLISHED"}));
      const int members = Below(6);
      for (int m = 0; m < members; ++m) Member();
    }
    Line("  end;");
  }

  void TypeSection() {
    Line("type");
    const int count = 1 + Below(4);
    for (int i = 0; i < count; ++i) {
      Comments();
      const std::string name = Chance(30) && !FClasses.empty() ? FClasses[Below(static_cast<int>(FClasses.size()))]
                                                               : ClassName();
      FClasses.push_back(name);
      const std::string head = Indent() + name + (Chance(15) ? " " : "") + "=" + Gap();
      switch (Below(6)) {
        case 0: Line(head + "class;"); break;
        case 1: Line(head + "class(TObject);"); break;
        case 2:
          Line(head + "interface");
          ClassBody();
          break;
        case 3:
          Line(head + "record X, Y: Integer; end;");
          break;
        default:
          Line(head + "class(" + Pick({"TComponent", "TFoo", "TCustomControl"}) + ")");
          ClassBody();
      }
      if (Chance(20)) Line("  " + ClassName() + "Event = procedure(Sender: TObject) of object;");
    }
  }

  void Implementation() {
    const int bodies = Below(5);
    for (int i = 0; i < bodies; ++i) {
      const std::string cls = FClasses.empty() ? ClassName() : FClasses[Below(static_cast<int>(FClasses.size()))];
      Line("procedure " + cls + "." + MemberName() + ";");
      Line("begin");
      Line("  " + MemberName() + " := '" + Pick({"a{b", "}", "(*", "it''s", ""}) + "'; " +
           (Chance(30) ? "// done" : ""));
      Line("end;");
    }
  }

  std::mt19937 FRandom;
  std::string FText;
  std::vector<std::string> FClasses;
};

// Token soup: no grammar at all, so names follow names, texts begin with a
// name, "end" and "=" turn up anywhere, and comments open and close at random.
std::string MakeSoup(unsigned seed) {
  static const char* const kPieces[] = {
      "TFoo", "TBar", "tfoo", "Value", "end", "END", "class", "=", ";", "(", ")", "{c}",
      "{ d }", "(*p*)", "(* a\n b *)", "{x\ny}", "// l\n", "\n", "\r\n", " ", "  ", "'s'",
      "'{'", "procedure", "property", "function", "unit", "record", "}", "*)", "1.5", "$FF",
      "#13", ":", "Value:", "{", "(*", "(*)", "\n\n", "{$IFDEF X}", "(*$R+*)", "{$"};
  std::mt19937 random(seed);
  std::string text;
  const unsigned count = random() % 120;
  for (unsigned i = 0; i < count; ++i) {
    std::string piece = kPieces[random() % std::size(kPieces)];
    text += piece;
    if (random() % 3 == 0) text += ' ';
  }
  return text;
}

// The RTF file of a whole scan of the unit file at Path.
std::string ScanWith(TDescriptionSearch search, const std::string& path) {
  test::TTempDir dir;
  TScanOptions options;
  options.ProjectFile = dir / "Help.hpj";
  options.Search = search;
  TFileSink sink;
  return test::ReadFile(ScanUnit(path, ReadFileBytes(path), options, sink).RtfFile);
}

// The same scan kept in memory, with what its finder's lookups did.
TDescriptionSearchStats IndexedScanStats(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  const TUnitModel unit = ParseUnit(path, bytes, nullptr);
  TDescriptionFinder finder(JoinLinesCrlf(bytes), TDescriptionSearch::Indexed);
  TStringStream out;
  WriteTopicFile(unit, finder, TStandardList(), out);
  return finder.Stats();
}

std::string Excerpt(const std::string& text, size_t at) {
  const size_t from = at < 60 ? 0 : at - 60;
  return text.substr(from, 160);
}

// Whole scans: the indexed search writes exactly the bytes of the plain one.
void ExpectSameScan(const std::string& path, const std::string& what) {
  const std::string reference = ScanWith(TDescriptionSearch::Reference, path);
  const std::string indexed = ScanWith(TDescriptionSearch::Indexed, path);
  if (indexed != reference) {
    auto [a, b] = std::mismatch(indexed.begin(), indexed.end(), reference.begin(), reference.end());
    const size_t at = static_cast<size_t>(a - indexed.begin());
    ADD_FAILURE() << what << ": output differs at byte " << at << "\n  indexed:   "
                  << Excerpt(indexed, at) << "\n  reference: " << Excerpt(reference, at);
  }
}

TEST(DifferentialTest, GeneratedUnitsScanToTheSameBytes) {
  test::TTempDir dir;
  TDescriptionSearchStats all;
  for (unsigned seed = 1; seed <= 400; ++seed) {
    const std::string path = dir / ("Gen" + std::to_string(seed) + ".pas");
    test::WriteFile(path, TUnitMaker(seed).Make());
    ExpectSameScan(path, "seed " + std::to_string(seed));
    if (HasFailure()) break;  // one unit's report is enough to work from
    const TDescriptionSearchStats stats = IndexedScanStats(path);
    all.IndexedAnswers += stats.IndexedAnswers;
    all.ScannedAnswers += stats.ScannedAnswers;
  }
  // The indexed scans did answer from their indexes.
  EXPECT_GT(all.IndexedAnswers, 1000u);
  EXPECT_EQ(all.ScannedAnswers, 0u);
}

TEST(DifferentialTest, FixtureAndExampleUnitsScanToTheSameBytes) {
  std::vector<std::string> units;
  for (const std::string& folder : {std::string(QM_TEST_DATA) + "/rtf", std::string(QM_TEST_DATA) + "/perf",
                                   std::string(QM_SOURCE_DIR) + "/examples"})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".pas") units.push_back(entry.path().string());
  ASSERT_GE(units.size(), 5u);
  for (const std::string& unit : units) ExpectSameScan(unit, unit);
}

// A typical unit is answered from one index; a unit that ends inside a
// comment gets a second index for the scans that start inside that comment.
TEST(DifferentialTest, TypicalUnitsTakeTheIndexedPath) {
  struct {
    const char* Unit;
    std::uint64_t Builds;
  } cases[] = {{"/examples/ShapeKit.pas", 1}, {"/tests/data/perf/Quirks.pas", 2}};
  for (const auto& c : cases) {
    const TDescriptionSearchStats stats = IndexedScanStats(std::string(QM_SOURCE_DIR) + c.Unit);
    EXPECT_EQ(stats.IndexBuilds, c.Builds) << c.Unit;
    EXPECT_GT(stats.IndexedAnswers, 10u) << c.Unit;
    EXPECT_EQ(stats.ScannedAnswers, 0u) << c.Unit;
  }
}

// Units scanned one after the other: nothing of one scan may answer for the
// next, even when the two texts have the same length.
TEST(DifferentialTest, SuccessiveScansOfSameLengthUnitsDoNotShareAnIndex) {
  test::TTempDir dir;
  const std::string a = dir / "A.pas", b = dir / "B.pas";
  test::WriteFile(a, "unit A;\ntype\n  { first }\n  TA = class\n    { one }\n    procedure Run;\n  end;\nimplementation\nend.\n");
  test::WriteFile(b, "unit A;\ntype\n  TA = class\n  { other }\n    { two }\n    procedure Run;\n  end;\nimplementation\nend.\n");
  ASSERT_EQ(test::ReadFile(a).size(), test::ReadFile(b).size());

  std::vector<std::string> expected;
  for (const std::string& path : {a, b}) expected.push_back(ScanWith(TDescriptionSearch::Reference, path));
  ASSERT_NE(expected[0], expected[1]);
  int i = 0;
  for (const std::string& path : {a, b, a, b}) {
    EXPECT_EQ(ScanWith(TDescriptionSearch::Indexed, path), expected[static_cast<size_t>(i % 2)]) << "scan " << i;
    ++i;
  }
}

// Single lookups on an indexed finder, compared with a twin that runs the
// plain algorithm: same text, and the same scanner state afterwards, which
// the next lookup depends on. Raw texts here may have bare LF line ends.

std::string StateOf(const TPasScanner& s) {
  return std::string(TokenKindName(s.Token.Kind)) + " line " + std::to_string(s.Token.LineNumber) +
         " pos " + std::to_string(s.Token.Position) + " len " + std::to_string(s.Token.Length) +
         " run " + std::to_string(s.RunPos) + " state " + std::to_string(s.CommentState) +
         " comment " + std::to_string(s.LastCommentPos);
}

// The words of a text, as lookups ask for them, plus names no token has.
std::vector<std::string> NamesIn(const std::string& text) {
  std::vector<std::string> names = {"", "end", "END", "class", "NoSuchName", "=", "'a{b'", "T.Foo"};
  std::string word;
  for (char c : text + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
    } else if (!word.empty()) {
      names.push_back(word);
      word.clear();
    }
  }
  return names;
}

// The line counter is never reset, so on a big unit the searches together
// count past the largest line number. It stops there in both searches: a
// description found is still a description written, however many lines
// came before.
TEST(DifferentialTest, LineCounterStopsAtItsTopInsteadOfLosingDescriptions) {
  const std::string text = test::Crlf(
      "unit Big;\ninterface\ntype\n  { The widget. }\n  TWidget = class\n  public\n"
      "    { Runs it. }\n    procedure Run;\n    { Its size. }\n    property Size: Integer;\n"
      "  end;\nimplementation\nend.\n");
  const TPasTokenKindSet methodKeywords{tkConstructor, tkDestructor, tkFunction, tkProcedure};
  for (std::int32_t start : {kMaxLineNumber - 20, kMaxLineNumber - 1, kMaxLineNumber}) {
    SCOPED_TRACE(start);
    TDescriptionFinder plain(text, TDescriptionSearch::Reference), indexed(text, TDescriptionSearch::Indexed);
    plain.Scanner().Token.LineNumber = start;
    indexed.Scanner().Token.LineNumber = start;
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(plain.ClassDescription("TWidget"), " The widget. ");
      EXPECT_EQ(plain.MemberDescription("TWidget", "Run", methodKeywords), " Runs it. ");
      EXPECT_EQ(plain.MemberDescription("TWidget", "Size", TPasTokenKindSet{tkProperty}), " Its size. ");
      EXPECT_EQ(indexed.ClassDescription("TWidget"), " The widget. ");
      EXPECT_EQ(indexed.MemberDescription("TWidget", "Run", methodKeywords), " Runs it. ");
      EXPECT_EQ(indexed.MemberDescription("TWidget", "Size", TPasTokenKindSet{tkProperty}), " Its size. ");
      EXPECT_EQ(StateOf(indexed.Scanner()), StateOf(plain.Scanner()));
      EXPECT_EQ(plain.Scanner().Token.LineNumber, kMaxLineNumber);
    }
  }
  EXPECT_EQ(LinesOn(5, 3), 8);
  EXPECT_EQ(LinesOn(kMaxLineNumber - 2, 5), kMaxLineNumber);
  EXPECT_EQ(LinesOn(1, std::uint64_t{1} << 40), kMaxLineNumber);
}

TEST(DifferentialTest, LookupSequencesLeaveTheScannerAsThePlainSearchDoes) {
  const TPasTokenKindSet methodKeywords{tkConstructor, tkDestructor, tkFunction, tkProcedure};
  const TPasTokenKindSet propertyKeywords{tkProperty};
  TDescriptionSearchStats all;
  for (unsigned seed = 1; seed <= 600; ++seed) {
    std::mt19937 random(seed * 7919u);
    std::string text = seed % 2 ? TUnitMaker(seed).Make() : MakeSoup(seed);
    if (seed % 3 == 0) text = test::Crlf(text);
    const std::vector<std::string> names = NamesIn(text);
    auto name = [&] { return names[random() % names.size()]; };

    TDescriptionFinder plain(text, TDescriptionSearch::Reference), indexed(text, TDescriptionSearch::Indexed);
    for (int step = 0; step < 60; ++step) {
      std::string want, got;
      const unsigned what = random() % 20;
      std::string call;
      if (what < 8) {
        const std::string cls = name();
        call = "class " + cls;
        want = plain.ClassDescription(cls);
        got = indexed.ClassDescription(cls);
      } else if (what < 18) {
        const std::string cls = name(), member = name();
        const TPasTokenKindSet& keywords = what % 2 ? methodKeywords : propertyKeywords;
        call = "member " + cls + "." + member;
        want = plain.MemberDescription(cls, member, keywords);
        got = indexed.MemberDescription(cls, member, keywords);
      } else {
        // Someone else moves the scanner between two lookups.
        const auto pos = static_cast<std::int32_t>(random() % (text.size() + 1));
        call = "move to " + std::to_string(pos);
        for (TDescriptionFinder* twin : {&plain, &indexed}) {
          twin->Scanner().SetRunPos(pos);
          twin->Scanner().NextNonJunk();
        }
      }
      ASSERT_EQ(got, want) << "seed " << seed << " step " << step << ": " << call;
      ASSERT_EQ(StateOf(indexed.Scanner()), StateOf(plain.Scanner()))
          << "seed " << seed << " step " << step << ": " << call;
    }
    all.ScannedAnswers += indexed.Stats().ScannedAnswers;
    all.ScannedResumes += indexed.Stats().ScannedResumes;
  }
  EXPECT_EQ(all.ScannedAnswers, 0u);
  // Comment checks that could not be answered from the index (line parts of
  // "(*" comments) did occur and were covered.
  EXPECT_GT(all.ScannedResumes, 0u);
}

// The finder blanks directives out with a quick walk over literals and
// comments; the token scanner, step by step, must find the same directives.
std::string BlankDirectivesByTokens(std::string text) {
  TPasScanner scanner;
  scanner.SetSource(text.c_str());
  std::vector<std::pair<std::int32_t, std::int32_t>> spans;
  TCommentState before = scanner.CommentState;
  bool directive = false;
  std::int32_t stepStart = 0;
  for (scanner.SetRunPos(0); scanner.Token.Kind != tkEndOfText; stepStart = scanner.RunPos, scanner.NextToken()) {
    const TPasToken& token = scanner.Token;
    const bool comment = token.Kind == tkParenComment || token.Kind == tkBraceComment;
    if (before == csNone && (comment || token.Kind == tkCommentLineEnd)) {
      // The comment begins in this step, at its first character but line
      // feeds (a step may pass a bare LF inside a "(*" comment, too).
      auto opener = static_cast<size_t>(stepStart);
      while (text[opener] == '\n') ++opener;
      const std::string_view rest = std::string_view(text).substr(opener);
      directive = rest.starts_with("{$") || rest.starts_with("(*$");
    }
    if (comment && directive) spans.emplace_back(token.Position, token.Length);
    before = scanner.CommentState;
  }
  for (const auto& [from, length] : spans)
    for (auto i = static_cast<size_t>(from); i < static_cast<size_t>(from + length); ++i)
      if (text[i] != '\r' && text[i] != '\n') text[i] = ' ';
  return text;
}

TEST(DifferentialTest, DirectivesAreTheOnesTheScannerFinds) {
  for (unsigned seed = 1; seed <= 600; ++seed) {
    std::string text = seed % 2 ? TUnitMaker(seed).Make() : MakeSoup(seed);
    if (seed % 3 == 0) text = test::Crlf(text);
    std::int32_t first = 0;
    ASSERT_EQ(BlankDirectives(text, first), BlankDirectivesByTokens(text)) << "seed " << seed << "\n" << text;
  }
  const std::string cases[] = {"a := '''{$X}'; {$Y}", "x := 'it''s {$no}'\r\n{$yes}", "'cut\r\n{$X}",
                               "(*)$X*)", "(*$X*)(*) {$Y", "// {$X}\r\n{$Y}", "(. {$X} .)",
                               std::string("{$A}\0{$B}", 10)};
  for (const std::string& text : cases) {
    std::int32_t first = 0;
    EXPECT_EQ(BlankDirectives(text, first), BlankDirectivesByTokens(text)) << text;
  }
}

// A scanner moved over a text other than the finder's own gets the plain
// search, with the same results.
TEST(DifferentialTest, ScannerOverAnotherTextUsesThePlainSearch) {
  const std::string text = test::Crlf("unit U;\ntype\n  { c }\n  TC = class\n  end;\n");
  TDescriptionFinder finder("");
  finder.Scanner().SetSource(text.c_str());
  EXPECT_EQ(finder.ClassDescription("TC"), " c ");
  EXPECT_EQ(finder.Stats().ScannedAnswers, 1u);
  EXPECT_EQ(finder.Stats().IndexedAnswers, 0u);
}

// The classic topic files and link templates of the generated units, the
// examples (under each shipped list) and the quirks unit, pinned by a digest
// per file in tests/data/rtf/classic-digest.txt. A change of bytes shows
// here even where no golden file reaches; when a change is meant,
// scripts/regen-golden.sh rewrites the digest (QM_REGEN_GOLDEN=1).
std::string Digest(const std::string& bytes) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  char text[40];
  std::snprintf(text, sizeof text, "%zu %016llx", bytes.size(), static_cast<unsigned long long>(hash));
  return text;
}

void AddDigests(std::vector<std::string>& lines, const std::string& name, const std::string& path,
                const TStandardList* standard) {
  test::TTempDir dir;
  TScanOptions options;
  options.ProjectFile = dir / "Help.hpj";
  options.Template = true;
  options.Standard = standard;
  TFileSink sink;
  const qm::TScanResult scan = ScanUnit(path, ReadFileBytes(path), options, sink);
  lines.push_back(name + ".rtf " + Digest(test::ReadFile(scan.RtfFile)));
  lines.push_back(name + ".txt " + Digest(scan.TemplateFile.empty() ? "" : test::ReadFile(scan.TemplateFile)));
}

TEST(DifferentialTest, TopicFilesMatchTheirDigest) {
  std::vector<std::string> lines;
  {
    test::TTempDir dir;
    for (unsigned seed = 1; seed <= 400; ++seed) {
      const std::string name = "Gen" + std::to_string(seed);
      test::WriteFile(dir / (name + ".pas"), TUnitMaker(seed).Make());
      AddDigests(lines, name, dir / (name + ".pas"), nullptr);
    }
  }
  for (const char* example : {"Blinkers", "ShapeKit"})
    for (int version : {5, 6, 7}) {
      TStandardList standard;
      standard.LoadFromFile(std::string(QM_SOURCE_DIR) + "/data/standard" + std::to_string(version) + ".txt");
      AddDigests(lines, std::string("examples/") + example + "-" + std::to_string(version),
                 std::string(QM_SOURCE_DIR) + "/examples/" + example + ".pas", &standard);
    }
  AddDigests(lines, "perf/Quirks", std::string(QM_TEST_DATA) + "/perf/Quirks.pas", nullptr);

  const std::string digestPath = std::string(QM_TEST_DATA) + "/rtf/classic-digest.txt";
  std::string written;
  for (const std::string& line : lines) written += line + "\n";
  const char* regen = std::getenv("QM_REGEN_GOLDEN");
  if (regen != nullptr && std::string(regen) == "1") {
    test::WriteFile(digestPath, written);
    GTEST_SKIP() << "rewrote " << digestPath;
  }
  ASSERT_TRUE(test::FileExists(digestPath)) << digestPath;
  const std::string expected = test::ReadFile(digestPath);
  if (written == expected) return;
  // Name the files whose bytes changed, a few of them.
  std::istringstream want(expected), got(written);
  std::string a, b;
  int shown = 0;
  while (std::getline(got, a) && shown < 10) {
    if (!std::getline(want, b)) b = "(missing)";
    if (a != b) {
      ADD_FAILURE() << "written " << a << "\n expected " << b;
      ++shown;
    }
  }
  ADD_FAILURE() << "the classic topic files changed; if that is meant, run scripts/regen-golden.sh";
}

}  // namespace
}  // namespace qm
