#pragma once
// Turns the 8-bit text of an RTF file (raw bytes and \'xx escapes) into UTF-8
// by the Windows code page in force, and Unicode code points into UTF-8.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace qm::compiler {

// The Windows code page an RTF \fcharsetN names; 0 when it names none
// (ANSI/default: the document's code page applies).
int CodePageOfCharset(int charset);

class TCodePageDecoder {
 public:
  // Selects the code page of the next bytes. Returns false when the system
  // cannot convert it (the bytes are then read as Windows-1252).
  bool Select(int codePage);
  int Selected() const { return FCodePage; }
  // Decodes one byte; a lead byte of a double-byte code page waits for the next.
  void Put(unsigned char byte, std::string& out);
  // True while a lead byte waits for its trail (which may be any byte).
  bool Pending() const { return FPending != 0; }
  // Drops a lead byte still waiting (at a group or run boundary).
  void Reset() { FPending = 0; }

 private:
  // Per byte: a code point, kLead for the first byte of a pair, kInvalid.
  static constexpr std::uint32_t kLead = 0xFFFFFFFE;
  static constexpr std::uint32_t kInvalid = 0xFFFFFFFF;
  using TTable = std::array<std::uint32_t, 256>;
  const TTable& Table(int codePage);
  std::uint32_t DecodePair(unsigned char lead, unsigned char trail) const;

  std::map<int, TTable> FTables;
  std::set<int> FUnknown;  // pages the system cannot convert: read as 1252
  const TTable* FTable = nullptr;
  int FCodePage = 0;
  unsigned char FPending = 0;
};

}  // namespace qm::compiler
