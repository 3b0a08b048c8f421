#include "driver/ProjectMerge.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "EmbeddedResources.h"
#include "settings/IniStore.h"
#include "text/Ascii.h"
#include "text/Errors.h"
#include "text/FileStream.h"
#include "text/Locale.h"
#include "text/Paths.h"
#include "text/StringList.h"

namespace qm {

namespace {

bool IsControl(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }

// The name as a message can show it: control characters written as \xHH.
std::string Printable(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    if (IsControl(c)) {
      const auto u = static_cast<unsigned char>(c);
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Whether Line is a section header ("[FILES]") as the INI reader sees it;
// its name in Name.
bool SectionOf(std::string_view line, std::string_view& name) {
  const std::string_view t = Trim(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  name = Trim(t.substr(1, t.size() - 2));
  return true;
}

// Where the last [FILES] section's header is among Lines; Lines.size() when none.
size_t LastFilesHeader(const std::vector<std::string>& lines) {
  size_t header = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view name;
    if (SectionOf(lines[i], name) && AnsiSameText(name, "FILES")) header = i;
  }
  return header;
}

bool HasFilesSection(std::string_view text) {
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view name;
    if (SectionOf(text.substr(from, end - from), name) && AnsiSameText(name, "FILES")) return true;
    from = end + 1;
  }
  return false;
}

bool IsEntryLine(std::string_view line) {
  const std::string_view t = Trim(line);
  return !t.empty() && t.front() != ';';
}

EAppError NotAProject(const std::string& path, const std::string& why) {
  return EAppError("Cannot use \"" + Printable(path) + "\" as a help project: " + why + ".");
}

bool EndsWithHpj(const std::string& path) {
  const std::string name = ExtractFileName(path);
  return name.size() > 4 && AnsiSameText(std::string_view(name).substr(name.size() - 4), ".hpj");
}

// The text of an existing project at Path, "" when there is none; refused
// when it is not a help project.
std::string ReadProjectText(const std::string& path) {
  CheckProjectPath(path);
  std::error_code error;
  // (A link to no file yet makes a new project where it points.)
  if (!std::filesystem::exists(path, error)) return {};
  // Only an existing file must be named as a project: it may be a unit or
  // anything else that a mistyped option would otherwise overwrite.
  if (!EndsWithHpj(path)) throw NotAProject(path, "its name does not end in \".hpj\"");
  std::string text = ReadFileBytes(path);
  if (!Trim(text).empty() && !HasFilesSection(text)) throw NotAProject(path, "it has no [FILES] section");
  return text;
}

}  // namespace

std::string ProjectEntryProblem(std::string_view name) {
  for (char c : name)
    if (IsControl(c)) return "a control character";
  for (char c : {';', '%', '='})
    if (name.find(c) != std::string_view::npos) return std::string("\"") + c + "\"";
  if (!name.empty() && name.front() == '[') return "\"[\" at its start";
  // Read back trimmed, such a name would name another file.
  if (name.empty() || Trim(name).size() != name.size()) return "blanks at its start or end";
  return {};
}

void CheckProjectEntry(std::string_view name) {
  const std::string problem = ProjectEntryProblem(name);
  if (!problem.empty())
    throw EAppError("Cannot list \"" + Printable(name) + "\" in the help project: its name holds " + problem + ".");
}

void CheckProjectPath(const std::string& path) {
  // The name goes into the project as its help file's (HLP=), the folder not.
  const std::string name = ExtractFileName(path);
  for (char c : name)
    if (IsControl(c)) throw NotAProject(path, "its name holds a control character");
  if (name.find(';') != std::string::npos) throw NotAProject(path, "its name holds \";\"");
}

std::string FillProjectTemplate(std::string_view projectTemplate, std::string_view listText,
                                std::string_view helpFile) {
  static constexpr std::string_view kFiles = "%FILES", kHelpFile = "%HELPFILE";
  const std::string upper = AnsiUpperCase(projectTemplate);
  std::string text;
  text.reserve(projectTemplate.size() + listText.size() + 2 * helpFile.size());
  size_t from = 0;
  for (size_t at = upper.find('%'); at != std::string::npos; at = upper.find('%', at)) {
    std::string_view with;
    size_t length = 0;
    if (upper.compare(at, kFiles.size(), kFiles) == 0) {
      with = listText;
      length = kFiles.size();
    } else if (upper.compare(at, kHelpFile.size(), kHelpFile) == 0) {
      with = helpFile;
      length = kHelpFile.size();
    } else {
      ++at;
      continue;
    }
    text.append(projectTemplate.substr(from, at - from));
    text.append(with);
    at += length;
    from = at;
  }
  text.append(projectTemplate.substr(from));
  TStringList lines;
  lines.SetText(text);
  return lines.Text();
}

std::vector<std::string> ProjectFileList(std::string_view text) {
  TMemIniStore store("");
  store.ParseLines(SplitLines(text));
  TStringList lines;
  store.GetSectionLines("FILES", lines);
  return lines.Lines();
}

std::string MergeProjectText(const std::string& path, std::string_view existing,
                             const std::vector<std::string>& files) {
  std::vector<std::string> lines = SplitLines(existing);
  // The last [FILES] section is the one the program reads.
  const size_t header = LastFilesHeader(lines);
  if (header == lines.size()) throw NotAProject(path, "it has no [FILES] section");
  size_t end = header + 1;
  std::string_view ignored;
  while (end < lines.size() && !SectionOf(lines[end], ignored)) ++end;

  std::vector<std::string> merged(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(header) + 1);
  bool placed = false;
  for (size_t i = header + 1; i < end; ++i) {
    if (!IsEntryLine(lines[i])) {
      merged.push_back(std::move(lines[i]));
      continue;
    }
    if (!placed) merged.insert(merged.end(), files.begin(), files.end());
    placed = true;
  }
  if (!placed) merged.insert(merged.begin() + static_cast<std::ptrdiff_t>(header) + 1, files.begin(), files.end());
  merged.insert(merged.end(), std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(end)),
                std::make_move_iterator(lines.end()));
  std::string text;
  for (const std::string& line : merged) (text += line) += "\r\n";
  return text;
}

namespace {

constexpr std::string_view kVersionLine = "; Quillmark Delphi version: ";

bool IsVersionLine(std::string_view line) { return Trim(line).substr(0, kVersionLine.size()) == kVersionLine; }

}  // namespace

std::optional<int> ProjectVersion(std::string_view text) {
  for (const std::string& line : SplitLines(text)) {
    if (!IsVersionLine(line)) continue;
    const std::string_view number = Trim(Trim(line).substr(kVersionLine.size()));
    for (int version : {5, 6, 7, 12})
      if (number == std::to_string(version)) return version;
    return std::nullopt;
  }
  return std::nullopt;
}

std::string WithProjectVersion(std::string_view text, int version) {
  std::vector<std::string> lines = SplitLines(text);
  const std::string line = std::string(kVersionLine) + std::to_string(version);
  auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return IsVersionLine(l); });
  if (at != lines.end()) {
    *at = line;
  } else {
    std::string_view ignored;
    at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return SectionOf(l, ignored); });
    lines.insert(at, line);
  }
  std::string out;
  for (const std::string& l : lines) (out += l) += "\r\n";
  return out;
}

