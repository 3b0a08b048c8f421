#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "support/TestSupport.h"
#include "text/Errors.h"
#include "text/StringList.h"

namespace qm {
namespace {

std::vector<std::string> LinesOf(const TStringList& list) { return list.Lines(); }

TEST(StringList, SplitsAtEveryLineEndFormAndSavesCrlf) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},  // LF then a lone CR: two line ends
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(LinesOf(list), c.lines) << testing::PrintToString(c.text);
  }
  TStringList list;
  list.SetText("x\ny");
  EXPECT_EQ(list.Text(), "x\r\ny\r\n");
}

TEST(StringList, ValuesMatchTheNameBeforeTheFirstEqualsIgnoringCase) {
  TStringList list;
  list.SetText("plain\nCaption=\nAlign= TControl_Align \nalign=second\nTarget=a=b\nBlank =x\n\xE9t\xE9=accent");
  EXPECT_EQ(list.Values("CAPTION"), "");
  EXPECT_EQ(list.Values("align"), " TControl_Align ");  // first match, untrimmed
  EXPECT_EQ(list.Values("Target"), "a=b");
  EXPECT_EQ(list.Values("Blank"), "");  // the blank belongs to the name
  EXPECT_EQ(list.Values("plain"), "");
  EXPECT_EQ(list.Values("\xC9T\xC9"), "accent");
  EXPECT_EQ(list.PositionOfName("ALIGN"), 2);
  EXPECT_EQ(list.PositionOf("PLAIN"), 0);
  EXPECT_EQ(list.PositionOf("missing"), -1);
}

TEST(StringList, OwnsTheObjectsOfItsLines) {
  TStringList classes;
  auto members = std::make_unique<TStringList>();
  members->Add("PUBLIC | procedure Run;");
  classes.AddObject("TRunner", std::move(members));
  classes.Add("TEmpty");
  ASSERT_NE(classes.Objects(0), nullptr);
  EXPECT_EQ((*classes.Objects(0))[0], "PUBLIC | procedure Run;");
  EXPECT_EQ(classes.Objects(1), nullptr);
  classes.Delete(0);
  EXPECT_EQ(classes[0], "TEmpty");

  // Objects arriving after plain lines, and lines inserted and deleted
  // around them, keep each object with its line.
  TStringList list;
  list.Add("a");
  list.Add("b");
  EXPECT_EQ(list.Objects(1), nullptr);
  auto owned = std::make_unique<TStringList>();
  TStringList* object = owned.get();
  list.AddObject("c", std::move(owned));
  list.Insert(0, "first");
  EXPECT_EQ(list.Objects(3), object);
  EXPECT_EQ(list.Objects(0), nullptr);
  list.Delete(1);
  EXPECT_EQ(list.Objects(2), object);
  EXPECT_THROW(list.Objects(3), std::out_of_range);
  EXPECT_THROW(TStringList().Objects(0), std::out_of_range);
}

class CountingList : public TStringList {
 public:
  int changes = 0;

 protected:
  void Changed() override { ++changes; }
};

TEST(StringList, NotifiesEveryChange) {
  CountingList list;
  list.Add("a");
  list.Insert(0, "b");
  list.Put(1, "c");
  list.Delete(0);
  EXPECT_EQ(list.changes, 4);
  list.BeginUpdate();
  list.Add("x");
  EXPECT_EQ(list.changes, 5);  // also while updating: derived indexes must not go stale
  list.EndUpdate();
}

// A list and its stamp name one content: caches keyed on them must see every
// change, and a new list (even at a freed list's address) never shares one.
TEST(StringList, StampChangesWithEveryChangeAndIsNeverReused) {
  std::vector<std::uint64_t> seen;
  auto list = std::make_unique<TStringList>();
  seen.push_back(list->Stamp());
  list->Add("a");
  seen.push_back(list->Stamp());
  list->Insert(0, "b");
  seen.push_back(list->Stamp());
  list->Put(0, "c");
  seen.push_back(list->Stamp());
  list->SetText("x\r\ny");
  seen.push_back(list->Stamp());
  list.reset();
  auto other = std::make_unique<TStringList>();
  seen.push_back(other->Stamp());
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

// Files whose size the system does not report up front (as under /proc) are
// read to their end too.
TEST(StringList, ReadFileBytesReadsWholeFilesOfAnyReportedSize) {
  test::TTempDir dir;
  std::string big(200000, 'x');
  big[199999] = '\0';
  test::WriteFile(dir / "big.bin", big);
  EXPECT_EQ(ReadFileBytes(dir / "big.bin"), big);
  test::WriteFile(dir / "empty.txt", "");
  EXPECT_EQ(ReadFileBytes(dir / "empty.txt"), "");
  const std::string status = ReadFileBytes("/proc/self/status");
  EXPECT_NE(status.find("Name:"), std::string::npos);
  EXPECT_NE(status.find("VmRSS:"), std::string::npos);  // well past the first line
}

TEST(StringList, FileRoundTripKeepsBytesAndReportsMissingFiles) {
  test::TTempDir dir;
  TStringList list;
  list.SetText("caf\xE9\r\n\r\nlast");
  list.SaveToFile(dir / "out.txt");
  EXPECT_EQ(test::ReadFile(dir / "out.txt"), "caf\xE9\r\n\r\nlast\r\n");
  TStringList again;
  again.LoadFromFile(dir / "out.txt");
  EXPECT_EQ(again.Lines(), list.Lines());

  try {
    again.LoadFromFile(dir / "missing.txt");
    FAIL() << "no error";
  } catch (const EAppError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + (dir / "missing.txt") + "\". No such file or directory");
  }
  EXPECT_THROW(again.LoadFromFile(dir.Path()), EAppError);  // a folder
}

}  // namespace
}  // namespace qm
