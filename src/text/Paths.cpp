#include "text/Paths.h"

#include "text/FileStream.h"

namespace qm {

bool IsPathDelimiter(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/' || c == ':';
#else
  return c == '/';
#endif
}

std::string IncludeTrailingPathDelimiter(const std::string& folder) {
  if (!folder.empty() && folder.back() == PathDelim) return folder;
  return folder + PathDelim;
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  for (size_t i = path.size(); i > 0; --i) {
    char c = path[i - 1];
    if (IsPathDelimiter(c)) break;
    if (c == '.') return path.substr(0, i - 1) + ext;
  }
  return path + ext;
}

std::string ExtractFileName(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsPathDelimiter(path[i - 1])) return path.substr(i);
  return path;
}

std::string ExtractFilePath(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsPathDelimiter(path[i - 1])) return path.substr(0, i);
  return {};
}

std::string ExecutableFolder() {
  const std::string path = ExecutablePath();
  if (path.empty()) return IncludeTrailingPathDelimiter(".");
  return ExtractFilePath(path);
}

}  // namespace qm
