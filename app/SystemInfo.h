#pragma once
#include <cstdint>
#include <string>

namespace qm {

// The three computed lines of the about box, as pure functions so that every
// branch can be checked without the platform that would produce it.

// The program's version as the build passed it in; nullptr when it did not.
const char* BuildVersion();

// "Version: " + Version, or "Version: Unknown" when the build gave none.
std::string VersionText(const char* version);

// The platform families the Windows version call reports.
enum class TPlatformFamily { Win32s, Win9x, NT, Other };

struct TWindowsVersion {
  TPlatformFamily Family = TPlatformFamily::Other;
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::uint32_t Build = 0;    // only the low 16 bits count
  std::string ServicePack;    // what the system reports, may be empty
};

// "Windows %s%s (Build %4.0d: %s)" filled from the version table: system
// name, edition, build, service pack.
std::string WindowsOsText(const TWindowsVersion& version);

// The same line for a system that reports itself through uname(): the kernel
// name and release take the place of "Windows" and the system name; the build
// number is the kernel's build count (the number after "#" that opens the
// version text, 0 when there is none) and the rest of the version text is
// shown where Windows puts its service pack:
//   Linux 6.1.0-18-amd64 (Build    1: SMP PREEMPT_DYNAMIC Debian 6.1.76-1)
std::string UnameOsText(const std::string& sysname, const std::string& release,
                        const std::string& version);

// The line for the running system; empty when the system can't be asked.
std::string CurrentOsText();

// The caption above the memory figure, naming the system the figure is of
// (" Memory available to Linux:"); without a name, " Physical memory:".
std::string MemoryCaption(const std::string& systemName);

// The running system's name as uname() gives it; empty when it can't be asked.
std::string CurrentSystemName();

// Bytes / 1024, rounded down, with the pattern "#,###" and " KB": thousands
// grouped with Separator; zero gives no digits at all, as the pattern does.
std::string MemoryText(std::uint64_t bytes, char separator = ',');

// Total physical memory in bytes; 0 when the system does not tell.
std::uint64_t TotalPhysicalMemory();

}  // namespace qm
