#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "settings/IniStore.h"
#include "support/TestSupport.h"
#include "text/Errors.h"
#include "text/FileStream.h"

namespace qm {
namespace {

using test::Crlf;
using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

std::vector<std::string> SectionLines(const TMemIniStore& store, const std::string& section) {
  TStringList lines;
  lines.Add("left over");  // must be cleared
  store.GetSectionLines(section, lines);
  return lines.Lines();
}

using Lines = std::vector<std::string>;

TEST(MemIniStore, ReadsAProjectFileListTrimmedWithoutCommentsOrEmptyLines) {
  TTempDir dir;
  // Mixed line ends, a comment with a blank before ";", a tab and a control
  // character around names, blanks inside the brackets.
  WriteFile(dir / "p.hpj",
            "before=header\r\n"
            "[OPTIONS]\r\n"
            "HLP = C:\\Help\\Lib.hlp \n"
            "[ FILES ]\r"
            "  unit1.rtf  \r\n"
            " ; a comment\r\n"
            "\r\n"
            "\tunit2.rtf\x01\r\n"
            "[broken\r\n"
            "key = a ; not a comment\r\n"
            "quoted=\"x\"\r\n");
  TMemIniStore store(dir / "p.hpj");
  EXPECT_EQ(SectionLines(store, "files"),
            (Lines{"unit1.rtf", "unit2.rtf", "[broken", "key=a ; not a comment", "quoted=\"x\""}));
  EXPECT_EQ(store.GetString("options", "hlp", "-"), "C:\\Help\\Lib.hlp");
  EXPECT_EQ(store.GetString("FILES", "KEY", "-"), "a ; not a comment");
  EXPECT_EQ(store.GetString("FILES", "quoted", "-"), "\"x\"");
  EXPECT_EQ(store.GetString("FILES", "before", "-"), "-") << "lines before the first header are dropped";
  EXPECT_EQ(SectionLines(store, "NONE"), Lines{});

  TStringList names;
  store.GetSectionNames(names);
  EXPECT_EQ(names.Lines(), (Lines{"OPTIONS", "FILES"}));
  store.GetKeyNames("Files", names);
  EXPECT_EQ(names.Lines(), (Lines{"", "", "", "key", "quoted"}));
}

TEST(MemIniStore, RepeatedSectionsAndKeysAnswerWithTheLastOne) {
  TMemIniStore store("");
  store.ParseLines({"[FILES]", "a.rtf", "k=1", "[Other]", "x=1", "[files]", "b.rtf", "k=2", "K=3"});
  EXPECT_EQ(SectionLines(store, "Files"), (Lines{"b.rtf", "k=2", "K=3"}));
  EXPECT_EQ(store.GetString("FILES", "k", ""), "3");
  TStringList names;
  store.GetSectionNames(names);
  EXPECT_EQ(names.Lines(), (Lines{"FILES", "Other", "files"}));

  // Writing goes to the last copy too; dropping removes the last copy only.
  store.PutString("FILES", "k", " spaced ");
  EXPECT_EQ(SectionLines(store, "files"), (Lines{"b.rtf", "k=2", "k= spaced "}));
  store.DropSection("FILES");
  EXPECT_EQ(SectionLines(store, "files"), (Lines{"a.rtf", "k=1"}));
  store.DropKey("files", "K");
  store.DropKey("files", "missing");
  store.DropKey("missing", "k");
  store.DropSection("missing");
  EXPECT_EQ(SectionLines(store, "files"), (Lines{"a.rtf"}));
}

TEST(MemIniStore, PutStringCreatesSectionsAndKeysAndComposeLinesAppends) {
  TMemIniStore store("");
  store.PutString("Main", "Name", "first");
  store.PutString("main", "NAME", "second");
  store.PutString("Main", "Other", "");
  store.PutString("Extra", "k", "v");
  store.NewSection("Empty");
  EXPECT_EQ(store.GetString("MAIN", "name", ""), "second");
  EXPECT_EQ(store.GetString("Main", "other", "default"), "");

  TStringList lines;
  lines.Add("kept");
  store.ComposeLines(lines);
  EXPECT_EQ(lines.Lines(), (Lines{"kept", "[Main]", "NAME=second", "Other=", "", "[Extra]", "k=v", "", "[Empty]", ""}));

  store.RemoveSections();
  EXPECT_EQ(store.Sections().Count(), 0);
  EXPECT_EQ(store.GetString("Main", "Name", "gone"), "gone");
}

TEST(MemIniStore, MissingFilesGiveAnEmptyStoreAndUnreadableOnesAnError) {
  TTempDir dir;
  WriteFile(dir / "plain", "x");
  for (const std::string& path : {dir / "missing.hpj", dir / "plain/p.hpj", std::string()}) {
    TMemIniStore store(path);
    EXPECT_EQ(store.Sections().Count(), 0) << path;
    EXPECT_EQ(SectionLines(store, "FILES"), Lines{}) << path;
  }

  ::mkdir((dir / "folder.hpj").c_str(), 0777);
  ::mkfifo((dir / "pipe.hpj").c_str(), 0666);
  struct Case {
    std::string path, message;
  } cases[] = {{dir / "folder.hpj", "Cannot open file \"" + dir / "folder.hpj" + "\". Is a directory"},
               {dir / "pipe.hpj", "Cannot open file \"" + dir / "pipe.hpj" + "\". It is not a regular file"}};
  for (const Case& c : cases) {
    try {
      TMemIniStore store(c.path);
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const EAppError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(MemIniStore, LoadFromDiskRereadsTheFile) {
  TTempDir dir;
  WriteFile(dir / "s.ini", "[A]\nk=1\n");
  TMemIniStore store(dir / "s.ini");
  WriteFile(dir / "s.ini", "[B]\nk=2\n");
  EXPECT_EQ(store.GetString("A", "k", "-"), "1") << "read once at creation";
  store.LoadFromDisk();
  EXPECT_EQ(store.GetString("A", "k", "-"), "-");
  EXPECT_EQ(store.GetString("B", "k", "-"), "2");
  ::unlink((dir / "s.ini").c_str());
  store.LoadFromDisk();
  EXPECT_EQ(store.Sections().Count(), 0);
}

TEST(MemIniStore, BinaryHugeAndLongLinedFilesLoad) {
  TTempDir dir;
  // 8 MB of random bytes (NULs, CRs, LFs, brackets, "=" included), then a
  // section of ours: it is the last one, so it must be found whatever the
  // noise opened before it.
  std::mt19937 random(20240501);
  std::string bytes(8 << 20, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  bytes += "\r\n[FILES]\r\nunit.rtf\r\n";
  WriteFile(dir / "noise.hpj", bytes);
  TMemIniStore noise(dir / "noise.hpj");
  EXPECT_EQ(SectionLines(noise, "FILES"), Lines{"unit.rtf"});

  // Lines of 1 MB: a section name, a value, blanks to trim, and a line with
  // many "=" signs; then 200000 repeated headers and keys.
  std::string longName(1 << 20, 'n'), longValue(1 << 20, 'v');
  std::string text = "[" + longName + "]\r\nkey=" + longValue + "\r\n" + std::string(1 << 20, ' ') + "x\r\n" +
                     "k" + std::string(1 << 20, '=') + "\r\n";
  for (int i = 0; i < 200000; ++i) text += "[S]\nk=" + std::to_string(i) + "\n";
  WriteFile(dir / "long.hpj", text);
  TMemIniStore store(dir / "long.hpj");
  EXPECT_EQ(store.GetString(longName, "KEY", ""), longValue);
  EXPECT_EQ(store.GetString(longName, "k", ""), std::string((1 << 20) - 1, '='));
  EXPECT_EQ(SectionLines(store, longName).at(1), "x");
  EXPECT_EQ(store.GetString("s", "K", ""), "199999");
  EXPECT_EQ(store.Sections().Count(), 200001);
}

TEST(MemIniStore, FlushWritesTheComposedLinesAndKeepsTheOldFileOnFailure) {
  TTempDir dir;
  const std::string path = dir / "s.ini";
  WriteFile(path, "; comment goes\n[A]\n x = 1 \nbare\n\n[B]\n");
  {
    TMemIniStore store(path);
    store.PutString("B", "y", "2");
    store.Flush();
  }
  const std::string expected = Crlf("[A]\nx=1\nbare\n\n[B]\ny=2\n\n");
  EXPECT_EQ(ReadFile(path), expected);

  TMemIniStore store(path);
  store.PutString("C", "z", "3");
  file_faults::FailWritesAfter(5, ENOSPC);
  EXPECT_THROW(store.Flush(), EAppError);
  file_faults::Clear();
  EXPECT_EQ(ReadFile(path), expected);
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) entries += entry.exists();
  EXPECT_EQ(entries, 1) << "the temporary file is removed";

  // The path turns into a folder after the store was read.
  TMemIniStore onFolder(dir / "dir.ini");
  onFolder.PutString("A", "k", "v");
  ::mkdir((dir / "dir.ini").c_str(), 0777);
  try {
    onFolder.Flush();
    ADD_FAILURE() << "no error";
  } catch (const EAppError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + dir / "dir.ini" + "\". Is a directory");
  }
}

// --- typed values ---

class TypedValues : public ::testing::Test {
 protected:
  TMemIniStore store{""};
  void Set(const std::string& value) { store.PutString("S", "v", value); }
  std::string Stored() const { return store.GetString("S", "v", "<none>"); }
};

TEST_F(TypedValues, IntegersAndBooleans) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {{"0x1F", 31},       {"0X1f", 31},         {"$1F", 31},         {"-12", -12},
               {"+7", 7},          {"$FFFFFFFF", -1},    {"-$10", -16},       {"2147483647", 2147483647},
               {"-2147483648", INT32_MIN}, {"2147483648", 99}, {"$100000000", 99}, {"abc", 99},
               {"0x", 99},         {"12a", 99},          {"", 99},            {"1.5", 99},
               {" 8 ", 8},         {"0x-5", 99}};
  for (const Case& c : cases) {
    Set(c.text);
    EXPECT_EQ(store.GetInteger("S", "v", 99), c.value) << c.text;
  }
  EXPECT_EQ(store.GetInteger("S", "missing", 5), 5);
  store.PutInteger("S", "v", -42);
  EXPECT_EQ(Stored(), "-42");

  struct BoolCase {
    const char* text;
    bool withFalseDefault, withTrueDefault;
  } bools[] = {{"0", false, false}, {"2", true, true}, {"1", true, true}, {"yes", false, true}, {"", false, true}};
  for (const BoolCase& c : bools) {
    Set(c.text);
    EXPECT_EQ(store.GetBool("S", "v", false), c.withFalseDefault) << c.text;
    EXPECT_EQ(store.GetBool("S", "v", true), c.withTrueDefault) << c.text;
  }
  store.PutBool("S", "v", true);
  EXPECT_EQ(Stored(), "1");
  store.PutBool("S", "v", false);
  EXPECT_EQ(Stored(), "0");
}

TEST_F(TypedValues, BinaryValuesAsHexadecimalFromAndToTheStreamPosition) {
  TByteStream out{std::string("skip\x00\xFF\x7F", 7), 4};
  store.PutBinary("S", "v", out);
  EXPECT_EQ(Stored(), "00FF7F");
  EXPECT_EQ(out.Position, 7u);

  TByteStream in{"abcdef", 2};
  Set("00ff7F");
  EXPECT_EQ(store.GetBinary("S", "v", in), 3);
  EXPECT_EQ(in.Bytes, std::string("ab\x00\xFF\x7F" "f", 6));
  EXPECT_EQ(in.Position, 5u);

  TByteStream partial;
  Set("4142zz43");
  EXPECT_EQ(store.GetBinary("S", "v", partial), 2) << "conversion stops at the first bad pair";
  EXPECT_EQ(partial.Bytes, "AB");
  Set("414");
  EXPECT_EQ(store.GetBinary("S", "v", partial), 1);
  Set("");
  EXPECT_EQ(store.GetBinary("S", "v", partial), 0);
  EXPECT_EQ(store.GetBinary("S", "missing", partial), 0);
  EXPECT_EQ(partial.Bytes, "ABA");
}

TDateTime Date(int y, int m, int d) {
  TDateTime value = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, value)) << y << "-" << m << "-" << d;
  return value;
}

TDateTime Time(int h, int n, int s) {
  TDateTime value = 0;
  EXPECT_TRUE(TryEncodeTime(h, n, s, 0, value));
  return value;
}

TEST_F(TypedValues, DatesCountDaysFromTheEndOf1899) {
  EXPECT_EQ(Date(1899, 12, 30), 0.0);
  EXPECT_EQ(Date(1900, 1, 1), 2.0);
  EXPECT_EQ(Date(2000, 1, 1), 36526.0);
  EXPECT_EQ(Date(1, 1, 1), -693593.0);
  EXPECT_EQ(Date(9999, 12, 31), 2958465.0);
  TDateTime unused;
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, unused));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, unused));
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29, unused));

  struct Write {
    TDateTime value;
    const char* date;
    const char* time;
    const char* dateTime;
  } writes[] = {
      {Date(2004, 3, 7) + Time(13, 5, 9), "3/7/2004", "1:05:09 PM", "3/7/2004 1:05:09 PM"},
      {Date(2004, 12, 25), "12/25/2004", "12:00:00 AM", "12/25/2004"},
      {Date(1999, 1, 1) + Time(12, 0, 0), "1/1/1999", "12:00:00 PM", "1/1/1999 12:00:00 PM"},
      {-1.25, "12/29/1899", "6:00:00 AM", "12/29/1899 6:00:00 AM"},
      {Date(2004, 3, 7) + 0.99999999999, "3/8/2004", "12:00:00 AM", "3/8/2004"},
  };
  for (const Write& w : writes) {
    store.PutDate("S", "v", w.value);
    EXPECT_EQ(Stored(), w.date);
    store.PutTime("S", "v", w.value);
    EXPECT_EQ(Stored(), w.time);
    store.PutDateTime("S", "v", w.value);
    EXPECT_EQ(Stored(), w.dateTime);
    EXPECT_NEAR(store.GetDateTime("S", "v", -1e9), w.value, 1e-8) << w.dateTime;
  }
  EXPECT_THROW(store.PutDate("S", "v", std::nan("")), EAppError);
  EXPECT_THROW(store.PutDateTime("S", "v", 1e12), EAppError);
}

