#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/FileStream.h"  // ReadFileBytes

namespace qm {

// An ordered list of 8-bit lines, each optionally owning an object (another
// list: a class's member lines, an INI section's lines). Insertion order,
// duplicates kept, never sorted.
class TStringList {
 public:
  TStringList() = default;
  virtual ~TStringList() = default;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  int Count() const { return static_cast<int>(FLines.size()); }
  bool Empty() const { return FLines.empty(); }
  const std::string& operator[](int index) const { return FLines.at(static_cast<size_t>(index)); }
  const std::string& Strings(int index) const { return (*this)[index]; }
  const std::vector<std::string>& Lines() const { return FLines; }
  TStringList* Objects(int index) const {
    const auto at = static_cast<size_t>(index);
    (void)FLines.at(at);  // out of range throws, as for the lines
    return FObjects.empty() ? nullptr : FObjects[at].get();
  }
  // Room for Count lines without growing again.
  void Reserve(int count) { FLines.reserve(static_cast<size_t>(count > 0 ? count : 0)); }

  int Add(std::string line);
  int AddObject(std::string line, std::unique_ptr<TStringList> object);
  void Insert(int index, std::string line);
  void Put(int index, std::string line);
  void Delete(int index);
  void Clear();
  void Assign(const TStringList& other);  // the lines only

  // Lines each followed by CR LF.
  std::string Text() const;
  // Replaces the lines with the text split at CR LF, CR or LF.
  void SetText(std::string_view text);

  // Errors: "Cannot open file "%s". %s" and "Cannot create file "%s". %s".
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

  // The text before the first "=", or the whole line when it has none.
  std::string Names(int index) const;
  // The rest of the first line whose name equals Name ignoring case; empty when none.
  std::string Values(std::string_view name) const;

  // Case-insensitive searches; -1 when nothing matches.
  virtual int PositionOf(std::string_view text) const;
  virtual int PositionOfName(std::string_view name) const;

  // Brackets a run of changes. Notifications are still sent for each change, so
  // that derived lists never answer from stale indexes in between.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
  }
  bool Updating() const { return FUpdateCount > 0; }

  // A value that changes with every change of the list and that no other
  // list, live or gone, has had: a list and its stamp name one content.
  std::uint64_t Stamp() const { return FStamp; }

 protected:
  // Called after every change.
  virtual void Changed() {}

 private:
  void Notify();

  std::vector<std::string> FLines;
  std::vector<std::unique_ptr<TStringList>> FObjects;  // empty, or one per line
  int FUpdateCount = 0;
  std::uint64_t FStamp = NewStamp();

  static std::uint64_t NewStamp();
};

// Splits at CR LF, CR or LF; a final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);


}  // namespace qm
