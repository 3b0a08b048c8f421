#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// Whether a path below a named folder ("demos/Main.pas", "demos") matches one
// of the shell patterns; a pattern without "/" is also matched against the
// last name alone, so "demos" or "*Test*" leave such names out at any depth.
bool Excluded(const std::string& relative, const std::vector<std::string>& patterns);

// The units to scan: a folder stands for its *.pas files in order of name
// (with Recursive, those of its subfolders too), less the excluded ones;
// anything else is passed on as it is, so a missing unit fails in its scan
// with a clear error. Warns on Warnings of a folder that yields nothing.
std::vector<std::string> ExpandUnits(const std::vector<std::string>& given, bool recursive,
                                     const std::vector<std::string>& excludes,
                                     std::vector<std::string>& warnings);

// The topic file a unit writes, by name: Unit.pas -> Unit.rtf.
std::string TopicFileOf(const std::string& unitPath);

// Which unit of this run wrote which topic file, so a later unit of the same
// file name from another folder cannot silently replace the first one's.
class TTopicFiles {
 public:
  // The unit that already wrote the topic file Unit would write, if any.
  std::optional<std::string> WrittenBy(const std::string& unitPath) const;
  void Written(const std::string& unitPath);

 private:
  std::map<std::string, std::string> FOwners;  // topic file -> unit
};

// The lines of a project's file list with each repeated line left out.
std::vector<std::string> WithoutRepeats(const std::vector<std::string>& lines);

}  // namespace qm
