#include "text/StringList.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include "text/Errors.h"
#include "text/FileStream.h"
#include "text/Locale.h"

namespace qm {

std::string SystemReason(int error) { return std::strerror(error); }

int TStringList::Add(std::string line) { return AddObject(std::move(line), nullptr); }

int TStringList::AddObject(std::string line, std::unique_ptr<TStringList> object) {
  // Most lists own no objects: their object vector stays empty (all null)
  // until the first object comes.
  const bool keepObjects = object || !FObjects.empty();
  if (keepObjects) FObjects.resize(FLines.size());
  FLines.push_back(std::move(line));
  if (keepObjects) FObjects.push_back(std::move(object));
  Notify();
  return Count() - 1;
}

void TStringList::Insert(int index, std::string line) {
  auto at = static_cast<size_t>(index);
  if (index < 0 || at > FLines.size()) throw EAppError("List index out of bounds (" + std::to_string(index) + ")");
  FLines.insert(FLines.begin() + index, std::move(line));
  if (!FObjects.empty()) FObjects.insert(FObjects.begin() + index, nullptr);
  Notify();
}

void TStringList::Put(int index, std::string line) {
  FLines.at(static_cast<size_t>(index)) = std::move(line);
  Notify();
}

void TStringList::Delete(int index) {
  auto at = static_cast<size_t>(index);
  if (index < 0 || at >= FLines.size()) throw EAppError("List index out of bounds (" + std::to_string(index) + ")");
  FLines.erase(FLines.begin() + index);
  if (!FObjects.empty()) FObjects.erase(FObjects.begin() + index);
  Notify();
}

void TStringList::Clear() {
  FLines.clear();
  FObjects.clear();
  Notify();
}

void TStringList::Assign(const TStringList& other) {
  BeginUpdate();
  Clear();
  for (const std::string& line : other.FLines) Add(line);
  EndUpdate();
}

std::string TStringList::Text() const {
  size_t size = 0;
  for (const std::string& line : FLines) size += line.size() + 2;
  std::string out;
  out.reserve(size);
  for (const std::string& line : FLines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

void TStringList::SetText(std::string_view text) {
  BeginUpdate();
  Clear();
  for (std::string& line : SplitLines(text)) Add(std::move(line));
  EndUpdate();
}

void TStringList::LoadFromFile(const std::string& path) { SetText(ReadFileBytes(path)); }

void TStringList::SaveToFile(const std::string& path) const {
  TFileStream stream(path);
  stream.Write(Text());
  stream.Close();
}

std::string TStringList::Names(int index) const {
  const std::string& line = (*this)[index];
  return line.substr(0, line.find('='));
}

std::string TStringList::Values(std::string_view name) const {
  for (const std::string& line : FLines) {
    size_t eq = line.find('=');
    if (eq != std::string::npos && AnsiSameText(std::string_view(line).substr(0, eq), name))
      return line.substr(eq + 1);
  }
  return {};
}

int TStringList::PositionOf(std::string_view text) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(FLines[static_cast<size_t>(i)], text)) return i;
  return -1;
}

int TStringList::PositionOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = FLines[static_cast<size_t>(i)];
    size_t eq = line.find('=');
    if (eq != std::string::npos && AnsiSameText(std::string_view(line).substr(0, eq), name)) return i;
  }
  return -1;
}

std::uint64_t TStringList::NewStamp() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TStringList::Notify() {
  FStamp = NewStamp();
  Changed();
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0, i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace qm
