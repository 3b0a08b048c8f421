#include "settings/IniStore.h"

#include <algorithm>

#include "text/Ascii.h"
#include "text/Errors.h"
#include "text/FileStream.h"

namespace qm {

namespace {

// Keeps a list's change notifications back while it is filled.
class TUpdateGuard {
 public:
  explicit TUpdateGuard(TStringList& list) : FList(list) { FList.BeginUpdate(); }
  ~TUpdateGuard() { FList.EndUpdate(); }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

 private:
  TStringList& FList;
};

}  // namespace

void TByteStream::Write(std::string_view data) {
  if (Position > Bytes.size()) Bytes.resize(Position);
  size_t overlap = std::min(data.size(), Bytes.size() - Position);
  Bytes.replace(Position, overlap, data);
  Position += data.size();
}

std::string TByteStream::ReadToEnd() {
  if (Position >= Bytes.size()) {
    Position = std::max(Position, Bytes.size());
    return {};
  }
  std::string rest = Bytes.substr(Position);
  Position = Bytes.size();
  return rest;
}

// --- typed values over GetString / PutString ---

std::int32_t TCustomIniStore::GetInteger(std::string_view section, std::string_view key,
                                         std::int32_t defaultValue) const {
  std::string text = GetString(section, key, "");
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.replace(0, 2, "$");
  std::int32_t value;
  return TryStrToInt(text, value) ? value : defaultValue;
}

void TCustomIniStore::PutInteger(std::string_view section, std::string_view key, std::int32_t value) {
  PutString(section, key, std::to_string(value));
}

bool TCustomIniStore::GetBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return GetInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TCustomIniStore::PutBool(std::string_view section, std::string_view key, bool value) {
  PutString(section, key, value ? "1" : "0");
}

std::int32_t TCustomIniStore::GetBinary(std::string_view section, std::string_view key,
                                        TByteStream& stream) const {
  std::string text = GetString(section, key, "");
  if (text.empty()) return 0;
  std::string bytes = HexToBytes(text);
  stream.Write(bytes);
  return static_cast<std::int32_t>(bytes.size());
}

TDateTime TCustomIniStore::GetDate(std::string_view section, std::string_view key,
                                   TDateTime defaultValue) const {
  TDateTime value;
  return TryStrToDate(GetString(section, key, ""), value) ? value : defaultValue;
}

TDateTime TCustomIniStore::GetDateTime(std::string_view section, std::string_view key,
                                       TDateTime defaultValue) const {
  TDateTime value;
  return TryStrToDateTime(GetString(section, key, ""), value) ? value : defaultValue;
}

double TCustomIniStore::GetFloat(std::string_view section, std::string_view key, double defaultValue) const {
  double value;
  return TryStrToFloat(GetString(section, key, ""), value) ? value : defaultValue;
}

TDateTime TCustomIniStore::GetTime(std::string_view section, std::string_view key,
                                   TDateTime defaultValue) const {
  TDateTime value;
  return TryStrToTime(GetString(section, key, ""), value) ? value : defaultValue;
}

void TCustomIniStore::PutBinary(std::string_view section, std::string_view key, TByteStream& stream) {
  PutString(section, key, BytesToHex(stream.ReadToEnd()));
}

void TCustomIniStore::PutDate(std::string_view section, std::string_view key, TDateTime value) {
  PutString(section, key, DateToStr(value));
}

void TCustomIniStore::PutDateTime(std::string_view section, std::string_view key, TDateTime value) {
  PutString(section, key, DateTimeToStr(value));
}

void TCustomIniStore::PutFloat(std::string_view section, std::string_view key, double value) {
  PutString(section, key, FloatToStr(value));
}

void TCustomIniStore::PutTime(std::string_view section, std::string_view key, TDateTime value) {
  PutString(section, key, TimeToStr(value));
}

// --- the in-memory store ---

TMemIniStore::TMemIniStore(std::string filePath) : TCustomIniStore(std::move(filePath)) { LoadFromDisk(); }

TMemIniStore::~TMemIniStore() { RemoveSections(); }

void TMemIniStore::LoadFromDisk() {
  const std::string& path = FilePath();
  if (path.empty() || PathMissing(path)) {
    RemoveSections();
    return;
  }
  // The read refuses what is not a regular file (a pipe or a device could
  // block or never end) and reports every other failure.
  ParseLines(SplitLines(ReadFileBytes(path)));
}

void TMemIniStore::ParseLines(const std::vector<std::string>& lines) {
  RemoveSections();
  TStringList* current = nullptr;
  for (const std::string& line : lines) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';') continue;
    if (t.front() == '[' && t.back() == ']' && t.size() >= 2) {
      current = &NewSection(std::string(Trim(t.substr(1, t.size() - 2))));
      continue;
    }
    if (!current) continue;
    size_t eq = t.find('=');
    if (eq != std::string_view::npos) {
      std::string joined(Trim(t.substr(0, eq)));
      joined += '=';
      joined += Trim(t.substr(eq + 1));
      current->Add(std::move(joined));
    } else {
      current->Add(std::string(t));
    }
  }
}

