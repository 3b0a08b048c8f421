/*
 * Turns the given unit arguments into the list of units to scan, and records which unit wrote each
 * topic file. ExpandUnits replaces each folder with its *.pas files, flat or recursive, testing
 * each path relative to that folder with Excluded. TTopicFiles keys owners by bare topic file
 * name, so units with the same file name in different folders collide.
 */
#include "driver/UnitList.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "text/Paths.h"

namespace qm {

namespace fs = std::filesystem;

bool Excluded(const std::string& relative, const std::vector<std::string>& patterns) {
  const size_t slash = relative.rfind('/');
  const std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
  for (const std::string& pattern : patterns) {
    // FNM_PATHNAME keeps "*" from crossing "/": "*.pas" matches "Main.pas" but not
    // "demos/Main.pas".
    if (fnmatch(pattern.c_str(), relative.c_str(), FNM_PATHNAME) == 0) return true;
    if (pattern.find('/') == std::string::npos && fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
  }
  return false;
}

std::vector<std::string> ExpandUnits(const std::vector<std::string>& given, bool recursive,
                                     const std::vector<std::string>& excludes,
                                     std::vector<std::string>& warnings) {
  std::vector<std::string> units;
  for (const std::string& item : given) {
    std::error_code error;
    // A missing path also gives false here, so it is passed on unchanged.
    if (!fs::is_directory(item, error)) {
      units.push_back(item);
      continue;
    }
    const fs::path folder(item);
    auto relative = [&](const fs::path& path) { return path.lexically_relative(folder).generic_string(); };
    std::vector<std::string> found;
    auto take = [&](const fs::directory_entry& entry) {
      std::error_code ignored;
      if (entry.is_regular_file(ignored) && entry.path().extension() == ".pas" &&
          !Excluded(relative(entry.path()), excludes))
        found.push_back(entry.path().string());
    };
    if (recursive) {
      // An iteration error ends this folder's walk quietly, keeping what was found so far.
      for (fs::recursive_directory_iterator it(item, fs::directory_options::skip_permission_denied, error), end;
           !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored) && Excluded(relative(it->path()), excludes)) {
          // Prunes an excluded folder, so nothing below it is visited.
          it.disable_recursion_pending();
          continue;
        }
        take(*it);
      }
    } else {
      for (fs::directory_iterator it(item, error), end; !error && it != end; it.increment(error)) take(*it);
    }
    // Sorted per folder, so folders keep the order they were given in.
    std::sort(found.begin(), found.end());
    if (found.empty()) warnings.push_back(item + ": no *.pas units in this folder");
    units.insert(units.end(), found.begin(), found.end());
  }
  return units;
}

std::string TopicFileOf(const std::string& unitPath) { return ChangeFileExt(ExtractFileName(unitPath), ".rtf"); }

std::optional<std::string> TTopicFiles::WrittenBy(const std::string& unitPath) const {
  auto it = FOwners.find(TopicFileOf(unitPath));
  if (it == FOwners.end()) return std::nullopt;
  return it->second;
}

// emplace leaves an existing key alone, so the first unit stays the owner.
void TTopicFiles::Written(const std::string& unitPath) { FOwners.emplace(TopicFileOf(unitPath), unitPath); }

std::vector<std::string> WithoutRepeats(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  std::set<std::string> seen;
  for (const std::string& line : lines)
    if (seen.insert(line).second) kept.push_back(line);
  return kept;
}

}  // namespace qm
