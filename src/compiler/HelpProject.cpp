// The help project (.hpj) reader and the loading of a whole help from disk.
#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "compiler/HelpModel.h"
#include "text/Ascii.h"
#include "text/Errors.h"
#include "text/Parallel.h"
#include "text/StringList.h"
#include "text/Unicode.h"

namespace qm::compiler {
namespace {

namespace fs = std::filesystem;

std::string Trimmed(std::string_view text) { return std::string(Trim(text)); }

// Projects written on Windows separate folders with "\".
std::string Slashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool IsDriveLetterPath(const std::string& path) {
  // Matches a letter followed by ":" at the start, as in "C:" or "d:/x". OR-ing with 0x20 folds
  // ASCII upper case onto lower case ('C' 0x43 becomes 'c' 0x63). No byte outside the two letter
  // ranges lands in 'a'..'z' this way.
  return path.size() >= 2 && path[1] == ':' && (path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z';
}

// A backslash-rooted path counts as absolute once Slashes has turned it into "/...".
bool IsAbsolute(const std::string& path) { return (!path.empty() && path[0] == '/') || IsDriveLetterPath(path); }

// Empty and absolute paths come back as written, drive letters included; LoadTopicFile deals with
// those. Any other path is joined to the folder and normalized: folder "proj" with "..\rtf\a.rtf"
// gives "rtf/a.rtf".
std::string Resolve(const std::string& folder, const std::string& written) {
  std::string path = Slashes(Trimmed(written));
  if (path.empty() || IsAbsolute(path)) return path;
  return (fs::path(folder) / path).lexically_normal().string();
}

// A bare file name such as "help.hpj" gives ".", so later joins stay relative to the working
// directory.
std::string FolderOf(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// A list of folders as ROOT and BMROOT give them: separated by "," or ";".
std::vector<std::string> Folders(const std::string& folder, const std::string& value) {
  std::vector<std::string> out;
  size_t from = 0;
  // "<=" lets the item after the last separator be read. Empty items are skipped, so "bmp, ;art"
  // gives "bmp" and "art", each resolved. The loop ends once "from" passes the end.
  while (from <= value.size()) {
    size_t to = value.find_first_of(",;", from);
    if (to == std::string::npos) to = value.size();
    std::string item = Trimmed(std::string_view(value).substr(from, to - from));
    if (!item.empty()) out.push_back(Resolve(folder, item));
    from = to + 1;
  }
  return out;
}

}  // namespace

// Reads line by line and remembers the current section. Lines starting with ";" are comments.
// [FILES], ROOT and CNT are only collected during the pass and resolved after it, so their order
// in the file does not matter.
THelpProject ReadHelpProject(std::string_view hpj, const std::string& path) {
  THelpProject project;
  project.Path = path;
  const std::string folder = FolderOf(path);
  std::string section;
  std::vector<std::string> files;
  std::vector<int> fileLines;
  std::vector<std::string> roots;
  int rootLine = 0;
  std::string contents;
  size_t lineNumber = 0;
  for (const std::string& rawLine : SplitLines(hpj)) {
    ++lineNumber;
    std::string line = Trimmed(rawLine);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // A header without "]" takes the rest of the line as its name: "[files" becomes "FILES".
      section = AsciiUpperCase(Trimmed(std::string_view(line).substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      continue;
    }
    if (section == "FILES") {
      // A file name holds no ";": what follows is a comment.
      std::string file = Trimmed(std::string_view(line).substr(0, line.find(';')));
      if (file.empty()) continue;
      // Such an entry is reported with its line and left out.
      if (file[0] == '#') {
        project.Problems.push_back({path, "", "line " + std::to_string(lineNumber) + ": \"" + file + "\" is not read"});
        continue;
      }
      files.push_back(file);
      // fileLines stays parallel to files, one line number per kept entry.
      fileLines.push_back(static_cast<int>(lineNumber));
    } else if (section == "OPTIONS") {
      size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      std::string key = AsciiUpperCase(Trimmed(std::string_view(line).substr(0, equals)));
      std::string value = Trimmed(std::string_view(line).substr(equals + 1));
      if (key != "TITLE" && key != "COPYRIGHT") value = Trimmed(std::string_view(value).substr(0, value.find(';')));
      if (key == "TITLE") project.Title = Utf8OrWindows1252(value);
      else if (key == "COPYRIGHT") project.Copyright = Utf8OrWindows1252(value);
      else if (key == "HLP") project.HelpFile = Slashes(value);
      else if (key == "CNT") {
        contents = value;
        project.ContentsLine = static_cast<int>(lineNumber);
      } else if (key == "ROOT") {
        // A later ROOT replaces an earlier one, and so does a later BMROOT. Every folder of one
        // ROOT or BMROOT shares that key's line number.
        roots = Folders(folder, value);
        rootLine = static_cast<int>(lineNumber);
      } else if (key == "BMROOT") {
        project.BitmapFolders = Folders(folder, value);
        project.BitmapFolderLines.assign(project.BitmapFolders.size(), static_cast<int>(lineNumber));
      }
    } else if (section == "MAP") {
      // "#define id number", "id number" or "id=number", with C++ comments.
      std::string entry = Trimmed(std::string_view(line).substr(0, line.find("//")));
      // rfind at 0 is a starts-with test; 7 is the length of "#define".
      if (entry.rfind("#define", 0) == 0) entry = Trimmed(std::string_view(entry).substr(7));
      // "id 5" and "id=5" split at the separator. For "id = 5" the cut falls at the space, leaving
      // "= 5", which the next step but one reduces to "5". A later entry for the same id
      // overwrites the earlier one.
      size_t cut = entry.find_first_of("= \t");
      if (cut == std::string::npos) continue;
      std::string id = Trimmed(std::string_view(entry).substr(0, cut));
      std::string number = Trimmed(std::string_view(entry).substr(cut + 1));
      if (!number.empty() && number[0] == '=') number = Trimmed(std::string_view(number).substr(1));
      if (!id.empty() && !number.empty()) project.Map[id] = number;
    } else if (section == "ALIAS") {
      size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      std::string id = Trimmed(std::string_view(line).substr(0, equals));
      std::string target = Trimmed(std::string_view(line).substr(equals + 1, line.find(';') == std::string::npos ? std::string::npos : line.find(';') - equals - 1));
      if (!id.empty() && !target.empty()) project.Alias[id] = target;
    }
  }
  // "docs/app.hpj" with no HLP gives "app.hlp".
  if (project.HelpFile.empty()) project.HelpFile = fs::path(path).stem().string() + ".hlp";
  // Topic files are found under ROOT when the project gives one.
  const std::string fileFolder = roots.empty() ? folder : roots.front();
  // Topic files resolve against the first ROOT folder only. This is done after the whole text is
  // read, so a ROOT written after [FILES] still applies.
  for (const std::string& file : files) project.Files.push_back(Resolve(fileFolder, file));
  project.FileLines = std::move(fileLines);
  // CNT resolves against the project's own folder, never against ROOT.
  if (!contents.empty()) project.ContentsFile = Resolve(folder, contents);
  // ROOT folders follow the BMROOT ones, so bitmaps are searched in BMROOT folders first.
  for (const std::string& root : roots) {
    project.BitmapFolders.push_back(root);
    project.BitmapFolderLines.push_back(rootLine);
  }
  return project;
}

namespace {

// One listed file as read: the topics, or the reason it could not be read,
// and a note for the project when it was found under another name.
struct TLoaded {
  TTopicFile File;
  bool Unreadable = false;
  std::string ReadFrom;
};

// A project from Windows may name its files by drive letter: the file of
// that name in the project's folder stands in for it.
std::string LocalStandIn(const std::string& path, const std::string& projectPath) {
  // "C:/work/a.rtf" becomes "a.rtf" in the project's folder.
  return (fs::path(FolderOf(projectPath)) / fs::path(path).filename()).lexically_normal().string();
}

// Reading is capped at kMaxTopicFileBytes. On failure the problem names the path as listed and the
// file is marked unreadable. On success the topics carry the path actually read.
TLoaded LoadTopicFile(const std::string& path, const std::string& projectPath) {
  TLoaded loaded;
  std::string bytes;
  const bool standIn = IsDriveLetterPath(path);
  const std::string readPath = standIn ? LocalStandIn(path, projectPath) : path;
  try {
    bytes = ReadFileBytes(readPath, kMaxTopicFileBytes);
  } catch (const EAppError& error) {
    loaded.File.Path = path;
    loaded.File.Problems.push_back({path, "", error.what()});
    loaded.Unreadable = true;
    return loaded;
  }
  if (standIn) loaded.ReadFrom = readPath;
  loaded.File = ReadTopicFile(bytes, readPath);
  return loaded;
}

}  // namespace

// Folders must already be canonical, as LoadHelp makes them. The path is canonicalized here, with
// links followed, and any error counts as outside. The prefix test needs a "/" after the folder:
// with folder "/p", "/p/x" is inside but "/p2/x" is not. A folder ending in "/" such as "/" itself
// needs no extra separator.
bool InsideFolders(const std::vector<std::string>& folders, const std::string& path) {
  std::error_code error;
  const std::string real = fs::weakly_canonical(fs::absolute(path, error), error).string();
  if (error) return false;
  return std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
    return real == folder || (real.starts_with(folder) && (folder.back() == '/' || real[folder.size()] == '/'));
  });
}

std::string OutsideMessage(int line, const std::string& path) {
  return (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + "\"" + path +
         "\" is outside the project's folder and is left out (--allow-outside DIR allows its folder)";
}

// An unreadable project throws from ReadFileBytes here; nothing is caught.
THelp LoadHelp(const std::string& projectPath, const std::vector<std::string>& allowOutside) {
  // The file layer's error names the file and the reason.
  return LoadHelp(ReadFileBytes(projectPath), projectPath, allowOutside);
}

THelp LoadHelp(std::string_view projectText, const std::string& projectPath,
               const std::vector<std::string>& allowOutside) {
  THelp help;
  help.Project = ReadHelpProject(projectText, projectPath);
  // AllowOutside folders come first, then the project's folder. All are canonicalized so that
  // InsideFolders compares like with like.
  for (const std::string& folder : allowOutside) help.ReadableFolders.push_back(folder);
  help.ReadableFolders.push_back(FolderOf(projectPath));
  for (std::string& folder : help.ReadableFolders) {
    std::error_code error;
    folder = fs::weakly_canonical(fs::absolute(folder, error), error).string();
  }
  // What the project names outside those folders is left out here, once.
  THelpProject& project = help.Project;
  auto refuse = [&](int line, const std::string& path) {
    project.Problems.push_back({project.Path, "", OutsideMessage(line, path)});
  };
  std::vector<std::string> files;
  std::vector<int> fileLines;
  for (size_t i = 0; i < project.Files.size(); ++i) {
    const std::string& path = project.Files[i];
    // FileLines may be shorter than Files; 0 then stands for no line.
    const int line = i < project.FileLines.size() ? project.FileLines[i] : 0;
    if (!InsideFolders(help.ReadableFolders, IsDriveLetterPath(path) ? LocalStandIn(path, projectPath) : path)) {
      refuse(line, path);
      continue;
    }
    files.push_back(path);
    fileLines.push_back(line);
  }
  project.Files = std::move(files);
  project.FileLines = std::move(fileLines);
  // A refused CNT is cleared, so no contents file is read for the help.
  if (!project.ContentsFile.empty() && !InsideFolders(help.ReadableFolders, project.ContentsFile)) {
    refuse(project.ContentsLine, project.ContentsFile);
    project.ContentsFile.clear();
  }
  std::vector<std::string> folders;
  std::vector<int> folderLines;
  // Bitmap folders are filtered the same way, keeping the line list parallel.
  for (size_t i = 0; i < project.BitmapFolders.size(); ++i) {
    const int line = i < project.BitmapFolderLines.size() ? project.BitmapFolderLines[i] : 0;
    if (!InsideFolders(help.ReadableFolders, project.BitmapFolders[i])) {
      refuse(line, project.BitmapFolders[i]);
      continue;
    }
    folders.push_back(project.BitmapFolders[i]);
    folderLines.push_back(line);
  }
  project.BitmapFolders = std::move(folders);
  project.BitmapFolderLines = std::move(folderLines);

  std::vector<std::string> paths;
  std::vector<int> slot;  // per listed file: its place in paths, or -1 when listed again
  std::unordered_map<std::string, bool> listed;
  for (const std::string& path : help.Project.Files) {
    // Files [a, b, a] give paths [a, b] and slot [0, 1, -1]: each distinct file is read once.
    slot.push_back(listed.emplace(path, true).second ? static_cast<int>(paths.size()) : -1);
    if (slot.back() >= 0) paths.push_back(path);
  }
  // The files are independent of each other: they are read side by side,
  // and kept in the project's order.
  std::vector<TLoaded> loaded(paths.size());
  // Each call writes only loaded[i], so the threads share no written state. Problems are collected
  // afterwards, in one thread.
  ParallelForEach(paths.size(), ThreadCount(paths.size()),
                  [&](size_t i) { loaded[i] = LoadTopicFile(paths[i], projectPath); });
  help.Files.reserve(loaded.size());
  // The walk follows the project's order. A repeat is reported where it occurs and adds no file.
  for (size_t i = 0; i < slot.size(); ++i) {
    const std::string& path = help.Project.Files[i];
    if (slot[i] < 0) {
      help.Project.Problems.push_back({help.Project.Path, "", "\"" + path + "\" is listed again; it is read once"});
      continue;
    }
    TLoaded& file = loaded[slot[i]];
    if (file.Unreadable) help.HadUnreadableFile = true;
    if (!file.ReadFrom.empty())
      help.Project.Problems.push_back({help.Project.Path, "", "\"" + path + "\" is read from " + file.ReadFrom});
    help.Files.push_back(std::move(file.File));
  }
  size_t topics = 0;
  for (const TTopicFile& file : help.Files) topics += file.Topics.size();
  // Topics are counted only after every file is read. Going over the limit throws instead of
  // returning a partial help.
  if (topics > kMaxTopics)
    throw EAppError("The help has more than " + std::to_string(kMaxTopics) + " topics (" + std::to_string(topics) +
                    " in the files of \"" + projectPath + "\"): it is not compiled.");
  return help;
}

}  // namespace qm::compiler
