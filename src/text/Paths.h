#pragma once
#include <string>

namespace qm {

#ifdef _WIN32
constexpr char PathDelim = '\\';
#else
constexpr char PathDelim = '/';
#endif

// True for the characters that end a folder part of a path on this platform.
bool IsPathDelimiter(char c);

// Appends the folder separator unless the text already ends in one.
std::string IncludeTrailingPathDelimiter(const std::string& folder);
// Replaces the file name's extension (from its last ".") or appends Ext.
std::string ChangeFileExt(const std::string& path, const std::string& ext);
// The part after the last folder separator.
std::string ExtractFileName(const std::string& path);
// The folder part including its trailing separator; empty when there is none.
std::string ExtractFilePath(const std::string& path);
// The folder of the running executable, with a trailing separator.
std::string ExecutableFolder();

}  // namespace qm
