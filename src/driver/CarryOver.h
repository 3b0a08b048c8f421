#pragma once
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rtf/TopicWriter.h"
#include "text/OutputSink.h"

namespace qm {

// A description the author wrote into a topic file whose topic the new scan
// no longer writes.
struct TOrphan {
  std::string Id;     // the topic's id in the old file
  std::string Title;  // its "$" title there
  std::string Kind;   // "unit", "class", "method", "event", "property" as the title says; empty when it does not
  std::string Rtf;    // the description, as the writers write descriptions
};

// The descriptions written into an earlier topic file of a unit, for the scan
// that replaces it. The writers ask for each unit, class and member
// description as they write it (Take); what the author wrote there, where it
// differs from what the source gives, is written instead.
class TCarryOver {
 public:
  // Old: the earlier topic file's bytes. Raises EAppError naming Path when
  // they are no RTF or their groups do not balance (damaged, cut short): such
  // a file is not overwritten.
  TCarryOver(std::string_view old, const std::string& path);

  // The author's text for the next topic with this id, in RTF the writers
  // write; null when there is none or it says what Fresh (the description as
  // the writers write it now, empty for the placeholder) says.
  const std::string* Take(std::string_view id, std::string_view fresh);

  int Carried() const { return FCarried; }
  // The author's descriptions of topics the new file lacks (asked once the
  // file is written), except those the new file holds in another topic.
  std::vector<TOrphan> Orphans();

 private:
  struct TEntry {
    std::string Title;
    std::string Rtf;  // empty: no author text (the placeholder or nothing)
    std::string Key;  // the text compared with the source's
    bool Taken = false;
    // A topic of a file the writers wrote is read only when its description
    // is not the one the source gives: Begin..End are its bytes in FOld.
    bool Read = true;
    std::size_t Begin = 0, End = 0;
  };
  bool SplitWritersFile(const std::vector<std::size_t>& starts, const std::vector<long>& depths);
  void ReadEntry(TEntry& entry);
  bool HoldsUnchanged(const TEntry& entry, std::string_view fresh) const;

  std::string FOld, FPath;
  std::size_t FHeaderEnd = 0;  // the bytes before the first topic
  std::map<std::string, std::vector<TEntry>, std::less<>> FById;
  std::vector<std::string> FIds;  // in file order, each once
  std::vector<std::string> FFreshKeys;
  int FCarried = 0;
};

// A topic file holding orphaned descriptions, a topic each (id, title and the
// text): the topics of Existing (an earlier such file, or empty) first, then
// those of Orphans that it does not hold yet. Raises EAppError naming Path
// when Existing is damaged.
std::string OrphansTopicFile(std::string_view existing, const std::string& path, const std::vector<TOrphan>& orphans);

// The orphans file of a topic file: "Unit.rtf" gives "Unit.orphans.rtf".
std::string OrphansFileFor(const std::string& rtfFile);

// What a scan kept of the topic file it replaced.
struct TKeptText {
  bool HadTopicFile = false;     // a topic file was there before
  int Carried = 0;               // descriptions carried into the new file
  std::vector<TOrphan> Orphans;  // descriptions of topics gone, kept in OrphansFile
  std::string OrphansFile;       // empty when none was written
  std::string BackupFile;        // the earlier file's copy; empty when none was written
};

// The earlier topic file of one scan: read before the new one is written
// (a damaged one fails the scan unless Fresh), kept after it.
class TTopicFileUpdate {
 public:
  TTopicFileUpdate(const std::string& rtfFile, bool fresh, IOutputSink& sink);
  // For the writers; empty with no earlier file or Fresh. Utf8: the writers'
  // text is UTF-8 that a TRtfUnicodeStream turns into RTF on its way out.
  TCarriedText Hook(bool utf8 = false);
  // Once the new file is written, before it is put in place: the backup
  // ("Unit.rtf.bak") when text was carried or orphaned or with Fresh, then
  // the orphans file, each written whole, so that a failure leaves the
  // earlier topic file in place.
  TKeptText Keep();

 private:
  std::string FRtfFile;
  IOutputSink& FSink;
  bool FFresh;
  std::optional<std::string> FOld;
  std::unique_ptr<TCarryOver> FCarry;
  std::deque<std::string> FConverted;  // carried texts made UTF-8 for the writers
};

}  // namespace qm
