#pragma once
#include <string>
#include <string_view>

namespace qm::test {

// A fresh folder under the system's temporary folder, removed with its content.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  // The folder with a trailing "/".
  const std::string& Path() const { return FPath; }
  std::string operator/(std::string_view name) const { return FPath + std::string(name); }

 private:
  std::string FPath;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Text with every LF turned into CR LF (fixtures are written with LF).
std::string Crlf(std::string_view text);

}  // namespace qm::test