std::vector<std::string> ReadProjectList(const std::string& path) {
  return ProjectFileList(ReadProjectText(path));
}

TProjectContents ReadProject(const std::string& path) {
  const std::string text = ReadProjectText(path);
  return {ProjectFileList(text), ProjectVersion(text)};
}

void SaveProjectFile(const std::string& path, const std::vector<std::string>& list,
                     const std::vector<std::string>* opened, IOutputSink* sink, std::optional<int> version) {
  CheckProjectPath(path);
  // Names the project had are written back as they were; new ones must be safe.
  const std::set<std::string> before = opened ? std::set<std::string>(opened->begin(), opened->end())
                                              : std::set<std::string>();
  for (const std::string& entry : list)
    if (!before.count(entry)) CheckProjectEntry(entry);
  // Runs saving into one folder take turns, and each reads the file again
  // under the lock, so an entry another run added is never lost.
  TFolderLock lock(path);
  const std::string text = SavedProjectText(path, ReadProjectText(path), list, opened, version);
  if (sink)
    sink->WriteWhole(path, text);
  else
    WriteFileAtomically(path, text);
}

std::string SavedProjectText(const std::string& path, std::string_view current, const std::vector<std::string>& list,
                             const std::vector<std::string>* opened, std::optional<int> version) {
  const std::set<std::string> before = opened ? std::set<std::string>(opened->begin(), opened->end())
                                              : std::set<std::string>();
  std::vector<std::string> files;
  std::set<std::string> listed;
  auto add = [&](const std::string& entry) {
    if (listed.insert(entry).second) files.push_back(entry);
  };
  for (const std::string& entry : list) add(entry);
  if (opened) {
    for (const std::string& entry : ProjectFileList(current))
      if (!before.count(entry)) add(entry);
  }

  std::string text;
  if (Trim(current).empty()) {
    std::string listText;
    for (const std::string& entry : files) (listText += entry) += "\r\n";
    // The help file is named relative to the project's folder, so the
    // project can be moved and compiled on another machine.
    text = FillProjectTemplate(resources::PrjFile(), listText, ChangeFileExt(ExtractFileName(path), ".hlp"));
  } else {
    text = MergeProjectText(path, current, files);
  }
  if (version) text = WithProjectVersion(text, *version);
  return text;
}

}  // namespace qm
