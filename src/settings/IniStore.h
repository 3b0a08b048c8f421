#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/HashList.h"
#include "settings/ValueText.h"
#include "text/StringList.h"

namespace qm {

// The byte stream of the binary values: a byte buffer and a position in it.
// Writing at the position overwrites and extends the buffer; both reading and
// writing move the position past the bytes they handled.
struct TByteStream {
  std::string Bytes;
  size_t Position = 0;

  void Write(std::string_view data);
  // From the position to the end; moves the position to the end.
  std::string ReadToEnd();
};

// A store of named values in sections. GetString and PutString are the
// store's own; every typed operation goes through them and converts with
// the locale formats of ValueText.h. A value that does not convert gives the
// default; every other error reaches the caller.
class TCustomIniStore {
 public:
  explicit TCustomIniStore(std::string filePath) : FFilePath(std::move(filePath)) {}
  virtual ~TCustomIniStore() = default;
  TCustomIniStore(const TCustomIniStore&) = delete;
  TCustomIniStore& operator=(const TCustomIniStore&) = delete;

  const std::string& FilePath() const { return FFilePath; }

  virtual std::string GetString(std::string_view section, std::string_view key,
                                const std::string& defaultValue) const = 0;
  virtual void PutString(std::string_view section, std::string_view key, std::string_view value) = 0;

  // Decimal, or hexadecimal after "$", "0x" or "0X".
  virtual std::int32_t GetInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
  virtual void PutInteger(std::string_view section, std::string_view key, std::int32_t value);
  // An integer: 0 is false, anything else true.
  virtual bool GetBool(std::string_view section, std::string_view key, bool defaultValue) const;
  virtual void PutBool(std::string_view section, std::string_view key, bool value);
  // Writes the bytes of the hexadecimal value into Stream at its position
  // (conversion stops at the first pair that is not hexadecimal) and returns
  // how many were written; 0 when the value is empty.
  virtual std::int32_t GetBinary(std::string_view section, std::string_view key, TByteStream& stream) const;
  virtual TDateTime GetDate(std::string_view section, std::string_view key, TDateTime defaultValue) const;
  virtual TDateTime GetDateTime(std::string_view section, std::string_view key, TDateTime defaultValue) const;
  virtual double GetFloat(std::string_view section, std::string_view key, double defaultValue) const;
  virtual TDateTime GetTime(std::string_view section, std::string_view key, TDateTime defaultValue) const;
  // The bytes from the stream's position to its end, two upper-case
  // hexadecimal digits each.
  virtual void PutBinary(std::string_view section, std::string_view key, TByteStream& stream);
  // Error for the date writers: "Invalid date value" (not a number, or
  // outside years 1 to 9999).
  virtual void PutDate(std::string_view section, std::string_view key, TDateTime value);
  virtual void PutDateTime(std::string_view section, std::string_view key, TDateTime value);
  virtual void PutFloat(std::string_view section, std::string_view key, double value);
  virtual void PutTime(std::string_view section, std::string_view key, TDateTime value);

  virtual void GetKeyNames(std::string_view section, TStringList& lines) const = 0;
  virtual void GetSectionNames(TStringList& lines) const = 0;
  virtual void GetSectionLines(std::string_view section, TStringList& lines) const = 0;
  virtual void DropSection(std::string_view section) = 0;
  virtual void DropKey(std::string_view section, std::string_view key) = 0;
  virtual void Flush() = 0;

 private:
  std::string FFilePath;
};

// An INI file read whole into memory at creation. Sections and keys are
// found ignoring case; of repeated sections or keys the last one wins.
// Lines without "=" are kept as bare lines. Nothing is written back unless
// Flush is called.
class TMemIniStore : public TCustomIniStore {
 public:
  // Loads at once. A missing file (or a path under a folder that is a plain
  // file) gives an empty store. Error, when the path names something that
  // cannot be read as a file: "Cannot open file "%s". %s".
  explicit TMemIniStore(std::string filePath);
  ~TMemIniStore() override;

  // Rereads the file, replacing every section.
  void LoadFromDisk();
  // Rebuilds all sections from Lines.
  void ParseLines(const std::vector<std::string>& lines);
  // Appends "[name]", the section's lines and an empty line for each section.
  void ComposeLines(TStringList& lines) const;
  // Appends an empty section, even when one of the same name exists.
  TStringList& NewSection(std::string name);
  void RemoveSections();

  // The value after the key's "="; Default when the section or key is missing.
  std::string GetString(std::string_view section, std::string_view key,
                        const std::string& defaultValue) const override;
  // Replaces the key's line with Key=Value, or appends it (creating the section).
  void PutString(std::string_view section, std::string_view key, std::string_view value) override;
  // The name part of every line of the section (empty for a bare line).
  void GetKeyNames(std::string_view section, TStringList& lines) const override;
  // Every section name, in order, repeated ones included.
  void GetSectionNames(TStringList& lines) const override;
  // Every line of the section as stored.
  void GetSectionLines(std::string_view section, TStringList& lines) const override;
  void DropSection(std::string_view section) override;
  void DropKey(std::string_view section, std::string_view key) override;
  // Writes the composed lines to the file, each ended by CR LF, through a
  // temporary file so that a failed write leaves the old file as it was.
  // Errors: "Cannot create file "%s". %s", "Cannot write file "%s". %s".
  void Flush() override;

  const THashedStringList& Sections() const { return SectionList; }

 private:
  TStringList* FindSection(std::string_view section) const;

  // One line per section, its name, owning the section's lines.
  THashedStringList SectionList;
};

}  // namespace qm