TEST_F(TypedValues, DateAndTimeTextThatDoesNotConvertGivesTheDefault) {
  const TDateTime d = -7;
  struct Case {
    const char* text;
    TDateTime date, time, dateTime;
  } cases[] = {
      {"3/7/2004", Date(2004, 3, 7), d, Date(2004, 3, 7)},
      {" 03/07/2004 ", Date(2004, 3, 7), d, Date(2004, 3, 7)},
      {"2/29/2000", Date(2000, 2, 29), d, Date(2000, 2, 29)},
      {"2/29/1900", d, d, d},
      {"13/1/2004", d, d, d},
      {"1/1/10000", d, d, d},
      {"1/1", d, d, d},
      {"2004-03-07", d, d, d},
      {"1:05:09 PM", d, Time(13, 5, 9), d},
      {"1:05 pm", d, Time(13, 5, 0), d},
      {"12:30 AM", d, Time(0, 30, 0), d},
      {"13:05", d, Time(13, 5, 0), d},
      {"0:30 AM", d, d, d},
      {"13:05 PM", d, d, d},
      {"24:00", d, d, d},
      {"1:60", d, d, d},
      {"1:05 XM", d, d, d},
      {"3/7/2004 1:05:09 PM", d, d, Date(2004, 3, 7) + Time(13, 5, 9)},
      {"12/29/1899 6:00 AM", d, d, -1.25},
      {"3/7/2004 25:00", d, d, d},
      {"3/7/20041:00", d, d, d},
      {"", d, d, d},
  };
  for (const Case& c : cases) {
    Set(c.text);
    EXPECT_EQ(store.GetDate("S", "v", d), c.date) << c.text;
    EXPECT_NEAR(store.GetTime("S", "v", d), c.time, 1e-12) << c.text;
    EXPECT_NEAR(store.GetDateTime("S", "v", d), c.dateTime, 1e-9) << c.text;
  }
}

