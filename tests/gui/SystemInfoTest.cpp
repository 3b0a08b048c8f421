#include "SystemInfo.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <fstream>
#include <sstream>

#include "support/TestSupport.h"

namespace qm {
namespace {

TEST(VersionText, NamesTheBuildVersionOrUnknown) {
  EXPECT_EQ(VersionText("1.0.0"), "Version: 1.0.0");
  EXPECT_EQ(VersionText(nullptr), "Version: Unknown");
  EXPECT_EQ(VersionText(""), "Version: Unknown");
}

TEST(VersionText, TheBuildPassesTheProjectVersion) {
  const std::string cmake = test::ReadFile(std::string(QM_SOURCE_DIR) + "/CMakeLists.txt");
  const std::string key = "project(Quillmark VERSION ";
  const size_t at = cmake.find(key);
  ASSERT_NE(at, std::string::npos);
  const size_t from = at + key.size();
  ASSERT_NE(BuildVersion(), nullptr);
  EXPECT_EQ(BuildVersion(), cmake.substr(from, cmake.find_first_of(" )", from) - from));
}

TEST(WindowsOsText, FollowsTheVersionTable) {
  using F = TPlatformFamily;
  struct Case {
    TWindowsVersion version;
    const char* expected;
  };
  const Case cases[] = {
      {{F::NT, 4, 0, 1381, "Service Pack 6"}, "Windows NT  (Build 1381: Service Pack 6)"},
      {{F::NT, 5, 1, 2600, "Service Pack 2"}, "Windows  XP  (Build 2600: Service Pack 2)"},
      {{F::NT, 5, 0, 2195, ""}, "Windows 2000  (Build 2195: )"},
      {{F::NT, 6, 1, 7601, ""}, "Windows  XP  (Build 7601: )"},  // any major >= 5, minor 1
      {{F::NT, 6, 0, 6002, ""}, "Windows 2000  (Build 6002: )"},
      {{F::Win9x, 4, 0, 950, ""}, "Windows 95  (Build  950: )"},
      {{F::Win9x, 4, 0, 1997, ""}, "Windows 95  (Build 1997: )"},
      {{F::Win9x, 4, 10, 1998, ""}, "Windows 98  (Build 1998: )"},
      {{F::Win9x, 4, 10, 1999, " A "}, "Windows 98 Second Edition  (Build 1999:  A )"},
      {{F::Win9x, 4, 10, 2222, ""}, "Windows 98 Second Edition  (Build 2222: )"},
      {{F::Win9x, 4, 90, 2223, ""}, "Windows Me (Millenium) (Build 2223: )"},
      {{F::Win32s, 3, 10, 0, ""}, "Windows 3.1  (Build    0: )"},
      {{F::Other, 9, 9, 7, "x"}, "Windows  (Build    7: x)"},
      // Only the low 16 bits of the build count, for the table as for the figure:
      // 9x systems keep the version in the high word.
      {{F::Win9x, 4, 10, 0x040A0000u + 2222, ""}, "Windows 98 Second Edition  (Build 2222: )"},
      {{F::NT, 5, 1, 0x00010000u + 5, ""}, "Windows  XP  (Build    5: )"},
      {{F::NT, 5, 1, 65535, ""}, "Windows  XP  (Build 65535: )"},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowsOsText(c.version), c.expected) << c.expected;
}

TEST(UnameOsText, TakesTheBuildCountFromTheVersion) {
  EXPECT_EQ(UnameOsText("Linux", "6.1.0-18-amd64", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1"),
            "Linux 6.1.0-18-amd64 (Build    1: SMP PREEMPT_DYNAMIC Debian 6.1.76-1)");
  EXPECT_EQ(UnameOsText("Linux", "5.15.0", "#12345 SMP"), "Linux 5.15.0 (Build 12345: SMP)");
  // No count: build 0 and the version text whole.
  EXPECT_EQ(UnameOsText("FreeBSD", "14.0-RELEASE", "FreeBSD 14.0-RELEASE GENERIC"),
            "FreeBSD 14.0-RELEASE (Build    0: FreeBSD 14.0-RELEASE GENERIC)");
  EXPECT_EQ(UnameOsText("Linux", "6.1", "#"), "Linux 6.1 (Build    0: #)");
  EXPECT_EQ(UnameOsText("Linux", "6.1", ""), "Linux 6.1 (Build    0: )");
  // A count too long for the field is cut to its low 16 bits, like a Windows build.
  EXPECT_EQ(UnameOsText("Linux", "6.1", "#65537 SMP"), "Linux 6.1 (Build    1: SMP)");
}

TEST(UnameOsText, CurrentSystemLineStartsWithKernelNameAndRelease) {
  struct utsname name {};
  ASSERT_EQ(uname(&name), 0);
  const std::string expected = std::string(name.sysname) + " " + name.release + " (Build ";
  EXPECT_EQ(CurrentOsText().substr(0, expected.size()), expected);
}

TEST(MemoryCaption, NamesTheSystemOrJustSaysPhysicalMemory) {
  EXPECT_EQ(MemoryCaption("Linux"), " Memory available to Linux:");
  EXPECT_EQ(MemoryCaption("FreeBSD"), " Memory available to FreeBSD:");
  EXPECT_EQ(MemoryCaption(""), " Physical memory:");
}

TEST(MemoryText, GroupsKilobytesInThousands) {
  struct Case {
    std::uint64_t bytes;
    const char* expected;
  };
  const Case cases[] = {
      {0, " KB"},     // "#,###" shows no digit for zero
      {1023, " KB"},  // rounded down
      {1024, "1 KB"},
      {999 * 1024, "999 KB"},
      {1000 * 1024, "1,000 KB"},
      {536330240, "523,760 KB"},
      {1024ull * 1024 * 1024 * 5, "5,242,880 KB"},  // beyond 32 bits
      {UINT64_MAX, "18,014,398,509,481,983 KB"},
  };
  for (const Case& c : cases) EXPECT_EQ(MemoryText(c.bytes), c.expected) << c.bytes;
  EXPECT_EQ(MemoryText(1000 * 1024, '.'), "1.000 KB");
}

TEST(TotalPhysicalMemory, AgreesWithTheKernelsMemTotal) {
  std::ifstream meminfo("/proc/meminfo");
  if (!meminfo) GTEST_SKIP() << "no /proc/meminfo";
  std::string line;
  std::uint64_t totalKb = 0;
  while (std::getline(meminfo, line)) {
    if (line.rfind("MemTotal:", 0) == 0) std::istringstream(line.substr(9)) >> totalKb;
  }
  ASSERT_GT(totalKb, 0u);
  EXPECT_EQ(TotalPhysicalMemory() / 1024, totalKb);
}

}  // namespace
}  // namespace qm
