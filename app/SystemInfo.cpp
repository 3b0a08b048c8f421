#include "SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

namespace qm {

const char* BuildVersion() {
#ifdef QM_APP_VERSION
  return QM_APP_VERSION;
#else
  return nullptr;
#endif
}

std::string VersionText(const char* version) {
  std::string text = "Version: ";
  text += (version != nullptr && *version != '\0') ? version : "Unknown";
  return text;
}

namespace {

// The build figure as the about box prints it: low 16 bits, right-aligned in
// four places (a wider number takes the room it needs).
std::string BuildField(std::uint32_t build) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%4u", static_cast<unsigned>(build & 0xFFFFu));
  return buffer;
}

}  // namespace

std::string WindowsOsText(const TWindowsVersion& version) {
  const std::uint32_t build = version.Build & 0xFFFFu;
  std::string name;
  std::string edition;
  switch (version.Family) {
    case TPlatformFamily::NT:
      if (version.Major < 5)
        name = "NT ";
      else if (version.Minor == 1)
        name = " XP ";
      else
        name = "2000 ";
      break;
    case TPlatformFamily::Win9x:
      if (build < 1998) {
        name = "95 ";
      } else if (build <= 2222) {
        name = "98 ";
        if (build > 1998) edition = "Second Edition ";
      } else {
        name = "Me (Millenium)";
      }
      break;
    case TPlatformFamily::Win32s:
      name = "3.1 ";
      break;
    case TPlatformFamily::Other:
      break;
  }
  return "Windows " + name + edition + " (Build " + BuildField(build) + ": " +
         version.ServicePack + ")";
}

std::string UnameOsText(const std::string& sysname, const std::string& release,
                        const std::string& version) {
  std::uint32_t build = 0;
  size_t rest = 0;
  if (!version.empty() && version[0] == '#') {
    size_t i = 1;
    while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) {
      // Wraps like the 16-bit field it ends up in; only the low bits are shown.
      build = build * 10 + static_cast<std::uint32_t>(version[i] - '0');
      ++i;
    }
    if (i > 1) {
      rest = i;
      while (rest < version.size() && version[rest] == ' ') ++rest;
    } else {
      build = 0;
    }
  }
  return sysname + " " + release + " (Build " + BuildField(build) + ": " + version.substr(rest) +
         ")";
}

std::string CurrentOsText() {
  struct utsname name {};
  if (uname(&name) != 0) return {};
  return UnameOsText(name.sysname, name.release, name.version);
}

std::string MemoryCaption(const std::string& systemName) {
  if (systemName.empty()) return " Physical memory:";
  return " Memory available to " + systemName + ":";
}

std::string CurrentSystemName() {
  struct utsname name {};
  if (uname(&name) != 0) return {};
  return name.sysname;
}

std::string MemoryText(std::uint64_t bytes, char separator) {
  std::uint64_t kb = bytes / 1024;
  std::string digits;
  int inGroup = 0;
  while (kb > 0) {
    if (inGroup == 3) {
      digits.insert(digits.begin(), separator);
      inGroup = 0;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + kb % 10));
    kb /= 10;
    ++inGroup;
  }
  return digits + " KB";
}

std::uint64_t TotalPhysicalMemory() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace qm