void TMemIniStore::ComposeLines(TStringList& lines) const {
  TUpdateGuard guard(lines);
  for (int i = 0; i < SectionList.Count(); ++i) {
    lines.Add("[" + SectionList[i] + "]");
    const TStringList* section = SectionList.Objects(i);
    for (const std::string& line : section->Lines()) lines.Add(line);
    lines.Add("");
  }
}

TStringList& TMemIniStore::NewSection(std::string name) {
  auto section = std::make_unique<THashedStringList>();
  TStringList& result = *section;
  SectionList.AddObject(std::move(name), std::move(section));
  return result;
}

void TMemIniStore::RemoveSections() { SectionList.Clear(); }

TStringList* TMemIniStore::FindSection(std::string_view section) const {
  int at = SectionList.PositionOf(section);
  return at < 0 ? nullptr : SectionList.Objects(at);
}

std::string TMemIniStore::GetString(std::string_view section, std::string_view key,
                                    const std::string& defaultValue) const {
  const TStringList* lines = FindSection(section);
  if (!lines) return defaultValue;
  int at = lines->PositionOfName(key);
  if (at < 0) return defaultValue;
  return (*lines)[at].substr(key.size() + 1);
}

void TMemIniStore::PutString(std::string_view section, std::string_view key, std::string_view value) {
  TStringList* lines = FindSection(section);
  if (!lines) lines = &NewSection(std::string(section));
  std::string line(key);
  line += '=';
  line += value;
  int at = lines->PositionOfName(key);
  if (at >= 0)
    lines->Put(at, std::move(line));
  else
    lines->Add(std::move(line));
}

void TMemIniStore::GetKeyNames(std::string_view section, TStringList& lines) const {
  TUpdateGuard guard(lines);
  lines.Clear();
  const TStringList* source = FindSection(section);
  if (!source) return;
  for (const std::string& line : source->Lines()) {
    size_t eq = line.find('=');
    lines.Add(eq == std::string::npos ? std::string() : line.substr(0, eq));
  }
}

void TMemIniStore::GetSectionNames(TStringList& lines) const { lines.Assign(SectionList); }

void TMemIniStore::GetSectionLines(std::string_view section, TStringList& lines) const {
  TUpdateGuard guard(lines);
  lines.Clear();
  const TStringList* source = FindSection(section);
  if (!source) return;
  for (const std::string& line : source->Lines()) lines.Add(line);
}

void TMemIniStore::DropSection(std::string_view section) {
  int at = SectionList.PositionOf(section);
  if (at >= 0) SectionList.Delete(at);
}

void TMemIniStore::DropKey(std::string_view section, std::string_view key) {
  TStringList* lines = FindSection(section);
  if (!lines) return;
  int at = lines->PositionOfName(key);
  if (at >= 0) lines->Delete(at);
}

void TMemIniStore::Flush() {
  TStringList lines;
  ComposeLines(lines);
  WriteFileAtomically(FilePath(), lines.Text());
}

}  // namespace qm