TEST_F(TypedValues, FloatsUseTheDecimalPointAndPlainExponents) {
  struct Write {
    double value;
    const char* text;
  } writes[] = {{1.5, "1.5"},           {-0.25, "-0.25"},  {0.0, "0"},       {-0.0, "0"},
                {1e20, "1E20"},         {1.5e-7, "1.5E-7"}, {0.0001, "0.0001"}, {1.0 / 3, "0.333333333333333"},
                {123456789012345.0, "123456789012345"}, {1e15, "1E15"}};
  for (const Write& w : writes) {
    store.PutFloat("S", "v", w.value);
    EXPECT_EQ(Stored(), w.text);
    EXPECT_NEAR(store.GetFloat("S", "v", 99), w.value, std::fabs(w.value) * 1e-14) << w.text;
  }
  struct Read {
    const char* text;
    double value;
  } reads[] = {{"2.5", 2.5}, {"+3", 3}, {".5", 0.5}, {"5.", 5}, {"1e3", 1000}, {"-2E-2", -0.02},
               {"1,5", 99},  {"0x10", 99}, {"inf", HUGE_VAL}, {"infinity", 99}, {"1e", 99}, {"e5", 99},
               {"", 99},     {".", 99},    {"1e999", 99}, {"1.5 2", 99}};
  for (const Read& r : reads) {
    Set(r.text);
    EXPECT_EQ(store.GetFloat("S", "v", 99), r.value) << r.text;
  }
  store.PutFloat("S", "v", std::nan(""));
  EXPECT_EQ(Stored(), "NAN");
  EXPECT_TRUE(std::isnan(store.GetFloat("S", "v", 99)));
  store.PutFloat("S", "v", -HUGE_VAL);
  EXPECT_EQ(Stored(), "-INF");
  EXPECT_EQ(store.GetFloat("S", "v", 99), -HUGE_VAL);
}

}  // namespace
}  // namespace qm
